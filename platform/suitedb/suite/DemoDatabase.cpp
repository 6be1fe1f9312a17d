#include "platform/suitedb/suite/DemoDatabase.h"

#include "platform/db/DatabaseError.h"
#include "platform/suitedb/suite/DemoGenerator.h"
#include "platform/suitedb/suite/SuiteSchema.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace suitedb {

namespace {

// Load settings: no journal while the new file is filled; the page size is fixed so the same
// data gives the same file.
const char* const kLoadPragmas = "PRAGMA page_size = 4096; PRAGMA journal_mode = OFF; "
                                 "PRAGMA synchronous = OFF; PRAGMA cache_size = -131072; "
                                 "PRAGMA temp_store = MEMORY;";
const char* const kFinishSql = "ANALYZE; PRAGMA journal_mode = DELETE;";

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "statement failed";
        sqlite3_free(error);
        throw db::EDatabaseError(message);
    }
}

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

} // namespace

DemoSummary createDemoDatabase(const QString& path, const DemoOptions& options) {
    if (options.titles < 10 || options.titles > 10'000'000) {
        throw db::EDatabaseError("the number of titles must be between 10 and 10000000");
    }
    if (options.rolePassword.isEmpty()) {
        throw db::EDatabaseError("a role password is needed to create a demo database");
    }
    if (QFileInfo::exists(path)) {
        throw db::EDatabaseError("the file " + path.toStdString() + " already exists");
    }
    DemoSummary summary;
    try {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Handle db(raw, &sqlite3_close_v2);
        if (rc != SQLITE_OK) {
            throw db::EDatabaseError("cannot create " + path.toStdString() + ": " +
                                     sqlite3_errmsg(raw));
        }
        exec(db.get(), kLoadPragmas);
        applySchema(db.get(), SchemaStatement::Kind::Table);
        exec(db.get(), "BEGIN");
        summary = DemoGenerator(db.get(), options).run();
        exec(db.get(), "COMMIT");
        applySchema(db.get(), SchemaStatement::Kind::Index);
        exec(db.get(), kFinishSql);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return summary;
}

} // namespace suitedb

#include "platform/suitedb/suite/DemoDatabase.h"

#include "platform/db/DatabaseError.h"
#include "platform/suitedb/suite/BulkInsert.h"
#include "platform/suitedb/suite/DatabaseFileCheck.h"
#include "platform/suitedb/suite/DemoGenerator.h"
#include "platform/suitedb/suite/SuiteSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace suitedb {

namespace {

// Load settings: no journal while the new file is filled; the page size is fixed so the same
// data gives the same file. The finished file keeps a rollback journal (DELETE), never WAL, so it
// can also be read from a read-only folder or mount; readers do not change it.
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

void checkOptions(const DemoOptions& options) {
    if (options.titles < 10 || options.titles > 10'000'000) {
        throw db::EDatabaseError("the number of titles must be between 10 and 10000000");
    }
    if (options.rolePassword.isEmpty()) {
        throw db::EDatabaseError("a role password is needed to create a demo database");
    }
}

// Fills the empty file `path` with the schema, the data and the schema version.
DemoSummary fill(const QString& path, const DemoOptions& options) {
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
    BulkInserts sinks(db.get());
    const DemoSummary summary = DemoGenerator(sinks, options).run();
    exec(db.get(), "COMMIT");
    applySchema(db.get(), SchemaStatement::Kind::Index);
    exec(db.get(), kFinishSql);
    exec(db.get(), ("PRAGMA user_version = " + std::to_string(kSuiteSchemaVersion)).c_str());
    return summary;
}

// The data reaches the disk before the name does: the file was written without syncing.
void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        throw db::EDatabaseError("cannot write " + path.toStdString() + ": " +
                                 std::strerror(error));
    }
    ::close(fd);
}

} // namespace

DemoSummary createDemoDatabase(const QString& path, const DemoOptions& options) {
    checkOptions(options);
    const DatabaseFileLock lock(path);
    if (QFileInfo::exists(path)) {
        throw db::EDatabaseError("the file " + path.toStdString() + " already exists");
    }
    return writeDemoDatabase(lock, options);
}

DemoSummary writeDemoDatabase(const DatabaseFileLock& lock, const DemoOptions& options) {
    checkOptions(options);
    const QString path = lock.databaseFile();
    QTemporaryFile temporary(path + QStringLiteral(".XXXXXX.tmp"));
    if (!temporary.open()) {
        throw db::EDatabaseError("cannot create a file beside " + path.toStdString() + ": " +
                                 temporary.errorString().toStdString());
    }
    temporary.close(); // SQLite writes it; the object removes it unless it is renamed
    const QString partial = temporary.fileName();
    DemoSummary summary;
    try {
        summary = fill(partial, options);
        syncFile(partial);
    } catch (...) {
        QFile::remove(partial + QStringLiteral("-journal"));
        throw;
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) !=
        0) {
        throw db::EDatabaseError("cannot rename " + partial.toStdString() + " to " +
                                 path.toStdString() + ": " + std::strerror(errno));
    }
    temporary.setAutoRemove(false);
    return summary;
}

} // namespace suitedb

#include "platform/suitedb/engine/EngineConnection.h"

#include "platform/suitedb/engine/EngineHandle.h"
#include "platform/suitedb/engine/EngineStatement.h"
#include "platform/suitedb/engine/OracleErrors.h"
#include "platform/suitedb/engine/OracleFunctions.h"
#include "platform/suitedb/engine/RoutineRegistry.h"
#include "platform/suitedb/engine/TranslationCache.h"

#include <QFileInfo>
#include <cstring>

namespace suitedb {
namespace {

// The page cache keeps report queries off the disk. Pages are read with read(), never through
// a memory map: a map of a file that shrinks or fails under a running query ends the process
// with SIGBUS, where a read gives an error the user can be shown. The journal mode is the file's
// own (a reader must not change it: a file in WAL mode cannot be opened from a read-only place).
const char* const kSessionPragmas = "PRAGMA synchronous = NORMAL;"
                                    "PRAGMA foreign_keys = ON;"
                                    "PRAGMA case_sensitive_like = ON;"
                                    "PRAGMA cache_size = -65536;"
                                    "PRAGMA mmap_size = 0;"
                                    "PRAGMA temp_store = MEMORY;";
// A database this engine creates gets WAL, so readers run beside a writer.
const char* const kNewFilePragmas = "PRAGMA journal_mode = WAL;";
constexpr int kBusyTimeoutMs = 10000;

const QString kOpenText = QStringLiteral("CONNECT");

} // namespace

EngineConnection::EngineConnection(std::shared_ptr<EngineHandle> handle, QString file, QString user)
    : handle_(std::move(handle)), file_(std::move(file)), user_(std::move(user)) {}

EngineConnection::~EngineConnection() {
    close();
}

std::unique_ptr<EngineConnection> EngineConnection::open(const QString& file, const QString& user,
                                                         OpenMode mode) {
    if (mode == OpenMode::Existing && !QFileInfo(file).isFile()) {
        throw oracleError(12154,
                          QStringLiteral("TNS:could not resolve the connect identifier specified"),
                          kOpenText);
    }
    const bool newFile = mode == OpenMode::Create && !QFileInfo::exists(file);
    sqlite3* db = nullptr;
    // A file the user may not write is opened read-only by SQLite itself.
    const int flags = SQLITE_OPEN_READWRITE | (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr);
    auto handle = std::make_shared<EngineHandle>(db);
    if (rc != SQLITE_OK) {
        throw oracleError(12154,
                          QStringLiteral("TNS:could not resolve the connect identifier specified"),
                          kOpenText);
    }
    sqlite3_extended_result_codes(db, 1);
    // "..." is always a name, as in Oracle: never SQLite's fallback to a string literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Reading the schema tells a database from any other file.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        throw sqliteError(db, sqlite3_errcode(db), kOpenText, QString());
    }
    if (newFile) {
        sqlite3_exec(db, kNewFilePragmas, nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, kSessionPragmas, nullptr, nullptr, nullptr);
    std::unique_ptr<EngineConnection> connection(new EngineConnection(handle, file, user));
    connection->prepareSession();
    return connection;
}

// Functions, routines and session tables of this connection, then the suite's hooks.
void EngineConnection::prepareSession() {
    sqlite3* db = handle_->db();
    registerOracleFunctions(db, this);
    for (const RegisteredRoutine& r : registeredRoutines()) {
        sqlite3_create_function_v2(db, r.sqliteName.toUtf8().constData(), r.def.arity, SQLITE_UTF8,
                                   static_cast<Session*>(this), r.def.fn, nullptr, nullptr,
                                   nullptr);
    }
    sqlite3_stmt* stmt = nullptr;
    const char* catalog = "SELECT TABLE_NAME, DDL FROM ENGINE_SESSION_TABLES ORDER BY SEQ";
    if (sqlite3_prepare_v2(db, catalog, -1, &stmt, nullptr) == SQLITE_OK) {
        QStringList ddls;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            handle_->sessionTables().insert(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
            ddls << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        }
        sqlite3_finalize(stmt);
        for (const QString& ddl : ddls) {
            handle_->exec(ddl.toUtf8().constData(), kOpenText);
        }
    }
    try {
        for (ConnectHook hook : connectHooks()) {
            hook(*this);
        }
    } catch (const db::EDatabaseError&) {
        close();
        throw;
    } catch (const std::exception& e) {
        close();
        throw oracleError(1017, QString::fromUtf8(e.what()), kOpenText);
    }
}

std::unique_ptr<db::Statement> EngineConnection::prepare(const QString& sql) {
    if (!isOpen()) {
        throw oracleError(3114, QStringLiteral("not connected to ORACLE"), sql);
    }
    EngineHandle* handle = handle_.get();
    const ResultShape::TableColumns tables =
        [handle](const QString& table) -> const std::vector<std::pair<QString, db::FieldType>>& {
        return handle->tableColumns(table);
    };
    return std::make_unique<EngineStatement>(handle_, sql,
                                             TranslationCache::instance().translation(sql, tables));
}

bool EngineConnection::isOpen() const {
    return handle_ && handle_->isOpen();
}

void EngineConnection::close() {
    if (!isOpen()) {
        return;
    }
    for (auto& [text, stmt] : cached_) {
        handle_->finalize(stmt);
    }
    cached_.clear();
    cachedByAddress_.clear();
    handle_->close();
}

sqlite3* EngineConnection::handle() {
    return handle_->db();
}

sqlite3_stmt* EngineConnection::cached(const char* sql) {
    // Fast path: the same address with the same text (a routine's literal) needs no hashing.
    const auto hit = cachedByAddress_.find(sql);
    if (hit != cachedByAddress_.end() && std::strcmp(sqlite3_sql(hit->second), sql) == 0) {
        sqlite3_reset(hit->second);
        sqlite3_clear_bindings(hit->second);
        return hit->second;
    }
    auto it = cached_.find(sql);
    if (it == cached_.end()) {
        const QString text = QString::fromUtf8(sql);
        sqlite3_stmt* stmt = handle_->prepare(text, text, text.section(u' ', 0, 0).toUpper());
        it = cached_.emplace(sql, stmt).first;
    }
    cachedByAddress_[sql] = it->second;
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
}

} // namespace suitedb

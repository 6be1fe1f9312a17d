/*
 * Owns the SQLite connection and the statements prepared through it. prepare enters each statement
 * in live_, finalize takes it out, and close finalizes whatever is left before the database itself
 * goes. The columns read by tableColumns stay cached in tables_ until schemaChanged clears them.
 */
#include "platform/suitedb/engine/EngineHandle.h"

#include "platform/suitedb/engine/OracleErrors.h"
#include "platform/suitedb/engine/ResultShape.h"

namespace suitedb {

EngineHandle::~EngineHandle() {
    close();
}

void EngineHandle::close() {
    if (!db_) {
        return;
    }
    for (sqlite3_stmt* stmt : live_) {
        sqlite3_finalize(stmt);
    }
    live_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

sqlite3_stmt* EngineHandle::prepare(const QString& sql, const QString& oracleText,
                                    const QString& firstWord) {
    if (!db_) {
        throw oracleError(3114, QStringLiteral("not connected to ORACLE"), oracleText);
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) {
        throw sqliteError(db_, rc, oracleText, firstWord);
    }
    if (!stmt) {
        throw oracleError(900, QStringLiteral("invalid SQL statement"), oracleText);
    }
    // Registered before the tail is checked, because finalize ignores a statement that is not in
    // live_.
    live_.insert(stmt);
    // SQLite compiles just the first statement of a text; anything but white space after it is
    // refused.
    if (tail && !QByteArray(tail).trimmed().isEmpty()) {
        finalize(stmt);
        throw oracleError(933, QStringLiteral("SQL command not properly ended"), oracleText);
    }
    return stmt;
}

void EngineHandle::finalize(sqlite3_stmt* stmt) {
    // close has emptied live_, so a statement object destroyed after its connection can still pass
    // its old pointers here without a second finalize.
    if (stmt && live_.erase(stmt) > 0) {
        sqlite3_finalize(stmt);
    }
}

void EngineHandle::exec(const char* sql, const QString& oracleText) {
    if (!db_) {
        throw oracleError(3114, QStringLiteral("not connected to ORACLE"), oracleText);
    }
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw sqliteError(db_, rc, oracleText, QString());
    }
}

const std::vector<std::pair<QString, db::FieldType>>&
EngineHandle::tableColumns(const QString& table) {
    // The result refers to the cache entry, so it must not be kept across schemaChanged. A missing
    // table is cached too, as an empty list.
    auto it = tables_.find(table);
    if (it != tables_.end()) {
        return it.value();
    }
    std::vector<std::pair<QString, db::FieldType>> columns;
    sqlite3_stmt* stmt = nullptr;
    if (db_ && sqlite3_prepare_v2(db_, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid",
                                  -1, &stmt, nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto text = [stmt](int i) {
                return QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            };
            columns.emplace_back(text(0).toUpper(), fieldTypeOfDeclared(text(1)));
        }
    }
    // Also reached when the prepare failed; finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    return tables_.insert(table, std::move(columns)).value();
}

} // namespace suitedb

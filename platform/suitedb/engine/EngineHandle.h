#pragma once
// The SQLite handle of one engine connection, shared by the connection and every statement
// it prepared. Closing it finalizes every statement it handed out, so a statement that
// outlives its connection finds it closed instead of touching freed memory.
#include "platform/db/Variant.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <sqlite3.h>
#include <unordered_set>
#include <vector>

namespace suitedb {

class EngineHandle {
public:
    explicit EngineHandle(sqlite3* db) : db_(db) {}
    ~EngineHandle();
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;

    sqlite3* db() const { return db_; }
    bool isOpen() const { return db_ != nullptr; }
    void close();

    // Prepares one SQLite statement; failures throw the Oracle error for `oracleText`.
    sqlite3_stmt* prepare(const QString& sql, const QString& oracleText, const QString& firstWord);
    void finalize(sqlite3_stmt* stmt);
    // Runs a statement without results; failures throw the Oracle error for `oracleText`.
    void exec(const char* sql, const QString& oracleText);

    // The columns of a table or view (upper-case names) with their declared types, read once
    // per table; empty when there is no such table.
    const std::vector<std::pair<QString, db::FieldType>>& tableColumns(const QString& table);
    // Forget what was read of the schema (after DDL).
    void schemaChanged() {
        tables_.clear();
        ++schemaGeneration_;
    }
    // Changes with every schemaChanged: what was worked out from the schema before is stale.
    quint64 schemaGeneration() const { return schemaGeneration_; }

    // Session-private tables known on this connection (SQLite names, upper case).
    QSet<QString>& sessionTables() { return sessionTables_; }

private:
    sqlite3* db_;
    std::unordered_set<sqlite3_stmt*> live_;
    QHash<QString, std::vector<std::pair<QString, db::FieldType>>> tables_;
    QSet<QString> sessionTables_;
    quint64 schemaGeneration_ = 0;
};

} // namespace suitedb

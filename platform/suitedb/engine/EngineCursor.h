#pragma once
// The rows of one execution of an engine statement, streamed from SQLite one by one. Column
// types are fixed before the first fetch; values are converted to them.
#include "platform/db/Connection.h"

#include <memory>
#include <sqlite3.h>

namespace suitedb {

class EngineHandle;

class EngineCursor : public db::Cursor {
public:
    // A cursor without rows (DML, blocks, DDL) reporting `rowsAffected`.
    explicit EngineCursor(qint64 rowsAffected) : rowsAffected_(rowsAffected) {}
    // A query positioned on its first row (`hasRow`) or at its end. `execution` is the
    // statement's execution counter; the cursor is dead once it moves on.
    EngineCursor(std::shared_ptr<EngineHandle> handle, sqlite3_stmt* stmt,
                 std::vector<db::ColumnInfo> columns, bool hasRow,
                 std::shared_ptr<const quint64> execution, QString oracleText, QString firstWord);

    const std::vector<db::ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<db::Variant>& row) override;
    qint64 rowsAffected() const override { return rowsAffected_; }

    // The value of column `index` of the current SQLite row, converted to `type`.
    static db::Variant valueOf(sqlite3_stmt* stmt, int index, db::FieldType type);

private:
    std::shared_ptr<EngineHandle> handle_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<db::ColumnInfo> columns_;
    bool hasRow_ = false;
    std::shared_ptr<const quint64> execution_;
    quint64 myExecution_ = 0;
    QString oracleText_;
    QString firstWord_;
    qint64 rowsAffected_ = 0;
};

} // namespace suitedb

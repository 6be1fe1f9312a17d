#pragma once
// Inserts many rows into one table of the embedded file through one prepared statement; the
// statement text holds only the table's and columns' names, every value is bound. A date is
// stored as its day number.
#include "platform/suitedb/suite/RowSink.h"

#include <sqlite3.h>

namespace suitedb {

class BulkInsert : public RowSink {
public:
    // `table` as the engine names it ("QUIRA_FIN__TITULO_RECEBER").
    BulkInsert(sqlite3* db, const char* table, std::initializer_list<const char*> columns);
    ~BulkInsert() override;
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    void add(std::initializer_list<InsertValue> values) override;
    qint64 count() const override { return count_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int columns_;
    qint64 count_ = 0;
};

// The sinks of an embedded file: one BulkInsert per table.
class BulkInserts : public RowSinks {
public:
    explicit BulkInserts(sqlite3* db) : db_(db) {}
    std::unique_ptr<RowSink> table(const char* table,
                                   std::initializer_list<const char*> columns) override;

private:
    sqlite3* db_;
};

} // namespace suitedb

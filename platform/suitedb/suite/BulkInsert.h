#pragma once
// Inserts many rows into one table through one prepared statement; the statement text holds
// only the table's and columns' names, every value is bound.
#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <sqlite3.h>
#include <variant>

namespace suitedb {

// A value to insert: null, integer, number, text (empty text is stored as null) or blob.
using InsertValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// Null when the optional-like flag is false: helps with columns that are sometimes empty.
template <class T> InsertValue valueOrNull(bool present, T value) {
    return present ? InsertValue(value) : InsertValue();
}

class BulkInsert {
public:
    BulkInsert(sqlite3* db, const char* table, std::initializer_list<const char*> columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    // Inserts one row; the values follow the column order. Throws db::EDatabaseError.
    void add(std::initializer_list<InsertValue> values);
    qint64 count() const { return count_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int columns_;
    qint64 count_ = 0;
};

} // namespace suitedb

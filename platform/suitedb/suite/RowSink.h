#pragma once
// Where generated rows go: one sink per table, rows given in the sink's column order. The demo
// generator writes through it, so the same rows fill the embedded file (BulkInsert) and a
// database server (CopySink, platform/suitedb/server).
#include <QByteArray>
#include <QDate>
#include <QString>
#include <initializer_list>
#include <memory>
#include <variant>

namespace suitedb {

// A value to insert: null, integer, number, text (empty text is stored as null), blob or date.
using InsertValue = std::variant<std::monostate, qint64, double, QString, QByteArray, QDate>;

// Null when the optional-like flag is false: helps with columns that are sometimes empty.
template <class T> InsertValue valueOrNull(bool present, T value) {
    return present ? InsertValue(value) : InsertValue();
}

class RowSink {
public:
    virtual ~RowSink() = default;
    // Adds one row; the values follow the column order. Throws db::EDatabaseError.
    virtual void add(std::initializer_list<InsertValue> values) = 0;
    virtual qint64 count() const = 0;
};

class RowSinks {
public:
    virtual ~RowSinks() = default;
    // A sink for `table` (schema.sql's name, "QUIRA_FIN.TITULO_RECEBER") and these columns.
    virtual std::unique_ptr<RowSink> table(const char* table,
                                           std::initializer_list<const char*> columns) = 0;
};

} // namespace suitedb

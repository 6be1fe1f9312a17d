#pragma once
// Values between the data access layer and the server, both ways in the server's text form.
// Results: the column's type (from the result's type OID and modifier) decides the field type:
// integers and NUMBER(p) Integer, other numbers Float, date and timestamps DateTime, boolean
// Boolean, bytea Blob, everything else String; empty text reads as NULL, as the module's texts
// expect of the suite's database. Parameters: each value is written for the type the server
// inferred for its placeholder.
#include "platform/db/Connection.h"
#include "platform/db/Variant.h"

#include <QByteArray>
#include <libpq-fe.h>
#include <vector>

namespace pgsql {

db::FieldType fieldTypeOf(Oid type, int modifier);
// The columns of a described statement or a result; unquoted (lower-case) names in upper case.
std::vector<db::ColumnInfo> columnsOf(const PGresult* result);
// Row `row`, column `column` of a result, as a value of the column's field type.
db::Variant valueOf(const PGresult* result, int row, int column, db::FieldType type);

// One execution's parameter values in libpq's arrays. `types` are the placeholders' types as the
// server inferred them (0 where it did not say).
class PgParameters {
public:
    PgParameters(const std::vector<db::Variant>& values, const std::vector<Oid>& types);
    // The type a value travels as where the server inferred none (0 for NULL: the server takes
    // the type the other operands give).
    static Oid typeForValue(const db::Variant& value);
    // The type of a NULL the server can tell no type for from anywhere in the statement
    // ("$1 IS NULL"): text, which no context then contradicts.
    static Oid typeForUntypedNull();

    int count() const { return int(pointers_.size()); }
    const char* const* values() const { return pointers_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    std::vector<QByteArray> data_;
    std::vector<const char*> pointers_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
};

} // namespace pgsql

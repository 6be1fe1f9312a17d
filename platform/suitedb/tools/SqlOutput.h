#pragma once
// The text form in which suite-sql prints a result: a header of NAME:TYPE items, then one line
// per row; items separated by tabs; null as \N; dates as YYYY-MM-DD HH:MM:SS; floats with '.'
// and up to 15 significant digits; text with tab, line feed, carriage return and backslash
// escaped; blobs in hexadecimal.
#include "platform/db/Connection.h"

#include <QString>

namespace suitedb {

QString typeName(db::FieldType type);
QString headerLine(const std::vector<db::ColumnInfo>& columns);
QString rowLine(const std::vector<db::ColumnInfo>& columns, const std::vector<db::Variant>& row);
QString formatFloat(double value);

} // namespace suitedb

#pragma once
// Named parameters of an SQL text: ":name" (letters, digits, _ $ #, case-insensitive), "::" a
// literal colon. Texts in '...' and "...", -- line comments and /* */ comments hold no
// parameters and pass unchanged.
#include <QString>
#include <QStringList>

namespace db {

struct ParsedSql {
    QString driverText;      // every parameter occurrence replaced by '?', "::" by ':'
    QStringList occurrences; // parameter names in the order they occur, as written
    QStringList names;       // distinct names (first spelling), in order of first occurrence
};

ParsedSql parseSqlParameters(const QString& sql);

} // namespace db

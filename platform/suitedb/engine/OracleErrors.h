#pragma once
// The one place where SQLite failures become Oracle's: db::EDatabaseError with the message
// "ORA-NNNNN: text", a line break and the statement's first non-empty line, and the number as
// native code.
#include "platform/db/DatabaseError.h"

#include <QString>
#include <sqlite3.h>

namespace suitedb {

struct OracleErrorText {
    int code;
    QString text; // without the "ORA-NNNNN: " prefix
};

// Maps an SQLite result code and message. A message that already has Oracle's form (a routine
// raising an application error) keeps its number and text. `firstWord` is the statement's
// first keyword (a failed foreign key is a missing parent, or on DELETE an existing child).
// A fault of the database file itself (damaged, not a database, a failed read or write) names
// `file`, the database file, in double quotes (ORA-01578, 01122, 01115, 01114); without a file
// name it is ORA-03113.
OracleErrorText mapSqliteError(int extendedCode, const QString& message, const QString& firstWord,
                               const QString& file = QString());

// The exception for an Oracle error number and text, raised by `statement`.
db::EDatabaseError oracleError(int code, const QString& text, const QString& statement);

// The exception for the last failure on `db` while running `statement`.
db::EDatabaseError sqliteError(sqlite3* db, int rc, const QString& statement,
                               const QString& firstWord);

} // namespace suitedb

#pragma once
// The Oracle built-in functions the engine offers, as SQLite functions registered from one
// table. Inside SQLite each is named ORA_<NAME>; the translator renames calls accordingly, so
// SQLite's own functions of the same name stay untouched.
#include "platform/db/Variant.h"

#include <QString>
#include <sqlite3.h>

namespace suitedb {

class Session;

// How the type of a call's result follows from the call, for typed result columns.
struct ResultRule {
    db::FieldType fixed = db::FieldType::Unknown; // used when argument < 0
    int argument = -1; // the result has the type of this argument (0-based)
};

// The rule of an Oracle function name (upper case); false when the engine does not offer it.
bool oracleFunctionRule(const QString& name, ResultRule* rule);
// Whether the translator renames this call (NAME followed by '(') to ORA_NAME.
bool isOracleFunction(const QString& upperName);

// Registers every function on a connection; user data is the connection's Session.
void registerOracleFunctions(sqlite3* db, Session* session);

} // namespace suitedb

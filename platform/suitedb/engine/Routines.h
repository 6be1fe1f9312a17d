#pragma once
// The contract between the engine and the suite: server routines are registered from a table,
// one small function each, and the engine makes them callable from Oracle-dialect texts.
//
// Naming inside SQLite: an Oracle name SCHEMA.OBJECT becomes SCHEMA__OBJECT and
// SCHEMA.PACKAGE.ROUTINE becomes SCHEMA__PACKAGE__ROUTINE (upper case, two underscores).
// Tables, views and routines follow the same rule. Dates are stored and passed as REAL day
// numbers (days since 30 December 1899), the empty text is stored as NULL.
#include "platform/db/Variant.h"

#include <span>
#include <sqlite3.h>

namespace suitedb {

class Session;

// A routine is an SQLite function; sqlite3_user_data(ctx) is the calling connection's Session*.
using RoutineFn = void (*)(sqlite3_context* ctx, int argc, sqlite3_value** argv);

struct RoutineDef {
    const char* name;     // Oracle name, e.g. "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"
    int arity;            // number of arguments, -1 for any
    db::FieldType result; // type of the result, for typed result columns
    RoutineFn fn;
    bool procedure = false; // callable as a statement inside BEGIN ... END; returns nothing
};

// Registers routines for every connection opened afterwards (process-wide, call at start-up;
// registering a name twice replaces the first definition).
void registerRoutines(std::span<const RoutineDef> routines);

// Called on every new connection after the engine prepared it (session tables created);
// the suite uses it to install what it needs per connection.
using ConnectHook = void (*)(Session& session);
void registerConnectHook(ConnectHook hook);

} // namespace suitedb

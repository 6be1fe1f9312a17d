#pragma once
// The "ORACLE" driver of the data access layer: the suite's database by its name. Parameters
// (name=value, names in any case): "SERVER NAME" the database file (the embedded engine) or a
// server name (postgresql://... or host=... dbname=...: the PostgreSQL driver), "USER NAME" the
// user, "PASSWORD" the server user's password (ignored by the embedded engine; never logged).
// Without "PASSWORD" a server user logs in with the configured password (QUIRA_DB_PASSWORD, else
// database_password= of the owner-only configuration file, else ~/.pgpass). A server name that
// carries a password is refused with a message saying where the password goes.
#include "platform/db/Connection.h"

namespace suitedb {

// Registers "ORACLE" and the server's own "POSTGRESQL".
void registerOracleDriver();
// The factory behind the driver, for callers that hold parameters themselves.
std::unique_ptr<db::Connection> openOracleConnection(const QStringList& params);

} // namespace suitedb

#pragma once
// The "ORACLE" driver of the data access layer: the suite's database by its name. Parameters
// (name=value, names in any case): "SERVER NAME" the database file (the embedded engine) or a
// server name (postgresql://... or host=... dbname=...: the PostgreSQL driver), "USER NAME" the
// user, "PASSWORD" the server user's password (ignored by the embedded engine; never logged).
#include "platform/db/Connection.h"

namespace suitedb {

// Registers "ORACLE" and the server's own "POSTGRESQL".
void registerOracleDriver();
// The factory behind the driver, for callers that hold parameters themselves.
std::unique_ptr<db::Connection> openOracleConnection(const QStringList& params);

} // namespace suitedb

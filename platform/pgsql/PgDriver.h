#pragma once
// The driver "POSTGRESQL" of the data access layer. Parameters (name=value, names in any case):
// "SERVER NAME" the connection name (see PgConnection), "USER NAME", "PASSWORD".
#include "platform/db/Connection.h"

namespace pgsql {

void registerPostgresDriver();
std::unique_ptr<db::Connection> openPostgresConnection(const QStringList& params);
// Whether a database name names a server (and not an embedded database file).
bool isServerName(const QString& databaseName);

} // namespace pgsql

/*
 * Connects the data access layer to PgConnection: registerPostgresDriver ties the driver name to
 * openPostgresConnection, which picks server, user and password out of the parameter list, so
 * registration must come before opening by driver name.
 */
#include "platform/pgsql/PgDriver.h"

#include "platform/pgsql/PgConnection.h"

namespace pgsql {

std::unique_ptr<db::Connection> openPostgresConnection(const QStringList& params) {
    return PgConnection::open(db::connectionParameter(params, QStringLiteral("SERVER NAME")),
                              db::connectionParameter(params, QStringLiteral("USER NAME")),
                              db::connectionParameter(params, QStringLiteral("PASSWORD")));
}

void registerPostgresDriver() {
    db::registerDriver(QStringLiteral("POSTGRESQL"), &openPostgresConnection);
}

bool isServerName(const QString& databaseName) {
    return PgConnection::isServerName(databaseName);
}

} // namespace pgsql

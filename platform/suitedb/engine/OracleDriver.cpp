#include "platform/suitedb/engine/OracleDriver.h"

#include "platform/pgsql/PgDriver.h"
#include "platform/suitedb/engine/EngineConnection.h"
#include "platform/suitedb/engine/OracleErrors.h"

namespace suitedb {

std::unique_ptr<db::Connection> openOracleConnection(const QStringList& params) {
    const QString file = db::connectionParameter(params, QStringLiteral("SERVER NAME"));
    const QString user = db::connectionParameter(params, QStringLiteral("USER NAME"));
    if (pgsql::isServerName(file)) {
        return pgsql::openPostgresConnection(params);
    }
    if (file.isEmpty()) {
        throw oracleError(12162, QStringLiteral("TNS:net service name is incorrectly specified"),
                          QStringLiteral("CONNECT"));
    }
    if (user.isEmpty()) {
        throw oracleError(1017, QStringLiteral("invalid username/password; logon denied"),
                          QStringLiteral("CONNECT"));
    }
    return EngineConnection::open(file, user);
}

void registerOracleDriver() {
    db::registerDriver(QStringLiteral("ORACLE"), &openOracleConnection);
    pgsql::registerPostgresDriver();
}

} // namespace suitedb

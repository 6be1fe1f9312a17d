#include "platform/suitedb/engine/OracleDriver.h"

#include "platform/suitedb/engine/EngineConnection.h"
#include "platform/suitedb/engine/OracleErrors.h"

namespace suitedb {
namespace {

QString parameter(const QStringList& params, const QString& name) {
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return line.mid(eq + 1).trimmed();
        }
    }
    return {};
}

} // namespace

std::unique_ptr<db::Connection> openOracleConnection(const QStringList& params) {
    const QString file = parameter(params, QStringLiteral("SERVER NAME"));
    const QString user = parameter(params, QStringLiteral("USER NAME"));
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
}

} // namespace suitedb

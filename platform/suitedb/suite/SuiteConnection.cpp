/*
 * Opens a session on a suite database and leaves it ready for statements on the suite's tables.
 * The name picks the path: a server name goes to openOracleConnection, anything else through the
 * file check and the suite's registration to the embedded engine. Both paths end in
 * prepareSession, which enables the role before it runs the NLS routine. An exception from a step
 * passes to the caller, and the half-prepared connection is released with its unique_ptr.
 */
#include "platform/suitedb/suite/SuiteConnection.h"

#include "platform/pgsql/PgDriver.h"
#include "platform/suitedb/engine/OracleDriver.h"
#include "platform/suitedb/suite/DatabaseFileCheck.h"
#include "platform/suitedb/suite/SuiteAccess.h"
#include "platform/suitedb/suite/SuiteRoutines.h"

namespace suitedb {

namespace {

// What the host does on a new session before anything else: the role, then the NLS settings.
void prepareSession(db::Connection& connection, const QString& rolePassword) {
    enableSuiteRole(connection, rolePassword);
    connection.prepare(QStringLiteral("BEGIN QUIRA.SET_NLS_PARAMETERS; END;"))->execute({});
}

} // namespace

bool isSuiteServerName(const QString& name) {
    return pgsql::isServerName(name);
}

void enableSuiteRole(db::Connection& connection, const QString& rolePassword) {
    const QString request =
        QString::fromLatin1(kSuiteRole) + QStringLiteral(" IDENTIFIED BY ") + rolePassword;
    connection.prepare(QStringLiteral("BEGIN DBMS_SESSION.SET_ROLE(?); END;"))
        ->execute({db::Variant::text(request)});
}

std::unique_ptr<db::Connection> openSuite(const QString& name, const QString& user,
                                          const QString& rolePassword) {
    if (!isSuiteServerName(name)) {
        return openSuiteDatabase(name, user, rolePassword);
    }
    std::unique_ptr<db::Connection> connection = openOracleConnection(
        {QStringLiteral("SERVER NAME=") + name, QStringLiteral("USER NAME=") + user});
    prepareSession(*connection, rolePassword);
    return connection;
}

std::unique_ptr<EngineConnection> openSuiteDatabase(const QString& file, const QString& user,
                                                    const QString& rolePassword) {
    checkSuiteDatabaseFile(file);
    // Must precede the open: the connect hook registered here checks the user and creates the
    // session's own tables when the engine connects.
    installSuite();
    std::unique_ptr<EngineConnection> connection = EngineConnection::open(file, user);
    prepareSession(*connection, rolePassword);
    return connection;
}

} // namespace suitedb

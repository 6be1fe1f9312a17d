#include "platform/suitedb/suite/SuiteConnection.h"

#include "platform/suitedb/suite/DatabaseFileCheck.h"
#include "platform/suitedb/suite/SuiteAccess.h"
#include "platform/suitedb/suite/SuiteRoutines.h"

namespace suitedb {

void enableSuiteRole(db::Connection& connection, const QString& rolePassword) {
    const QString request =
        QString::fromLatin1(kSuiteRole) + QStringLiteral(" IDENTIFIED BY ") + rolePassword;
    connection.prepare(QStringLiteral("BEGIN DBMS_SESSION.SET_ROLE(?); END;"))
        ->execute({db::Variant::text(request)});
}

std::unique_ptr<EngineConnection> openSuiteDatabase(const QString& file, const QString& user,
                                                    const QString& rolePassword) {
    checkSuiteDatabaseFile(file);
    installSuite();
    std::unique_ptr<EngineConnection> connection = EngineConnection::open(file, user);
    enableSuiteRole(*connection, rolePassword);
    connection->prepare(QStringLiteral("BEGIN QUIRA.SET_NLS_PARAMETERS; END;"))->execute({});
    return connection;
}

} // namespace suitedb

/*
 * Opens a database connection from name=value parameters by choosing between two engines: a value
 * that pgsql::isServerName accepts goes to openServer, and another non-empty value goes to the
 * embedded engine as a file. The server path refuses a name that holds a password before it looks
 * one up, then connects with the given or the configured password. Failures found here leave as
 * database exceptions.
 */
#include "platform/suitedb/engine/OracleDriver.h"

#include "platform/config/Config.h"
#include "platform/pgsql/PgConnection.h"
#include "platform/pgsql/PgDriver.h"
#include "platform/pgsql/PgError.h"
#include "platform/suitedb/engine/EngineConnection.h"
#include "platform/suitedb/engine/OracleErrors.h"

namespace suitedb {

namespace {

// Worded to read on from "a senha vai" in both messages that use it.
const char* const kPasswordPlaces =
    "na variável de ambiente QUIRA_DB_PASSWORD, na linha database_password= do arquivo de "
    "configuração (modo 600) ou no arquivo ~/.pgpass";

// The login password of a server user: the PASSWORD parameter, else the configured one (the
// environment, then the configuration file); empty leaves it to ~/.pgpass.
QString serverPassword(const QStringList& params) {
    const QString given = db::connectionParameter(params, QStringLiteral("PASSWORD"));
    if (!given.isEmpty()) {
        return given;
    }
    // A faulty configuration is rethrown as a database error, the type oracleError also gives.
    // With no password configured the result is an empty string.
    try {
        return config::databasePassword().value_or(QString());
    } catch (const config::EConfigError& e) {
        throw db::EDatabaseError(e.what());
    }
}

std::unique_ptr<db::Connection> openServer(const QString& name, const QStringList& params) {
    if (pgsql::PgConnection::namesPassword(name)) {
        throw pgsql::EPgError(
            QStringLiteral("08001: não foi possível conectar ao servidor de banco de dados (%1): "
                           "o nome do servidor não pode conter a senha, que ficaria visível na "
                           "lista de processos e nas mensagens; a senha vai %2")
                .arg(pgsql::PgConnection::describeServer(name), QString::fromUtf8(kPasswordPlaces)),
            QStringLiteral("08001"));
    }
    const QString password = serverPassword(params);
    try {
        return pgsql::PgConnection::open(
            name, db::connectionParameter(params, QStringLiteral("USER NAME")), password);
    } catch (const pgsql::EPgError& e) {
        // Without a password anywhere, say where one goes (libpq's own words stay in the message).
        if (password.isEmpty() &&
            QString::fromUtf8(e.what()).contains(QLatin1String("no password supplied"))) {
            // The SQLSTATE is carried over, so code that tests it sees the same value as without
            // the hint. Other failures, such as a rejected password, are rethrown untouched below.
            throw pgsql::EPgError(
                QString::fromUtf8(e.what()) +
                    QStringLiteral(" (a senha vai %1)").arg(QString::fromUtf8(kPasswordPlaces)),
                e.sqlState());
        }
        throw;
    }
}

} // namespace

std::unique_ptr<db::Connection> openOracleConnection(const QStringList& params) {
    const QString file = db::connectionParameter(params, QStringLiteral("SERVER NAME"));
    const QString user = db::connectionParameter(params, QStringLiteral("USER NAME"));
    if (pgsql::isServerName(file)) {
        return openServer(file.trimmed(), params);
    }
    if (file.isEmpty()) {
        throw oracleError(12162, QStringLiteral("TNS:net service name is incorrectly specified"),
                          QStringLiteral("CONNECT"));
    }
    // Checked after the server branch, so a server name gets past this point without a user, while
    // a database file does not.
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

// suite-demo --out FILE [--titles N] [--seed S] [--force] [--role-password PW]
// suite-demo --db postgresql://host[:port]/database [--admin-user NAME] [--titles N] [--seed S]
//            [--role-password PW] [--user-password PW]
// Writes a new demo suite database: a file, or the suite installed into an empty database of a
// server (the account named by --admin-user, else libpq's default, with libpq's password
// sources, PGPASSWORD or ~/.pgpass). The role password comes from --role-password, else from
// QUIRA_ROLE_PASSWORD, else from the configuration file; without any a random one is generated
// and written to the configuration file (mode 600). The demo users' server roles log in with
// --user-password, else QUIRA_DEMO_USER_PASSWORD, else keep what the server has. No password is
// ever printed.
#include "platform/config/Config.h"
#include "platform/db/DatabaseError.h"
#include "platform/pgsql/PgConnection.h"
#include "platform/suitedb/server/ServerSuite.h"
#include "platform/suitedb/suite/DatabaseFileLock.h"
#include "platform/suitedb/suite/DemoDatabase.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <cstdio>

namespace {

QString randomPassword() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 24; ++i) {
        password +=
            QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    }
    return password;
}

int fail(const QString& message) {
    std::fprintf(stderr, "suite-demo: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes a new demo suite database.");
    parser.addHelpOption();
    parser.addOption({"out", "The database file to write.", "FILE"});
    parser.addOption({"db", "The database: a file, or a server's empty database.", "NAME"});
    parser.addOption({"admin-user", "The server account that installs the suite.", "NAME"});
    parser.addOption({"user-password", "Login password of the demo users' server roles.", "PW"});
    parser.addOption({"titles", "Number of receivable titles (10 to 10000000).", "N", "2000"});
    parser.addOption({"seed", "Seed of the generated data.", "S", "1"});
    parser.addOption({"force", "Replace an existing file."});
    parser.addOption({"role-password", "Password of the role QUIRA_USER.", "PW"});
    if (!parser.parse(app.arguments())) {
        return fail(parser.errorText());
    }
    if (parser.isSet("help")) {
        parser.showHelp(0);
    }
    const QString database = parser.value("db");
    const bool server = pgsql::PgConnection::isServerName(database);
    const QString out = parser.isSet("out") || server ? parser.value("out") : database;
    const bool named = server ? out.isEmpty() : !out.isEmpty();
    if (!named || !parser.positionalArguments().isEmpty() ||
        (parser.isSet("out") && parser.isSet("db"))) {
        return fail("usage: suite-demo --out FILE [--titles N] [--seed S] [--force] "
                    "[--role-password PW]\n"
                    "       suite-demo --db postgresql://host[:port]/database [--admin-user NAME] "
                    "[--titles N] [--seed S] [--role-password PW] [--user-password PW]");
    }
    bool titlesOk = false;
    bool seedOk = false;
    suitedb::DemoOptions options;
    options.titles = parser.value("titles").toLongLong(&titlesOk);
    options.seed = parser.value("seed").toULongLong(&seedOk);
    if (!titlesOk || !seedOk) {
        return fail("--titles and --seed take whole numbers");
    }
    try {
        QString passwordNote;
        options.rolePassword = parser.value("role-password");
        if (options.rolePassword.isEmpty()) {
            options.rolePassword = qEnvironmentVariable("QUIRA_ROLE_PASSWORD");
        }
        if (options.rolePassword.isEmpty()) {
            options.rolePassword =
                config::readValue(config::configFilePath(), "role_password").value_or(QString());
        }
        const auto newRolePassword = [&] {
            if (options.rolePassword.isEmpty()) {
                options.rolePassword = randomPassword();
                config::writeRolePassword(options.rolePassword);
                passwordNote = "; a new role password was written to " + config::configFilePath();
            }
        };
        if (server) {
            suitedb::ServerDemoOptions serverOptions;
            QString userPassword = parser.value("user-password");
            if (userPassword.isEmpty()) {
                userPassword = qEnvironmentVariable("QUIRA_DEMO_USER_PASSWORD");
            }
            if (!userPassword.isEmpty()) {
                serverOptions.userPassword = userPassword;
            }
            const auto connection =
                pgsql::PgConnection::open(database, parser.value("admin-user"), QString());
            newRolePassword();
            serverOptions.demo = options;
            const suitedb::DemoSummary summary =
                suitedb::installServerDemo(*connection, serverOptions);
            std::printf("%s: %lld titles, %lld receipts, %lld pre-dated cheques, %lld clients%s\n",
                        qPrintable(pgsql::PgConnection::describeServer(database)), summary.titles,
                        summary.receipts, summary.cheques, summary.clients,
                        qPrintable(passwordNote));
            return 0;
        }
        // The old file stays until the new one is complete and renamed over it.
        const suitedb::DatabaseFileLock lock(out);
        if (QFileInfo::exists(out) && !parser.isSet("force")) {
            return fail(out + " already exists; use --force to replace it");
        }
        newRolePassword();
        const suitedb::DemoSummary summary = suitedb::writeDemoDatabase(lock, options);
        std::printf("%s: %lld titles, %lld receipts, %lld pre-dated cheques, %lld clients%s\n",
                    qPrintable(out), summary.titles, summary.receipts, summary.cheques,
                    summary.clients, qPrintable(passwordNote));
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}

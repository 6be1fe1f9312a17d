/*
 * Prepares everything the module expects to find when the host hands over its connection. The host
 * first settles the user and the database, creating the demo database if nothing else is named,
 * then opens the connection with role and company set, and finally writes the session rows on that
 * same connection. LeParametrosSessao in the module reads those rows back and deletes them, so the
 * prefix, the column names and the numbering have to match on both sides. Failures are reported as
 * exceptions.
 */
#include "host/HostSession.h"

#include "platform/config/BaseDirectory.h"
#include "platform/config/Config.h"
#include "platform/db/Connection.h"
#include "platform/suitedb/suite/DatabaseFileLock.h"
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/suitedb/suite/SuiteConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <stdexcept>

namespace host {

namespace {

// Prepares a statement for a single use; the values fill the question marks in order.
void execute(db::Connection& connection, const QString& sql,
             const std::vector<db::Variant>& values) {
    connection.prepare(sql)->execute(values);
}

QString randomPassword() {
    static constexpr char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 24; ++i) {
        // The alphabet leaves out I, O, l, 0 and 1, which are easily mistaken for one another. It
        // has 24 + 25 + 8 = 57 characters; sizeof also counts the closing zero and gives 58, so
        // bounded(57) yields an index from 0 to 56.
        password +=
            QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
    }
    return password;
}

// The configured role password, or a new one written to the configuration file.
QString rolePasswordForNewDatabase() {
    if (!qEnvironmentVariable("QUIRA_ROLE_PASSWORD").isEmpty() ||
        config::readValue(config::configFilePath(), QStringLiteral("role_password"))) {
        return config::rolePassword();
    }
    const QString password = randomPassword();
    // Stored before the database is written, because openHostConnection later takes the role
    // password from the configuration. If storing it throws, no database is left behind with a
    // password that was never recorded.
    config::writeRolePassword(password);
    return password;
}

// A value of the configuration file; empty when absent or when there is no place for the file.
// An unsafe file stops the program with the configuration's message.
QString configured(const QString& key) {
    QString path;
    // Only the search for the path is guarded. readValue stays outside the try, so its errors
    // reach the caller instead of passing for an absent value.
    try {
        path = config::configFilePath();
    } catch (const config::EConfigError&) {
        return {};
    }
    return config::readValue(path, key).value_or(QString());
}

} // namespace

std::vector<std::pair<QString, QString>> sessionParameters(const HostOptions& options) {
    std::vector<std::pair<QString, QString>> parameters = {
        {QStringLiteral("SERVER NAME"), options.database},
        {QStringLiteral("USER NAME"), options.user},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)}};
    // Without a filters file the row is left out altogether, so the module gets no such line
    // rather than an empty one.
    if (!options.filters.isEmpty()) {
        parameters.emplace_back(QStringLiteral("FILTERS FILE"), options.filters);
    }
    return parameters;
}

// The company belongs to the database session, so it has to be set on the very connection that is
// handed to the module.
void setCompany(db::Connection& connection, int company) {
    execute(connection, QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(?); END;"),
            {db::Variant::number(company)});
}

void writeSessionRows(db::Connection& connection,
                      const std::vector<std::pair<QString, QString>>& parameters) {
    // Rows from an earlier start that were never read would otherwise be mixed with the new ones.
    execute(connection, QStringLiteral("DELETE FROM quira.quira_session WHERE name LIKE '*BDE*%'"),
            {});
    auto insert = connection.prepare(QStringLiteral(
        "INSERT INTO quira.quira_session (name, c_value, n_value) VALUES (?, ?, ?)"));
    qint64 position = 0;
    for (const auto& [name, value] : parameters) {
        // The number keeps the order for the reader, which sorts by n_value: SERVER NAME gets 1,
        // USER NAME 2, DEFAULT COMPANY 3, LANGUAGE 4 and, when given, FILTERS FILE 5.
        insert->execute({db::Variant::text("*BDE*" + name), db::Variant::text(value),
                         db::Variant::integer(++position)});
    }
}

QString defaultDemoDatabase() {
    // A path from the variable is used as it stands, without a check that it is absolute or
    // exists.
    const QString configured = qEnvironmentVariable("QUIRA_DEMO_DB");
    if (!configured.isEmpty()) {
        return configured;
    }
    const std::optional<QString> data = config::baseDirectory(config::kDataHome);
    if (!data) {
        throw std::runtime_error(
            "no folder for the demo database: it is kept at $XDG_DATA_HOME/quira/demo.db or "
            "$HOME/.local/share/quira/demo.db, and neither variable holds an absolute path; set "
            "HOME, name the file with QUIRA_DEMO_DB, or give --db FILE");
    }
    return *data + QStringLiteral("/quira/demo.db");
}

bool ensureDemoDatabase(const QString& path) {
    if (QFileInfo::exists(path)) {
        return false; // a finished file: it only gets its name once complete
    }
    // The folder has to exist before a file can be created in it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A second start waits here for the first one's file; the role password is chosen under the
    // lock too, so two first starts cannot write two different passwords.
    const suitedb::DatabaseFileLock lock(path);
    // Another start may have finished the file between the first check and the moment the lock was
    // obtained.
    if (QFileInfo::exists(path)) {
        return false;
    }
    suitedb::DemoOptions options;
    options.rolePassword = rolePasswordForNewDatabase();
    suitedb::writeDemoDatabase(lock, options);
    return true;
}

QString chooseDatabase(const QString& given, bool* created) {
    if (created) {
        *created = false;
    }
    QString named = given;
    if (named.isEmpty()) {
        named = configured(QStringLiteral("database_server"));
    }
    if (!named.isEmpty()) {
        // A mistyped file name fails here instead of leading to a new database. Server names pass
        // unchecked and show a problem only when the connection is opened. Names from the
        // configuration file go through the same test as given ones.
        if (!suitedb::isSuiteServerName(named) && !QFileInfo::exists(named)) {
            throw std::runtime_error(("no database file " + named).toStdString());
        }
        return named;
    }
    const QString path = defaultDemoDatabase();
    const bool made = ensureDemoDatabase(path);
    if (created) {
        *created = made;
    }
    return path;
}

QString chooseUser(const QString& given) {
    if (!given.isEmpty()) {
        return given;
    }
    const QString user = configured(QStringLiteral("database_user"));
    return user.isEmpty() ? QStringLiteral("DEMO") : user;
}

std::unique_ptr<db::Connection> openHostConnection(const HostOptions& options) {
    // If setting the company throws, the unique_ptr releases the opened connection on the way out.
    auto connection = suitedb::openSuite(options.database, options.user, config::rolePassword());
    setCompany(*connection, options.company);
    return connection;
}

} // namespace host

// suite-sql --db NAME --user NAME [--param NAME=VALUE]... STATEMENT
// Runs one Oracle-dialect statement on a suite database (a file or a server) as a user, with the
// role enabled from configuration, and prints the result (see SqlOutput.h) or "OK n". Failures go
// to standard error with exit status 1.
#include "platform/config/Config.h"
#include "platform/db/SqlParameters.h"
#include "platform/suitedb/suite/SuiteConnection.h"
#include "platform/suitedb/tools/SqlOutput.h"
#include "platform/suitedb/tools/SqlParameterValue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

namespace {

int fail(const QString& message) {
    // The message goes through "%s", so a percent sign in it is printed as it stands and not read
    // as a format.
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

void print(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Runs one statement on a suite database.");
    parser.addHelpOption();
    parser.addOption(
        {"db", "The database: a file, or a server postgresql://host[:port]/database.", "NAME"});
    parser.addOption({"user", "The database user.", "NAME"});
    parser.addOption(
        {"param", "A parameter: NAME=n:1.5, i:3, d:2026-12-15, s:text or null.", "NAME=VALUE"});
    parser.addPositionalArgument("statement", "The statement to run.");
    // Unlike process(), parse() neither exits nor prints by itself, so errors leave through fail()
    // and the help option has to be handled here.
    if (!parser.parse(app.arguments())) {
        return fail(parser.errorText());
    }
    if (parser.isSet("help")) {
        // showHelp ends the process, so the argument check below does not run for --help.
        parser.showHelp(0);
    }
    const QStringList positional = parser.positionalArguments();
    // The statement must arrive as a single argument; unquoted in the shell, its words would count
    // as several and bring up the usage text.
    if (!parser.isSet("db") || !parser.isSet("user") || positional.size() != 1) {
        return fail("usage: suite-sql --db NAME --user NAME [--param NAME=VALUE]... STATEMENT");
    }
    try {
        QHash<QString, db::Variant> values;
        for (const QString& param : parser.values("param")) {
            // The first '=' splits the name from the value, so P=s:a=b gives P the text "a=b". A
            // missing '=' gives -1 and an empty name gives 0; both are refused.
            const qsizetype eq = param.indexOf('=');
            if (eq <= 0) {
                return fail("invalid --param '" + param + "' (use NAME=VALUE)");
            }
            // Names are stored and looked up in upper case, which makes them case-insensitive. A
            // repeated name keeps its last value.
            values.insert(param.left(eq).toUpper(),
                          suitedb::parseParameterValue(param.mid(eq + 1)));
        }
        const db::ParsedSql sql = db::parseSqlParameters(positional.front());
        std::vector<db::Variant> bound;
        // Binds one value for each entry of sql.occurrences, in that order, so a name listed twice
        // is bound twice. A --param that the statement does not use is ignored.
        for (const QString& name : sql.occurrences) {
            const auto value = values.constFind(name.toUpper());
            if (value == values.cend()) {
                return fail("no value for the parameter :" + name);
            }
            bound.push_back(*value);
        }
        const QString name = parser.value("db");
        // Only a file name can be checked on disk; a server name goes straight to openSuite.
        if (!suitedb::isSuiteServerName(name) && !QFileInfo::exists(name)) {
            return fail("no database file " + name);
        }
        auto connection = suitedb::openSuite(name, parser.value("user"), config::rolePassword());
        auto statement = connection->prepare(sql.driverText);
        auto cursor = statement->execute(bound);
        const std::vector<db::ColumnInfo>& columns = cursor->columns();
        // A result without columns has no rows to print, so the affected count is reported
        // instead.
        if (columns.empty()) {
            print(QStringLiteral("OK %1").arg(cursor->rowsAffected()));
            return 0;
        }
        print(suitedb::headerLine(columns));
        std::vector<db::Variant> row;
        // Rows are printed as they are fetched. If a later fetch throws, the earlier lines are
        // already written and the exit status is 1.
        while (cursor->fetch(row)) {
            print(suitedb::rowLine(columns, row));
        }
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}

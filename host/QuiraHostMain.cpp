// quira-host [--db NAME] [--user NAME] [--language N] [--company N] [--modeless] [--filters FILE]
// Plays the suite's host: opens the suite database (a file or a server) as the user (role
// enabled, NLS settings, current company), leaves the session rows for the module, loads the
// module library and calls DBSync, Ex_F_RTituloReceberAberto and LibExit in that order. Without
// --db it uses database_server= of the configuration file, else the demo database, created on
// first use.
#include "host/HostSession.h"
#include "host/TModuleHost.h"
#include "platform/config/Config.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace {

int fail(const QString& message, int code = 1) {
    std::fprintf(stderr, "quira-host: %s\n", qPrintable(message));
    return code;
}

std::optional<int> wholeNumber(const QString& text, int lowest, int highest) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Opens the receivables report module on a suite database.");
    parser.addHelpOption();
    parser.addOption({"db",
                      "Suite database: a file, or a server postgresql://host[:port]/database "
                      "(default: database_server= of the configuration, else the demo database).",
                      "NAME"});
    parser.addOption({"user", "Database user (default: database_user=, else DEMO).", "NAME"});
    parser.addOption({"language", "1 Portuguese, 2 Spanish, 3 English.", "N", "1"});
    parser.addOption({"company", "Current company code.", "N", "1"});
    parser.addOption({"modeless", "Show the report window modelessly."});
    parser.addOption({"filters", "Saved filters (JSON) the report window opens with.", "FILE"});
    if (!parser.parse(app.arguments())) {
        return fail(parser.errorText(), 2);
    }
    if (parser.isSet("help")) {
        parser.showHelp(0);
    }
    if (!parser.positionalArguments().isEmpty()) {
        return fail("unexpected argument " + parser.positionalArguments().front(), 2);
    }
    host::HostOptions options;
    options.modeless = parser.isSet("modeless");
    const auto language = wholeNumber(parser.value("language"), 1, 3);
    const auto company = wholeNumber(parser.value("company"), 1, 999999);
    if (!language || !company) {
        return fail("--language takes 1, 2 or 3 and --company a positive whole number", 2);
    }
    options.language = *language;
    options.company = *company;
    if (parser.isSet("filters")) {
        const QFileInfo filters(parser.value("filters"));
        if (!filters.isFile()) {
            return fail("no filters file " + parser.value("filters"), 2);
        }
        options.filters = filters.absoluteFilePath();
    }
    try {
        options.user = host::chooseUser(parser.value("user"));
        bool created = false;
        options.database = host::chooseDatabase(parser.value("db"), &created);
        if (created) {
            std::fprintf(stderr, "quira-host: created the demo database %s\n",
                         qPrintable(options.database));
        }
        auto connection = host::openHostConnection(options);
        host::writeSessionRows(*connection, host::sessionParameters(options));

        TModuleHost module(TModuleHost::DefaultPath());
        module.DBSync(0, connection.get(), 0);
        module.Ex_F_RTituloReceberAberto(0, !options.modeless);
        if (options.modeless) {
            app.exec();
        }
        module.LibExit();
        return 0;
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

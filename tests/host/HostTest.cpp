/*
 * Tests the host's side of the module: the session rows it writes, the loading of the module
 * library, the default paths, the demo database and the host program itself. The fixture gives a
 * test its own directory, database and environment variables. The module tests write the session
 * rows, load the library, pass it the connection with DBSync, open the report window and finish
 * with LibExit, in that order, while the connection outlives the module. The command-line tests
 * start the host as a separate process and judge it by its exit code and error output.
 */
#include "host/HostSession.h"
#include "host/TModuleHost.h"
#include "platform/config/Config.h"
#include "platform/db/Connection.h"
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/suitedb/suite/SuiteConnection.h"
#include "tests/support/BadDatabaseFiles.h"
#include "tests/support/Espera.h"
#include "tests/support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {

// Protects the test databases and is also searched for in session rows and error output, where it
// must not appear.
const char* const senha = "senha-de-teste";

// Reads the whole result into memory, so statement and cursor are gone when it returns. The same
// row vector is passed to each fetch, hence the copy into the result.
std::vector<std::vector<db::Variant>> rows(db::Connection& connection, const QString& sql) {
    auto statement = connection.prepare(sql);
    auto cursor = statement->execute({});
    std::vector<std::vector<db::Variant>> result;
    std::vector<db::Variant> row;
    while (cursor->fetch(row)) {
        result.push_back(row);
    }
    return result;
}

// Finds the window by the class name in its meta-object, so the test needs no header for the
// window's type. Hidden windows are found too, and null means that there is none.
QWidget* reportWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (QString::fromLatin1(w->metaObject()->className()) == "TF_RTituloReceberAberto") {
            return w;
        }
    }
    return nullptr;
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QUIRA_ROLE_PASSWORD", senha, 1);
        // The configuration file lies in the test's own directory, so what the code writes there
        // goes away with the directory and a user's own file stays out of play.
        setenv("QUIRA_CONFIG", qPrintable(dir.file("quira.conf")), 1);
        suitedb::DemoOptions demo;
        demo.titles = 10;
        // Has to equal the environment variable set above, since the tests open this database with
        // that same password.
        demo.rolePassword = senha;
        suitedb::createDemoDatabase(database, demo);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so leftovers would reach the tests that
        // run next.
        unsetenv("QUIRA_ROLE_PASSWORD");
        unsetenv("QUIRA_CONFIG");
    }

    // Members are initialised in declaration order and the database path is made from dir, so dir
    // has to come first.
    testsupport::TempDir dir;
    QString database = dir.file("suite.db");
};

TEST_F(HostTest, SessionRowsCarryTheParametersInOrderWithoutSecrets) {
    auto connection = suitedb::openSuiteDatabase(database, "DEMO", senha);
    // The numbers are language 3 and company 2, which come back below as "LANGUAGE=3" and "DEFAULT
    // COMPANY=2".
    host::HostOptions options{database, "DEMO", 3, 2, false, {}};
    host::writeSessionRows(*connection, host::sessionParameters(options));
    // The second writing has to replace the first; rows merely added would make eight instead of
    // four.
    host::writeSessionRows(*connection, host::sessionParameters(options));
    const auto session = rows(
        *connection, "SELECT name, c_value, n_value FROM quira.quira_session ORDER BY n_value");
    ASSERT_EQ(session.size(), 4u) << "written twice, kept once";
    const QStringList expected{"*BDE*SERVER NAME=" + database, "*BDE*USER NAME=DEMO",
                               "*BDE*DEFAULT COMPANY=2", "*BDE*LANGUAGE=3"};
    for (std::size_t i = 0; i < session.size(); ++i) {
        EXPECT_EQ(session[i][0].toString() + "=" + session[i][1].toString(), expected[int(i)]);
        // The numbering starts at 1 and follows the order of the parameters; the module reads them
        // back sorted by it.
        EXPECT_EQ(session[i][2].toInteger(), qint64(i + 1));
        EXPECT_FALSE(session[i][1].toString().contains(senha));
    }
}

TEST_F(HostTest, ModuleLoadedAsTheHostDoesConsumesTheRowsAndAppliesTheLanguage) {
    auto connection = suitedb::openSuiteDatabase(database, "DEMO", senha);
    // The company is kept in the connection's session and read again at the end of the test, after
    // the module has come and gone.
    host::setCompany(*connection, 2);
    host::writeSessionRows(*connection,
                           host::sessionParameters({database, "DEMO", 3, 2, false, {}}));
    {
        // The inner block destroys the module while the connection still exists, so the checks
        // after it see what the module left behind.
        TModuleHost module(QUIRA_MODULE_PATH);
        QCoreApplication::processEvents();
        module.DBSync(0, connection.get(), 0);
        // DBSync has to take over the parameters and delete their rows.
        EXPECT_TRUE(rows(*connection, "SELECT name FROM quira.quira_session").empty());

        module.Ex_F_RTituloReceberAberto(0, false);
        QWidget* report = reportWindow();
        ASSERT_NE(report, nullptr);
        // The English caption shows that language 3 from the session rows reached the window.
        EXPECT_EQ(report->findChild<QAbstractButton*>("B_Visualiza")->text(), "&View");
        report->close();

        // Modal: the real server clock agrees with this machine's, so the window is shown
        // until it is closed.
        bool shown = false;
        // Queued before the modal call because that call blocks until the window closes. The timer
        // fires inside the modal event loop, notes that the window is visible and closes it;
        // without it the test would hang.
        QTimer::singleShot(0, [&shown] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && QString::fromLatin1(w->metaObject()->className()) ==
                                          "TF_RTituloReceberAberto") {
                    shown = true;
                    w->close();
                }
            }
        });
        module.Ex_F_RTituloReceberAberto(0, true);
        EXPECT_TRUE(shown);
        module.LibExit();
    }
    // The connection belongs to the host, so the module must leave it open when it exits.
    ASSERT_TRUE(connection->isOpen());
    const auto empresa = rows(*connection, "SELECT QUIRA.PKG_QUIRA.GET_EMPRESA EMPRESA FROM DUAL");
    ASSERT_EQ(empresa.size(), 1u);
    EXPECT_EQ(empresa[0][0].toInteger(), 2);
}

TEST_F(HostTest, TheReportWindowOpensWithTheHostsFiltersFileAndItsActions) {
    const QString filters = dir.file("usuais.json");
    {
        QFile file(filters);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"versao": 1, "situacao": "todos", "quebra": "agente",
                       "data-inicial": "2026-01-01", "data-final": "2026-01-31"})");
    }
    host::HostOptions options{database, "DEMO", 1, 1, true, filters};
    const auto parameters = host::sessionParameters(options);
    // The usual four parameters plus the filters file, which comes last.
    ASSERT_EQ(parameters.size(), 5u);
    EXPECT_EQ(parameters.back(), std::make_pair(QString("FILTERS FILE"), filters));
    auto connection = suitedb::openSuiteDatabase(database, "DEMO", senha);
    host::writeSessionRows(*connection, parameters);
    {
        TModuleHost module(QUIRA_MODULE_PATH);
        QCoreApplication::processEvents();
        module.DBSync(0, connection.get(), 0);
        module.Ex_F_RTituloReceberAberto(0, false);
        QWidget* report = reportWindow();
        ASSERT_NE(report, nullptr);
        // The file is opened once the window has been shown (showing resets the base date and
        // the bordereau), as "Abrir filtros…" opens it.
        QGroupBox* grouping = report->findChild<QGroupBox*>("rgQuebra");
        ASSERT_NE(grouping, nullptr);
        const QList<QRadioButton*> items = grouping->findChildren<QRadioButton*>();
        ASSERT_EQ(items.size(), 4);
        // The third of the four choices is the one that "quebra": "agente" in the file selects.
        // The filters are applied after the window is shown, so a single check at this point could
        // come too early.
        QUIRA_TRY_ASSERT(items[2]->isChecked());
        QAbstractButton* workbook = report->findChild<QAbstractButton*>("B_Planilha");
        ASSERT_NE(workbook, nullptr);
        EXPECT_TRUE(workbook->isVisible());
        EXPECT_NE(report->findChild<QAbstractButton*>("B_Filtros"), nullptr);
        report->close();
        module.LibExit();
    }
}

TEST_F(HostTest, LoadingAMissingLibraryNamesIt) {
    try {
        TModuleHost module(dir.file("libnothing.so"));
        // Reached if loading succeeds, which would otherwise pass unnoticed.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("libnothing.so"), std::string::npos);
    }
}

TEST_F(HostTest, DefaultPathsFollowTheirVariables) {
    // The variable's value is returned as it stands; the file need not exist, as nothing is loaded
    // here.
    setenv("QUIRA_MODULE_LIBRARY", "/opt/x/libmodule.so", 1);
    EXPECT_EQ(TModuleHost::DefaultPath(), "/opt/x/libmodule.so");
    unsetenv("QUIRA_MODULE_LIBRARY");
    EXPECT_TRUE(TModuleHost::DefaultPath().endsWith("/libquira_receivables.so"));
}

// The demo database's place after the XDG rules: only absolute values count; with no home the
// message says where the file is expected and how to name one.
TEST_F(HostTest, DemoDatabasePlaceFollowsTheXdgRules) {
    struct Case {
        const char* demo;     // QUIRA_DEMO_DB; nullptr: unset
        const char* dataHome; // XDG_DATA_HOME
        const char* home;     // HOME
        const char* expected; // nullptr: refused
    };
    // QUIRA_DEMO_DB wins over the others. An empty or relative XDG_DATA_HOME counts as unset and
    // the place falls back to HOME, so "relative/data" with /home/ana gives
    // /home/ana/.local/share. The trailing slash in "/data/" and the bare "/" as home must not
    // produce a double slash. In the last three rows no absolute directory is left, so the place
    // is refused.
    const Case cases[] = {
        {"/srv/q/demo.db", "/data", "/home/ana", "/srv/q/demo.db"},
        {nullptr, "/data", "/home/ana", "/data/quira/demo.db"},
        {nullptr, "/data/", nullptr, "/data/quira/demo.db"},
        {nullptr, nullptr, "/home/ana", "/home/ana/.local/share/quira/demo.db"},
        {nullptr, "", "/home/ana", "/home/ana/.local/share/quira/demo.db"},
        {nullptr, "relative/data", "/home/ana", "/home/ana/.local/share/quira/demo.db"},
        {nullptr, "./data", "/", "/.local/share/quira/demo.db"},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, "", "", nullptr},
        {nullptr, "data", "home/ana", nullptr},
    };
    // HOME is changed for the whole process, so its value is kept here and put back after the
    // loop.
    const QByteArray savedHome = qgetenv("HOME");
    // Null removes the variable while an empty string sets it to nothing; the table tests both, as
    // the code under test could treat them differently.
    const auto set = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("QUIRA_DEMO_DB=") + (c.demo ? c.demo : "-") + " XDG_DATA_HOME=" +
                     (c.dataHome ? c.dataHome : "-") + " HOME=" + (c.home ? c.home : "-"));
        set("QUIRA_DEMO_DB", c.demo);
        set("XDG_DATA_HOME", c.dataHome);
        set("HOME", c.home);
        if (c.expected) {
            EXPECT_EQ(host::defaultDemoDatabase(), QString::fromUtf8(c.expected));
            continue;
        }
        try {
            const QString place = host::defaultDemoDatabase();
            ADD_FAILURE() << "placed at " << place.toStdString();
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            for (const char* hint : {"$HOME/.local/share/quira/demo.db", "QUIRA_DEMO_DB", "--db"}) {
                EXPECT_NE(message.find(hint), std::string::npos) << message;
            }
        }
    }
    unsetenv("QUIRA_DEMO_DB");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", savedHome.constData(), 1);
}

TEST_F(HostTest, DemoDatabaseIsCreatedOnFirstUseOnly) {
    // The directories data and quira do not exist yet, so creating the database has to create them
    // as well.
    const QString demo = dir.file("data/quira/demo.db");
    EXPECT_TRUE(host::ensureDemoDatabase(demo));
    // False means that the file was already there and was not created anew.
    EXPECT_FALSE(host::ensureDemoDatabase(demo));
    // The password comes from the environment variable set in SetUp, so the new database must have
    // been given that one.
    EXPECT_NO_THROW(suitedb::openSuiteDatabase(demo, "DEMO", senha));
}

TEST_F(HostTest, CommandLineErrorsAreReportedWithoutStartingTheModule) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    // Exit code 2 stands for arguments that cannot be used, including a missing filters file, and
    // 1 for a database that cannot be opened or a refused user.
    for (const Case& c : {Case{{"--language", "4"}, 2, "--language takes 1, 2 or 3"},
                          Case{{"--company", "x"}, 2, "--company a positive whole number"},
                          Case{{"--db", dir.file("missing.db")}, 1, "no database file"},
                          Case{{"--db", database, "--user", "NOBODY"}, 1, "ORA-01017"},
                          Case{{"extra"}, 2, "unexpected argument extra"},
                          Case{{"--filters", dir.file("missing.json")}, 2, "no filters file"}}) {
        QProcess process;
        // The child process inherits the environment set in SetUp, so it knows the password, and
        // the last check makes sure it does not print it.
        process.start(QUIRA_HOST_PATH, c.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
        EXPECT_FALSE(err.contains(senha));
    }
}

TEST_F(HostTest, BadDatabaseFilesAreNamedWithWhatIsWrongAndLeftUntouched) {
    for (const testsupport::BadDatabaseFile& bad :
         testsupport::writeBadDatabaseFiles(dir.path(), database)) {
        SCOPED_TRACE(bad.kind.toStdString());
        // The file's bytes are taken before the start, so that the comparison afterwards reveals
        // even a small write by the host.
        const QByteArray before = testsupport::fileBytes(bad.path);
        QProcess process;
        process.start(QUIRA_HOST_PATH, {"--db", bad.path});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(bad.path)) << err.toStdString();
        EXPECT_TRUE(err.contains(bad.problem)) << err.toStdString();
        // The specific problem has to be reported, not this general connection error.
        EXPECT_FALSE(err.contains("ORA-03113")) << err.toStdString();
        EXPECT_EQ(testsupport::fileBytes(bad.path), before);
        // SQLite puts its rollback journal beside the database under this name, so a leftover one
        // would mean that a write had begun.
        EXPECT_FALSE(QFile::exists(bad.path + "-journal"));
    }
}

// Several first starts at once, each with its own connection afterwards: one creates the demo
// database and writes the role password, the others wait and open the finished file with it.
TEST_F(HostTest, FirstStartsAtOnceShareOneFinishedDemoDatabase) {
    // With the variable gone, the password has to come from the configuration that the first start
    // writes, so the threads depend on it being complete in time.
    unsetenv("QUIRA_ROLE_PASSWORD");
    const QString demo = dir.file("first/demo.db");
    constexpr int starts = 4;
    std::atomic<int> created{0};
    // Both vectors get their full size before the threads start, and a thread writes only to its
    // own element, so no lock is needed. A count still at -1 means that the thread did not get
    // that far.
    std::vector<QString> failures(starts);
    std::vector<qint64> titles(starts, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < starts; ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference, which holds because the threads are joined before the test ends.
        threads.emplace_back([&, i] {
            try {
                if (host::ensureDemoDatabase(demo)) {
                    ++created;
                }
                auto connection = suitedb::openSuiteDatabase(demo, "DEMO", config::rolePassword());
                const auto count =
                    rows(*connection, "SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER");
                titles[i] = count.at(0).at(0).toInteger();
            } catch (const std::exception& e) {
                // An exception leaving a thread would end the whole process, so its text is kept
                // and checked after the join.
                failures[i] = QString::fromUtf8(e.what());
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // Exactly one start may report that it created the database; two would mean that one had
    // replaced the other's file.
    EXPECT_EQ(created.load(), 1);
    for (int i = 0; i < starts; ++i) {
        EXPECT_TRUE(failures[i].isEmpty()) << failures[i].toStdString();
        // The demo database has 2000 titles when no options are given, unlike the ten of the
        // fixture, so a smaller count would mean that a half-filled file was opened.
        EXPECT_EQ(titles[i], 2000);
    }
    sqlite3* raw = nullptr;
    // Opened directly through SQLite and for reading only, so the check can neither create nor
    // change the file.
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(demo).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
    sqlite3_finalize(stmt);
    // No temporary file may remain beside the finished database, neither from the start that made
    // it nor from those that waited.
    EXPECT_EQ(QDir(dir.file("first")).entryList({"*.tmp"}, QDir::Files), QStringList());
}

} // namespace

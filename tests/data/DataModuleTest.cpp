/*
 * Checks how the data module configures its named database, prepares the sessions it opens itself
 * and loads an optional localisation file. The fixture points the environment at a temporary
 * directory and registers a scripted connection as the "ORACLE" driver before a test builds the
 * module. Opening the database, directly or through a query that names it, then reaches abreFake,
 * and the recorded calls show which SQL ran, in which order and with which parameters. Tests that
 * hand over a connection of their own bypass the driver.
 */
#include "data/TDataModule_Library.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/db/TQuery.h"
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TMessageService.h"
#include "tests/data/ScriptedConnection.h"
#include "tests/support/BadDatabaseFiles.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

using db::Variant;
using testsupport::ScriptedConnection;
using testsupport::ScriptedResult;

namespace {

// The connection the "ORACLE" driver opened last; owned by the database that opened it.
ScriptedConnection* aberta = nullptr;

// Answers by a fragment of the SQL: the session blocks begin with BEGIN and return nothing, the
// user query gets one value. The caller takes ownership, so aberta only observes and may be read
// only while the database keeps the connection.
std::unique_ptr<db::Connection> abreFake(const QStringList&) {
    auto connection = std::make_unique<ScriptedConnection>();
    connection->on("BEGIN", [](const auto&) { return ScriptedResult{}; });
    connection->on("from dual", [](const auto&) {
        return ScriptedConnection::value("USER", db::FieldType::String, Variant::text("DEMO"));
    });
    aberta = connection.get();
    return connection;
}

// Leaves the file readable by its owner alone, since the module refuses to connect with a
// configuration others may read. A failed ASSERT here leaves only this helper, not the calling
// test.
void escreve(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

class DataModuleTest : public ::testing::Test {
protected:
    // Runs before the test body builds its module, so the module finds these values. quira.conf
    // does not exist until a test writes it.
    void SetUp() override {
        setenv("QUIRA_CONFIG", qPrintable(dir.file("quira.conf")), 1);
        setenv("QUIRA_ROLE_PASSWORD", "papel-secreto", 1);
        db::registerDriver("ORACLE", abreFake);
        toolkit::TMessageService::instance().reset();
        // Answers every message with OK, so an error shown while the module loads needs no user.
        toolkit::TMessageService::instance().setResponder(
            [](const toolkit::TMessageRecord&) { return toolkit::mrOk; });
        // A null pointer after the test's action proves that the driver was not called.
        aberta = nullptr;
    }
    // Driver, environment and message service belong to the whole process, so they are cleared for
    // the tests that follow.
    void TearDown() override {
        db::registerDriver("ORACLE", nullptr);
        unsetenv("QUIRA_CONFIG");
        unsetenv("QUIRA_ROLE_PASSWORD");
        toolkit::TMessageService::instance().reset();
    }

    // Built before SetUp runs, which already needs its path. Each test gets a fixture and
    // directory of its own, and the module, a local of the test body, is destroyed before both
    // members.
    testsupport::TempDir dir;
    toolkit::TApplication application;
};

TEST_F(DataModuleTest, DatabaseHasTheDesignSettingsWithSecretsFromTheConfiguration) {
    escreve(dir.file("quira.conf"), "database_server=SUITE\ndatabase_user=FIN\n"
                                    "database_password=s3nha\n");
    TDataModule_Library modulo(&application, dir.path());
    db::TDatabase& database = *modulo.Database1;
    EXPECT_EQ(database.DatabaseName(), "Data_Base");
    // The lookup ignores case: the name was set as "Data_Base".
    EXPECT_EQ(db::TDatabase::FindDatabase("data_base"), &database);
    EXPECT_EQ(database.DriverName(), "ORACLE");
    EXPECT_FALSE(database.LoginPrompt());
    // Building the module only configures the database; connecting waits for Open or a query.
    EXPECT_FALSE(database.Connected());
    // The comparison covers order as well as content. The server, user and password come from the
    // file written above, the other entries from the module.
    const QStringList expected{"SERVER NAME=SUITE",
                               "NET PROTOCOL=TNS",
                               "OPEN MODE=READ/WRITE",
                               "SCHEMA CACHE SIZE=8",
                               "LANGDRIVER=BLLT1PT0",
                               "SQLQRYMODE=SERVER",
                               "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
                               "SCHEMA CACHE TIME=-1",
                               "MAX ROWS=-1",
                               "BATCH COUNT=200",
                               "ENABLE SCHEMA CACHE=FALSE",
                               "SCHEMA CACHE DIR=",
                               "ENABLE BCD=FALSE",
                               "ENABLE INTEGERS=FALSE",
                               "LIST SYNONYMS=NONE",
                               "ROWSET SIZE=20",
                               "BLOBS TO CACHE=6144",
                               "BLOB SIZE=8192",
                               "USER NAME=FIN",
                               "PASSWORD=s3nha",
                               "DEFAULT COMPANY=1"};
    EXPECT_EQ(database.Params(), expected);

    EXPECT_EQ(modulo.siLangDispatcher_Main->NumOfLanguages(), 3);
    EXPECT_EQ(modulo.siLangDispatcher_Main->LangNames(),
              (QStringList{"Portuguese", "Spanish", "English"}));
    EXPECT_EQ(modulo.siLangDispatcher_Main->ActiveLanguage(), 1);
}

TEST_F(DataModuleTest, WithoutConfigurationTheSecretsAreEmptyNotBuiltIn) {
    TDataModule_Library modulo(&application, dir.path());
    EXPECT_EQ(modulo.Database1->ParamValue("PASSWORD"), "");
    EXPECT_EQ(modulo.Database1->ParamValue("USER NAME"), "");
}

TEST_F(DataModuleTest, OwnConnectionWithAnUnsafeConfigurationFileGivesItsOwnError) {
    escreve(dir.file("quira.conf"), "database_server=SUITE\ndatabase_user=FIN\n");
    // Adds read access for others to a file that is otherwise valid, so the permissions are the
    // only reason to refuse it.
    QFile::setPermissions(dir.file("quira.conf"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // Stands outside the try block: building the module must succeed, and the error comes only
    // with Open.
    TDataModule_Library modulo(&application, dir.path());
    try {
        modulo.Database1->Open();
        ADD_FAILURE() << "opened with an unsafe configuration file";
    } catch (const db::EDatabaseError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(dir.file("quira.conf"))) << e.what();
        EXPECT_TRUE(message.contains("chmod 600")) << e.what();
    }
    // The refusal has to come before the driver is asked for a connection.
    EXPECT_EQ(aberta, nullptr) << "no connection is opened";
    EXPECT_FALSE(modulo.Database1->Connected());
}

TEST_F(DataModuleTest, OwnConnectionOnABadDatabaseFileNamesItAndLeavesItUntouched) {
    const QString suite = dir.file("suite.db");
    suitedb::DemoOptions demo;
    demo.titles = 10;
    demo.rolePassword = QStringLiteral("papel-secreto");
    // Creates one good database file from which the damaged ones are made; ten titles keep it
    // small.
    suitedb::createDemoDatabase(suite, demo);
    for (const testsupport::BadDatabaseFile& bad :
         testsupport::writeBadDatabaseFiles(dir.path(), suite)) {
        SCOPED_TRACE(bad.kind.toStdString());
        escreve(dir.file("quira.conf"),
                "database_server=" + bad.path.toUtf8() + "\ndatabase_user=DEMO\n");
        // Taken before the module exists, so the comparison at the end also catches a change made
        // while it is being built.
        const QByteArray before = testsupport::fileBytes(bad.path);
        // Built anew in each round to pick up the configuration just rewritten with the next
        // file's path.
        TDataModule_Library modulo(&application, dir.path());
        try {
            modulo.Database1->Open();
            ADD_FAILURE() << "opened a bad database file";
        } catch (const db::EDatabaseError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(bad.path)) << e.what();
            EXPECT_TRUE(message.contains(bad.problem)) << e.what();
        }
        EXPECT_EQ(aberta, nullptr) << "no connection is opened";
        EXPECT_EQ(testsupport::fileBytes(bad.path), before);
    }
}

TEST_F(DataModuleTest, OwnConnectionPreparesTheSessionWithTheDefaultCompany) {
    // Makes the comma the decimal separator, so that "2,5" reads as 2.5. The guard restores the
    // previous format when the test ends.
    db::FormatSettingsGuard brasil(db::FormatSettings::brazilian());
    struct Case {
        QString linha;
        double empresa;
    };
    // Text that is not a number and a line without a company both fall back to company 1.
    for (const Case& c : {Case{"DEFAULT COMPANY=12", 12}, Case{"DEFAULT COMPANY=abc", 1},
                          Case{"LANGUAGE=2", 1}, Case{"DEFAULT COMPANY=2,5", 2.5}}) {
        TDataModule_Library modulo(&application, dir.path());
        modulo.Database1->SetParams({c.linha});
        db::TQuery query("Data_Base");
        query.SQL().Add("select user \"USER\" from dual");
        // Nothing has opened the database yet: the query finds it by name and opens it, which runs
        // the preparation first.
        query.Open();
        ASSERT_NE(aberta, nullptr);
        // Three preparation statements come first, for role, NLS settings and company, and the
        // query is the fourth. This is an ASSERT because the indexing below needs those entries.
        ASSERT_EQ(aberta->calls.size(), 4u);
        // The password travels as a bound parameter and is joined to the role name inside the
        // server block, so it does not appear in the SQL text that is sent.
        EXPECT_EQ(aberta->calls[0].sql,
                  "BEGIN DBMS_SESSION.SET_ROLE('QUIRA_USER IDENTIFIED BY ' || ?); END;\n");
        EXPECT_FALSE(aberta->calls[0].sql.contains("papel-secreto"));
        EXPECT_EQ(aberta->calls[0].params, std::vector<Variant>{Variant::text("papel-secreto")});
        EXPECT_EQ(aberta->calls[1].sql, "BEGIN QUIRA.SET_NLS_PARAMETERS; END;\n");
        EXPECT_EQ(aberta->calls[2].sql, "BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(?); END;\n");
        EXPECT_EQ(aberta->calls[2].params, std::vector<Variant>{Variant::number(c.empresa)})
            << c.linha.toStdString();
    }
}

TEST_F(DataModuleTest, FailureWhilePreparingTheSessionPropagatesAndKeepsWhatRan) {
    // The scripted connection would accept any BEGIN block, so the failure can only come from the
    // absent password.
    unsetenv("QUIRA_ROLE_PASSWORD");
    TDataModule_Library modulo(&application, dir.path());
    db::TQuery query("Data_Base");
    query.SQL().Add("select user \"USER\" from dual");
    EXPECT_ANY_THROW(query.Open());
    // The connection was opened before preparation failed. Reading its calls relies on the
    // database still holding it after the exception.
    ASSERT_NE(aberta, nullptr);
    EXPECT_TRUE(aberta->calls.empty()) << "no statement runs without the role password";
}

TEST_F(DataModuleTest, AdoptingAHandleRunsNoAfterConnect) {
    TDataModule_Library modulo(&application, dir.path());
    // Owned by the test, on the stack. It scripts no answer for BEGIN, as no session preparation
    // is expected on an adopted connection.
    ScriptedConnection host;
    host.on("from dual", [](const auto&) {
        return ScriptedConnection::value("USER", db::FieldType::String, Variant::text("HOST"));
    });
    modulo.Database1->SetHandle(&host);
    db::TQuery query("Data_Base");
    query.SQL().Add("select user \"USER\" from dual");
    query.Open();
    // The single call is the query itself: the host has already prepared its session, so role, NLS
    // settings and company are left alone.
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(aberta, nullptr);
}

TEST_F(DataModuleTest, SetEmpresaRunsTheServerProcedure) {
    TDataModule_Library modulo(&application, dir.path());
    ScriptedConnection host;
    host.on("SET_EMPRESA", [](const auto&) { return ScriptedResult{}; });
    modulo.Database1->SetHandle(&host);
    // Sends the same statement as the preparation of an own connection, here on the adopted one
    // and with the number bound.
    modulo.SetEmpresa(4);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].sql, "BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(?); END;\n");
    EXPECT_EQ(host.calls[0].params, std::vector<Variant>{Variant::number(4)});
}

TEST_F(DataModuleTest, LocalisationFileIsOptional) {
    TDataModule_Library modulo(&application, dir.path());
    // A missing file counts as no translation, not as an error: nothing becomes active and no
    // message is shown.
    EXPECT_FALSE(modulo.cxLocalizer.Active());
    EXPECT_EQ(toolkit::TLocalizer::Current(), nullptr);
    EXPECT_TRUE(toolkit::TMessageService::instance().messages().empty());
}

TEST_F(DataModuleTest, LocalisationFileBesideTheExecutableSelectsItsSecondLanguage) {
    escreve(dir.file("traducaodevexpress.ini"),
            "[Portuguese]\nDateEditToday=Hoje\n[English]\nDateEditToday=Today\n");
    {
        // The inner block ends the module's life before the last check. The translation goes with
        // it, and the lookup returns its fallback "x" again.
        TDataModule_Library modulo(&application, dir.path());
        EXPECT_TRUE(modulo.cxLocalizer.Active());
        EXPECT_EQ(toolkit::LocalizedText("DateEditToday", "x"), "Today");
    }
    EXPECT_EQ(toolkit::LocalizedText("DateEditToday", "x"), "x");
}

TEST_F(DataModuleTest, BrokenLocalisationFileIsShownByTheDefaultMessageAndLoadingGoesOn) {
    escreve(dir.file("traducaodevexpress.ini"), "DateEditToday=Hoje\n");
    TDataModule_Library modulo(&application, dir.path());
    EXPECT_FALSE(modulo.cxLocalizer.Active());
    const auto& messages = toolkit::TMessageService::instance().messages();
    // The error arrives as one message rather than an exception, so the constructor above
    // completes. The count is checked before messages[0] is read.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, toolkit::TMsgDlgType::mtError);
    EXPECT_TRUE(messages[0].text.contains("traducaodevexpress.ini, linha 1"));
}

} // namespace

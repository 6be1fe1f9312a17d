// The named database: name matching, adopted handles, its own connection and AfterConnect.
#include "platform/db/TDatabase.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/TQuery.h"
#include "tests/platform/db/FakeConnection.h"

#include <gtest/gtest.h>

namespace {

using namespace db;
using testsupport::column;
using testsupport::FakeConnection;
using testsupport::FakeDriver;
using testsupport::FakeLog;
using testsupport::FakeResult;

// TQuery passes its text on with a line break at the end; the fake connection trims before looking
// it up, so this text still matches its script.
const QString selectSql = QStringLiteral("select a from t");

// Each call gives a separate connection with its own log, answering the select with a single row
// whose column A is 1.
std::unique_ptr<FakeConnection> scriptedConnection() {
    auto connection = std::make_unique<FakeConnection>();
    FakeResult result;
    result.columns = {column("A", FieldType::Integer)};
    result.rows = {{Variant::integer(1)}};
    connection->script(selectSql, result);
    return connection;
}

// A driver whose connections share one log, so a test sees what reached any of them.
class OwnConnectionTest : public ::testing::Test {
protected:
    // The driver is registered in capitals and chosen here in small letters, so opening works only
    // if case is ignored.
    OwnConnectionTest() {
        database.SetDriverName("oracle");
        database.SetParams({"SERVER NAME=suite", "USER NAME=u", "DEFAULT COMPANY=12"});
    }

    // Declared before the database and therefore destroyed after it, so the name stays registered
    // while the database shuts down. The function uses `logs`, which is declared later; that works
    // because it runs only when a connection is opened.
    FakeDriver driver{"ORACLE", [this](const QStringList&) {
                          auto connection = scriptedConnection();
                          logs.push_back(connection->log());
                          return connection;
                      }};
    // One log for each connection opened, in order. The shared pointers keep a log readable after
    // its connection is gone.
    std::vector<std::shared_ptr<FakeLog>> logs;
    TDatabase database{"Data_Base"};
};

TEST(DatabaseNameTest, NamesMatchWithoutRegardToCase) {
    EXPECT_EQ(TDatabase::FindDatabase("Data_Base"), nullptr);
    {
        TDatabase database("Data_Base");
        EXPECT_EQ(TDatabase::FindDatabase("data_base"), &database);
        EXPECT_EQ(TDatabase::FindDatabase("DATA_BASE"), &database);
        // A second database may not take a name in use, even in another spelling.
        EXPECT_THROW(TDatabase("DATA_base"), EDatabaseError);
        // Renaming frees the old name at once and makes the database known under the new one.
        database.SetDatabaseName("Outra");
        EXPECT_EQ(TDatabase::FindDatabase("data_base"), nullptr);
        EXPECT_EQ(TDatabase::FindDatabase("OUTRA"), &database);
    }
    EXPECT_EQ(TDatabase::FindDatabase("outra"), nullptr);
}

TEST(DatabaseNameTest, AQueryOnAnUnknownDatabaseFailsClearly) {
    // Naming a database that does not exist is allowed; the lookup, and with it the error, comes
    // with Open.
    TQuery query("Nenhuma");
    query.SQL().SetText(selectSql);
    try {
        query.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Unknown database 'Nenhuma'");
    }
}

TEST(DatabaseParamsTest, ValuesAreFoundByNameInAnyCase) {
    TDatabase database;
    database.SetParams({"USER NAME=quira", "DEFAULT COMPANY=12", "EMPTY=", "SERVER NAME=a=b"});
    EXPECT_EQ(database.ParamValue("default company"), "12");
    // Only the first equals sign separates name and value.
    EXPECT_EQ(database.ParamValue("SERVER NAME"), "a=b");
    EXPECT_EQ(database.ParamValue("EMPTY"), "");
    // A parameter that is absent reads the same as one with an empty value.
    EXPECT_EQ(database.ParamValue("LANGUAGE"), "");
    // Replaces the entry at its position and takes over the new spelling of the name; a name not
    // yet in the list is appended.
    database.SetParamValue("Default Company", "3");
    database.SetParamValue("LANGUAGE", "2");
    EXPECT_EQ(database.Params(), QStringList({"USER NAME=quira", "Default Company=3",
                                              "EMPTY=", "SERVER NAME=a=b", "LANGUAGE=2"}));
}

TEST(AdoptedHandleTest, IsReleasedNeverClosed) {
    // The test keeps ownership and the database gets a bare pointer, so the connection must
    // outlive its use there.
    auto host = scriptedConnection();
    {
        TDatabase database("Data_Base");
        database.SetHandle(host.get());
        EXPECT_TRUE(database.Connected());
        EXPECT_EQ(database.Handle(), host.get());

        TQuery query("data_base");
        query.SQL().SetText(selectSql);
        query.Open();
        EXPECT_EQ(query.FieldByName("A").AsInteger(), 1);

        // A null handle lets the connection go and closes the queries that were using it.
        database.SetHandle(nullptr);
        EXPECT_FALSE(database.Connected());
        EXPECT_FALSE(query.Active()); // its rows came from the released connection
        EXPECT_EQ(host->log()->closeCalls, 0);

        database.SetHandle(host.get());
        query.Open();
        EXPECT_TRUE(query.Active());
        // The statement prepared first went away with the handle, although the same connection
        // came back.
        EXPECT_EQ(host->log()->prepared.size(), 2); // prepared again on the adopted handle
    }
    // Destroying the database while it still holds the handle must not close the connection
    // either.
    EXPECT_EQ(host->log()->closeCalls, 0);
    EXPECT_TRUE(host->isOpen());
}

TEST(AdoptedHandleTest, AdoptingNeverRunsAfterConnect) {
    auto host = scriptedConnection();
    TDatabase database("Data_Base");
    int calls = 0;
    database.AfterConnect = [&](TDatabase&) { ++calls; };
    database.SetHandle(host.get());
    TQuery query("Data_Base");
    query.SQL().SetText(selectSql);
    // Opening a query is the second chance for the event to run, after the adoption itself; the
    // count must stay zero after both.
    query.Open();
    EXPECT_EQ(calls, 0);
}

TEST_F(OwnConnectionTest, OpensFromItsParamsAndRunsAfterConnectOnce) {
    std::vector<QString> seen;
    database.AfterConnect = [&](TDatabase& sender) {
        seen.push_back(sender.ParamValue("DEFAULT COMPANY"));
        // The preparation runs statements on the connection that just opened.
        TQuery prepare("data_base");
        // This query finds the database already connected, so it uses the new connection and does
        // not start another opening from inside the event.
        prepare.SQL().SetText("BEGIN QUIRA.SET_NLS_PARAMETERS; END;");
        prepare.ExecSQL();
    };
    TQuery first("Data_Base");
    first.SQL().SetText(selectSql);
    // The database was never opened explicitly: the first query does it, and the second one shares
    // the connection.
    first.Open();
    TQuery second("DATA_BASE");
    second.SQL().SetText(selectSql);
    second.Open();

    EXPECT_EQ(seen, std::vector<QString>{"12"});
    ASSERT_EQ(driver.opened().size(), 1u);
    EXPECT_EQ(driver.opened()[0], database.Params());
    ASSERT_EQ(logs.size(), 1u);
    // One execution for the preparation and one for each of the two queries.
    ASSERT_EQ(logs[0]->executions.size(), 3u);
    // The preparation ran ahead of the query that caused the opening. The line break at the end
    // comes from SetText.
    EXPECT_EQ(logs[0]->executions[0].text, "BEGIN QUIRA.SET_NLS_PARAMETERS; END;\n");

    database.Close();
    EXPECT_EQ(logs[0]->closeCalls, 1);
    // Closing the database also closes the queries that were reading from it.
    EXPECT_FALSE(first.Active());
}

TEST_F(OwnConnectionTest, AfterConnectFailurePropagatesAndLeavesTheConnectionOpen) {
    int calls = 0;
    database.AfterConnect = [&](TDatabase&) {
        ++calls;
        throw EDatabaseError("ORA-01031: insufficient privileges", 1031);
    };
    TQuery query("data_base");
    query.SQL().SetText(selectSql);
    try {
        query.Open();
        // Reached only if Open returns normally; FAIL records the failure and leaves the case.
        FAIL() << "the failure of AfterConnect was swallowed";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "ORA-01031: insufficient privileges");
        EXPECT_EQ(e.nativeCode(), 1031);
    }
    EXPECT_FALSE(query.Active());
    EXPECT_TRUE(database.Connected());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]->closeCalls, 0);

    // The connection is still open, so this attempt goes straight to the query and the event does
    // not run a second time.
    query.Open();
    EXPECT_TRUE(query.Active());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(driver.opened().size(), 1u);
}

TEST_F(OwnConnectionTest, OwnConnectionIsClosedWhenTheDatabaseGoes) {
    {
        // A second database beside the one of the fixture, limited to this block so that its
        // destructor runs before the checks.
        TDatabase local("Local");
        local.SetDriverName("ORACLE");
        local.Open();
        EXPECT_TRUE(local.Connected());
    }
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]->closeCalls, 1);
}

TEST_F(OwnConnectionTest, AdoptingAHandleClosesTheOwnConnectionFirst) {
    database.Open();
    ASSERT_EQ(logs.size(), 1u);
    auto host = scriptedConnection();
    database.SetHandle(host.get());
    // In contrast to an adopted connection, one the database opened itself is closed when another
    // takes its place.
    EXPECT_EQ(logs[0]->closeCalls, 1);
    EXPECT_EQ(database.Handle(), host.get());
}

// A connection the server dropped is let go (an adopted one never closed) and replaced by one
// of the database's own, with AfterConnect, only when asked; a working one is kept.
TEST_F(OwnConnectionTest, ABrokenConnectionIsReplacedOnlyWhenAskedAndOnlyWhenBroken) {
    int preparations = 0;
    database.AfterConnect = [&](TDatabase&) { ++preparations; };
    auto host = scriptedConnection();
    database.SetHandle(host.get());
    // The adopted connection still works, so nothing happens: the result is false and the handle
    // stays.
    EXPECT_FALSE(database.ReopenIfBroken());
    EXPECT_EQ(database.Handle(), host.get());

    TQuery query("Data_Base");
    query.SQL().SetText(selectSql);
    query.Open();
    // Only marks the connection as no longer open; no close is logged, so the count below shows
    // what the database itself did.
    host->breakLink();
    EXPECT_TRUE(database.ReopenIfBroken());
    EXPECT_FALSE(query.Active()) << "its rows came from the lost connection";
    EXPECT_EQ(host->log()->closeCalls, 0) << "the host's connection is released, not closed";
    // The host's log is not in this list, so the single entry belongs to the connection opened as
    // the replacement.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(database.Handle(), host.get());
    EXPECT_EQ(preparations, 1);
    EXPECT_FALSE(database.ReopenIfBroken());
    query.Open();
    EXPECT_EQ(query.FieldByName("A").AsInteger(), 1);

    // Its own connection lost in turn: closed, and another one opened.
    static_cast<FakeConnection*>(database.Handle())->breakLink();
    EXPECT_TRUE(database.ReopenIfBroken());
    ASSERT_EQ(logs.size(), 2u);
    // The database closes its own connection even though the link is already down.
    EXPECT_EQ(logs[0]->closeCalls, 1);
    EXPECT_EQ(preparations, 2);

    // Not connected at all: nothing to reopen, the next query opens as usual.
    database.Close();
    // False also covers this state, and no connection is opened as a side effect.
    EXPECT_FALSE(database.ReopenIfBroken());
    EXPECT_EQ(logs.size(), 2u);
}

TEST(ReopenTest, AFailedReopeningPropagatesAndLeavesTheDatabaseUnconnected) {
    // The return type has to be written out, because a body that only throws would be deduced as
    // returning void.
    FakeDriver failing{"FALHA", [](const QStringList&) -> std::unique_ptr<Connection> {
                           throw EDatabaseError("08001: o servidor recusou a conexão");
                       }};
    TDatabase database("Data_Base");
    database.SetDriverName("FALHA");
    auto host = scriptedConnection();
    database.SetHandle(host.get());
    host->breakLink();
    EXPECT_THROW(database.ReopenIfBroken(), EDatabaseError);
    // The broken handle was let go before the new opening failed, so the database ends up with
    // none rather than with the old one.
    EXPECT_FALSE(database.Connected());
    EXPECT_EQ(host->log()->closeCalls, 0);
}

TEST(DriverTest, AnUnknownDriverIsAClearError) {
    TDatabase database("Data_Base");
    database.SetDriverName("NENHUM");
    EXPECT_THROW(database.Open(), EDatabaseError);
    EXPECT_FALSE(database.Connected());
    // The lookup itself reports an unknown name with a null result; the exception comes from
    // opening the database.
    EXPECT_EQ(findDriver("NENHUM"), nullptr);
}

TEST(DriverTest, QueryOutlivingItsDatabaseFailsCleanly) {
    auto host = scriptedConnection();
    // Declared outside the block so that it outlives the database it reads from.
    TQuery query("Data_Base");
    query.SQL().SetText(selectSql);
    {
        TDatabase database("Data_Base");
        database.SetHandle(host.get());
        query.Open();
    }
    // The end of the database took both the rows and the prepared statement away from the query.
    EXPECT_FALSE(query.Active());
    EXPECT_FALSE(query.Prepared());
    // The query finds its database by name, and no database bears that name now.
    EXPECT_THROW(query.Open(), EDatabaseError);
}

} // namespace

// The suite installed on a database server from a demo seed, against the embedded file of the
// same seed: the same rows, the same amounts, the same rights; the role gate, the wrong role
// password, the session's own staging rows, and the loader's refusal of a database in use.
#include "platform/suitedb/server/ServerSuite.h"

#include "platform/db/DatabaseError.h"
#include "platform/pgsql/PgConnection.h"
#include "platform/suitedb/server/ServerSchema.h"
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/suitedb/suite/ErrorRoutines.h"
#include "platform/suitedb/suite/SuiteConnection.h"
#include "platform/suitedb/suite/SuiteRoutines.h"
#include "tests/support/BancoServidor.h"
#include "tests/support/TempDir.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using pgsql::PgConnection;

// The space, the double quote and the mixed case have to survive every step, from the demo options
// to enabling the role on either backend.
const QString kRolePassword = QStringLiteral("papel-Ts 9\"x");
const QString kUserPassword = testsupport::BancoServidor::senhaUsuarios();

// Both backends are filled from these options. The fixed seed makes their rows comparable, and the
// number of titles is checked again against the rows read.
suitedb::DemoOptions demoOptions() {
    suitedb::DemoOptions options;
    options.titles = 240;
    options.seed = 11;
    options.rolePassword = kRolePassword;
    return options;
}

using Rows = std::vector<std::vector<db::Variant>>;

// Reads the cursor to its end, so a failure that appears while fetching is thrown here as well.
// Statements that return nothing, such as INSERT or a BEGIN block, go through it too and give an
// empty result.
Rows rows(db::Connection& connection, const QString& sql,
          const std::vector<db::Variant>& params = {}) {
    auto statement = connection.prepare(sql);
    auto cursor = statement->execute(params);
    Rows result;
    std::vector<db::Variant> row;
    while (cursor->fetch(row)) {
        result.push_back(row);
    }
    return result;
}

// Gives null both for a statement without rows and for a null in the first column. Tests that
// expect a null from a routine select from DUAL, which has one row, so there the null is the
// routine's.
db::Variant scalar(db::Connection& connection, const QString& sql,
                   const std::vector<db::Variant>& params = {}) {
    const Rows result = rows(connection, sql, params);
    return result.empty() || result.front().empty() ? db::Variant() : result.front().front();
}

// An empty text means the statement succeeded, so a check that the text contains a code also fails
// when nothing was refused. Exceptions of other types pass through and fail the test.
QString errorOf(db::Connection& connection, const QString& sql,
                const std::vector<db::Variant>& params = {}) {
    try {
        rows(connection, sql, params);
    } catch (const db::EDatabaseError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// A value as both backends print it: numbers to the cent, dates as dd/mm/yyyy hh:nn:ss.
QString comparable(const db::Variant& value) {
    // Null is taken first and gets a word of its own, so that it matches neither zero nor an empty
    // text.
    if (value.isNull()) {
        return QStringLiteral("null");
    }
    if (value.kind() == db::Variant::Kind::Blob) {
        return QString::fromLatin1(value.toBlob().toHex());
    }
    // Any number is scaled by 100 and rounded, whether a backend returns it as an integer or with
    // decimals: 7.25 becomes 725 and a company code 1 becomes 100. Expected texts further down are
    // written in this scale.
    if (value.isNumeric()) {
        return QString::number(std::llround(value.toDouble() * 100));
    }
    return value.toString();
}

// One installed server database and one embedded file serve all the tests of this fixture. A test
// that changes suite rows has to put them back, because later tests compare the same data.
class ServerSuiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new testsupport::BancoServidor();
        auto admin = server_->conecta();
        // The server takes the password of the demo users besides the options common to both
        // backends; session() logs in with it.
        suitedb::ServerDemoOptions options{demoOptions(), kUserPassword};
        summary_ = suitedb::installServerDemo(*admin, options);
        dir_ = new testsupport::TempDir();
        file_ = dir_->file(QStringLiteral("demo.db"));
        embeddedSummary_ = suitedb::createDemoDatabase(file_, demoOptions());
    }
    static void TearDownTestSuite() {
        delete server_;
        delete dir_;
    }

    // A session of a demo user, with the role enabled when `role`.
    static std::unique_ptr<PgConnection> session(const QString& user, bool role = true) {
        // With `role` false the session stays as the login left it: neither the role nor the date
        // formats are set. The tests of the role gate start from that state.
        auto connection = PgConnection::open(server_->nome(), user, kUserPassword);
        if (role) {
            suitedb::enableSuiteRole(*connection, kRolePassword);
            rows(*connection, QStringLiteral("BEGIN QUIRA.SET_NLS_PARAMETERS; END;"));
        }
        return connection;
    }
    // The embedded suite takes the user and the role password in one call, so there is no stage
    // before the role as on the server.
    static std::unique_ptr<db::Connection> embedded(const QString& user) {
        return suitedb::openSuiteDatabase(file_, user, kRolePassword);
    }

    static testsupport::BancoServidor* server_;
    static testsupport::TempDir* dir_;
    static QString file_;
    static suitedb::DemoSummary summary_;
    static suitedb::DemoSummary embeddedSummary_;
};

testsupport::BancoServidor* ServerSuiteTest::server_ = nullptr;
testsupport::TempDir* ServerSuiteTest::dir_ = nullptr;
QString ServerSuiteTest::file_;
suitedb::DemoSummary ServerSuiteTest::summary_;
suitedb::DemoSummary ServerSuiteTest::embeddedSummary_;

// Every table holds the same rows on both backends (compared whole, numbers to the cent).
TEST_F(ServerSuiteTest, SameSeedGivesTheSameRowsOnBothBackends) {
    EXPECT_EQ(summary_.titles, embeddedSummary_.titles);
    EXPECT_EQ(summary_.receipts, embeddedSummary_.receipts);
    // The installing connection reads the tables here, so the comparison does not depend on the
    // role or on a demo user's rights.
    const auto server = server_->conecta();
    const auto file = embedded(QStringLiteral("DEMO"));
    // The schema statements themselves supply the table names, so a table added to the schema is
    // compared without touching this test.
    static const QRegularExpression name(QStringLiteral(R"(CREATE TABLE (\w+\.\w+))"));
    int tables = 0;
    for (const QString& statement : suitedb::serverSchema(suitedb::SchemaStatement::Kind::Table)) {
        const QString table = name.match(statement).captured(1);
        ASSERT_FALSE(table.isEmpty()) << statement.toStdString();
        // Turns each row into one line and sorts the lines, because SELECT * without ORDER BY
        // promises no order. The columns are not reordered: they have to stand in the same order
        // on both backends.
        const auto text = [](const Rows& rs) {
            QStringList lines;
            for (const auto& r : rs) {
                QStringList cells;
                for (const db::Variant& v : r) {
                    cells << comparable(v);
                }
                lines << cells.join('|');
            }
            lines.sort();
            return lines;
        };
        const QStringList onServer = text(rows(*server, "SELECT * FROM " + table));
        const QStringList inFile = text(rows(*file, "SELECT * FROM " + table));
        EXPECT_EQ(onServer.size(), inFile.size()) << table.toStdString();
        // Compared as a bool so that a failure names the table instead of printing all its lines;
        // the sizes above give a first hint of the difference.
        EXPECT_TRUE(onServer == inFile) << table.toStdString();
        ++tables;
    }
    // Guards the loop: a short list of tables, or tables empty on both sides, would compare equal
    // and prove nothing.
    EXPECT_GE(tables, 30);
    EXPECT_GT(scalar(*server, "SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER").toInteger(), 0);
}

// Every amount routine gives the embedded routine's amount, to the cent, for every document:
// worked out title by title (a statement that asks for few titles) and read from the pass over
// every title (a statement that asks for many; threshold 0 makes its first call run the pass);
// credit limits the same way, client by client and from the pass over every client.
TEST_F(ServerSuiteTest, RoutinesGiveTheEmbeddedAmounts) {
    const auto file = embedded(QStringLiteral("DEMO"));
    // Every amount routine takes its own date placeholder, six in all. The order of the columns
    // matters, because the fines, interest and discounts are later picked out by position.
    const QString titles = QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, ?), "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, ?), "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, ?), "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(T.SEQUENCIAL_TITULO_RECEBER, ?), "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_MORA(T.SEQUENCIAL_TITULO_RECEBER, ?), "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_DESCONTO(T.SEQUENCIAL_TITULO_RECEBER, ?), "
        "QUIRA_FIN.NEGOCIADO_BORDERO(T.SEQUENCIAL_BORDERO), "
        "QUIRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(T.CODIGO_CLIENTE) "
        "FROM QUIRA_FIN.TITULO_RECEBER T");
    const QString cheques =
        QStringLiteral("SELECT C.SEQUENCIAL_CHEQUE_PRE, "
                       "QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE, ?), "
                       "QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO(C.SEQUENCIAL_CHEQUE_PRE, ?), "
                       "QUIRA_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(C.SEQUENCIAL_CHEQUE_PRE, ?) "
                       "FROM QUIRA_FIN.CHEQUE_PRE C");
    // Lines are sorted as text, not by number. Both sides are sorted alike, so equal sets of rows
    // stand at equal positions and can be compared one by one.
    const auto text = [](const Rows& rs) {
        QStringList lines;
        for (const auto& r : rs) {
            QStringList cells;
            for (const db::Variant& v : r) {
                cells << comparable(v);
            }
            lines << cells.join('|');
        }
        lines.sort();
        return lines;
    };
    for (const char* threshold : {"1000000", "0"}) {
        SCOPED_TRACE(threshold);
        // A new session for each threshold, so nothing kept under the first setting can answer for
        // the second.
        const auto server = session(QStringLiteral("DEMO"));
        // The `false` makes the setting last for the session and not just for the transaction, so
        // it still holds in the statements that follow. Settings are text in PostgreSQL, hence the
        // text parameters.
        rows(*server,
             QStringLiteral("SELECT set_config('quira_interno.limiar_titulos', ?, false), "
                            "set_config('quira_interno.limiar_clientes', ?, false) FROM DUAL"),
             {db::Variant::text(QString::fromLatin1(threshold)),
              db::Variant::text(QString::fromLatin1(threshold))});
        int nonZero = 0;
        // Both dates run in the same session: amounts worked out for the first must not come back
        // for the second.
        for (const QDate date : {QDate(2026, 3, 31), QDate(2026, 12, 15)}) {
            const std::vector<db::Variant> six(6, db::Variant::date(date));
            const QStringList onServer = text(rows(*server, titles, six));
            const QStringList inFile = text(rows(*file, titles, six));
            // One row per title, 240 here; a join or filter that lost or doubled titles would show
            // at once.
            ASSERT_EQ(onServer.size(), demoOptions().titles);
            for (qsizetype i = 0; i < onServer.size(); ++i) {
                EXPECT_EQ(onServer[i], inFile[i]) << date.toString(Qt::ISODate).toStdString();
                // Counting from 0, fields 4 to 6 are VALOR_MULTA, VALOR_MORA and VALOR_DESCONTO. A
                // line counts when they are not all zero, as in 4800|200|150|0|200|150|0|0|90000,
                // where they are 200, 150 and 0.
                nonZero += onServer[i].section('|', 4, 6) != QLatin1String("0|0|0") ? 1 : 0;
            }
            const std::vector<db::Variant> three(3, db::Variant::date(date));
            EXPECT_EQ(text(rows(*server, cheques, three)), text(rows(*file, cheques, three)));
        }
        EXPECT_GT(nonZero, 10); // fines, interest and discounts are exercised
    }
}

// The amounts a statement kept for every title are that statement's: a receipt entered before
// the next statement of the same session counts in it. An unknown title has no amounts.
TEST_F(ServerSuiteTest, ReceiptEnteredBetweenStatementsCounts) {
    const auto server = session(QStringLiteral("DEMO"));
    // Threshold 0 sends even the first call through the pass over every title, the path that keeps
    // amounts and could therefore return old ones.
    rows(*server, QStringLiteral("SELECT set_config('quira_interno.limiar_titulos', '0', false) "
                                 "FROM DUAL"));
    const db::Variant date = db::Variant::date(QDate(2026, 12, 15));
    const QString open = QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, ?), "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, ?) "
        "FROM QUIRA_FIN.TITULO_RECEBER T ORDER BY 1");
    // Runs the same statement anew at each call. Amounts are held as whole cents so that the
    // differences below can be compared exactly.
    const auto amounts = [&] {
        std::map<qint64, std::pair<qint64, qint64>> byTitle; // cents open, received
        for (const auto& r : rows(*server, open, {date, date})) {
            byTitle[r[0].toInteger()] = {std::llround(r[1].toDouble() * 100),
                                         std::llround(r[2].toDouble() * 100)};
        }
        return byTitle;
    };
    const auto before = amounts();
    // More than 1000 cents open, so that the receipt of 7.25 leaves part of the title open and the
    // whole receipt shows in the difference.
    const auto chosen = std::find_if(before.begin(), before.end(),
                                     [](const auto& t) { return t.second.first > 1000; });
    ASSERT_NE(chosen, before.end());
    const qint64 title = chosen->first;

    // The receipt is entered through another connection, so the reading session gets no sign of
    // the change from its own statements.
    const auto admin = server_->conecta();
    // The receipt goes again at the end, for the tests that follow in the same process.
    struct Receipt {
        // Declared before the INSERT, so the row is removed even when an ASSERT leaves the test
        // early; deleting when there is no such row does no harm. It is declared after `admin`, so
        // it is destroyed while that connection still exists.
        db::Connection& admin;
        ~Receipt() {
            try {
                admin
                    .prepare(QStringLiteral("DELETE FROM quira_fin.recebimento_titulo "
                                            "WHERE sequencial_recebimento = 987654321"))
                    ->execute({});
            } catch (const std::exception&) {
                // An exception that left a destructor would end the whole process, so the failure
                // is recorded here instead.
                ADD_FAILURE() << "the test's receipt could not be removed";
            }
        }
    } receipt{*admin};
    // The receipt is dated the day before the date the amounts are asked for, so it counts in
    // them. Its fixed key is the one the destructor above deletes.
    admin
        ->prepare(
            QStringLiteral("INSERT INTO quira_fin.recebimento_titulo (sequencial_recebimento, "
                           "sequencial_titulo_receber, data, valor_bruto, valor_liquido) "
                           "VALUES (987654321, ?, TIMESTAMP '2026-12-14 10:00:00', 7.25, 7.25)"))
        ->execute({db::Variant::integer(title)});

    const auto after = amounts();
    ASSERT_EQ(after.size(), before.size());
    // 7.25 is 725 cents: a title with 1500 open and 0 received must now show 775 and 725.
    EXPECT_EQ(after.at(title).first, chosen->second.first - 725);
    EXPECT_EQ(after.at(title).second, chosen->second.second + 725);
    // The other titles must keep their amounts, which catches a receipt applied to more than its
    // own title.
    for (const auto& [id, values] : before) {
        if (id != title) {
            EXPECT_EQ(after.at(id), values) << id;
        }
    }
    // Null and not zero: zero would read as a title that exists and is fully paid.
    EXPECT_TRUE(scalar(*server,
                       QStringLiteral("SELECT QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(?, ?) "
                                      "FROM DUAL"),
                       {db::Variant::integer(999999999), date})
                    .isNull());
}

// Credit limits kept by a statement are that statement's too: a limit changed before the next
// statement counts in it.
TEST_F(ServerSuiteTest, CreditLimitChangedBetweenStatementsCounts) {
    const auto server = session(QStringLiteral("DEMO"));
    // Makes the first call read the limits of every client in one pass, which is the case where a
    // kept limit could outlive its statement.
    rows(*server, QStringLiteral("SELECT set_config('quira_interno.limiar_clientes', '0', false) "
                                 "FROM DUAL"));
    const QString limits =
        QStringLiteral("SELECT C.CODIGO_CLIENTE, QUIRA_FIN.PKG_CLIENTE.LIMITE_CREDITO("
                       "C.CODIGO_CLIENTE) FROM QUIRA_FIN.CLIENTE C ORDER BY 1");
    const auto read = [&] {
        std::map<qint64, qint64> cents;
        for (const auto& r : rows(*server, limits)) {
            cents[r[0].toInteger()] = std::llround(r[1].toDouble() * 100);
        }
        return cents;
    };
    const auto before = read();
    ASSERT_FALSE(before.empty());
    // The map is ordered by code, so this is the lowest client code, the same on every run.
    const qint64 client = before.begin()->first;
    const auto admin = server_->conecta();
    const auto setLimit = [&](const db::Variant& value) {
        admin
            ->prepare(QStringLiteral("UPDATE quira_fin.cliente SET limite_credito = ? "
                                     "WHERE codigo_cliente = ?"))
            ->execute({value, db::Variant::integer(client)});
    };
    // Read before the change and kept as a Variant, so a limit that was null goes back as null.
    const db::Variant original = scalar(
        *admin,
        QStringLiteral("SELECT limite_credito FROM quira_fin.cliente WHERE codigo_cliente = ?"),
        {db::Variant::integer(client)});
    // Puts the limit back however the test ends. The lambda refers to `setLimit` and `original`;
    // being declared after them, this object is destroyed first, while both still exist.
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] { setLimit(original); }};
    // The new limit, 123456.78, has to come back as 12345678 cents from the session that has
    // already read the old one.
    setLimit(db::Variant::currency(123456.78));
    EXPECT_EQ(read().at(client), 12345678);
    EXPECT_TRUE(scalar(*server,
                       QStringLiteral("SELECT QUIRA_FIN.PKG_CLIENTE.LIMITE_CREDITO(?) FROM DUAL"),
                       {db::Variant::integer(999999999)})
                    .isNull());
}

TEST_F(ServerSuiteTest, StatementsBeforeTheRoleAreRefused) {
    // Logged in but without the role: the gate must hold for a valid user, not just for a wrong
    // login.
    const auto server = session(QStringLiteral("DEMO"), false);
    // Four ways to the data, each refused by itself: a table, the view of permitted companies, a
    // session table and a routine that reads titles.
    for (const char* sql :
         {"SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER",
          "SELECT * FROM QUIRA.EMPRESAS_PERMITIDAS", "SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN",
          "SELECT QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(1, SYSDATE) FROM DUAL"}) {
        EXPECT_TRUE(errorOf(*server, QString::fromLatin1(sql)).contains(QLatin1String("ORA-01031")))
            << sql;
    }
    // Writing to the staging view passes the same gate as reading it.
    EXPECT_TRUE(errorOf(*server, QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, NUMERO) "
                                                "VALUES (2, 1)"))
                    .contains(QLatin1String("ORA-01031")));
    // The host's session parameters are readable before the role, as on the embedded suite.
    rows(*server, QStringLiteral("INSERT INTO QUIRA.QUIRA_SESSION (NAME, C_VALUE, N_VALUE) "
                                 "VALUES ('*BDE*LANGUAGE', '3', 1)"));
    // No WHERE is needed: the view shows this session's rows alone, and the INSERT above made the
    // single one.
    EXPECT_EQ(scalar(*server, QStringLiteral("SELECT C_VALUE FROM QUIRA.QUIRA_SESSION")).toString(),
              QStringLiteral("3"));
    // Nobody but the owner writes the suite's tables, with or without the role.
    const auto withRole = session(QStringLiteral("DEMO"));
    // The role gives reading, not writing. Any error will do here, since it is the refusal that
    // matters and not its code.
    EXPECT_FALSE(errorOf(*withRole, QStringLiteral("DELETE QUIRA_FIN.TITULO_RECEBER")).isEmpty());
    EXPECT_FALSE(
        errorOf(*withRole, QStringLiteral("SELECT * FROM QUIRA_INTERNO.PAPEL_ATIVO")).isEmpty());
}

TEST_F(ServerSuiteTest, WrongRolePasswordIsRefusedWithoutShowingIt) {
    const auto server = session(QStringLiteral("DEMO"), false);
    const QString wrong = QStringLiteral("senha-errada-123");
    QString message;
    try {
        // Were the wrong password accepted, `message` would stay empty and the ORA-01979 check
        // below would fail.
        suitedb::enableSuiteRole(*server, wrong);
    } catch (const db::EDatabaseError& e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.contains(QLatin1String("ORA-01979"))) << message.toStdString();
    // Error texts can carry the statement that failed, so the password is looked for in the whole
    // message.
    EXPECT_FALSE(message.contains(wrong));
    // The failed attempt must leave the role off; the same session then enables it with the right
    // password, so one mistake does not lock it out.
    EXPECT_TRUE(errorOf(*server, QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.CLIENTE"))
                    .contains(QLatin1String("ORA-01031")));
    // The role's hash written by the generator is the one the server checks.
    suitedb::enableSuiteRole(*server, kRolePassword);
    EXPECT_GT(scalar(*server, QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.CLIENTE")).toInteger(),
              0);
}

// Two sessions at once, even of one user, never see nor delete each other's staged codes.
TEST_F(ServerSuiteTest, StagedCodesBelongToTheirSession) {
    // Two sessions of one user and one of another: rows kept apart by user name instead of by
    // session would mix the first two.
    const auto first = session(QStringLiteral("DEMO"));
    const auto second = session(QStringLiteral("DEMO"));
    const auto third = session(QStringLiteral("REGIONAL"));
    const QString insert =
        QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (?, ?)");
    // Each session stages a different number under the same key, so a row seen by the wrong
    // session shows in the value itself. The number is bound as text and read back as an integer.
    rows(*first, insert, {db::Variant::integer(2), db::Variant::text(QStringLiteral("1"))});
    rows(*second, insert, {db::Variant::integer(2), db::Variant::text(QStringLiteral("3"))});
    rows(*third, insert, {db::Variant::integer(2), db::Variant::text(QStringLiteral("4"))});
    rows(*second,
         QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (5, 'F')"));
    const QString staged = QStringLiteral("SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 2");
    EXPECT_EQ(scalar(*first, staged).toInteger(), 1);
    EXPECT_EQ(scalar(*second, staged).toInteger(), 3);
    EXPECT_EQ(scalar(*third, staged).toInteger(), 4);
    // The second DELETE has no condition at all. It would empty the table for everyone if the view
    // did not limit it to the session's own rows.
    rows(*first, QStringLiteral("DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = 2"));
    rows(*first, QStringLiteral("DELETE QUIRA.CLAUSULA_IN"));
    EXPECT_TRUE(scalar(*first, staged).isNull());
    // The second session still has its two rows, one under key 2 and one under key 5.
    EXPECT_EQ(scalar(*second, QStringLiteral("SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN")).toInteger(),
              2);
    EXPECT_EQ(scalar(*third, staged).toInteger(), 4);
    // A date staged as the module writes it (text in the session's date format).
    rows(*first, QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, DATA) VALUES (6, ?)"),
         {db::Variant::text(QStringLiteral("15/12/2026"))});
    // The text has to come back as it went in, day before month; a date without a time of day
    // prints as the day alone.
    EXPECT_EQ(scalar(*first, QStringLiteral("SELECT DATA FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 6"))
                  .toString(),
              QStringLiteral("15/12/2026"));
    // The rows of a session that ended are gone for the next one.
    second->close();
    // The first and third sessions are still open and hold rows at this point, so a count of zero
    // shows that the new session inherits nothing from the closed one nor sees the others.
    const auto fourth = session(QStringLiteral("DEMO"));
    EXPECT_EQ(scalar(*fourth, QStringLiteral("SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN")).toInteger(),
              0);
}

// The users' rights come from the suite's tables, the same on both backends.
TEST_F(ServerSuiteTest, UsersSeeWhatTheSuiteGrantsThem) {
    // Depends on USER giving the suite's user name on both backends; a different spelling or case
    // would match no region.
    const QString regions = QStringLiteral(
        "SELECT DISTINCT C.SEQUENCIAL_REGIAO_VENDA FROM QUIRA_FIN.CLIENTE C, "
        "QUIRA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA "
        "AND RU.USUARIO = USER ORDER BY 1");
    const QString companies =
        QStringLiteral("SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS ORDER BY 1");
    // Asks about a company the restricted user has, one he lacks, and null, plus the session's
    // current company.
    const QString permissions =
        QStringLiteral("SELECT QUIRA.PERMISSAO_EMPRESA(1), QUIRA.PERMISSAO_EMPRESA(3), "
                       "QUIRA.PERMISSAO_EMPRESA(NULL), QUIRA.PKG_QUIRA.GET_EMPRESA FROM DUAL");
    // Unlike the helpers of the earlier tests this one does not sort, so the queries with several
    // rows carry their own ORDER BY.
    const auto text = [](const Rows& rs) {
        QStringList lines;
        for (const auto& r : rs) {
            QStringList cells;
            for (const db::Variant& v : r) {
                cells << comparable(v);
            }
            lines << cells.join('|');
        }
        return lines.join(';');
    };
    for (const QString& user : {QStringLiteral("DEMO"), QStringLiteral("REGIONAL")}) {
        const auto server = session(user);
        const auto file = embedded(user);
        for (const QString& sql : {regions, companies, permissions}) {
            EXPECT_EQ(text(rows(*server, sql)), text(rows(*file, sql)))
                << user.toStdString() << ": " << sql.toStdString();
        }
        const QString refused = QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(?); END;");
        const std::vector<db::Variant> three{db::Variant::number(3)};
        // The raw errors differ between the backends, so their readable texts are compared. Where
        // the company is accepted, errorOf gives an empty text for both and the comparison still
        // holds.
        const auto message = [](db::Connection& c, const QString& sql,
                                const std::vector<db::Variant>& p) {
            return suitedb::mensagemErro(errorOf(c, sql, p));
        };
        EXPECT_EQ(message(*server, refused, three), message(*file, refused, three));
    }
    // The restricted user: his two companies, and clients of his regions only (1 and 2).
    const auto regional = session(QStringLiteral("REGIONAL"));
    // Companies 1 and 2, written in cents by comparable().
    EXPECT_EQ(text(rows(*regional, companies)), QStringLiteral("100;200"));
    const QString seen = text(rows(*regional, regions));
    EXPECT_FALSE(seen.isEmpty());
    // The regions are in the same scale, so 100 and 200 stand for codes 1 and 2.
    for (const QString& region : seen.split(';')) {
        EXPECT_TRUE(region == QLatin1String("100") || region == QLatin1String("200"))
            << seen.toStdString();
    }
    // This user is refused on opening the connection, before any role or statement comes into
    // play.
    EXPECT_THROW(PgConnection::open(server_->nome(), QStringLiteral("BLOQUEADO"), kUserPassword),
                 db::EDatabaseError);
}

// Every routine of the embedded suite is on the server under the name the driver's translation
// gives it, taking as many arguments (called with nulls: any failure but a missing function).
TEST_F(ServerSuiteTest, EveryRoutineOfTheEmbeddedSuiteIsOnTheServer) {
    const auto server = session(QStringLiteral("DEMO"));
    int routines = 0;
    for (const suitedb::RoutineDef& routine : suitedb::suiteRoutines()) {
        // The arity is the number of placeholders to write, so a negative one would leave the call
        // undefined.
        ASSERT_GE(routine.arity, 0) << routine.name;
        QStringList marks;
        for (int i = 0; i < routine.arity; ++i) {
            marks << QStringLiteral("?");
        }
        // For a routine of two arguments this gives SELECT NAME(?,?) FROM DUAL, and for one of
        // none NAME().
        const QString call = QStringLiteral("SELECT %1(%2) FROM DUAL")
                                 .arg(QString::fromLatin1(routine.name), marks.join(u','));
        // Default-made Variants are nulls. Many routines may fail on them, which is fine: the test
        // asks whether the call finds a function, not what it returns.
        const QString error = errorOf(*server, call, std::vector<db::Variant>(routine.arity));
        // 42883 is PostgreSQL's code for an undefined function, which also covers a function that
        // exists with another number of arguments.
        EXPECT_FALSE(error.startsWith(QLatin1String("42883"))) << error.toStdString();
        // A missing object is let through when the text carries an ORA code, because the routine
        // was then found and raised the error itself.
        EXPECT_FALSE(error.contains(QLatin1String("does not exist")) &&
                     !error.contains(QLatin1String("ORA-")))
            << error.toStdString();
        ++routines;
    }
    // A floor, so that an empty or shortened list of routines cannot pass.
    EXPECT_GE(routines, 19);
}

// The readable texts of failures are the embedded suite's.
TEST_F(ServerSuiteTest, ErrorMessagesAreTheEmbeddedOnes) {
    // Opened without the role: the text of a refusal must be available to a session that has just
    // been refused.
    const auto server = session(QStringLiteral("DEMO"), false);
    // The cases cover empty and blank texts, a code behind a server prefix with the statement
    // after it, the suite's own codes with and without a message, an unknown code, no code, and a
    // code in mid-text.
    for (const char* raw : {"", "   ", "42501: ORA-01031: insufficient privileges\nSELECT 1",
                            "ORA-20001: Empresa 7 não permitida para o usuário DEMO.",
                            "ORA-20002:", "ORA-00942: table or view does not exist (\"QUIRA.X\")",
                            "ORA-01400: (QUIRA.T.C)", "ORA-12345: desconhecido", "falha sem código",
                            "xx ORA-01722 invalid number"}) {
        const QString text = QString::fromUtf8(raw);
        EXPECT_EQ(scalar(*server,
                         QStringLiteral("SELECT QUIRA.PKG_ERRO.MENSAGEM_ERRO(?) FROM DUAL"),
                         {db::Variant::text(text)})
                      .toString(),
                  suitedb::mensagemErro(text))
            << raw;
    }
}

TEST_F(ServerSuiteTest, LoaderRefusesADatabaseInUse) {
    // This test's own database holds the suite already.
    auto admin = server_->conecta();
    // No password for the users is given this time; the refusal has to come from the state of the
    // database.
    suitedb::ServerDemoOptions options{demoOptions(), std::nullopt};
    try {
        suitedb::installServerDemo(*admin, options);
        // Reached when the loader did not refuse; it ends the test here, before the second case.
        FAIL() << "a database holding the suite was filled again";
    } catch (const db::EDatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("empty database")))
            << e.what();
    }
    // A database with a table of its own: refused, named, and the table untouched.
    testsupport::BancoServidor other;
    // The table is in `public` and has nothing to do with the suite, so looking just for the
    // suite's own schemas would not find it.
    other.executa(QStringLiteral("CREATE TABLE public.clientes (id integer)"));
    other.executa(QStringLiteral("INSERT INTO public.clientes VALUES (1)"));
    auto otherAdmin = other.conecta();
    try {
        suitedb::installServerDemo(*otherAdmin, options);
        FAIL() << "a database in use was filled";
    } catch (const db::EDatabaseError& e) {
        // The message has to name the table with its schema, so that whoever runs the loader can
        // see what is in the way.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("public.clientes")))
            << e.what();
    }
    EXPECT_EQ(
        scalar(*otherAdmin, QStringLiteral("SELECT COUNT(*) FROM public.clientes")).toInteger(), 1);
    // The list holds exactly the one table, so the refused run left nothing of the suite behind.
    EXPECT_EQ(suitedb::userRelations(*otherAdmin), QStringList{QStringLiteral("public.clientes")});
}

} // namespace

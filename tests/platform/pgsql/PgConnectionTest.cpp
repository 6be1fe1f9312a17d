// The server driver against the tests' PostgreSQL server: typed results, NULLs, parameters,
// results read in batches, the server's errors, a killed backend, refused logins and COPY.
#include "platform/pgsql/PgConnection.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/TDatabase.h"
#include "platform/pgsql/PgCursor.h"
#include "platform/pgsql/PgError.h"
#include "platform/suitedb/engine/OracleDriver.h"
#include "tests/support/BancoServidor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using db::FieldType;
using db::Variant;
using testsupport::BancoServidor;

std::vector<std::vector<Variant>> rowsOf(pgsql::PgConnection& c, const QString& sql,
                                         const std::vector<Variant>& params = {}) {
    auto statement = c.prepare(sql);
    auto cursor = statement->execute(params);
    std::vector<std::vector<Variant>> rows;
    std::vector<Variant> row;
    while (cursor->fetch(row)) {
        rows.push_back(row);
    }
    return rows;
}

void run(pgsql::PgConnection& c, const QString& sql, const std::vector<Variant>& params = {}) {
    c.prepare(sql)->execute(params);
}

class PgConnectionTest : public ::testing::Test {
protected:
    BancoServidor banco;
    std::unique_ptr<pgsql::PgConnection> c = banco.conecta();
};

TEST_F(PgConnectionTest, ColumnsAreTypedFromTheResultAndValuesReadBack) {
    run(*c, "CREATE TABLE t (i integer, b bigint, n numeric(10), m numeric(12,2), r numeric, "
            "f double precision, d date, ts timestamp, tz timestamptz, s varchar(20), x text, "
            "ok boolean, bin bytea)");
    run(*c, "INSERT INTO t VALUES (7, 9000000000, 123, 12.34, 0.1, 2.5, '2024-02-29', "
            "'2024-03-01 13:14:15', '2024-03-01 10:00:00+00', 'abc', 'Ação', true, '\\x0001ff')");
    auto statement = c->prepare("SELECT i, b, n, m, r, f, d, ts, tz, s, x, ok, bin, 1 + 1 AS "
                                "\"Soma\" FROM t");
    auto cursor = statement->execute({});
    const std::vector<std::pair<QString, FieldType>> expected{
        {"I", FieldType::Integer},  {"B", FieldType::Integer},   {"N", FieldType::Integer},
        {"M", FieldType::Float},    {"R", FieldType::Float},     {"F", FieldType::Float},
        {"D", FieldType::DateTime}, {"TS", FieldType::DateTime}, {"TZ", FieldType::DateTime},
        {"S", FieldType::String},   {"X", FieldType::String},    {"OK", FieldType::Boolean},
        {"BIN", FieldType::Blob},   {"Soma", FieldType::Integer}};
    ASSERT_EQ(cursor->columns().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(cursor->columns()[i].name, expected[i].first) << i;
        EXPECT_EQ(cursor->columns()[i].type, expected[i].second) << i;
    }
    std::vector<Variant> row;
    ASSERT_TRUE(cursor->fetch(row));
    EXPECT_EQ(row[0], Variant::integer(7));
    EXPECT_EQ(row[1], Variant::integer(9000000000LL));
    EXPECT_EQ(row[2], Variant::integer(123));
    EXPECT_DOUBLE_EQ(row[3].toDouble(), 12.34);
    EXPECT_DOUBLE_EQ(row[4].toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(row[5].toDouble(), 2.5);
    EXPECT_EQ(row[6].toQDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(row[7].toQDateTime(), QDateTime(QDate(2024, 3, 1), QTime(13, 14, 15)));
    EXPECT_EQ(row[8].toQDateTime(),
              QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC).toLocalTime());
    EXPECT_EQ(row[9], Variant::text("abc"));
    EXPECT_EQ(row[10], Variant::text(QString::fromUtf8("Ação")));
    EXPECT_EQ(row[11], Variant::boolean(true));
    EXPECT_EQ(row[12].toBlob(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(row[13], Variant::integer(2));
    EXPECT_FALSE(cursor->fetch(row));
}

TEST_F(PgConnectionTest, NullsAndEmptyTextsReadAsNull) {
    run(*c, "CREATE TABLE t (i integer, n numeric, d date, s text, bin bytea)");
    run(*c, "INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL)");
    run(*c, "INSERT INTO t (s) SELECT '' || 'x' WHERE false");
    const auto rows = rowsOf(*c, "SELECT i, n, d, s, bin, 'a' || s FROM t");
    ASSERT_EQ(rows.size(), 1u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(rows[0][i].isNull()) << i;
    }
    EXPECT_EQ(rows[0][5], Variant::text("a"));
    // An empty text read back, or bound, is NULL.
    EXPECT_EQ(rowsOf(*c, "SELECT NVL(?, 'nulo') FROM DUAL", {Variant::text("")})[0][0],
              Variant::text("nulo"));
    EXPECT_TRUE(rowsOf(*c, "SELECT substr('abc', 1, 0) FROM DUAL")[0][0].isNull());
}

TEST_F(PgConnectionTest, ParametersOfEveryKindBindByPosition) {
    run(*c, "CREATE TABLE t (k integer, n numeric(12,2), d date, ts timestamp, s text)");
    auto insert = c->prepare("INSERT INTO t VALUES (?, ?, ?, ?, ?)");
    EXPECT_EQ(insert->parameterCount(), 5);
    const QDateTime when(QDate(2024, 12, 31), QTime(23, 59, 58));
    EXPECT_EQ(
        insert
            ->execute({Variant::integer(1), Variant::number(0.1), Variant::date(QDate(2024, 1, 31)),
                       Variant::dateTime(when), Variant::text("it's; --")})
            ->rowsAffected(),
        1);
    // The same prepared statement again, with NULLs and a text that must become a number.
    insert->execute({Variant::integer(2), Variant::text("12.5"), Variant(), Variant(), Variant()});
    const auto rows = rowsOf(*c,
                             "SELECT k, n, d, ts, s FROM t WHERE k >= ? AND d IS NULL OR s = ? "
                             "ORDER BY k",
                             {Variant::integer(0), Variant::text("it's; --")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), 0.1);
    EXPECT_EQ(rows[0][2].toQDateTime().date(), QDate(2024, 1, 31));
    EXPECT_EQ(rows[0][3].toQDateTime(), when);
    EXPECT_EQ(rows[0][4], Variant::text("it's; --"));
    EXPECT_DOUBLE_EQ(rows[1][1].toDouble(), 12.5);
    EXPECT_TRUE(rows[1][2].isNull());
    // Changed rows are counted; a wrong number of values is refused before anything runs.
    EXPECT_EQ(c->prepare("UPDATE t SET s = ? WHERE k > ?")
                  ->execute({Variant::text("z"), Variant::integer(0)})
                  ->rowsAffected(),
              2);
    EXPECT_THROW(insert->execute({Variant::integer(3)}), db::EDatabaseError);
    EXPECT_EQ(rowsOf(*c, "SELECT count(*) FROM t")[0][0], Variant::integer(2));
}

TEST_F(PgConnectionTest, PlaceholdersTheServerCannotTypeTakeTheValuesTypes) {
    const auto rows = rowsOf(*c, "SELECT NVL(?, ?), ? FROM DUAL",
                             {Variant(), Variant::integer(5), Variant::text("a")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInteger(), 5);
    EXPECT_EQ(rows[0][1], Variant::text("a"));
}

TEST_F(PgConnectionTest, LargeResultIsReadInBatchesWhileOtherStatementsRun) {
    // The server cursors of the large query (this statement's own text does not match).
    const QString kOpenCursors = QStringLiteral(
        "SELECT count(*) FROM pg_cursors WHERE strpos(statement, 'g * ' || '0.5') > 0");
    auto statement = c->prepare("SELECT g, g * 0.5 FROM generate_series(1, 1000000) g");
    auto cursor = statement->execute({});
    std::vector<Variant> row;
    qint64 count = 0;
    double sum = 0;
    while (cursor->fetch(row)) {
        ++count;
        sum += row[1].toDouble();
        if (count == pgsql::PgCursor::kBatchRows + 1) {
            // The rows stay on the server, behind a cursor, and the connection is free.
            const auto open = rowsOf(*c, kOpenCursors);
            EXPECT_EQ(open[0][0].toInteger(), 1);
        }
    }
    EXPECT_EQ(count, 1000000);
    EXPECT_DOUBLE_EQ(sum, 0.5 * 1000000.0 * 1000001.0 / 2.0);
    // Read to the end, the server cursor is closed.
    EXPECT_EQ(rowsOf(*c, kOpenCursors)[0][0].toInteger(), 0);
}

TEST_F(PgConnectionTest, ServerErrorsKeepTheServersMessageAndSqlState) {
    struct ErrorCase {
        const char* sql;
        const char* state;
        const char* words;
    };
    const ErrorCase cases[] = {
        {"SELEC 1 FROM DUAL", "42601", "syntax error"},
        {"SELECT * FROM nao_existe", "42P01", "nao_existe"},
        {"SELECT 1 / 0 FROM DUAL", "22012", "division by zero"},
    };
    for (const ErrorCase& e : cases) {
        try {
            c->prepare(e.sql)->execute({});
            ADD_FAILURE() << e.sql;
        } catch (const pgsql::EPgError& error) {
            EXPECT_EQ(error.sqlState().toStdString(), e.state) << e.sql;
            EXPECT_NE(std::string(error.what()).find(e.words), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(e.sql), std::string::npos) << error.what();
        }
    }
    // A routine's Oracle-style error passes as raised, with its number.
    run(*c, "CREATE FUNCTION falha() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN RAISE "
            "EXCEPTION 'ORA-20001: Empresa não permitida'; END $$");
    try {
        rowsOf(*c, "SELECT falha() FROM DUAL");
        ADD_FAILURE();
    } catch (const db::EDatabaseError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()).section(u'\n', 0, 0),
                  QString::fromUtf8("ORA-20001: Empresa não permitida"));
        EXPECT_EQ(error.nativeCode(), 20001);
    }
    // The connection stays usable after a failed statement.
    EXPECT_EQ(rowsOf(*c, "SELECT 1 FROM DUAL")[0][0], Variant::integer(1));
}

TEST_F(PgConnectionTest, KilledBackendFailsTheStatementAndClosesTheConnection) {
    run(*c, "CREATE TABLE t AS SELECT g FROM generate_series(1, 10000) g");
    const qint64 pid = rowsOf(*c, "SELECT pg_backend_pid()")[0][0].toInteger();
    auto statement = c->prepare("SELECT g FROM t");
    auto cursor = statement->execute({});
    std::vector<Variant> row;
    ASSERT_TRUE(cursor->fetch(row));

    auto other = banco.conecta();
    EXPECT_EQ(rowsOf(*other, "SELECT pg_terminate_backend(?)", {Variant::integer(pid)})[0][0],
              Variant::boolean(true));

    // The rows of the first batch were read already; the next batch fails.
    bool failed = false;
    try {
        while (cursor->fetch(row)) {
        }
    } catch (const db::EDatabaseError& e) {
        failed = true;
        EXPECT_NE(std::string(e.what()).find("08006"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(c->isOpen());
    EXPECT_THROW(c->prepare("SELECT 1 FROM DUAL"), db::EDatabaseError);
    EXPECT_THROW(statement->execute({}), db::EDatabaseError);
    cursor.reset();
    statement.reset();
    // A new connection works.
    EXPECT_EQ(rowsOf(*banco.conecta(), "SELECT count(*) FROM t")[0][0], Variant::integer(10000));
}

// A session the server ends while it is idle reports itself closed before a statement fails on
// it, so a caller can open another one first.
TEST_F(PgConnectionTest, AnIdleSessionTheServerEndedIsSeenClosed) {
    const qint64 pid = rowsOf(*c, "SELECT pg_backend_pid()")[0][0].toInteger();
    EXPECT_TRUE(c->isOpen());
    auto other = banco.conecta();
    ASSERT_EQ(rowsOf(*other, "SELECT pg_terminate_backend(?)", {Variant::integer(pid)})[0][0],
              Variant::boolean(true));
    QDeadlineTimer prazo(20000);
    while (c->isOpen() && !prazo.hasExpired()) {
        QThread::msleep(20);
    }
    EXPECT_FALSE(c->isOpen());
    EXPECT_THROW(c->prepare("SELECT 1 FROM DUAL"), db::EDatabaseError);
}

TEST_F(PgConnectionTest, StatementsOutlivingTheirConnectionFailCleanly) {
    auto statement = c->prepare("SELECT 1 FROM DUAL");
    c->close();
    EXPECT_FALSE(c->isOpen());
    EXPECT_THROW(statement->execute({}), db::EDatabaseError);
    c.reset();
    EXPECT_THROW(statement->execute({}), db::EDatabaseError);
}

TEST(PgConnectionOpen, RefusedLoginsSayWhyAndNameTheServerButNeverThePassword) {
    BancoServidor banco;
    // Roles belong to the whole server: one of this process's own.
    const QString leitor = QStringLiteral("leitor_%1").arg(QCoreApplication::applicationPid());
    banco.executa(QStringLiteral("DROP ROLE IF EXISTS %1").arg(leitor));
    banco.executa(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'senha-certa-42'").arg(leitor));
    struct Refusal {
        QString name;
        QString user;
        QString password;
        const char* words;
    };
    const QString pasta = BancoServidor::pastaServidor();
    const Refusal cases[] = {
        {banco.nome(), leitor, "senha-errada-99", "usuário ou senha inválidos"},
        {banco.nome(), leitor, "senha-errada-99", "password authentication failed"},
        {QStringLiteral("postgresql://127.0.0.1:1/quira"), leitor, "senha-errada-99",
         "(banco quira em 127.0.0.1:1): o servidor recusou a conexão"},
        // A password inside the name would show in the process list and in messages.
        {QStringLiteral("postgresql://%1:senha-errada-99@/quira?host=%2").arg(leitor, pasta),
         leitor, "", "não pode conter a senha"},
        {QStringLiteral("host=%1 dbname=quira password=senha-errada-99").arg(pasta), leitor, "",
         "não pode conter a senha"},
        {QStringLiteral("postgresql:///nenhum?host=/nao/existe"), leitor, "senha-errada-99",
         "/nao/existe"},
        {QStringLiteral("host=%1 dbname=quira password=senha-errada-99 port=abc").arg(pasta),
         leitor, "senha-errada-99", "quira"},
        {QStringLiteral("/tmp/arquivo.db"), leitor, "senha-errada-99", "inválido"},
    };
    for (const Refusal& r : cases) {
        try {
            pgsql::PgConnection::open(r.name, r.user, r.password);
            ADD_FAILURE() << r.name.toStdString();
        } catch (const pgsql::EPgError& e) {
            const QString message = QString::fromStdString(e.what());
            EXPECT_TRUE(message.contains(QString::fromUtf8(r.words))) << e.what();
            EXPECT_TRUE(message.contains(QString::fromUtf8("não foi possível conectar")))
                << e.what();
            EXPECT_FALSE(message.contains("senha-errada-99")) << e.what();
            EXPECT_EQ(e.sqlState(), "08001");
        }
    }
    auto c = pgsql::PgConnection::open(banco.nome(), leitor, "senha-certa-42");
    EXPECT_TRUE(c->isOpen());
    EXPECT_EQ(c->userName(), leitor);
    c.reset();
    banco.executa(QStringLiteral("DROP ROLE %1").arg(leitor));
}

TEST(PgConnectionOpen, ServerNamesAreToldFromFileNames) {
    for (const char* name : {"postgresql://db1:5433/quira", "postgres://db1/quira",
                             "host=db1 dbname=quira", "dbname=quira"}) {
        EXPECT_TRUE(pgsql::PgConnection::isServerName(name)) << name;
    }
    for (const char* name : {"/tmp/suite.db", "suite.db", "postgresql.db", "meu dbname.db"}) {
        EXPECT_FALSE(pgsql::PgConnection::isServerName(name)) << name;
    }
    EXPECT_EQ(pgsql::PgConnection::describeServer("postgresql://u:segredo@db1:5433/quira"),
              "banco quira em db1:5433");
    EXPECT_EQ(pgsql::PgConnection::describeServer("host=db1 dbname=quira password=segredo"),
              "banco quira em db1");
}

TEST(PgConnectionOpen, TheSuiteDatabaseOpensTheServerByItsName) {
    BancoServidor banco;
    suitedb::registerOracleDriver();
    db::TDatabase database(QStringLiteral("PgConnectionOpenTest"));
    database.SetDriverName(QStringLiteral("ORACLE"));
    database.SetParams({QStringLiteral("SERVER NAME=") + banco.nome(),
                        QStringLiteral("USER NAME=") + BancoServidor::usuario(),
                        QStringLiteral("PASSWORD=") + BancoServidor::senha()});
    database.Open();
    ASSERT_TRUE(database.Connected());
    auto cursor = database.Handle()->prepare("SELECT current_database() FROM DUAL")->execute({});
    std::vector<Variant> row;
    ASSERT_TRUE(cursor->fetch(row));
    EXPECT_TRUE(banco.nome().contains(row[0].toString()));
    database.Close();
}

TEST_F(PgConnectionTest, CopyLoadsRowsOrNothing) {
    run(*c, "CREATE TABLE t (k integer PRIMARY KEY, s text, d date)");
    QByteArray data;
    for (int i = 1; i <= 5000; ++i) {
        data += QByteArray::number(i) + "\tlinha " + QByteArray::number(i) + "\t2024-01-02\n";
    }
    EXPECT_EQ(c->copyIn("COPY t (k, s, d) FROM STDIN", data), 5000);
    EXPECT_EQ(rowsOf(*c, "SELECT count(*), max(s) FROM t WHERE d = DATE '2024-01-02'")[0][0],
              Variant::integer(5000));
    // A bad row fails the whole copy with the server's message and loads nothing.
    try {
        c->copyIn("COPY t (k, s, d) FROM STDIN", "6001\tok\t2024-01-02\nxx\tbad\t2024-01-02\n");
        ADD_FAILURE();
    } catch (const pgsql::EPgError& e) {
        EXPECT_EQ(e.sqlState(), "22P02");
        EXPECT_NE(std::string(e.what()).find("xx"), std::string::npos) << e.what();
    }
    EXPECT_THROW(c->copyIn("SELECT 1", "x"), db::EDatabaseError);
    EXPECT_EQ(rowsOf(*c, "SELECT count(*) FROM t")[0][0], Variant::integer(5000));
}

} // namespace

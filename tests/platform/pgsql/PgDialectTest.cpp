// The module's dialect on the server: the rewritten constructs and what orafce takes as it is,
// run against the tests' PostgreSQL server.
#include "platform/pgsql/PgConnection.h"
#include "tests/support/BancoServidor.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using db::Variant;
using testsupport::BancoServidor;

// Sends Oracle-style statements through a connection to a PostgreSQL server and checks what comes
// back. gtest builds a new fixture for each test, so each one opens its own connection and SetUp
// creates the schemas, table and functions again; the plain CREATE statements need a database that
// does not hold them yet. Tests read results through rows(), take effects and affected counts from
// run(), and prepare on the connection directly to execute one statement repeatedly.
class PgDialectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The package is a schema of its own because the translation drops the owner from
        // QUIRA.PKG_TESTE.DOBRO, while limpa sits directly under quira and keeps that prefix.
        // guarda inserts with key 9 and limpa deletes that key, so row counts show whether they
        // ran.
        for (const char* sql : {
                 "CREATE SCHEMA quira",
                 "CREATE SCHEMA pkg_teste",
                 "CREATE TABLE quira.clausula_in (chave integer, numero numeric, data date, "
                 "caracter varchar(100))",
                 "CREATE FUNCTION pkg_teste.dobro(x numeric) RETURNS numeric LANGUAGE sql AS "
                 "$$ SELECT x * 2 $$",
                 "CREATE FUNCTION pkg_teste.guarda(x numeric) RETURNS void LANGUAGE sql AS "
                 "$$ INSERT INTO quira.clausula_in (chave, numero) VALUES (9, x) $$",
                 "CREATE FUNCTION pkg_teste.empresa() RETURNS integer LANGUAGE sql AS "
                 "$$ SELECT 42 $$",
                 "CREATE FUNCTION quira.limpa() RETURNS void LANGUAGE sql AS "
                 "$$ DELETE FROM quira.clausula_in WHERE chave = 9 $$",
             }) {
            banco.executa(sql);
        }
    }

    std::vector<std::vector<Variant>> rows(const QString& sql,
                                           const std::vector<Variant>& params = {}) {
        auto statement = c->prepare(sql);
        auto cursor = statement->execute(params);
        std::vector<std::vector<Variant>> all;
        std::vector<Variant> row;
        while (cursor->fetch(row)) {
            all.push_back(row);
        }
        return all;
    }
    qint64 run(const QString& sql, const std::vector<Variant>& params = {}) {
        // The statement and the cursor are temporaries that live until the end of this full
        // expression, so both still exist while the count is read.
        return c->prepare(sql)->execute(params)->rowsAffected();
    }

    // Must stay declared before c: the connection is made from it, and members are destroyed in
    // reverse order, so the connection goes first.
    BancoServidor banco;
    std::unique_ptr<pgsql::PgConnection> c = banco.conecta();
};

TEST_F(PgDialectTest, PackageRoutinesAndBlocksReachTheirFunctions) {
    EXPECT_EQ(rows("SELECT QUIRA.PKG_TESTE.DOBRO(?) V, QUIRA.PKG_TESTE.EMPRESA E FROM DUAL",
                   {Variant::number(21.5)})[0],
              (std::vector<Variant>{Variant::number(43), Variant::integer(42)}));
    // A block of nothing but calls becomes one SELECT, which can carry both binds; two rows with
    // key 9 prove that both calls ran.
    run("BEGIN QUIRA.PKG_TESTE.GUARDA(?); QUIRA.PKG_TESTE.GUARDA(?); END;",
        {Variant::integer(1), Variant::integer(2)});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 9")[0][0],
              Variant::integer(2));
    // A call mixed with a DELETE and no binds goes as a DO block. No row has key 1, so the count
    // of 0 below comes from LIMPA alone.
    run("BEGIN\n  QUIRA.LIMPA;\n  DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = 1;\nEND;");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN")[0][0], Variant::integer(0));
}

TEST_F(PgDialectTest, StagingStatementsOfTheModuleRunAsWritten) {
    // Values travel as text and the server converts them to the column's type.
    auto insert =
        c->prepare("INSERT INTO QUIRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( ? , ? )");
    insert->execute({Variant::integer(2), Variant::text("12")});
    insert->execute({Variant::integer(2), Variant::text("7.5")});
    c->prepare("INSERT INTO QUIRA.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( ? , ? )")
        ->execute({Variant::integer(5), Variant::text("A")});
    EXPECT_EQ(rows("SELECT SUM(NUMERO) FROM QUIRA.CLAUSULA_IN WHERE CHAVE = ?",
                   {Variant::integer(2)})[0][0]
                  .toDouble(),
              19.5);
    EXPECT_EQ(run("DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = ?", {Variant::integer(2)}), 2);
    EXPECT_EQ(rows("SELECT CARACTER FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5")[0][0],
              Variant::text("A"));
}

TEST_F(PgDialectTest, OracleConstructsGiveOraclesAnswers) {
    run("INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (1, 10, "
        "DATE '2024-05-17', NULL)");
    run("INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (2, 20, NULL, '')");
    // '' is NULL: both rows have no text.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN WHERE CARACTER IS NULL")[0][0],
              Variant::integer(2));
    EXPECT_EQ(
        rows("SELECT NUMERO FROM QUIRA.CLAUSULA_IN MINUS SELECT 10 FROM DUAL")[0][0].toDouble(),
        20);
    // A NULL operand of || is empty text; all of them NULL gives NULL.
    EXPECT_EQ(rows("SELECT CARACTER || 'x' || NUMERO, CARACTER || CARACTER FROM QUIRA.CLAUSULA_IN "
                   "WHERE CHAVE = 1")[0],
              (std::vector<Variant>{Variant::text("x10"), Variant()}));
    // DECODE finds CHAVE equal to 1 and gives 'um'. INSTR looks for the second 'c' from position
    // 1: the first is at 3, the second at 6.
    const auto r = rows("SELECT NVL(CARACTER, 'vazio'), DECODE(CHAVE, 1, 'um', 'outro'), "
                        "TO_CHAR(DATA, 'DD/MM/YYYY'), TRUNC(SYSDATE), USER, "
                        "INSTR('abcabc', 'c', 1, 2) "
                        "FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 1");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0], Variant::text("vazio"));
    EXPECT_EQ(r[0][1], Variant::text("um"));
    EXPECT_EQ(r[0][2], Variant::text("17/05/2024"));
    // Compares the server's day with this process's day, so both clocks and time zones have to
    // agree on the date.
    EXPECT_EQ(r[0][3].toQDateTime().date(), QDate::currentDate());
    EXPECT_EQ(r[0][4], Variant::text("POSTGRES"));
    EXPECT_EQ(r[0][5].toInteger(), 6);
}

} // namespace

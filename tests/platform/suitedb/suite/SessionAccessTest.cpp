// Logon, the role, what a session may touch, its current company, NLS settings, session tables
// and the accounting inconsistency routines.
#include "platform/db/DatabaseError.h"
#include "platform/suitedb/suite/SuiteConnection.h"
#include "tests/platform/suitedb/suite/SuiteTestDatabase.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using suitetest::run;
using suitetest::scalar;

// Gives each test a new file in its own directory with three companies; the tests open the
// sessions they need, so nothing done in one session or file carries over to another test.
class SessionAccessTest : public ::testing::Test {
protected:
    // The rows go in under the stored name QUIRA_FIS__EMPRESA, which sessions address as
    // QUIRA_FIS.EMPRESA. Codes 1 to 3 match the company grants that SuiteTestDatabase writes for
    // DEMO and REGIONAL.
    SessionAccessTest() : database(dir.file("session.db")) {
        database.exec("INSERT INTO QUIRA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
                      "(1, 'Um'), (2, 'Dois'), (3, 'Três');");
    }

    // The native code of the failure of `body`, 0 when it does not fail.
    template <class Body> static int failureCode(Body&& body, std::string* message = nullptr) {
        // Database errors alone are caught; another exception leaves the helper and fails the test
        // under its own name. The message is left untouched when the body succeeds.
        try {
            body();
        } catch (const db::EDatabaseError& e) {
            if (message) {
                *message = e.what();
            }
            return e.nativeCode();
        }
        // Since success yields 0, a test that expects a code such as 1031 also fails when the
        // statement is wrongly accepted.
        return 0;
    }

    // Collects the first column of the result as integers in the order the cursor delivers them.
    // Callers compare whole vectors, so their queries need an ORDER BY.
    static std::vector<qint64> column(db::Connection& c, const QString& sql) {
        auto statement = c.prepare(sql);
        auto cursor = statement->execute({});
        std::vector<qint64> values;
        std::vector<db::Variant> row;
        while (cursor->fetch(row)) {
            values.push_back(row[0].toInteger());
        }
        return values;
    }

    // Must stay above the database: members are initialised in declaration order, and the
    // constructor asks this directory for the file path.
    testsupport::TempDir dir;
    suitetest::SuiteTestDatabase database;
};

TEST_F(SessionAccessTest, UnknownOrBlockedUsersAreRefused) {
    // A missing user, an inactive one and an empty name must get the same code and text, so the
    // reply does not tell which case applied. BLOQUEADO does hold the role, which leaves its
    // inactive flag as the reason for the refusal.
    for (const char* user : {"NINGUEM", "BLOQUEADO", ""}) {
        std::string message;
        EXPECT_EQ(failureCode([&] { database.openWithoutRole(user); }, &message), 1017) << user;
        EXPECT_NE(message.find("ORA-01017: invalid username/password; logon denied"),
                  std::string::npos);
    }
    EXPECT_NO_THROW(database.openWithoutRole("demo")) << "user names are not case-sensitive";
}

// Follows one connection from logon to the enabled role: first what is refused, then what already
// works, then the same table read successfully.
TEST_F(SessionAccessTest, SuiteTablesNeedTheRole) {
    auto c = database.openWithoutRole("DEMO");
    // These reach suite data in different ways: a count that names no column, a plain column, an
    // insert into a session table, a delete, a view, the stored password hash and a function. Each
    // has to end in 1031.
    const char* refused[] = {
        "SELECT COUNT(*) FROM QUIRA_FIS.EMPRESA",
        "SELECT RAZAO_SOCIAL FROM QUIRA_FIS.EMPRESA",
        "INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 1)",
        "DELETE QUIRA_FIN.TITULO_RECEBER",
        "SELECT * FROM QUIRA.EMPRESAS_PERMITIDAS",
        "SELECT HASH_SENHA FROM QUIRA.PAPEL",
        "SELECT QUIRA.PERMISSAO_EMPRESA(1) FROM DUAL",
    };
    for (const char* sql : refused) {
        EXPECT_EQ(failureCode([&] { run(*c, sql); }), 1031) << sql;
    }
    // QUIRA_SESSION can be written and read before the role is enabled, as can DUAL and the error
    // text function. The count of 1 confirms that the insert took effect and was not silently
    // dropped.
    EXPECT_NO_THROW(run(*c, "INSERT INTO QUIRA.QUIRA_SESSION (NAME, C_VALUE, N_VALUE) VALUES "
                            "('*BDE*LANGUAGE', '1', 1)"));
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM QUIRA.QUIRA_SESSION").toInteger(), 1);
    EXPECT_EQ(scalar(*c, "SELECT 7 FROM DUAL").toInteger(), 7);
    EXPECT_EQ(scalar(*c, "SELECT QUIRA.PKG_ERRO.MENSAGEM_ERRO('x') FROM DUAL").toString(), "x");

    // The role takes effect on the open connection; the count refused above now returns the three
    // companies without a new logon.
    suitedb::enableSuiteRole(*c, suitetest::SuiteTestDatabase::password());
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM QUIRA_FIS.EMPRESA").toInteger(), 3);
}

TEST_F(SessionAccessTest, WrongRolePasswordFailsWithoutShowingIt) {
    auto c = database.openWithoutRole("DEMO");
    const QString wrong = QStringLiteral("Wr0ng-Secret-Value");
    // In turn: a wrong password without quotes, the lower-case form with quotes, no password at
    // all, and the right password with one letter added, so that a near match is refused too.
    const QString requests[] = {
        "QUIRA_USER IDENTIFIED BY " + wrong,
        "quira_user identified by \"" + wrong + "\"",
        "QUIRA_USER",
        "QUIRA_USER IDENTIFIED BY " + suitetest::SuiteTestDatabase::password() + "x",
    };
    for (const QString& request : requests) {
        std::string message;
        EXPECT_EQ(failureCode(
                      [&] {
                          run(*c, "BEGIN DBMS_SESSION.SET_ROLE(?); END;",
                              {db::Variant::text(request)});
                      },
                      &message),
                  1979)
            << request.toStdString();
        EXPECT_NE(message.find("ORA-01979: missing or invalid password for role 'QUIRA_USER'"),
                  std::string::npos);
        EXPECT_EQ(message.find("Wr0ng"), std::string::npos) << message;
        // The fourth request contains the true password, so its beginning is searched for as well
        // as that of the wrong one.
        EXPECT_EQ(message.find("Ts-p4ss"), std::string::npos) << message;
    }
    // A failed request must not leave the role half enabled; suite tables are still refused after
    // four attempts.
    EXPECT_EQ(failureCode([&] { run(*c, "SELECT COUNT(*) FROM QUIRA_FIS.EMPRESA"); }), 1031)
        << "the role stays off";
    std::string message;
    // enableSuiteRole takes the bare password instead of a finished request, so its error text is
    // checked on its own.
    EXPECT_EQ(failureCode([&] { suitedb::enableSuiteRole(*c, wrong); }, &message), 1979);
    EXPECT_EQ(message.find("Wr0ng"), std::string::npos) << message;
}

// The password is right here, but SEMPAPEL has no grant, which gives 1924 instead of the 1979 of a
// wrong password. Asking for OUTRO, a role not granted to this user, gives the same code.
TEST_F(SessionAccessTest, RoleMustBeGranted) {
    auto c = database.openWithoutRole("SEMPAPEL");
    EXPECT_EQ(failureCode(
                  [&] { suitedb::enableSuiteRole(*c, suitetest::SuiteTestDatabase::password()); }),
              1924);
    EXPECT_EQ(
        failureCode([&] { run(*c, "BEGIN DBMS_SESSION.SET_ROLE('OUTRO IDENTIFIED BY x'); END;"); }),
        1924);
}

// The view and the function must agree on the grants: DEMO has companies 1, 2 and 3, REGIONAL has
// 1 and 2. Both sessions are open together, so the answer has to depend on the session and not on
// the file.
TEST_F(SessionAccessTest, CompaniesFollowTheConnectedUser) {
    auto demo = database.open("DEMO");
    auto regional = database.open("REGIONAL");
    EXPECT_EQ(column(*demo, "SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS ORDER BY 1"),
              (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(column(*regional, "SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS ORDER BY 1"),
              (std::vector<qint64>{1, 2}));
    // EMPRESA holds three rows and the function is evaluated for each. Company 3 does not give 1
    // for REGIONAL, so 1 and 2 remain.
    EXPECT_EQ(column(*regional, "SELECT E.CODIGO_EMPRESA FROM QUIRA_FIS.EMPRESA E "
                                "WHERE QUIRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1 ORDER BY 1"),
              (std::vector<qint64>{1, 2}));
    // A null company reads as 0, so it does not count as permitted.
    EXPECT_EQ(scalar(*regional, "SELECT QUIRA.PERMISSAO_EMPRESA(NULL) FROM DUAL").toInteger(), 0);
    // The session's user cannot be changed to see another user's companies.
    EXPECT_EQ(
        failureCode([&] { run(*regional, "UPDATE QUIRA.SESSAO_USUARIO SET USERNAME = 'DEMO'"); }),
        1031);
    EXPECT_EQ(
        failureCode([&] { run(*regional, "INSERT INTO QUIRA.SESSAO_USUARIO VALUES ('DEMO')"); }),
        1031);
    const char* definitions[] = {
        "DROP VIEW QUIRA.EMPRESAS_PERMITIDAS",
        "PRAGMA writable_schema = ON",
        "CREATE TABLE QUIRA.OUTRA (X NUMBER)",
        "DROP TABLE QUIRA_FIN.TITULO_RECEBER",
        "CREATE INDEX QUIRA_FIN.IX_NOVO ON QUIRA_FIN.CLIENTE (FONE)",
        "ALTER TABLE QUIRA_FIN.CLIENTE ADD SENHA VARCHAR2(10)",
    };
    for (const char* sql : definitions) {
        EXPECT_EQ(failureCode([&] { run(*regional, sql); }), 1031) << sql;
    }
}

// Two sessions of the same user start at company 1. Setting 3 on the first must leave the second
// at 1, so the value belongs to the connection and not to the user or the file.
TEST_F(SessionAccessTest, CurrentCompanyIsPerConnectionAndChecked) {
    auto first = database.open("DEMO");
    auto second = database.open("DEMO");
    EXPECT_EQ(scalar(*first, "SELECT QUIRA.PKG_QUIRA.GET_EMPRESA FROM DUAL").toInteger(), 1);
    // The company is bound as a floating number, 3.0, and has to read back as the integer 3.
    run(*first, "BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(?); END;", {db::Variant::number(3.0)});
    EXPECT_EQ(scalar(*first, "SELECT QUIRA.PKG_QUIRA.Get_Empresa EMPRESA FROM DUAL").toInteger(),
              3);
    EXPECT_EQ(scalar(*second, "SELECT QUIRA.PKG_QUIRA.GET_EMPRESA FROM DUAL").toInteger(), 1);

    auto regional = database.open("REGIONAL");
    std::string message;
    // REGIONAL has no grant for company 3. The refusal carries the application code 20001 and a
    // readable sentence, and the current company stays at 1 afterwards.
    EXPECT_EQ(failureCode([&] { run(*regional, "BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(3); END;"); },
                          &message),
              20001);
    EXPECT_NE(message.find("Empresa 3 não permitida para o usuário REGIONAL."), std::string::npos)
        << message;
    EXPECT_EQ(scalar(*regional, "SELECT QUIRA.PKG_QUIRA.GET_EMPRESA FROM DUAL").toInteger(), 1);
}

// A row in QUIRA__PARAMETRO_NLS decides the date format of a session opened after it was written.
// The numeric characters have no such row added and keep their value, so one setting can change
// without the other.
TEST_F(SessionAccessTest, NlsSettingsComeFromTheDatabase) {
    auto c = database.open("DEMO");
    EXPECT_EQ(c->values().value("NLS_DATE_FORMAT").toString(), "DD/MM/YYYY");
    EXPECT_EQ(c->values().value("NLS_NUMERIC_CHARACTERS").toString(), ",.");
    database.exec("INSERT INTO QUIRA__PARAMETRO_NLS VALUES ('NLS_DATE_FORMAT', 'YYYY-MM-DD')");
    auto other = database.open("DEMO");
    EXPECT_EQ(other->values().value("NLS_DATE_FORMAT").toString(), "YYYY-MM-DD");
    EXPECT_EQ(other->values().value("NLS_NUMERIC_CHARACTERS").toString(), ",.");
}

// Both sessions use the same table name on the same file, yet the row inserted by the first is
// counted as 1 there and 0 in the second.
TEST_F(SessionAccessTest, SessionTablesArePrivate) {
    auto first = database.open("DEMO");
    auto second = database.open("REGIONAL");
    run(*first, "INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (5, 'F')");
    EXPECT_EQ(scalar(*first, "SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN").toInteger(), 1);
    EXPECT_EQ(scalar(*second, "SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN").toInteger(), 0);
    run(*first, "DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = ?", {db::Variant::integer(5)});
    EXPECT_EQ(scalar(*first, "SELECT COUNT(*) FROM QUIRA.CLAUSULA_IN").toInteger(), 0);
}

// Error rows are collected in CONTABILIZACAO_ERRO; grava_inconsistencia moves them to
// INCONSISTENCIA_CONTABILIZACAO, fills in what is missing and empties the first table. The session
// filter applies to the result as well.
TEST_F(SessionAccessTest, AccountingInconsistenciesAreRecordedAndReset) {
    auto c = database.open("DEMO");
    auto other = database.open("DEMO");
    // Company 2 is chosen because it differs both from the starting company 1 and from the 1
    // written in the first row, so a filled-in value can be told apart.
    run(*c, "BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(2); END;");
    run(*c,
        "INSERT INTO QUIRA_FIS.CONTABILIZACAO_ERRO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
        "DOCUMENTO, DESCRICAO_ERRO) VALUES (1, ?, 10, 'TIT', '10/1', 'Conta sem centro')",
        {db::Variant::dateTime(suitetest::day(2026, 12, 1))});
    // This row gives neither company nor date. After the move it must show company 2 and a date
    // that is not null.
    run(*c, "INSERT INTO QUIRA_FIS.CONTABILIZACAO_ERRO (CHAVE, ESPECIE, DESCRICAO_ERRO) "
            "VALUES (11, 'NF', 'Histórico ausente')");
    run(*c, "BEGIN  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    EXPECT_EQ(column(*c, "SELECT CODIGO_EMPRESA FROM QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                         "ORDER BY CHAVE"),
              (std::vector<qint64>{1, 2}))
        << "a missing company is the current one";
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                         "WHERE DATA IS NULL")
                  .toInteger(),
              0);
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM QUIRA_FIS.CONTABILIZACAO_ERRO").toInteger(), 0);
    EXPECT_EQ(
        scalar(*other, "SELECT COUNT(*) FROM QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInteger(),
        0)
        << "another session sees none";

    // grava_inconsistencia has emptied the error table, so a new row is needed to give the reset
    // something to clear.
    run(*c, "INSERT INTO QUIRA_FIS.CONTABILIZACAO_ERRO (CHAVE, DESCRICAO_ERRO) VALUES (12, 'x')");
    // The DELETE names the inconsistency table alone, so the empty CONTABILIZACAO_ERRO checked
    // next is the work of zera_inconsistencia.
    run(*c, "BEGIN  QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
            "DELETE QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM QUIRA_FIS.CONTABILIZACAO_ERRO").toInteger(), 0);
    EXPECT_EQ(
        scalar(*c, "SELECT COUNT(*) FROM QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInteger(), 0);
}

} // namespace

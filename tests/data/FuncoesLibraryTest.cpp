/*
 * Runs the library's database functions against a scripted connection instead of a server. A test
 * first registers an answer for a piece of statement text, then calls a function and compares its
 * result, the exact SQL text and the bound values. The fixture joins the connection to a database
 * named "Data_Base" and holds the number and date formats at the Brazilian ones. The order
 * matters: a statement without a matching rule throws, so the answer has to be registered before
 * the call. Executed statements pile up in connection.calls, which is why later checks in a test
 * look at its last entry.
 */
#include "data/U_Funcoes_Library.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "tests/data/ScriptedConnection.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using db::FieldType;
using db::Variant;
using testsupport::ScriptedConnection;
using testsupport::ScriptedResult;

namespace {

// The members are destroyed in reverse order, so the connection, whose address the database holds,
// has to stay declared before it.
class FuncoesLibraryTest : public ::testing::Test {
protected:
    // The Brazilian formats decide how values become text in the tests below, such as 12.5 bound
    // as "12,5" and a date as "09/03/2026".
    FuncoesLibraryTest() : database("Data_Base"), settings(db::FormatSettings::brazilian()) {
        database.SetHandle(&connection);
    }
    // Answers statements containing `piece` with one value.
    void answer(const QString& piece, const QString& column, FieldType type, const Variant& v) {
        // The handler is stored in the connection and runs after this method has returned, so it
        // captures column, type and value by copy. It ignores the bound values and gives the same
        // row for whatever key is asked.
        connection.on(piece, [=](const auto&) { return ScriptedConnection::value(column, type, v); });
    }

    ScriptedConnection connection;
    db::TDatabase database;
    db::FormatSettingsGuard settings;
};

TEST_F(FuncoesLibraryTest, NomeEmpresaOfAllCompaniesRunsNoQuery) {
    // Negative zero is listed apart because it compares equal to zero but has another sign bit; it
    // has to count as "all companies" too.
    for (double codigo : {-1.0, 0.0, -0.0}) {
        EXPECT_EQ(RetornaNomeEmpresa(codigo), "<Todas>");
    }
    // A statement is recorded when it is executed, even if it then fails, so an empty list shows
    // that nothing was run.
    EXPECT_TRUE(connection.calls.empty());
}

TEST_F(FuncoesLibraryTest, NomeEmpresaUpperCasesOnlyAsciiLetters) {
    answer("from QUIRA_FIS.EMPRESA", "NOME", FieldType::String,
           Variant::text("Comércio de Peças Ação ltda"));
    // The accented é, ç and ã keep their lower case while the plain letters around them change, so
    // a Unicode upper-casing such as QString::toUpper would break this expectation.
    EXPECT_EQ(RetornaNomeEmpresa(12), "COMéRCIO DE PEçAS AçãO LTDA");
    ASSERT_EQ(connection.calls.size(), 1u);
    EXPECT_EQ(connection.calls[0].sql,
              "select RAZAO_SOCIAL NOME from QUIRA_FIS.EMPRESA WHERE Codigo_Empresa=?\n");
    // The code is bound as a number here, while RetornaValorCampo below binds its key as text.
    EXPECT_EQ(connection.calls[0].params, std::vector<Variant>{Variant::number(12)});
}

TEST_F(FuncoesLibraryTest, NomeEmpresaOfAnUnknownCodeIsEmpty) {
    // The result has the column but no row, which is how an unknown code looks. Without this rule
    // the connection would throw its "table or view does not exist" error instead.
    connection.on("from QUIRA_FIS.EMPRESA", [](const auto&) {
        ScriptedResult r;
        r.columns = {{"NOME", FieldType::String}};
        return r;
    });
    EXPECT_EQ(RetornaNomeEmpresa(99), "");
}

// Encodes a real 4 by 3 image in memory, so that the logo test decodes genuine BMP data. The
// unequal sides would reveal a swapped width and height.
QByteArray bitmap() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

TEST_F(FuncoesLibraryTest, LogotipoIsTheCurrentCompanysBitmap) {
    answer("SELECT LOGOTIPO", "LOGOTIPO", FieldType::Blob, Variant::blob(bitmap()));
    std::unique_ptr<QImage> logo = RetornaLogotipoEmpresa();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(4, 3));
    // The company is picked inside the statement by the package function, so the caller passes no
    // code.
    EXPECT_EQ(connection.calls[0].sql, "SELECT LOGOTIPO FROM QUIRA_FIS.EMPRESA\n WHERE "
                                       "CODIGO_EMPRESA = QUIRA.PKG_QUIRA.GET_EMPRESA\n");
}

// Failures of the logo are swallowed, unlike those of the other queries: a null column, a missing
// row, undecodable bytes and a database error must each end in a null pointer.
TEST_F(FuncoesLibraryTest, LogotipoFailuresGiveNoneWithoutError) {
    struct Case {
        const char* what;
        ScriptedConnection::Handler handler;
    };
    const std::vector<Case> cases{
        {"null logo",
         [](const auto&) { return ScriptedConnection::value("LOGOTIPO", FieldType::Blob, Variant()); }},
        {"no current company",
         [](const auto&) {
             ScriptedResult r;
             r.columns = {{"LOGOTIPO", FieldType::Blob}};
             return r;
         }},
        {"not bitmap data",
         [](const auto&) {
             return ScriptedConnection::value("LOGOTIPO", FieldType::Blob,
                                          Variant::blob("GIF89a not a bitmap"));
         }},
        {"server failure",
         [](const auto&) -> ScriptedResult { throw db::EDatabaseError("ORA-00904: invalid"); }},
    };
    for (const Case& c : cases) {
        // A new rule goes in front of the older ones, so this handler replaces the one from the
        // previous turn although both have the same piece.
        connection.on("SELECT LOGOTIPO", c.handler);
        EXPECT_EQ(RetornaLogotipoEmpresa(), nullptr) << c.what;
    }
}

TEST_F(FuncoesLibraryTest, UsuarioEmpresaAtualAndServerClock) {
    // This piece occurs in the three statements of the test. The rules added further down win for
    // their own statements because later rules are tried first; registered before this one, they
    // would be shadowed by it.
    answer("from dual", "USER", FieldType::String, Variant::text("DEMO"));
    EXPECT_EQ(RetornaUsuarioBanco(), "DEMO");
    EXPECT_EQ(connection.calls.back().sql, "select user \"USER\" from dual\n");

    answer("Get_Empresa", "EMPRESA", FieldType::Float, Variant::number(7));
    const Variant empresa = RetornaEmpresaAtual();
    // The scripted row holds a number in a Float column, yet the caller must receive an Integer
    // variant, so the kind is checked as well as the value.
    EXPECT_EQ(empresa.kind(), Variant::Kind::Integer);
    EXPECT_EQ(empresa.toInteger(), 7);
    EXPECT_EQ(connection.calls.back().sql,
              "select QUIRA.PKG_QUIRA.Get_Empresa EMPRESA from dual\n");

    // The fraction .75 is three quarters of a day, 18:00, and has to survive along with the day
    // number.
    answer("SYSDATE", "Data", FieldType::DateTime, Variant::dateTime(46006.75));
    EXPECT_DOUBLE_EQ(RetornaDataHoraServidor(), 46006.75);
    EXPECT_EQ(connection.calls.back().sql, "SELECT SYSDATE \"Data\" FROM DUAL\n");
}

TEST_F(FuncoesLibraryTest, ServerFailuresPropagateUnchanged) {
    // Both functions called below select from dual, so one rule makes both fail.
    connection.on("from dual", [](const auto&) -> ScriptedResult {
        throw db::EDatabaseError("ORA-01031: insufficient privileges", 1031);
    });
    try {
        RetornaUsuarioBanco();
        // Reached when nothing was thrown; without it a swallowed error would let the test pass.
        FAIL();
    } catch (const db::EDatabaseError& e) {
        // The native code has to arrive as the server gave it, so wrapping the error in a new one
        // without the code would fail here.
        EXPECT_EQ(e.nativeCode(), 1031);
    }
    EXPECT_THROW(RetornaEmpresaAtual(), db::EDatabaseError);
}

TEST_F(FuncoesLibraryTest, ValorCampoBindsTheKeyAsTextAndTakesTheFirstRow) {
    // One rule serves the three calls by looking at the bound key: "341" finds two rows, other
    // keys find none. The second row is there to show that the first one is taken.
    connection.on("FROM QUIRA_FIN.BANCO", [](const std::vector<Variant>& p) {
        ScriptedResult r;
        r.columns = {{"NOME", FieldType::String}};
        if (p.at(0).toString() == "341") {
            r.rows = {{Variant::text("Primeiro")}, {Variant::text("Segundo")}};
        }
        return r;
    });
    EXPECT_EQ(
        RetornaValorCampo("QUIRA_FIN.BANCO", "NOME", "CODIGO_BANCO", "", Variant::number(341)),
        Variant::text("Primeiro"));
    EXPECT_EQ(connection.calls.back().sql,
              "SELECT NOME FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = ?\n");
    EXPECT_EQ(connection.calls.back().params, std::vector<Variant>{Variant::text("341")});

    // A null key is bound as empty text rather than skipped. The handler has no row for it, and a
    // missing row comes back as null.
    EXPECT_TRUE(
        RetornaValorCampo("QUIRA_FIN.BANCO", "NOME", "CODIGO_BANCO", "", Variant()).isNull());
    EXPECT_EQ(connection.calls.back().params, std::vector<Variant>{Variant::text("")});

    RetornaValorCampo("QUIRA_FIN.BANCO", "NOME", "CODIGO_BANCO", "ATIVO = 'S'",
                      Variant::number(12.5));
    // The extra condition is added on its own line in parentheses, so an OR inside it could not
    // loosen the key comparison.
    EXPECT_EQ(connection.calls.back().sql,
              "SELECT NOME FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = ?\nAND (ATIVO = 'S')\n");
    EXPECT_EQ(connection.calls.back().params, std::vector<Variant>{Variant::text("12,5")});
}

TEST_F(FuncoesLibraryTest, ValorCampoOfANullColumnIsNull) {
    // Here a row exists and its column is null, whereas the null in the test above came from
    // having no row.
    answer("FROM QUIRA.CLAUSULA_IN", "CARACTER", FieldType::String, Variant());
    EXPECT_TRUE(RetornaValorCampo("QUIRA.CLAUSULA_IN", "CARACTER", "CHAVE", "", Variant::integer(5))
                    .isNull());
}

TEST_F(FuncoesLibraryTest, ValorCampoRejectsNamesThatAreNotNames) {
    // Table and column names become part of the statement text, as a parameter cannot stand for a
    // name. The pairs try a second statement, a trailing comment and an empty name.
    for (const auto& [tabela, campo] :
         std::vector<std::pair<QString, QString>>{{"QUIRA_FIN.BANCO; DELETE X", "NOME"},
                                                  {"QUIRA_FIN.BANCO", "NOME FROM DUAL --"},
                                                  {"", "NOME"}}) {
        EXPECT_THROW(RetornaValorCampo(tabela, campo, "CODIGO", "", Variant::integer(1)),
                     db::EDatabaseError);
    }
    // The connection throws the same exception type for a statement it has no rule for, so the
    // throw alone proves little. The empty list shows that the names were refused before
    // execution.
    EXPECT_TRUE(connection.calls.empty());
}

TEST_F(FuncoesLibraryTest, ClausulaInStagesEachKindInItsColumn) {
    // One rule covers both the DELETE and the INSERT, since it looks for the table name they
    // share.
    connection.on("QUIRA.CLAUSULA_IN", [](const auto&) { return ScriptedResult{}; });
    LimpaClausulaIn(3);
    EXPECT_EQ(connection.calls.back().sql, "DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = ?\n");
    EXPECT_EQ(connection.calls.back().params, std::vector<Variant>{Variant::integer(3)});

    struct Case {
        Variant valor;
        QString coluna;
        QString texto;
    };
    // The expected column text carries the closing parenthesis and its blanks because the
    // statement is compared character by character. Numbers become text with a decimal comma and
    // no thousands separator, 1234.5 giving "1234,5", and a time is written only for the dateTime
    // value.
    for (const Case& c : {
             Case{Variant::text("A"), "CARACTER ) ", "A"},
             Case{Variant::integer(12), "NUMERO ) ", "12"},
             Case{Variant::number(12), "NUMERO ) ", "12"},
             Case{Variant::number(1234.5), "NUMERO ) ", "1234,5"},
             Case{Variant::currency(3.25), "NUMERO ) ", "3,25"},
             Case{Variant::date(QDate(2026, 3, 9)), "DATA )", "09/03/2026"},
             Case{Variant::dateTime(QDateTime(QDate(2026, 3, 9), QTime(10, 30))), "DATA )",
                  "09/03/2026 10:30:00"},
         }) {
        InsereClausulaIn(5, c.valor);
        EXPECT_EQ(connection.calls.back().sql,
                  "INSERT INTO QUIRA.CLAUSULA_IN ( CHAVE , \n" + c.coluna + "\nVALUES ( ? , ? )\n");
        EXPECT_EQ(connection.calls.back().params,
                  (std::vector<Variant>{Variant::integer(5), Variant::text(c.texto)}));
    }
}

TEST_F(FuncoesLibraryTest, ClausulaInRejectsOtherKindsBeforeWriting) {
    // With this rule a wrongly accepted value would be written without error and show up in the
    // calls, instead of failing for want of a rule.
    connection.on("QUIRA.CLAUSULA_IN", [](const auto&) { return ScriptedResult{}; });
    for (const Variant& valor : {Variant::boolean(true), Variant(), Variant::blob("x")}) {
        try {
            InsereClausulaIn(2, valor);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    EXPECT_TRUE(connection.calls.empty());
}

TEST_F(FuncoesLibraryTest, SessionParametersAreReadInOrderAndConsumed) {
    // The rows are deliberately out of order: sorted by the last number they read DEFAULT COMPANY,
    // LANGUAGE, XY. The third name loses both of its *BDE* marks, and OTHER has no mark, so it
    // must stay.
    connection.session = {{"*BDE*LANGUAGE", "3", 2},
                          {"*BDE*DEFAULT COMPANY", "12", 1},
                          {"*BDE*X*BDE*Y", "z", 3},
                          {"OTHER", "kept", 0}};
    EXPECT_EQ(LeParametrosSessao(), "DEFAULT COMPANY=12\nLANGUAGE=3\nXY=z\n");
    ASSERT_EQ(connection.session.size(), 1u);
    EXPECT_EQ(connection.session[0].name, "OTHER");
    // The reading comes first and the deletion second; the other way round the parameters would be
    // lost.
    EXPECT_EQ(connection.calls[0].sql,
              "select * from quira.quira_session where name like '*BDE*%' order by n_value\n");
    EXPECT_EQ(connection.calls[1].sql, "delete quira.quira_session where name like '*BDE*%'\n");
    EXPECT_EQ(LeParametrosSessao(), "");
}

TEST_F(FuncoesLibraryTest, SessionRowsStayWhenTheReadingFails) {
    connection.session = {{"*BDE*LANGUAGE", "2", 1}};
    // Takes precedence over the reading rule built into the connection. The built-in deletion rule
    // still works, so a deletion after the failed reading would empty the session and fail the
    // last check.
    connection.on("from quira.quira_session", [](const auto&) -> ScriptedResult {
        throw db::EDatabaseError("ORA-01031: insufficient privileges", 1031);
    });
    EXPECT_THROW(LeParametrosSessao(), db::EDatabaseError);
    EXPECT_EQ(connection.session.size(), 1u);
}

TEST_F(FuncoesLibraryTest, BlocksSwitchedOnAQueryKeepValuesOfParametersStillPresent) {
    db::TQuery query("Data_Base");
    query.SQL().Add("select 1 from dual where a = :A");
    // The marks N(I) and N(F) enclose a block that is switched on. Switched off, it becomes one
    // comment marked N(R), and its :B is doubled to ::B so that it no longer counts as a
    // parameter.
    query.SQL().Add("/*N(I)*/ and b = :B /*N(F)*/");
    query.ParamByName("A").SetAsInteger(1);
    query.ParamByName("B").SetAsInteger(2);
    AtivaBlocosSQL(query, {"N"}, false);
    EXPECT_EQ(query.SQL().Text(), "select 1 from dual where a = :A\n/*N(R) and b = ::B N(R)*/\n");
    EXPECT_EQ(query.ParamCount(), 1);
    // Changing the SQL text rebuilds the parameter list, and the value given to A has to be
    // carried over to the new list.
    EXPECT_EQ(query.ParamByName("A").AsInteger(), 1);
    AtivaBlocosSQL(query, {"N"}, true);
    EXPECT_EQ(query.ParamCount(), 2);
    EXPECT_EQ(query.ParamByName("A").AsInteger(), 1);
}

} // namespace

// Statement assembly of the search dialogs: predicates, conditions, orders, and a bounded fuzz
// run showing that typed text only ever lands inside a string literal.
#include "ui/lookup/PesquisaSql.h"

#include "platform/db/TQuery.h"
#include "platform/db/TStrings.h"
#include "platform/sqltext/SqlTokenizer.h"
#include "tests/support/SuiteDialogos.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using pesquisa::TModoCaixa;

namespace {

// Checks the SQL text built for a search, first on fixed examples and then on 1500 random ones. A
// statement is a list of lines with one marker line for the condition and one for the order;
// AplicaCondicao and AplicaOrdem each keep a single line behind their own marker, so they can be
// called repeatedly and in either order. The random test builds the same layout, splits the
// condition line into tokens and compares the unquoted literal and column name with what went in.
struct CasoPredicado {
    const char* operador;
    const char* valor;
    const char* esperado;
};

// The value is trimmed, its quotes are doubled, and then the percent signs and outer quotes are
// added. Two typed quotes therefore become four, six with the enclosing pair. A typed % or _
// passes through unchanged, and an empty value with "Iniciado" leaves just '%'.
TEST(PesquisaSql, PredicadoTrimsQuotesAndEndsWithABlank) {
    const CasoPredicado casos[] = {
        {"Contendo", "  abc ", "LIKE '%abc%' "},
        {"Iniciado", "abc", "LIKE 'abc%' "},
        {"Finalizado", "abc", "LIKE '%abc' "},
        {"=", " O'Brien ", "= 'O''Brien' "},
        {"<", "5", "< '5' "},
        {"<=", "5", "<= '5' "},
        {">", "5", "> '5' "},
        {">=", "5", ">= '5' "},
        {"<>", "''", "<> '''''' "},
        {"Contendo", "100%_x", "LIKE '%100%_x%' "},
        {"Iniciado", "", "LIKE '%' "},
    };
    for (const CasoPredicado& caso : casos) {
        EXPECT_EQ(
            pesquisa::Predicado(QString::fromUtf8(caso.operador), QString::fromUtf8(caso.valor)),
            QString::fromUtf8(caso.esperado))
            << caso.operador << " " << caso.valor;
    }
}

TEST(PesquisaSql, IdentifierDoublesInnerDoubleQuotes) {
    EXPECT_EQ(pesquisa::Identificador(QStringLiteral("Nome \"X\"")),
              QStringLiteral("\"Nome \"\"X\"\"\""));
    EXPECT_EQ(pesquisa::ExpressaoColuna(QStringLiteral("NOME"), TModoCaixa::Maiusculas),
              QStringLiteral("Upper(\"NOME\")"));
    EXPECT_EQ(pesquisa::ExpressaoColuna(QStringLiteral("NOME"), TModoCaixa::Minusculas),
              QStringLiteral("Lower(\"NOME\")"));
    EXPECT_EQ(pesquisa::ExpressaoColuna(QStringLiteral("NOME"), TModoCaixa::Identico),
              QStringLiteral("\"NOME\""));
}

// Five lines, with the markers at 3 and 4. A condition goes in at index 4 and moves the order
// marker to 5, so the order line ends up at 6.
QStringList comandoBase() {
    return {QStringLiteral("SELECT * FROM ("), QStringLiteral("select nome from t"),
            QStringLiteral(")"), pesquisa::kMarcadorWhere, pesquisa::kMarcadorOrderBy};
}

TEST(PesquisaSql, ASecondSearchReplacesTheConditionAndKeepsTheOrder) {
    db::TStrings sql;
    sql.Assign(comandoBase());
    pesquisa::AplicaOrdem(sql, QStringLiteral("NOME"));
    pesquisa::AplicaCondicao(sql, QStringLiteral("NOME"), TModoCaixa::Maiusculas,
                             QStringLiteral("Iniciado"), QStringLiteral("abc"));
    // The value follows the case applied to the column: "XY" is searched as "xy" because the
    // column is wrapped in Lower.
    pesquisa::AplicaCondicao(sql, QStringLiteral("NOME"), TModoCaixa::Minusculas,
                             QStringLiteral("Contendo"), QStringLiteral("XY"));
    EXPECT_EQ(sql.Lines(),
              (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("select nome from t"),
                           QStringLiteral(")"), pesquisa::kMarcadorWhere,
                           QStringLiteral("WHERE Lower(\"NOME\") LIKE '%xy%' "),
                           pesquisa::kMarcadorOrderBy, QStringLiteral("ORDER BY \"NOME\"")}));
}

TEST(PesquisaSql, TwoSortsLeaveOneOrderLineForTheLastColumn) {
    db::TStrings sql;
    sql.Assign(comandoBase());
    pesquisa::AplicaCondicao(sql, QStringLiteral("NOME"), TModoCaixa::Identico, QStringLiteral("="),
                             QStringLiteral("a"));
    pesquisa::AplicaOrdem(sql, QStringLiteral("NOME"));
    pesquisa::AplicaOrdem(sql, QStringLiteral("Co\"d"));
    // Five base lines plus one condition and one order; a leftover first sort would make it eight.
    EXPECT_EQ(sql.Count(), 7);
    EXPECT_EQ(sql.Lines()[4], QStringLiteral("WHERE \"NOME\" = 'a' "));
    EXPECT_EQ(sql.Lines()[6], QStringLiteral("ORDER BY \"Co\"\"d\""));
}

// Random text drawn from characters that matter to SQL, plus letters and accented ones.
QString textoAleatorio(QRandomGenerator& gerador) {
    static const QString alfabeto = QStringLiteral("aZ9 '\"%_:;-/*()\\\t?@éÇ|=<>,.");
    // The upper bound is exclusive, so this gives 0 to 23 characters, and the empty text is among
    // the cases.
    const int tamanho = int(gerador.bounded(0, 24));
    QString texto;
    for (int i = 0; i < tamanho; ++i) {
        texto += alfabeto[int(gerador.bounded(alfabeto.size()))];
    }
    // Runs of quotes and comment openers are what break naive quoting.
    if (gerador.bounded(4) == 0) {
        texto += QStringLiteral("'--");
    }
    if (gerador.bounded(4) == 0) {
        texto.prepend(QStringLiteral("/*'"));
    }
    return texto;
}

// Works out what the literal should hold once its quotes are undone: the case change and trim
// first, then the percent signs, so that blanks typed at the ends never land between text and
// wildcard. With "Contendo" and Minusculas, " XY " gives "%xy%".
QString valorEsperado(const QString& operador, const QString& texto, TModoCaixa modo) {
    const QString v = pesquisa::ValorPesquisa(texto, modo).trimmed();
    if (operador == QLatin1String("Contendo")) {
        return QLatin1Char('%') + v + QLatin1Char('%');
    }
    if (operador == QLatin1String("Iniciado")) {
        return v + QLatin1Char('%');
    }
    if (operador == QLatin1String("Finalizado")) {
        return QLatin1Char('%') + v;
    }
    return v;
}

TEST(PesquisaSql, FuzzTypedTextStaysInsideOneLiteralAndColumnInsideOneName) {
    testsupport::SuiteDialogos suite;
    const QStringList operadores{"Iniciado", "Finalizado", "Contendo", "=", "<",
                                 "<=",       ">",          ">=",       "<>"};
    const TModoCaixa modos[] = {TModoCaixa::Maiusculas, TModoCaixa::Minusculas,
                                TModoCaixa::Identico};
    // A fixed seed repeats the same sequence on every run, so a failing round can be reproduced.
    QRandomGenerator gerador(20261215);
    db::TQuery consulta(QStringLiteral("Data_Base"));
    for (int rodada = 0; rodada < 1500; ++rodada) {
        const QString texto = textoAleatorio(gerador);
        // The added letter keeps the column name from being empty, which a quoted name may not be.
        const QString coluna = textoAleatorio(gerador) + QStringLiteral("c");
        const QString operador = operadores[int(gerador.bounded(operadores.size()))];
        const TModoCaixa modo = modos[gerador.bounded(3)];

        db::TStrings sql;
        // The random name is the alias of the inner column, so the outer WHERE and ORDER BY refer
        // to a column that exists when the statement runs.
        sql.Assign({QStringLiteral("SELECT * FROM ("),
                    QStringLiteral("select nome %1 from pesquisa_teste")
                        .arg(pesquisa::Identificador(coluna)),
                    QStringLiteral(")"), pesquisa::kMarcadorWhere, pesquisa::kMarcadorOrderBy});
        pesquisa::AplicaCondicao(sql, coluna, modo, operador, texto);
        pesquisa::AplicaOrdem(sql, coluna);

        std::vector<sqltext::SqlToken> sig;
        for (const sqltext::SqlToken& t : sqltext::tokenizeSql(sql.Lines()[4])) {
            if (t.significant()) {
                sig.push_back(t);
            }
        }
        // The three-argument form of arg replaces all markers in one pass, so a percent sign
        // within the random text is not taken for another marker.
        const QString info =
            QStringLiteral("text [%1] column [%2] %3").arg(texto, coluna, operador);
        ASSERT_GE(sig.size(), 3u) << info.toStdString();
        EXPECT_TRUE(sig.front().isWord("WHERE")) << info.toStdString();
        // The literal must be the last token. If a typed quote closed it early, the rest would
        // turn into further tokens, and either the kind here or the comparison below would fail.
        const sqltext::SqlToken& literal = sig.back();
        ASSERT_EQ(literal.kind, sqltext::SqlToken::Kind::String) << info.toStdString();
        // Takes off the outer quotes and halves the doubled ones, so 'a''b' becomes a'b again.
        QString dentro = literal.text.mid(1, literal.text.size() - 2);
        dentro.replace(QStringLiteral("''"), QStringLiteral("'"));
        EXPECT_EQ(dentro, valorEsperado(operador, texto, modo)) << info.toStdString();
        int nomes = 0;
        for (const sqltext::SqlToken& t : sig) {
            if (t.kind == sqltext::SqlToken::Kind::QuotedName) {
                ++nomes;
                EXPECT_EQ(sqltext::unquotedName(t), coluna) << info.toStdString();
            }
            EXPECT_NE(t.kind, sqltext::SqlToken::Kind::Comment) << info.toStdString();
        }
        // A quote in the column name that ended it early would show up here as a different count,
        // or above as a different name.
        EXPECT_EQ(nomes, 1) << info.toStdString();

        // Every hundredth statement also runs: the database accepts it as written.
        if (rodada % 100 == 0) {
            // Runs in 15 of the 1500 rounds. The order line is not split into tokens above, so
            // this is where it is put to the test.
            consulta.Close();
            consulta.SQL().Assign(sql.Lines());
            EXPECT_NO_THROW(consulta.Open()) << info.toStdString();
        }
    }
}

} // namespace

#include "data/U_Funcoes_Library.h"
#include "tests/data/BlocosOracle.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Some names begin with another, as BAIXA_PERDA does with BAIXA; the parenthesis right after the
// name in a marker keeps them apart. None ends in another, which would matter because the off
// closing marker has nothing in front of the name.
const QStringList todosBlocos{"VENCIMENTO", "EMISSAO",     "BAIXA",   "BAIXA_PERDA",
                              "ESPECIE",    "ESPECIEDESC", "BORDERO", "BAIXA_CANCELAMENTO"};

// Uses ADD_FAILURE because a fatal assertion cannot be used in a function that returns a value.
// The caller's size check then stops the test on the empty text.
QString textoRelatorio() {
    QFile file(QUIRA_BLOCOS_SQL);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << QUIRA_BLOCOS_SQL;
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

TEST(SubstituiTextoTest, ReplacesLeftToRightWithoutOverlapOrRescanning) {
    struct Case {
        QString texto, antigo, novo, esperado;
    };
    for (const Case& c : {
             // The match at 0 consumes two letters and the single one left is too short to match,
             // giving "ba". Inserted text is not searched again either: in "xax" each new "aa"
             // stays as it is.
             Case{"aaa", "aa", "b", "ba"},
             Case{"abc", "", "x", "abc"},
             Case{"", "a", "b", ""},
             Case{"a:b::c", ":", "::", "a::b::::c"},
             Case{"a::::b", "::", ":", "a::b"},
             Case{"xax", "a", "aa", "xaax"},
             Case{"Abc abc", "abc", "", "Abc "},
             Case{"ação ação", "ção", "cao", "acao acao"},
         }) {
        EXPECT_EQ(SubstituiTexto(c.texto, c.antigo, c.novo), c.esperado)
            << c.texto.toStdString() << " / " << c.antigo.toStdString();
    }
}

TEST(AtivaBlocosTest, SwitchesTheDocumentedBlockOffAndBackOn) {
    const QString ligado =
        "/*BAIXA(I)*/AND ((R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL))/*BAIXA(F)*/";
    const QString desligado =
        "/*BAIXA(R)AND ((R.DATA BETWEEN ::DATA_INICIAL AND ::DATA_FINAL))BAIXA(R)*/";
    EXPECT_EQ(AtivaBlocosTexto(ligado, {"BAIXA"}, false), desligado);
    EXPECT_EQ(AtivaBlocosTexto(desligado, {"BAIXA"}, true), ligado);
}

TEST(AtivaBlocosTest, SwitchingToTheStateItIsInChangesNothing) {
    const QString ligado = "select 1 from dual where 1=1 /*X(I)*/ and a = :A /*X(F)*/";
    const QString desligado = AtivaBlocosTexto(ligado, {"X"}, false);
    // Shows that switching off did something; otherwise the last check would compare the original
    // text with itself.
    EXPECT_NE(desligado, ligado);
    EXPECT_EQ(AtivaBlocosTexto(ligado, {"X"}, true), ligado);
    EXPECT_EQ(AtivaBlocosTexto(desligado, {"X"}, false), desligado);
}

TEST(AtivaBlocosTest, DoubledColonsDoubleAgainAndComeBack) {
    // The pair in HH24::MI must grow to four colons: left at two, it would come back as one when
    // the block is switched on. :Y lies outside the block and keeps its single colon.
    const QString ligado = "/*B(I)*/ TO_CHAR(D, 'HH24::MI') = :H /*B(F)*/ and x = :Y";
    const QString desligado = AtivaBlocosTexto(ligado, {"B"}, false);
    EXPECT_EQ(desligado, "/*B(R) TO_CHAR(D, 'HH24::::MI') = ::H B(R)*/ and x = :Y");
    EXPECT_EQ(AtivaBlocosTexto(desligado, {"B"}, true), ligado);
}

TEST(AtivaBlocosTest, EveryBlockOfTheNameIsSwitchedAndOtherNamesStay) {
    const QString ligado = "a /*N(I)*/:P/*N(F)*/ b /*M(I)*/:Q/*M(F)*/ c /*N(I)*/:R/*N(F)*/";
    EXPECT_EQ(AtivaBlocosTexto(ligado, {"N"}, false),
              "a /*N(R)::PN(R)*/ b /*M(I)*/:Q/*M(F)*/ c /*N(R)::RN(R)*/");
    EXPECT_EQ(AtivaBlocosTexto(ligado, {"N", "M"}, false),
              "a /*N(R)::PN(R)*/ b /*M(R)::QM(R)*/ c /*N(R)::RN(R)*/");
}

TEST(AtivaBlocosTest, SurplusOpeningMarkerInsideABlockIsSwitchedWithIt) {
    // A region runs from the first opening marker to the first closing one, so the second opening
    // marker is inside it and changes too, while :C stays outside.
    const QString ligado = "/*N(I)*/ :A /*N(I)*/ :B /*N(F)*/ :C";
    const QString desligado = AtivaBlocosTexto(ligado, {"N"}, false);
    EXPECT_EQ(desligado, "/*N(R) ::A /*N(R) ::B N(R)*/ :C");
    EXPECT_EQ(AtivaBlocosTexto(desligado, {"N"}, true), ligado);
}

TEST(AtivaBlocosTest, ClosingMarkerBeforeItsOpeningMarkerLeavesTheTextOfThatName) {
    for (bool ativar : {false, true}) {
        const QString texto = ativar ? "x N(R)*/ :A /*N(R) :B N(R)*/ /*M(R)::CM(R)*/"
                                     : "x /*N(F)*/ :A /*N(I)*/ :B /*N(F)*/ /*M(I)*/:C/*M(F)*/";
        const QString saida = AtivaBlocosTexto(texto, {"N", "M"}, ativar);
        const QString somenteM = AtivaBlocosTexto(texto, {"M"}, ativar);
        // M must really change here, or the next check would also pass if neither name were
        // switched.
        EXPECT_NE(somenteM, texto);
        EXPECT_EQ(saida, somenteM) << saida.toStdString();
    }
    // A stray closing marker between two good blocks leaves the whole name as it was.
    const QString texto = "/*N(I)*/:A/*N(F)*/ /*N(F)*/ /*N(I)*/:B/*N(F)*/";
    // The first block is well formed on its own, so switching blocks one by one until the stray
    // marker would return a half-switched text. verifica does not settle this input: its model
    // gives no answer, and its last check looks only at the first markers.
    EXPECT_EQ(AtivaBlocosTexto(texto, {"N"}, false), texto);
}

TEST(AtivaBlocosTest, MissingMarkersAndUnknownNamesChangeNothing) {
    for (const QString& texto : {QString("select :A from dual"), QString("/*N(I)*/ :A"),
                                 QString(":A /*N(F)*/"), QString()}) {
        EXPECT_EQ(AtivaBlocosTexto(texto, {"N", "OUTRO"}, false), texto);
        EXPECT_EQ(AtivaBlocosTexto(texto, {"N"}, true), texto);
    }
}

TEST(AtivaBlocosTest, ReportTextRoundTripsCharacterForCharacter) {
    const QString uma = textoRelatorio();
    // An empty or truncated file would pass the round trip without testing anything.
    ASSERT_GT(uma.size(), 3000);
    QString relatorio;
    for (int i = 0; i < 6; ++i) {
        relatorio += (i ? "UNION ALL\n" : "") + uma;
    }
    const QString desligado = AtivaBlocosTexto(relatorio, todosBlocos, false);
    EXPECT_NE(desligado, relatorio);
    for (const QString& nome : todosBlocos) {
        EXPECT_FALSE(desligado.contains("/*" + nome + "(I)*/")) << nome.toStdString();
        EXPECT_FALSE(desligado.contains("/*" + nome + "(F)*/")) << nome.toStdString();
    }
    EXPECT_TRUE(desligado.contains("/*PENDENTES(I)*/"));
    // A doubled parameter counts once on both sides, a single-colon one only on the left. Equal
    // counts therefore mean that no :DATA_INICIAL was left single.
    EXPECT_EQ(desligado.count(":DATA_INICIAL"), desligado.count("::DATA_INICIAL"));
    EXPECT_EQ(AtivaBlocosTexto(desligado, todosBlocos, true), relatorio);
    // Switching on one name at a time in any order gives the same text.
    QString passo = desligado;
    for (qsizetype i = todosBlocos.size() - 1; i >= 0; --i) {
        passo = AtivaBlocosTexto(passo, {todosBlocos[i]}, true);
    }
    EXPECT_EQ(passo, relatorio);
}

// Texts built from random pieces: SQL words, parameters, doubled colons and on blocks of
// several names (some nested in other names' blocks).
QString textoGerado(QRandomGenerator& rng, const QStringList& nomes, int profundidade = 0) {
    // No piece holds a block marker, so blocks come only from the branch below, always with both
    // markers.
    static const QStringList pecas{" AND X = :P",  " 'HH::MI' ", "\n",      " SELECT 1 FROM DUAL",
                                   " /* nota */ ", ":",          " -- c\n", " Ação "};
    QString texto;
    const int partes = 1 + int(rng.bounded(8));
    for (int i = 0; i < partes; ++i) {
        // Levels 0 and 1 may open a block and level 2 may not, which ends the recursion and limits
        // nesting to two blocks. An inner block may repeat the outer name; the first closing
        // marker then ends the region and the outer one is left over.
        if (profundidade < 2 && rng.bounded(3) == 0) {
            const QString& nome = nomes[int(rng.bounded(nomes.size()))];
            texto += "/*" + nome + "(I)*/" + textoGerado(rng, nomes, profundidade + 1) + "/*" +
                     nome + "(F)*/";
        } else {
            texto += pecas[int(rng.bounded(pecas.size()))];
        }
    }
    return texto;
}

TEST(AtivaBlocosTest, GeneratedTextsRoundTripAndAgreeWithTheModel) {
    QRandomGenerator rng(20261215);
    for (int i = 0; i < 2000; ++i) {
        const QString texto = textoGerado(rng, todosBlocos);
        QStringList nomes;
        for (const QString& nome : todosBlocos) {
            // Each name is taken or left by a coin toss. The list can be empty, and then no call
            // may change the text.
            if (rng.bounded(2)) {
                nomes << nome;
            }
        }
        const QString desligado = AtivaBlocosTexto(texto, nomes, false);
        ASSERT_EQ(AtivaBlocosTexto(desligado, nomes, true), texto) << texto.toStdString();
        ASSERT_EQ(AtivaBlocosTexto(desligado, nomes, false), desligado);
        // The generated text has no off markers, so switching on finds nothing to do.
        ASSERT_EQ(AtivaBlocosTexto(texto, nomes, true), texto);
        // The last two arguments feed the replacement check with the colon change that switching
        // off makes; the next line uses the reverse.
        ASSERT_EQ(blocos::verifica(texto, nomes, false, ":", "::"), "") << texto.toStdString();
        ASSERT_EQ(blocos::verifica(desligado, nomes, true, "::", ":"), "");
    }
}

} // namespace

// File names of the split report and the days-late buckets of the workbook.
#include "reports/receivables/command/SeparacaoRelatorio.h"

#include "reports/receivables/command/EArquivoFiltros.h"
#include "reports/receivables/command/TPlanilhaRelatorio.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Each name is checked twice, against its exact expected form and against a general pattern, so a
// new case cannot pass with a wrong expectation that breaks the pattern.
TEST(NomeSeguro, SoLetrasEDigitosAsciiSemSobras) {
    using separacaoRelatorio::NomeSeguro;
    struct Caso {
        const char* nome;
        const char* esperado;
    };
    const Caso casos[] = {
        {"Agropecuária Araújo EIRELI", "Agropecuaria_Araujo_EIRELI"},
        {"Beta / Indústria: \"Sul\" *?<>|", "Beta_Industria_Sul"},
        {"../../etc/passwd", "etc_passwd"},
        {"  ...  ", "sem_nome"},
        {"", "sem_nome"},
        {"Ação & Cia. Ltda.", "Acao_Cia_Ltda"},
        {"日本語 Ltda", "Ltda"},
        {"ﬁnança", "financa"},
    };
    // The first and last characters must be a letter or digit, with underscores only between them.
    // An empty name does not match, so inputs with nothing usable need "sem_nome".
    const QRegularExpression seguro(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9_]*[A-Za-z0-9])?$"));
    for (const Caso& caso : casos) {
        const QString nome = NomeSeguro(QString::fromUtf8(caso.nome));
        EXPECT_EQ(nome, QString::fromUtf8(caso.esperado)) << caso.nome;
        EXPECT_TRUE(seguro.match(nome).hasMatch()) << caso.nome;
    }
    // The input has 50 + 3 + 50 = 103 characters, so a limit of 60 forces a cut, which must not
    // leave an underscore at the end.
    const QString longo = NomeSeguro(QString(50, QLatin1Char('a')) + QStringLiteral(" b ") +
                                     QString(50, QLatin1Char('c')));
    EXPECT_LE(longo.size(), 60);
    EXPECT_FALSE(longo.endsWith(QLatin1Char('_')));
}

TEST(FaixasDeAtraso, LimitesETitulos) {
    EXPECT_EQ(TPlanilhaRelatorio::LeFaixas(QStringLiteral("15, 30,60")),
              (std::vector<int>{15, 30, 60}));
    // Limits out of order, zero, repeated, not a number, no list at all, and an empty item.
    for (const char* ruim : {"30,15", "0,30", "30,30", "a", "", "15,,30"}) {
        EXPECT_THROW(TPlanilhaRelatorio::LeFaixas(QString::fromLatin1(ruim)), EArquivoFiltros)
            << ruim;
    }
    // Three limits give five titles, each range starting one day after the previous limit.
    const std::vector<QString> titulos = TPlanilhaRelatorio::TitulosFaixas({15, 30, 60});
    const std::vector<QString> esperados = {QStringLiteral("A vencer"), QStringLiteral("1 a 15"),
                                            QStringLiteral("16 a 30"), QStringLiteral("31 a 60"),
                                            QStringLiteral("Acima de 60")};
    EXPECT_EQ(titulos, esperados);
}

} // namespace

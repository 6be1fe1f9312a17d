// The look of the filter window: offscreen grabs in the three languages of the toolbar, written
// under the build tree, and the check that no two visible controls overlap and every caption
// fits its control.
#include "JanelaFiltros.h"
#include "platform/toolkit/TsiLangDispatcher.h"
#include "reports/receivables/TF_RTituloReceberAberto.h"
#include "tests/support/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class JanelaFiltrosAparencia : public ::testing::TestWithParam<int> {};

TEST_P(JanelaFiltrosAparencia, NothingOverlapsOrIsCutAndTheGrabIsWritten) {
    const int idioma = GetParam();
    testsupport::JanelaFiltros t;
    toolkit::TsiLangDispatcher idiomas;
    idiomas.setLangNames(
        {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")});
    delete t.janela;
    t.janela = TF_Print_Form5::Create<TF_RTituloReceberAberto>(nullptr, &idiomas);
    idiomas.setActiveLanguage(idioma);
    testsupport::ShowActive(t.janela);
    TF_RTituloReceberAberto* j = t.janela;
    // A filled-in window: a long client name, a head office, species and companies.
    t.Responde(QStringLiteral("Norte"));
    QTest::mouseClick(j->b_regiao, Qt::LeftButton);
    t.DigitaESai(j->NumEdit7, QStringLiteral("33000033000177"));
    t.DigitaESai(j->NumEdit3, QStringLiteral("11000013000350"));
    j->MemoEmpresa->setPlainText(QStringLiteral("1\n2\n3"));
    j->mmEspecies->setPlainText(QStringLiteral("1\n2"));
    QApplication::processEvents();

    EXPECT_EQ(j->windowTitle(), QStringLiteral("Relatório Títulos Receber Geral"));
    const QStringList visualiza = {"&Visualiza", "&Ver", "&View"};
    EXPECT_EQ(j->B_Visualiza->text(), visualiza[idioma - 1]);

    const QString pasta = QStringLiteral(QUIRA_SCREENSHOT_DIR);
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QStringLiteral("/filtros-idioma-%1.png").arg(idioma);
    ASSERT_TRUE(j->grab().save(arquivo)) << arquivo.toStdString();

    const QStringList problemas = testsupport::LayoutProblems(j);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Idiomas, JanelaFiltrosAparencia, ::testing::Values(1, 2, 3));

} // namespace

// The receivables report window driven as a user does: keys, clicks and the search dialog, on
// the fixture registry, as a user who sees every region (DEMO) and as a restricted one
// (REGIONAL).
#include "reports/receivables/TF_RTituloReceberAberto.h"

#include "JanelaFiltros.h"
#include "platform/toolkit/TMessageService.h"
#include "tests/support/FiltrosEscolhidos.h"

#include <QApplication>
#include <QDate>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::JanelaFiltros;

namespace {

// Searches the children by object name at any depth. The failure is recorded with EXPECT because
// an ASSERT cannot be used in a function that returns a value, so a missing name is reported and
// null still goes back to the caller.
QWidget* Filho(QWidget* janela, const char* nome) {
    auto* w = janela->findChild<QWidget*>(QLatin1String(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

// Labels are tried before line edits. Another kind of widget, such as a memo, or a null from Filho
// gives an empty string, so the tables below name labels and line edits when they expect a text.
QString Texto(QWidget* janela, const char* nome) {
    QWidget* w = Filho(janela, nome);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        return l->text();
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return e->text();
    }
    return {};
}

// Clicks a radio item on its indicator (a click beside the caption does not hit the button).
void Marca(controls::TRadioGroup* grupo, int item) {
    QRadioButton* botao = grupo->Button(item);
    // The point is 6 pixels from the left edge and halfway down the button, so it lands on the
    // indicator whatever the caption's length.
    QTest::mouseClick(botao, Qt::LeftButton, {}, QPoint(6, botao->height() / 2));
}

} // namespace

TEST(JanelaFiltrosAbertura, ShowingSetsTodayTheBordereauAndTheCompanyListsAndKeepsTheDefaults) {
    // The restricted user is chosen so that the company list is short enough to count: the "<
    // Todas >" row plus two companies.
    JanelaFiltros t(QStringLiteral("REGIONAL"));
    TF_RTituloReceberAberto* j = t.janela;
    // From here on the test reads the window as it opened, with no key or click sent, so what is
    // found comes from the defaults and from showing it.
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Relatório Títulos Receber Geral"));
    EXPECT_EQ(j->size(), QSize(676, 665));
    EXPECT_EQ(j->AdrockDateTimeEdit3->Date(), QDate::currentDate());
    EXPECT_TRUE(j->AdrockDateTimeEdit1->IsNull());
    EXPECT_EQ(j->NumEdtBordero->text(), QStringLiteral("0"));
    EXPECT_EQ(j->DBLookupComboBox2->Text(), QStringLiteral("< Todas >"));
    EXPECT_EQ(j->DBLookupComboBox2->KeyValue().toInteger(), 0);
    EXPECT_EQ(j->DBLookupComboBox2->count(), 3) << "< Todas > and the user's two companies";
    EXPECT_FALSE(j->DBLookupComboBox1->isVisible());
    // The settlement kind box and its caption start disabled because the first item of rgSituacao,
    // open titles, is the one chosen at opening.
    EXPECT_FALSE(j->NumEdit9->isEnabled());
    EXPECT_FALSE(j->LabelCodTipoBaixa->isEnabled());
    // The boxes are found by object name rather than through members, so a failure can print the
    // name of the one that differs.
    const struct {
        const char* nome;
        bool marcado;
    } marcas[] = {{"chkOrigemAdiantamento", true},
                  {"chkOrigemContrato", false},
                  {"chkOrigemConversao", true},
                  {"chkOrigemDiversos", true},
                  {"chkOrigemFaturamento", true},
                  {"chkOrigemPrevisoes", false},
                  {"CheckBox1", true},
                  {"ChkBxTituloBordero", false},
                  {"ChkBxAbatimento", true},
                  {"ChkBxTituloBaixaPerda", false},
                  {"ChkBxResumoIndices", true},
                  {"chkImprimirBaixaCancelamento", true}};
    for (const auto& m : marcas) {
        EXPECT_EQ(qobject_cast<QCheckBox*>(Filho(j, m.nome))->isChecked(), m.marcado) << m.nome;
    }
    const struct {
        const char* nome;
        const char* texto;
    } rotulos[] = {{"Label11", "< Todas >"},        {"Label8", "< Todos >"},
                   {"Label14", "< Todos >"},        {"lbCliente", "< Todos >"},
                   {"Label20", "< Todos >"},        {"labelEspecie", "< Todas >"},
                   {"labelindice", "< Todos >"},    {"labelbanco", "< Todos >"},
                   {"LabelTipoBaixa", "< Todos >"}, {"lblCodigoObjetoCusto", "< Todos >"},
                   {"lblBordero", "< Todos >"}};
    for (const auto& r : rotulos) {
        EXPECT_EQ(Texto(j, r.nome), QString::fromUtf8(r.texto)) << r.nome;
    }
    EXPECT_EQ(j->rgSituacao->ItemIndex(), 0);
    EXPECT_EQ(j->rgQuebra->ItemIndex(), 0);
    EXPECT_EQ(j->rgPeriodo->ItemIndex(), 0);
    EXPECT_TRUE(t.Avisos().isEmpty());
    EXPECT_TRUE(t.Falhas().isEmpty());
}

TEST(JanelaFiltrosAbertura, ShowingAgainResetsOnlyBaseDateBordereauAndCompanies) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    // Typing and leaving runs the agent's check, which fills Label8 with "Agente Norte". That
    // gives the test a description, and not just a number, to find again after the second showing.
    t.DigitaESai(j->NumEdit2, QStringLiteral("10"));
    t.DigitaESai(j->NumEdtBordero, QStringLiteral("100"));
    j->AdrockDateTimeEdit3->SetDate(QDate(2020, 5, 6));
    // Company 3 and the 2020 date are values the window would not choose by itself, so finding 0
    // and today afterwards proves that they were reset and not merely left alone.
    j->DBLookupComboBox2->SetKeyValue(db::Variant::integer(3));
    j->hide();
    // The second showing is the step under test: agent 10 and its description survive it, while
    // the bordereau goes from 100 back to 0.
    testsupport::ShowActive(j);
    EXPECT_EQ(j->NumEdit2->Value(), 10);
    EXPECT_EQ(j->Label8->text(), QStringLiteral("Agente Norte"));
    EXPECT_EQ(j->NumEdtBordero->text(), QStringLiteral("0"));
    EXPECT_EQ(j->AdrockDateTimeEdit3->Date(), QDate::currentDate());
    EXPECT_EQ(j->DBLookupComboBox2->KeyValue().toInteger(), 0);
}

TEST(JanelaFiltrosAbertura, TabOrderFollowsTheFilters) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    // Expected stops in order. A species memo is followed by the next box, so Tab has to leave a
    // memo instead of typing a tab character into it.
    const std::vector<QWidget*> ordem = {
        j->DBLookupComboBox2, j->MemoEmpresa, j->AdrockDateTimeEdit1, j->AdrockDateTimeEdit2,
        j->AdrockDateTimeEdit3, j->NumEdit1, j->NumEdit2, j->NumEdit7, j->NumEdit3, j->NumEdit8,
        j->mmEspecies, j->mmEspeciesDesc, j->NumEdit5, j->edIndice, j->NumEdit6,
        // NumEdit9 is disabled while "Pendentes" is chosen.
        j->nCodigoObjetoCusto, j->NumEdtBordero, j->chkOrigemAdiantamento};
    // Focus is placed on the first stop by hand, which is why the loop starts at index 1.
    j->DBLookupComboBox2->setFocus();
    for (std::size_t i = 1; i < ordem.size(); ++i) {
        // The key goes to whichever widget has the focus, not to the expected one, so one wrong
        // stop also shifts the expectations after it. The first failure reported is the one to
        // look at.
        QTest::keyClick(t.Foco(), Qt::Key_Tab);
        EXPECT_EQ(t.Foco(), ordem[i]) << "after " << ordem[i - 1]->objectName().toStdString();
    }
}

// ---------------------------------------------------------------------- failing checks

struct CasoFalha {
    const char* usuario;
    // The box and the label are given by object name and looked up in the test, which keeps a case
    // plain data that can be built before a window exists.
    const char* caixa;
    const char* digitado;
    const char* aviso;  // warning shown, or nullptr
    const char* falha;  // error for the error window, or nullptr
    const char* rotulo; // description label
    const char* textoRotulo;
    const char* textoCaixa; // the box afterwards
};

// Holds no state of its own. The test body builds the window, since the user to open it for comes
// from the case.
class JanelaFiltrosFalha : public ::testing::TestWithParam<CasoFalha> {};

TEST_P(JanelaFiltrosFalha, MessageStateAndFocus) {
    const CasoFalha& c = GetParam();
    JanelaFiltros t(QLatin1String(c.usuario));
    QWidget* caixa = Filho(t.janela, c.caixa);
    t.DigitaESai(caixa, QLatin1String(c.digitado));
    // The whole list is compared, so a warning shown twice fails as much as a missing one. A null
    // in the case means an empty list, and a case that expects a warning therefore also demands
    // that the error window stays silent.
    EXPECT_EQ(t.Avisos(), c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList{});
    EXPECT_EQ(t.Falhas(), c.falha ? QStringList{QString::fromUtf8(c.falha)} : QStringList{});
    EXPECT_EQ(t.Foco(), caixa) << "the focus stays on the box";
    EXPECT_EQ(Texto(t.janela, c.rotulo), QString::fromUtf8(c.textoRotulo));
    // What is left in the box depends on the check: agent 99 stays as typed for the user to
    // correct, a refused head office is emptied, and a refused bordereau turns into 0.
    EXPECT_EQ(Texto(t.janela, c.caixa), QLatin1String(c.textoCaixa));
}

// The region's label keeps "< Todas >" on refusal, while the other labels go blank. Cost object
// and index report through the error window and the rest through a warning. The agent's message
// depends on the user: DEMO is told that 99 does not exist, REGIONAL that 20 does not exist for
// the region.
INSTANTIATE_TEST_SUITE_P(
    Tabela, JanelaFiltrosFalha,
    ::testing::Values(
        CasoFalha{"REGIONAL", "NumEdit1", "2", "Região de venda não cadastrada para o usuário!",
                  nullptr, "Label11", "< Todas >", "2"},
        CasoFalha{"REGIONAL", "NumEdit2", "20", "Agente inexistente para esta Região de Venda!",
                  nullptr, "Label8", "", "20"},
        CasoFalha{"DEMO", "NumEdit2", "99", "Agente inexistente !", nullptr, "Label8", "", "99"},
        CasoFalha{"REGIONAL", "NumEdit7", "22000022000188",
                  "O CNPJ não existe ou o usuário não tem permissão de visualiza-lo!", nullptr,
                  "Label14", "", ""},
        CasoFalha{"DEMO", "NumEdit7", "11000013000270", "Este CNPJ não pertence a uma matriz!",
                  nullptr, "Label14", "", ""},
        CasoFalha{"REGIONAL", "NumEdit3", "11000013000350",
                  "Cliente não cadastrado para este agente!", nullptr, "lbCliente", "",
                  "11000013000350"},
        CasoFalha{"DEMO", "NumEdtBordero", "999", "Bôrdero não encontrado. Por favor Verifique!",
                  nullptr, "lblBordero", "", "0"},
        CasoFalha{"REGIONAL", "NumEdtBordero", "200",
                  "Bôrdero não encontrado. Por favor Verifique!", nullptr, "lblBordero", "", "0"},
        CasoFalha{"DEMO", "nCodigoObjetoCusto", "77", nullptr, "Objeto de Custo Inválido",
                  "lblCodigoObjetoCusto", "", "77"},
        CasoFalha{"DEMO", "edIndice", "9", nullptr, "Índice inválido !", "labelindice", "", "9"}));

// ---------------------------------------------------------------------- passing checks

struct CasoSaida {
    const char* usuario;
    const char* caixa;
    const char* digitado;
    const char* rotulo;
    const char* textoRotulo;
};

// Stateless like the failing suite: the window is built in the test for the user the case names.
class JanelaFiltrosSaida : public ::testing::TestWithParam<CasoSaida> {};

TEST_P(JanelaFiltrosSaida, DescriptionWithoutMessage) {
    const CasoSaida& c = GetParam();
    JanelaFiltros t(QLatin1String(c.usuario));
    t.DigitaESai(Filho(t.janela, c.caixa), QLatin1String(c.digitado));
    // The messages are joined into the failure text, so an unexpected warning can be read straight
    // from the test output.
    EXPECT_TRUE(t.Avisos().isEmpty()) << t.Avisos().join('|').toStdString();
    EXPECT_TRUE(t.Falhas().isEmpty());
    EXPECT_EQ(Texto(t.janela, c.rotulo), QString::fromUtf8(c.textoRotulo));
    EXPECT_NE(t.Foco(), Filho(t.janela, c.caixa)) << "the focus moved on";
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, JanelaFiltrosSaida,
    ::testing::Values(
        CasoSaida{"REGIONAL", "NumEdit1", "1", "Label11", "Norte"},
        CasoSaida{"DEMO", "NumEdit1", "7", "Label11", ""},
        CasoSaida{"REGIONAL", "NumEdit2", "40", "Label8", "Agente Dois Lados"},
        CasoSaida{"DEMO", "NumEdit2", "30", "Label8", "Agente Sem Regiao"},
        CasoSaida{"DEMO", "NumEdit7", "2200%", "Label14", "Matriz Sul SA"},
        CasoSaida{"REGIONAL", "NumEdit7", "11000013000199", "Label14", "Matriz Norte SA"},
        CasoSaida{"DEMO", "NumEdit7", "0", "Label14", "< Todos >"},
        CasoSaida{"DEMO", "NumEdit3", "22000022000269", "lbCliente", "Sul Filial"},
        CasoSaida{"DEMO", "NumEdit3", "123", "lbCliente", ""},
        CasoSaida{"REGIONAL", "NumEdit3", "11000013000270", "lbCliente", "Norte Filial Um"},
        CasoSaida{"DEMO", "NumEdit8", "8", "Label20", "Varejista"},
        CasoSaida{"DEMO", "NumEdit8", "99", "Label20", ""},
        CasoSaida{"DEMO", "NumEdit5", "2", "labelEspecie", "Boleto Bancário"},
        CasoSaida{"DEMO", "NumEdit5", "0", "labelEspecie", "< Todas >"},
        CasoSaida{"DEMO", "edIndice", "2", "labelindice", "Dólar"},
        CasoSaida{"DEMO", "NumEdit6", "341", "labelbanco", "Itaú"},
        CasoSaida{"DEMO", "NumEdit6", "9", "labelbanco", ""},
        CasoSaida{"DEMO", "nCodigoObjetoCusto", "1234", "lblCodigoObjetoCusto", "Obra Sul"},
        CasoSaida{"DEMO", "NumEdtBordero", "200", "lblBordero", "200"},
        CasoSaida{"DEMO", "NumEdtBordero", "", "lblBordero", "< Todos >"}));

TEST(JanelaFiltrosSaidas, AValidRegionSendsTheFocusToTheAgentWhereverTheUserWent) {
    JanelaFiltros t(QStringLiteral("REGIONAL"));
    // Digita leaves the focus in the box, so the region's check has not run yet and the click
    // below is what triggers it.
    t.Digita(t.janela->NumEdit1, QStringLiteral("1"));
    // The user aims at the bank box, yet the accepted region sends the focus to the agent box, so
    // the click's own target loses.
    QTest::mouseClick(t.janela->NumEdit6, Qt::LeftButton);
    // Handles what the click left in the event queue, so that the focus is read once it has
    // settled.
    QApplication::processEvents();
    EXPECT_EQ(t.Foco(), t.janela->NumEdit2);
    EXPECT_EQ(t.janela->Label11->text(), QStringLiteral("Norte"));
}

TEST(JanelaFiltrosSaidas, ABlankBordereauBecomesZero) {
    JanelaFiltros t;
    t.DigitaESai(t.janela->NumEdtBordero, QString());
    EXPECT_EQ(t.janela->NumEdtBordero->text(), QStringLiteral("0"));
    EXPECT_EQ(t.janela->lblBordero->text(), QStringLiteral("< Todos >"));
}

TEST(JanelaFiltrosSaidas, ADatabaseFailureWhileCheckingABordereauDropsItSilently) {
    JanelaFiltros t;
    // Bordereau 100 exists on the fixture, so the reset to 0 below can only come from the lost
    // connection and not from an unknown number.
    t.Digita(t.janela->NumEdtBordero, QStringLiteral("100"));
    // The connection must drop after typing and before leaving, because the check runs when the
    // box loses the focus.
    t.base.Desliga();
    QTest::keyClick(t.janela->NumEdtBordero, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(t.Avisos().isEmpty());
    EXPECT_TRUE(t.Falhas().isEmpty());
    EXPECT_EQ(t.janela->NumEdtBordero->text(), QStringLiteral("0"));
    EXPECT_EQ(t.janela->lblBordero->text(), QStringLiteral("< Todos >"));
}

// ------------------------------------------------------------------ guarded preview

class JanelaContada : public TF_RTituloReceberAberto {
public:
    // Counts how often the preview was reached: 0 means that a check held the click back, 1 that
    // it got through.
    int visualizacoes = 0;
    // Replaces the real preview, so these tests observe the decision to run without producing a
    // report.
    void B_VisualizaClick(QObject*) override { ++visualizacoes; }
};

// The usual fixture with its window swapped for the counting one, so the inherited helpers for
// typing and for reading messages still serve.
struct JanelaFiltrosContada : JanelaFiltros {
    // The same object as janela, not a second window. It is kept with the derived type so that the
    // counter can be read.
    JanelaContada* contada = nullptr;
    JanelaFiltrosContada() {
        // The base constructor has already built a plain window. It is deleted before its pointer
        // is overwritten, which would otherwise leak it and leave two windows competing for the
        // focus.
        delete janela;
        contada = TF_Print_Form5::Create<JanelaContada>();
        janela = contada;
        // The new window has not been shown yet, and key and focus handling in Qt depends on an
        // active window.
        testsupport::ShowActive(janela);
    }
};

TEST(JanelaFiltrosVisualiza, AFailedCheckStopsThePreviewAndAFixedOneLetsItRun) {
    JanelaFiltrosContada t;
    t.Digita(t.janela->NumEdit2, QStringLiteral("99"));
    // The click takes the focus from the agent box, so the check of 99 runs first. It refuses the
    // code, returns the focus to the box and keeps the preview from starting.
    QTest::mouseClick(t.janela->B_Visualiza, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(t.contada->visualizacoes, 0);
    EXPECT_EQ(t.Avisos(), QStringList{QStringLiteral("Agente inexistente !")});
    EXPECT_EQ(t.Foco(), t.janela->NumEdit2);
    // The refused click must not leave this flag set, as the same window is used for a second
    // attempt below.
    EXPECT_FALSE(t.janela->BotaoClicado);

    t.Digita(t.janela->NumEdit2, QStringLiteral("10"));
    // The second attempt uses the print button, and the counter still goes from 0 to 1. Both
    // buttons therefore reach the overridden handler, and the guard has to hold for either.
    QTest::mouseClick(t.janela->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(t.contada->visualizacoes, 1);
    EXPECT_EQ(t.janela->Label8->text(), QStringLiteral("Agente Norte"));
}

TEST(JanelaFiltrosVisualiza, ACostObjectErrorStopsThePreviewAndReachesTheErrorWindow) {
    JanelaFiltrosContada t;
    // Same guard as for the agent, but a bad cost object is reported as an error, so the message
    // is looked for in Falhas instead of Avisos.
    t.Digita(t.janela->nCodigoObjetoCusto, QStringLiteral("77"));
    QTest::mouseClick(t.janela->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(t.contada->visualizacoes, 0);
    EXPECT_EQ(t.Falhas(), QStringList{QStringLiteral("Objeto de Custo Inválido")});
}

// The bordereau is the exception among the guarded boxes: a refused number is replaced by 0, which
// is a valid choice, so nothing is left to stop the run. The user is warned and the report covers
// every bordereau.
TEST(JanelaFiltrosVisualiza, AnUnknownBordereauIsDroppedButThePreviewRuns) {
    JanelaFiltrosContada t;
    t.Digita(t.janela->NumEdtBordero, QStringLiteral("999"));
    QTest::mouseClick(t.janela->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(t.contada->visualizacoes, 1);
    EXPECT_EQ(t.Avisos(),
              QStringList{QStringLiteral("Bôrdero não encontrado. Por favor Verifique!")});
    // Read from the filters and not from the box, to show that the rejected 999 does not reach the
    // report.
    EXPECT_EQ(t.janela->Filtros().Bordero, QStringLiteral("0"));
}

// ------------------------------------------------------------------------- lookups

TEST(JanelaFiltrosPesquisa, TheCascadeRegionAgentHeadOfficeClient) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    // Starting from an agent of the south makes the next step meaningful, since choosing region
    // Norte has to discard agent 20.
    t.DigitaESai(j->NumEdit2, QStringLiteral("20"));
    ASSERT_EQ(j->Label8->text(), QStringLiteral("Agente Sul"));

    // Region: the agent is cleared, the focus goes to the agent box.
    t.Responde(QStringLiteral("Norte"));
    // Puts the focus in an empty region box, so the number found there after F3 comes from the
    // dialog.
    t.Digita(j->NumEdit1, QString());
    // The answer has to be given before this key, because the dialog opens and closes while the
    // key is being handled. The row is picked by the text "Norte" and its code 1 lands in the box.
    t.Tecla(j->NumEdit1, Qt::Key_F3);
    EXPECT_EQ(j->NumEdit1->Value(), 1);
    EXPECT_EQ(j->Label11->text(), QStringLiteral("Norte"));
    EXPECT_EQ(j->NumEdit2->text(), QStringLiteral("0"));
    EXPECT_EQ(j->Label8->text(), QStringLiteral("< Todos >"));
    EXPECT_EQ(t.Foco(), j->NumEdit2);

    // Agent: only the region's agents; the client is cleared once one is picked.
    j->NumEdit3->setText(QStringLiteral("22000022000269"));
    // The client set just above went in through setText, so it is a southern client that no check
    // has looked at. Picking an agent must empty it.
    t.Responde(QStringLiteral("Agente Norte"));
    t.Tecla(j->NumEdit2, Qt::Key_F3);
    // With region 1 chosen, agent 20 of the south and agent 30, which has no region, are left out
    // of the offer.
    EXPECT_EQ(t.pesquisas.back().Coluna(0), QStringList({"10", "40"}));
    EXPECT_EQ(j->NumEdit2->Value(), 10);
    EXPECT_EQ(j->Label8->text(), QStringLiteral("Agente Norte"));
    EXPECT_TRUE(j->NumEdit3->text().isEmpty());
    EXPECT_EQ(j->lbCliente->text(), QStringLiteral("< Todos >"));

    // Head office of that agent and region.
    t.Responde(QStringLiteral("11000013000199"));
    QTest::mouseClick(j->SpeedButton1, Qt::LeftButton);
    // The list is narrowed by the agent and region picked before, so Matriz Sul SA is not in it.
    EXPECT_EQ(t.pesquisas.back().Coluna(0), QStringList{"11000013000199"});
    EXPECT_EQ(j->NumEdit7->text(), QStringLiteral("11000013000199"));
    EXPECT_EQ(j->Label14->text(), QStringLiteral("Matriz Norte SA"));

    // Client: the head office's branches linked to the agent.
    t.Responde(QStringLiteral("11000013000270"));
    // Tab leaves the head office box, so its check runs on the picked number and the focus passes
    // to the client box before F3 is pressed there.
    t.Tecla(j->NumEdit7, Qt::Key_Tab);
    t.Tecla(j->NumEdit3, Qt::Key_F3);
    // The head office has another branch, 11000013000350, which the agent's link keeps out of this
    // list.
    EXPECT_EQ(t.pesquisas.back().Coluna(1), QStringList{"11000013000270"});
    EXPECT_EQ(j->NumEdit3->text(), QStringLiteral("11000013000270"));
    EXPECT_EQ(j->lbCliente->text(), QStringLiteral("Norte Filial Um"));
    EXPECT_TRUE(t.Avisos().isEmpty()) << t.Avisos().join('|').toStdString();
    EXPECT_TRUE(t.Falhas().isEmpty());

    // The filters carry what the user sees.
    const TFiltrosRelatorio f = j->Filtros();
    EXPECT_EQ(f.Regiao, 1);
    EXPECT_EQ(f.Representante, 10);
    EXPECT_EQ(f.ClienteMatriz, QStringLiteral("11000013000199"));
    EXPECT_EQ(f.Cliente, QStringLiteral("11000013000270"));
    // The descriptions travel with the codes, so they must match the picks and not the labels left
    // over from agent 20.
    EXPECT_EQ(f.Descricoes.Regiao, QStringLiteral("Norte"));
    EXPECT_EQ(f.Descricoes.Cliente, QStringLiteral("Norte Filial Um"));
    EXPECT_TRUE(f.VisualizaRegioes);
}

// Pins the order of the steps: the head office is cleared before the dialog is answered, the
// client not until an agent is picked. A cancel therefore loses the first and keeps the second.
TEST(JanelaFiltrosPesquisa, CancellingTheAgentLookupStillClearsTheHeadOffice) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    t.DigitaESai(j->NumEdit7, QStringLiteral("22000022000188"));
    ASSERT_EQ(j->Label14->text(), QStringLiteral("Matriz Sul SA"));
    j->NumEdit3->setText(QStringLiteral("22000022000269"));
    // No value means that the user closes the dialog without picking a row.
    t.Responde(std::nullopt);
    QTest::mouseClick(j->b_representante, Qt::LeftButton);
    // Exactly one dialog opened, so the cleared head office is the work of this lookup and not of
    // a further one.
    EXPECT_EQ(t.pesquisas.size(), 1u);
    EXPECT_TRUE(j->NumEdit7->text().isEmpty());
    EXPECT_EQ(j->Label14->text(), QStringLiteral("< Todos >"));
    EXPECT_EQ(j->NumEdit3->text(), QStringLiteral("22000022000269")) << "kept on cancel";
    // The focus goes to the agent box after a cancel too, not just after a pick.
    EXPECT_EQ(t.Foco(), j->NumEdit2);
}

TEST(JanelaFiltrosPesquisa, TheRestrictedUserNeverSeesAnotherRegionsHeadOfficeOrClient) {
    JanelaFiltros t(QStringLiteral("REGIONAL"));
    TF_RTituloReceberAberto* j = t.janela;
    t.Responde(std::nullopt);
    t.Tecla(j->NumEdit7, Qt::Key_Tab); // nothing typed: no check
    j->NumEdit7->setFocus();
    t.Tecla(j->NumEdit7, Qt::Key_F3);
    EXPECT_EQ(t.pesquisas.back().Coluna(0), QStringList{"11000013000199"});
    // A typed head office narrows the client lookup that follows in the same way as one picked
    // from the dialog.
    t.DigitaESai(j->NumEdit7, QStringLiteral("11000013000199"));
    t.Tecla(j->NumEdit3, Qt::Key_F3);
    // The restricted user's client list has the number in column 3, while the list of the user who
    // sees every region has it in column 1. A change to either query's columns has to be followed
    // here.
    EXPECT_EQ(t.pesquisas.back().Coluna(3), QStringList{"11000013000270"})
        << "the head office's branch in the south stays hidden";
    // Without a head office the client list widens from one row to two, the head office itself and
    // its branch. The southern branch 11000013000350 is still missing, so the region limit does
    // not depend on that box.
    j->NumEdit7->clear();
    t.Tecla(j->NumEdit3, Qt::Key_F3);
    EXPECT_EQ(t.pesquisas.back().Coluna(3), QStringList({"11000013000199", "11000013000270"}));
    t.Tecla(j->NumEdit1, Qt::Key_F3);
    EXPECT_EQ(t.pesquisas.back().Coluna(1), QStringList{"1"});
    EXPECT_TRUE(t.Avisos().isEmpty()) << t.Avisos().join('|').toStdString();
}

TEST(JanelaFiltrosPesquisa, AllRegionsClientLookupListsClientsWithoutAgentUnlessAnAgentIsSet) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    t.Responde(QStringLiteral("33000033000177"));
    // An emptied agent box is the starting point, so the lookup has to treat a blank as no agent.
    // The box shows 0 once it has been left.
    j->NumEdit2->clear();
    t.Digita(j->NumEdit3, QString());
    t.Tecla(j->NumEdit3, Qt::Key_F3);
    EXPECT_EQ(t.pesquisas.back().linhas.size(), 7u);
    EXPECT_EQ(j->NumEdit2->text(), QStringLiteral("0")) << "an empty agent box shows 0";
    // The picked name holds an apostrophe and must reach the label whole, which would fail if it
    // were pasted unescaped into a statement.
    EXPECT_EQ(j->lbCliente->text(), QStringLiteral("O'Brien Matriz Ltda"));
    t.DigitaESai(j->NumEdit2, QStringLiteral("20"));
    t.Responde(std::nullopt);
    t.Tecla(j->NumEdit3, Qt::Key_F3);
    // Once agent 20 is set, the seven rows shrink to the two clients linked to that agent.
    EXPECT_EQ(t.pesquisas.back().Coluna(1), QStringList({"22000022000188", "22000022000269"}));
}

TEST(JanelaFiltrosPesquisa, SpeciesAlreadyInEitherMemoAreNotOffered) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    // One memo ends in a line break and the other does not. Appending has to cope with both: "1\n"
    // becomes "1\n3" without a blank line, and "texto" gains a break before the 2.
    j->mmEspecies->setPlainText(QStringLiteral("1\n"));
    j->mmEspeciesDesc->setPlainText(QStringLiteral("texto"));
    t.Responde(QStringLiteral("3"));
    QTest::mouseClick(j->mmEspecies, Qt::LeftButton);
    t.Tecla(j->mmEspecies, Qt::Key_F3);
    // Species 1 is withheld because the first memo already lists it, although the lookup was
    // opened from that same memo.
    EXPECT_EQ(t.pesquisas.back().Coluna(0), QStringList({"2", "3"}));
    EXPECT_EQ(j->mmEspecies->toPlainText(), QStringLiteral("1\n3"));
    // The staged rows come from both memos together: 1 from the first and 0 for "texto" in the
    // second. The picked 3 is absent, since staging happens before the dialog opens.
    EXPECT_EQ(t.base.Coluna(QStringLiteral(
                  "select NUMERO from QUIRA.CLAUSULA_IN where CHAVE = 3 order by NUMERO")),
              QStringList({"0", "1"}))
        << "a line that is no number stages 0";
    t.Responde(QStringLiteral("2"));
    QTest::mouseClick(j->btnEspeciesDesc, Qt::LeftButton);
    // The other memo's lookup stages again, now with 1 and 3 from the first memo, so 2 is the one
    // species left.
    EXPECT_EQ(t.pesquisas.back().Coluna(0), QStringList{"2"});
    EXPECT_EQ(j->mmEspeciesDesc->toPlainText(), QStringLiteral("texto\n2"));
    EXPECT_EQ(t.Foco(), j->mmEspeciesDesc);
}

TEST(JanelaFiltrosPesquisa, APickedCompanyIsAppendedAndStagedSoItIsNotOfferedAgain) {
    JanelaFiltros t(QStringLiteral("REGIONAL"));
    TF_RTituloReceberAberto* j = t.janela;
    t.Responde(QStringLiteral("2"));
    QTest::mouseClick(j->b_filial, Qt::LeftButton);
    // Nothing is staged yet, so both of the user's companies are offered. After 2 is picked, the
    // next lookup offers 1 alone.
    EXPECT_EQ(t.pesquisas.back().Coluna(0), QStringList({"1", "2"}));
    EXPECT_EQ(j->MemoEmpresa->toPlainText(), QStringLiteral("2"));
    t.Responde(std::nullopt);
    t.Tecla(j->MemoEmpresa, Qt::Key_F3);
    EXPECT_EQ(t.pesquisas.back().Coluna(0), QStringList{"1"});
    // The bordereau lookup follows the staged companies.
    QTest::mouseClick(j->Btn_Bordero, Qt::LeftButton);
    EXPECT_EQ(t.pesquisas.back().Coluna(0), QStringList{"300"});
}

TEST(JanelaFiltrosPesquisa, ABordereauPickShowsItsNumber) {
    JanelaFiltros t;
    t.Responde(QStringLiteral("200"));
    QTest::mouseClick(t.janela->Btn_Bordero, Qt::LeftButton);
    // The second row is compared in full, which fixes the order of the columns and the decimal
    // point in 2.25.
    EXPECT_EQ(t.pesquisas.back().linhas.at(1), QStringList({"200", "4", "2.25", "Factoring"}));
    EXPECT_EQ(t.janela->NumEdtBordero->text(), QStringLiteral("200"));
    // The label repeats the number, as the bordereau boxes show no separate description.
    EXPECT_EQ(t.janela->lblBordero->text(), QStringLiteral("200"));
}

TEST(JanelaFiltrosPesquisa, F3InEveryBoxOpensItsLookup) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    // The kind box is disabled for open titles, so another choice is needed before its lookup can
    // be reached like the rest.
    Marca(j->rgSituacao, 2);
    const struct {
        QWidget* caixa;
        // A fragment looked for in the lookup's SQL. The search is case-sensitive, so the spelling
        // has to match the statement's, capitals included.
        const char* tabela;
    } casos[] = {
        {j->NumEdit1, "Regiao_Venda"},
        {j->NumEdit2, "Representante"},
        {j->NumEdit7, "QUIRA_VEN.ENTIDADE"},
        {j->NumEdit3, "QUIRA_FIN.CLIENTE"},
        {j->NumEdit8, "tipo_cliente"},
        {j->mmEspecies, "ESPECIE_TITULO"},
        {j->mmEspeciesDesc, "ESPECIE_TITULO"},
        {j->NumEdit5, "ESPECIE_COBRANCA"},
        {j->edIndice, "Indice"},
        {j->NumEdit6, "Banco"},
        {j->NumEdit9, "TIPO_BAIXA"},
        {j->nCodigoObjetoCusto, "objeto_custo"},
        {j->NumEdtBordero, "bordero"},
        {j->MemoEmpresa, "quira_fis.empresa"},
    };
    for (const auto& c : casos) {
        const std::size_t antes = t.pesquisas.size();
        c.caixa->setFocus();
        t.Tecla(c.caixa, Qt::Key_F3);
        // Stops the test here, because if no dialog had opened, back() would return the previous
        // box's lookup, or read an empty list on the first pass.
        ASSERT_EQ(t.pesquisas.size(), antes + 1) << c.caixa->objectName().toStdString();
        EXPECT_TRUE(t.pesquisas.back().sql.contains(QLatin1String(c.tabela)))
            << c.caixa->objectName().toStdString();
    }
    // F3 obeys the button's state even while the box itself stays enabled, so disabling the button
    // alone must block the key.
    j->b_objCusto->setEnabled(false);
    j->nCodigoObjetoCusto->setFocus();
    t.Tecla(j->nCodigoObjetoCusto, Qt::Key_F3);
    EXPECT_EQ(t.pesquisas.size(), std::size(casos)) << "no lookup while its button is disabled";
    EXPECT_TRUE(t.Avisos().isEmpty());
    EXPECT_TRUE(t.Falhas().isEmpty());
}

// --------------------------------------------------------------- keys and radio groups

TEST(JanelaFiltrosTeclas, EnterMovesOnExceptInTheMemos) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    t.Digita(j->NumEdit5, QStringLiteral("1"));
    // Enter leaves the box as Tab does, so the check runs on the way out and fills in "Carteira".
    t.Tecla(j->NumEdit5, Qt::Key_Return);
    EXPECT_EQ(t.Foco(), j->edIndice);
    EXPECT_EQ(j->labelEspecie->text(), QStringLiteral("Carteira"));
    QTest::mouseClick(j->mmEspecies, Qt::LeftButton);
    QTest::keyClicks(j->mmEspecies, QStringLiteral("1"));
    // In a memo the same key has to insert a line break, since the codes are listed one per line.
    t.Tecla(j->mmEspecies, Qt::Key_Return);
    QTest::keyClicks(j->mmEspecies, QStringLiteral("2"));
    EXPECT_EQ(t.Foco(), j->mmEspecies);
    EXPECT_EQ(j->mmEspecies->toPlainText(), QStringLiteral("1\n2"));
}

TEST(JanelaFiltrosTeclas, SettlementKindFollowsTheTitlesChosen) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    // Open titles are chosen at opening, and a click on the kind button must then end without a
    // dialog.
    QTest::mouseClick(j->b_tipobaixa, Qt::LeftButton);
    EXPECT_TRUE(t.pesquisas.empty()) << "the button does nothing for open titles";

    Marca(j->rgSituacao, 1);
    EXPECT_TRUE(j->NumEdit9->isEnabled());
    EXPECT_TRUE(j->LabelCodTipoBaixa->isEnabled());
    // The row is picked by its description, and its code 2 is what appears in the box.
    t.Responde(QStringLiteral("Cancelamento"));
    QTest::mouseClick(j->b_tipobaixa, Qt::LeftButton);
    EXPECT_EQ(j->NumEdit9->Value(), 2);
    EXPECT_EQ(j->LabelTipoBaixa->text(), QStringLiteral("Cancelamento"));

    // Going back to open titles resets the kind before the box is disabled. Otherwise a 2 that the
    // user can no longer edit would stay in the filters.
    Marca(j->rgSituacao, 0);
    EXPECT_EQ(j->NumEdit9->Value(), 0);
    EXPECT_EQ(j->LabelTipoBaixa->text(), QStringLiteral("< Todos >"));
    EXPECT_FALSE(j->NumEdit9->isEnabled());
    EXPECT_FALSE(j->LabelCodTipoBaixa->isEnabled());
}

TEST(JanelaFiltrosTeclas, PeriodClicksSetTodayOrClearWhenTheBaseDateIsDisabled) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    // An old date makes the change visible: if the click did nothing, 2020 would still be there.
    j->AdrockDateTimeEdit3->SetDate(QDate(2020, 1, 2));
    Marca(j->rgPeriodo, 2);
    EXPECT_EQ(j->AdrockDateTimeEdit3->Date(), QDate::currentDate());
    // With the date box disabled the same kind of click clears the date instead of setting today.
    j->AdrockDateTimeEdit3->setEnabled(false);
    Marca(j->rgPeriodo, 1);
    EXPECT_TRUE(j->AdrockDateTimeEdit3->IsNull());
}

// ------------------------------------------------------------------------- plain data

TEST(JanelaFiltrosDados, FiltersWrittenAndReadBackAreTheSame) {
    JanelaFiltros t;
    TFiltrosRelatorio f = testsupport::FiltrosEscolhidos();
    // The window takes this flag from its user, not from the filters written to it. It has to be
    // true to match the user who sees every region, or the comparison would fail on it.
    f.VisualizaRegioes = true;
    f.Descricoes = {"Norte",           "Agente Norte", "Matriz Norte SA",
                    "Norte Filial Um", "Atacadista",   "Boleto Bancário",
                    "Dólar",           "Itaú",         "Depósito",
                    "Obra Norte",      "100",          "( 02) Beta Comercial"};
    // Descriptions are written along with the codes, because no check runs here that could look
    // them up.
    t.janela->AplicaFiltros(f);
    // Compares the whole structure at once, so a field written to the window but not read back
    // shows up as a difference.
    EXPECT_EQ(t.janela->Filtros(), f);
    EXPECT_TRUE(t.janela->NumEdit9->isEnabled()) << "settled titles enable the kind box";
}

TEST(JanelaFiltrosDados, TheRestrictedUsersFiltersSayRestricted) {
    JanelaFiltros t(QStringLiteral("REGIONAL"));
    EXPECT_FALSE(t.janela->Filtros().VisualizaRegioes);
}

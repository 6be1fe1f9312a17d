// The report window's saved-filters and workbook actions, with real key presses and clicks on
// the filter window over the fixture registry: a save and open round trip restores every
// control and description, each bad file leaves the window as it was with its message, a
// restricted user cannot bring another region's code in through a file.
#include "platform/toolkit/TMessageService.h"
#include "platform/toolkit/TsiLang.h"
#include "reports/receivables/TAcoesFiltros.h"
#include "reports/receivables/command/FiltrosArquivo.h"
#include "tests/reports/receivables/JanelaFiltros.h"
#include "tests/support/Espera.h"
#include "tests/support/FiltrosEscolhidos.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::JanelaFiltros;

namespace {

// Replaces the file dialog with a function that answers escolha_ at once and notes in pedidos_
// whether it was asked to save or to open. The tests can so run the real actions without a dialog
// waiting for a user.
class AcoesFiltros : public testing::Test {
protected:
    void SetUp() override {
        // EscolheArquivo() gives access to one function shared by all windows; the original is
        // kept here and put back in TearDown, since the replacement captures this fixture.
        original_ = TAcoesFiltros::EscolheArquivo();
        TAcoesFiltros::EscolheArquivo() = [this](QWidget*, bool salvar, const QString&,
                                                 const QString&) {
            pedidos_ << (salvar ? QStringLiteral("salvar") : QStringLiteral("abrir"));
            return escolha_;
        };
    }
    void TearDown() override { TAcoesFiltros::EscolheArquivo() = original_; }

    // Each call writes a new file, f1.json, f2.json and so on, so no case can read an earlier
    // one's content. The file is closed when f goes out of scope, before the caller opens it.
    QString escreve(const QByteArray& conteudo) {
        const QString arquivo = dir_.file(QStringLiteral("f%1.json").arg(++arquivos_));
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return arquivo;
    }

    testsupport::TempDir dir_;
    QString escolha_;
    QStringList pedidos_;
    int arquivos_ = 0;
    TAcoesFiltros::TEscolheArquivo original_;
};

TEST_F(AcoesFiltros, SalvarEAbrirRestauramCadaControle) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    auto* acoes = new TAcoesFiltros(j);

    const TFiltrosRelatorio f = testsupport::FiltrosEscolhidos();
    j->AplicaFiltros(f);
    // The state is kept as JSON text, taken from the window and not from f, so that it can be
    // compared after the round trip in the same form.
    const QString salvo = QJsonDocument(filtrosArquivo::ParaJson(j->Filtros())).toJson();

    // Ctrl+S saves; the controls then go back to their defaults; Ctrl+O brings them back.
    escolha_ = dir_.file(QStringLiteral("usuais"));
    // Shortcuts reach only the active window, so it is activated before each key press.
    t.Ativa();
    QTest::keyClick(j, Qt::Key_S, Qt::ControlModifier);
    QUIRA_TRY_ASSERT(QFile::exists(escolha_ + QStringLiteral(".json")));
    // Back to defaults, so that whatever is found later can only have come from the file.
    j->AplicaFiltros(TFiltrosRelatorio{});
    // Saving added the extension to the name; opening is given the full name, as a dialog would
    // return an existing file.
    escolha_ += QStringLiteral(".json");
    t.Ativa();
    QTest::keyClick(j, Qt::Key_O, Qt::ControlModifier);
    QUIRA_TRY_EXPECT_EQ(
        QString::fromUtf8(QJsonDocument(filtrosArquivo::ParaJson(j->Filtros())).toJson()), salvo);
    // Every filter as saved, with the descriptions the code checks give.
    TFiltrosRelatorio esperado = f;
    // These two fields are not taken from f: the flag is expected to be on, and the descriptions
    // are copied from the window. The label checks below cover the descriptions.
    esperado.VisualizaRegioes = true;
    esperado.Descricoes = j->Filtros().Descricoes;
    EXPECT_EQ(j->Filtros(), esperado);
    // One save and one open, in that order: neither key press asked twice.
    EXPECT_EQ(pedidos_, (QStringList{"salvar", "abrir"}));
    EXPECT_TRUE(t.Avisos().isEmpty()) << t.Avisos().join('\n').toStdString();
    // The descriptions come from the code checks, as if each code had been typed.
    EXPECT_EQ(j->Label11->text(), QStringLiteral("Norte"));
    EXPECT_EQ(j->Label8->text(), QStringLiteral("Agente Norte"));
    EXPECT_EQ(j->Label14->text(), QStringLiteral("Matriz Norte SA"));
    EXPECT_EQ(j->lbCliente->text(), QStringLiteral("Norte Filial Um"));
    EXPECT_EQ(j->Label20->text(), QStringLiteral("Atacadista"));
    EXPECT_EQ(j->labelEspecie->text(), QStringLiteral("Boleto Bancário"));
    EXPECT_EQ(j->labelindice->text(), QStringLiteral("Dólar"));
    EXPECT_EQ(j->labelbanco->text(), QStringLiteral("Itaú"));
    EXPECT_EQ(j->LabelTipoBaixa->text(), QStringLiteral("Depósito"));
    EXPECT_EQ(j->lblCodigoObjetoCusto->text(), QStringLiteral("Obra Norte"));
    EXPECT_EQ(j->lblBordero->text(), QStringLiteral("100"));
    EXPECT_TRUE(j->DBLookupComboBox2->Text().contains(QStringLiteral("Beta Comercial")));
    EXPECT_TRUE(j->NumEdit9->isEnabled()) << "settled titles enable the settlement kind";
    EXPECT_TRUE(acoes->MenuFiltros->actions().contains(acoes->AbrirFiltros));
}

// The dialog's extension is added when the file's own name has none, whatever its folder's.
TEST_F(AcoesFiltros, NomeSemExtensaoGanhaADoDialogoMesmoNumaPastaComPonto) {
    JanelaFiltros t;
    auto* acoes = new TAcoesFiltros(t.janela);
    const QString pasta = dir_.file(QStringLiteral("a.b"));
    ASSERT_TRUE(QDir().mkdir(pasta));
    // The first case is the trap: the dot in "a.b" belongs to the folder, so "usuais" still needs
    // its extension. An extension that is already there stays, even the unusual ".filtros".
    const struct {
        const char* escolhido;
        const char* naPasta; // the files then in a.b/ and beside it
        const char* aoLado;
    } casos[] = {{"a.b/usuais", "usuais.json", ""},
                 {"usuais", "", "usuais.json"},
                 {"a.b/usuais.json", "usuais.json", ""},
                 {"a.b/usuais.filtros", "usuais.filtros", ""}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.escolhido);
        escolha_ = dir_.file(QString::fromLatin1(caso.escolhido));
        acoes->SalvarFiltros->trigger();
        QApplication::processEvents();
        EXPECT_EQ(testsupport::filesIn(pasta), caso.naPasta);
        EXPECT_EQ(testsupport::filesIn(dir_.path()), caso.aoLado);
        // Both places are emptied after each case, since the second and third cases would
        // otherwise find the first one's usuais.json.
        for (const QString& f : QDir(pasta).entryList(QDir::Files)) {
            QFile::remove(QDir(pasta).filePath(f));
        }
        for (const QString& f : QDir(dir_.path()).entryList(QDir::Files)) {
            QFile::remove(dir_.file(f));
        }
    }
    EXPECT_TRUE(t.Avisos().isEmpty()) << t.Avisos().join('\n').toStdString();
}

TEST_F(AcoesFiltros, ArquivoRuimOuCodigoInvalidoNaoMudaNada) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    auto* acoes = new TAcoesFiltros(j);
    // Gives the window a value that is not a default. Most files below carry "banco": 1, so a file
    // applied in part before its error was found would show as a difference from antes.
    t.DigitaESai(j->NumEdit6, QStringLiteral("341"));
    const TFiltrosRelatorio antes = j->Filtros();
    struct Caso {
        const char* conteudo;
        const char* mensagem;
    };
    // The first five fail while the file is read: broken JSON, an unknown key, a wrong type, an
    // unknown word and a version that is not supported. The others read well but hold a code that
    // the registry checks refuse, with the same messages the window uses.
    const Caso casos[] = {
        {R"({"versao": 1, "banco": 1)", "malformado"},
        {R"({"versao": 1, "bancos": 1})", "chave desconhecida \"bancos\""},
        {R"({"versao": 1, "banco": "1"})", "\"banco\" deve ser um código"},
        {R"({"versao": 1, "situacao": "abertos"})", "\"situacao\""},
        {R"({"versao": 3, "banco": 1})", "versão 3"},
        {R"({"versao": 1, "banco": 1, "agente": 99})", "Agente inexistente !"},
        {R"({"versao": 1, "banco": 1, "indice": 9})", "Índice inválido !"},
        {R"({"versao": 1, "banco": 1, "matriz": "11000013000270"})",
         "Este CNPJ não pertence a uma matriz!"},
        {R"({"versao": 1, "banco": 1, "bordero": 999})", "Bôrdero não encontrado"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.conteudo);
        // Leaves no earlier message behind, so exactly one must come from this file.
        toolkit::TMessageService::instance().clearRecords();
        escolha_ = escreve(caso.conteudo);
        acoes->AbrirFiltros->trigger();
        QApplication::processEvents();
        ASSERT_EQ(t.Avisos().size(), 1);
        EXPECT_TRUE(t.Avisos().front().contains(QString::fromUtf8(caso.mensagem)))
            << t.Avisos().front().toStdString();
        // Nothing is applied unless the whole file is accepted.
        EXPECT_EQ(j->Filtros(), antes);
    }
    // Refused files are told to the user as messages and do not end up as unhandled exceptions.
    EXPECT_TRUE(t.Falhas().isEmpty());
}

// The same checks that apply to typed codes must apply to codes from a file, otherwise a saved
// file would be a way around the user's region. A client, a region, an agent and a local company
// are tried in turn.
TEST_F(AcoesFiltros, UsuarioRestritoNaoTrazOutraRegiaoPorArquivo) {
    JanelaFiltros t(QStringLiteral("REGIONAL"));
    TF_RTituloReceberAberto* j = t.janela;
    auto* acoes = new TAcoesFiltros(j);
    const TFiltrosRelatorio antes = j->Filtros();
    const struct {
        const char* conteudo;
        const char* mensagem;
    } casos[] = {
        {R"({"versao": 1, "cliente": "22000022000269"})",
         "Cliente não cadastrado para este agente!"},
        {R"({"versao": 1, "regiao": 2})", "Região de venda não cadastrada para o usuário!"},
        {R"({"versao": 1, "agente": 20})", "Agente inexistente para esta Região de Venda!"},
        {R"({"versao": 1, "empresa-local": 3})", "Empresa Local 3"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.conteudo);
        toolkit::TMessageService::instance().clearRecords();
        // Called directly, without the dialog: the result tells the caller that nothing was
        // applied.
        EXPECT_FALSE(acoes->AbreArquivo(escreve(caso.conteudo)));
        ASSERT_EQ(t.Avisos().size(), 1);
        EXPECT_TRUE(t.Avisos().front().contains(QString::fromUtf8(caso.mensagem)))
            << t.Avisos().front().toStdString();
        EXPECT_EQ(j->Filtros(), antes);
    }
    // His own region's client comes in with its name.
    EXPECT_TRUE(acoes->AbreArquivo(escreve(R"({"versao": 1, "cliente": "11000013000270"})")));
    // The accepted client shows that the refusals above depend on the code and not on the user
    // being refused every file.
    EXPECT_EQ(j->NumEdit3->text(), QStringLiteral("11000013000270"));
    EXPECT_EQ(j->lbCliente->text(), QStringLiteral("Norte Filial Um"));
}

TEST_F(AcoesFiltros, PlanilhaAoLadoDeVisualizaEImprime) {
    JanelaFiltros t;
    TF_RTituloReceberAberto* j = t.janela;
    auto* acoes = new TAcoesFiltros(j);
    // Lets the layout place the new buttons before their positions are compared.
    QApplication::processEvents();
    ASSERT_TRUE(acoes->B_Planilha->isVisible());
    EXPECT_TRUE(acoes->B_Filtros->isVisible());
    // Same top edge and further to the right: the button stands in the row of the print button,
    // after it.
    EXPECT_EQ(acoes->B_Planilha->geometry().top(), j->B_Imprime->geometry().top());
    EXPECT_GT(acoes->B_Planilha->geometry().left(), j->B_Imprime->geometry().left());
    EXPECT_GE(acoes->B_Planilha->geometry().left(), j->B_Imprime->geometry().right());

    // The new buttons follow the window's language.
    j->siLang_F_Print_Form5->setActiveLanguage(3);
    EXPECT_EQ(acoes->B_Planilha->text(), QStringLiteral("&Spreadsheet"));
    EXPECT_EQ(acoes->SalvarFiltros->text(), QStringLiteral("Save filters…"));
    j->siLang_F_Print_Form5->setActiveLanguage(1);
    EXPECT_EQ(acoes->B_Planilha->text(), QStringLiteral("&Planilha"));
    EXPECT_EQ(acoes->AbrirFiltros->text(), QStringLiteral("Abrir filtros…"));

    // The fixture registry holds no titles: the run's message, and no file.
    t.DigitaESai(j->AdrockDateTimeEdit1, QStringLiteral("01012026"));
    t.DigitaESai(j->AdrockDateTimeEdit2, QStringLiteral("31012026"));
    escolha_ = dir_.file(QStringLiteral("relatorio"));
    toolkit::TMessageService::instance().clearRecords();
    QTest::mouseClick(acoes->B_Planilha, Qt::LeftButton);
    // The run may end after the click has returned, so the check waits for the message.
    QUIRA_TRY_EXPECT_EQ(t.Avisos().size(), 1u);
    EXPECT_EQ(t.Avisos().front(), QStringLiteral("ATENÇÃO: Não há dados a serem impressos."));
    // The chosen name has no extension, so a workbook would have been written with .xlsx added.
    EXPECT_FALSE(QFile::exists(escolha_ + QStringLiteral(".xlsx")));
}

} // namespace

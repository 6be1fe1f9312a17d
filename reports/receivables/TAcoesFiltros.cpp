/*
 * Puts a workbook button and a filters menu on the receivables window's tool bar and carries out
 * what they ask. A click handler gets a path from the replaceable chooser, completes its extension
 * when saving, and passes a non-empty path to the action that does the work. The actions read the
 * window's present filters through Filtros(), turn the exceptions they expect into a warning, and
 * answer true or false. Checks come before effects: filters reach the controls only after reading
 * and validation, and a workbook is begun only after the codes and the target path have been
 * checked.
 */
#include "reports/receivables/TAcoesFiltros.h"

#include "platform/files/ReplacementFile.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TCursorGuard.h"
#include "platform/toolkit/TMessageService.h"
#include "platform/toolkit/TsiLang.h"
#include "platform/toolkit/controls/TSpeedButton.h"
#include "platform/xlsx/XlsxError.h"
#include "reports/receivables/TF_RTituloReceberAberto.h"
#include "reports/receivables/command/EArquivoFiltros.h"
#include "reports/receivables/command/FiltrosArquivo.h"
#include "reports/receivables/command/TPlanilhaRelatorio.h"
#include "reports/receivables/command/ValidacaoFiltros.h"
#include "reports/receivables/queries/EValidacaoRelatorio.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "ui/framework/ToolbarStrip.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace {

void aviso(const QString& texto) {
    toolkit::MessageDlg(texto, toolkit::TMsgDlgType::mtWarning, {toolkit::TMsgDlgBtn::mbOK});
}

// The pattern in parentheses is what the dialog matches. Its extension has to agree with the one
// the click handlers give to comExtensao.
const QString filtroJson = QStringLiteral("Filtros do relatório (*.json)");
const QString filtroPlanilha = QStringLiteral("Planilha (*.xlsx)");

// The file name with the extension the dialog's filter names, when the user typed none: only
// the file's own name counts, so a dot in a folder's name is no extension.
QString comExtensao(const QString& arquivo, const QString& extensao) {
    // suffix() is what follows the last dot of the name: "abertos" becomes "abertos.json", while
    // "abertos.txt" and "abertos.01" stay as typed. The empty text of a cancelled dialog must stay
    // empty, or it would turn into ".json" and pass the callers' isEmpty test.
    return arquivo.isEmpty() || !QFileInfo(arquivo).suffix().isEmpty() ? arquivo
                                                                       : arquivo + extensao;
}

} // namespace

TAcoesFiltros::TEscolheArquivo& TAcoesFiltros::EscolheArquivo() {
    // One static chooser serves every window of the process; callers get a reference to it, so a
    // replacement stays in force until another is assigned.
    static TEscolheArquivo escolhe = [](QWidget* janela, bool salvar, const QString& titulo,
                                        const QString& filtro) {
        return salvar ? QFileDialog::getSaveFileName(janela, titulo, QString(), filtro)
                      : QFileDialog::getOpenFileName(janela, titulo, QString(), filtro);
    };
    return escolhe;
}

TAcoesFiltros::TAcoesFiltros(TF_RTituloReceberAberto* janela) : QObject(janela), janela_(janela) {
    setObjectName(QStringLiteral("AcoesFiltros"));
    // Between "Imprime" (65) and the hidden "Exportar" (130); the strip orders by position.
    B_Planilha = AddToolbarButton(
        janela->ToolBar1, QStringLiteral("B_Planilha"), QStringLiteral("&Planilha"),
        QStringLiteral("Gravar o relatório em uma planilha"), 100, QStringLiteral("tabela"));
    B_Planilha->OnClick = [this](QObject* sender) { B_PlanilhaClick(sender); };
    B_Filtros = AddToolbarButton(
        janela->ToolBar1, QStringLiteral("B_Filtros"), QStringLiteral("&Filtros"),
        QStringLiteral("Abrir ou salvar os filtros"), 150, QStringLiteral("detalhe"));

    // QToolButton::setMenu does not take ownership, so the button is made the menu's parent here
    // and deletes it.
    MenuFiltros = new QMenu(B_Filtros);
    MenuFiltros->setObjectName(QStringLiteral("MenuFiltros"));
    AbrirFiltros = MenuFiltros->addAction(QStringLiteral("Abrir filtros…"));
    AbrirFiltros->setObjectName(QStringLiteral("AbrirFiltros"));
    AbrirFiltros->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    SalvarFiltros = MenuFiltros->addAction(QStringLiteral("Salvar filtros…"));
    SalvarFiltros->setObjectName(QStringLiteral("SalvarFiltros"));
    SalvarFiltros->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    for (QAction* a : {AbrirFiltros, SalvarFiltros}) {
        // The actions are also added to the window itself, so that Ctrl+O and Ctrl+S work while
        // the menu is closed; a menu choice and a shortcut both arrive through triggered.
        a->setShortcutContext(Qt::WindowShortcut);
        janela->addAction(a);
    }
    // The tool bar follows the host's language, as the window's own buttons do.
    toolkit::TsiLang& tabela = *janela->siLang_F_Print_Form5;
    // The texts of each entry stand in the order Portuguese, Spanish, English; a new entry must
    // keep it.
    tabela.AddProperty(B_Planilha, "text", {"&Planilha", "&Planilla", "&Spreadsheet"});
    tabela.AddProperty(B_Planilha, "toolTip",
                       {"Gravar o relatório em uma planilha", "Grabar el informe en una planilla",
                        "Save the report as a spreadsheet"});
    tabela.AddProperty(B_Filtros, "text", {"&Filtros", "&Filtros", "&Filters"});
    tabela.AddProperty(
        B_Filtros, "toolTip",
        {"Abrir ou salvar os filtros", "Abrir o guardar los filtros", "Open or save the filters"});
    tabela.AddProperty(AbrirFiltros, "text", {"Abrir filtros…", "Abrir filtros…", "Open filters…"});
    tabela.AddProperty(SalvarFiltros, "text",
                       {"Salvar filtros…", "Guardar filtros…", "Save filters…"});
    tabela.setActiveLanguage(tabela.ActiveLanguage());
    B_Filtros->setMenu(MenuFiltros);
    // With InstantPopup a press opens the menu at once, so B_Filtros needs no click handler of its
    // own.
    B_Filtros->setPopupMode(QToolButton::InstantPopup);
    toolkit::ConnectHandler(AbrirFiltros, &QAction::triggered, this,
                            [this] { AbrirFiltrosClick(AbrirFiltros); });
    toolkit::ConnectHandler(SalvarFiltros, &QAction::triggered, this,
                            [this] { SalvarFiltrosClick(SalvarFiltros); });
}

bool TAcoesFiltros::AbreArquivo(const QString& arquivo) {
    TFiltrosRelatorio filtros;
    try {
        filtros = filtrosArquivo::Le(arquivo, janela_->Filtros());
        // The guard lives inside the try block, so it is already destroyed when a catch block
        // shows its warning.
        toolkit::TCursorGuard cursor;
        validacaoFiltros::ValidaCodigos(filtros);
    } catch (const EArquivoFiltros& e) {
        aviso(e.Mensagem());
        return false;
    } catch (const EValidacaoRelatorio& e) {
        aviso(e.Mensagem());
        return false;
    }
    // Reached only when neither the reading nor the validation threw, so a rejected file leaves
    // the controls as they were.
    janela_->AplicaFiltros(filtros);
    return true;
}

// Writes the filters as they stand in the controls, without checking the codes; AbreArquivo checks
// them when the file is read back.
bool TAcoesFiltros::SalvaArquivo(const QString& arquivo) {
    try {
        filtrosArquivo::Grava(arquivo, janela_->Filtros());
    } catch (const EArquivoFiltros& e) {
        aviso(e.Mensagem());
        return false;
    }
    return true;
}

bool TAcoesFiltros::GeraPlanilha(const QString& arquivo) {
    toolkit::TCursorGuard cursor;
    TFiltrosRelatorio filtros = janela_->Filtros();
    TExecucaoRelatorio execucao;
    try {
        // The order matters: wrong codes are reported first, then a path that cannot be written,
        // and only then does the report run. Grava comes last because it takes its content from
        // the prepared execucao.
        validacaoFiltros::ValidaCodigos(filtros);
        files::ReplacementFile::CheckWritable(arquivo); // before the run, not after it
        execucao.GuardaTextos(filtros.VisualizaRegioes);
        execucao.Prepara(filtros);
        TPlanilhaRelatorio::Grava(execucao, arquivo);
    } catch (const EValidacaoRelatorio& e) {
        aviso(e.Mensagem());
        return false;
    } catch (const files::FileError& e) {
        // what() gives bytes, which are read here as UTF-8; the report's own exceptions already
        // carry a QString.
        aviso(QString::fromUtf8(e.what()));
        return false;
    } catch (const xlsx::XlsxError& e) {
        aviso(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TAcoesFiltros::AbrirFiltrosClick(QObject*) {
    const QString arquivo =
        EscolheArquivo()(janela_, false, QStringLiteral("Abrir filtros"), filtroJson);
    if (!arquivo.isEmpty()) {
        // The result can be ignored, since AbreArquivo has shown its own message on failure.
        AbreArquivo(arquivo);
    }
}

void TAcoesFiltros::SalvarFiltrosClick(QObject*) {
    const QString arquivo =
        comExtensao(EscolheArquivo()(janela_, true, QStringLiteral("Salvar filtros"), filtroJson),
                    QStringLiteral(".json"));
    if (!arquivo.isEmpty()) {
        SalvaArquivo(arquivo);
    }
}

void TAcoesFiltros::B_PlanilhaClick(QObject*) {
    const QString arquivo = comExtensao(
        EscolheArquivo()(janela_, true, QStringLiteral("Gravar planilha"), filtroPlanilha),
        QStringLiteral(".xlsx"));
    if (!arquivo.isEmpty()) {
        GeraPlanilha(arquivo);
    }
}

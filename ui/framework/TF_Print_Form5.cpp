/*
 * Builds the shared report window and routes its preview and print clicks through one guard. The
 * constructor creates the tool bar and binds the click handlers; FormCreate later stores those
 * handlers and puts guarded wrappers on the buttons, so a click passes through executaGuardado
 * before it reaches the report code. BotaoClicado is shared by both actions, so a running preview
 * also blocks a print. Showing the window completes creation if that has not happened yet, then
 * runs FormShow. The export methods hold no logic of their own and forward to the exportacao
 * services.
 */
#include "ui/framework/TF_Print_Form5.h"

#include "data/TDataModule_Library.h"
#include "data/U_Funcoes_Library.h"
#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TMessageService.h"
#include "platform/toolkit/TsiLangDispatcher.h"
#include "platform/toolkit/controls/EnterNavigation.h"
#include "platform/toolkit/controls/ExitHandling.h"
#include "ui/framework/ExportacaoDados.h"
#include "ui/framework/ServicosExportacao.h"
#include "ui/framework/TF_Preview.h"
#include "ui/framework/ToolbarStrip.h"

#include <QPrintDialog>
#include <QShowEvent>
#include <memory>

// Null until the export-target dialog creates its hidden report window; that dialog clears it
// again when it is destroyed.
TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

// The preview window for one report: owned by the application object, released when it closes.
void previewWindow(report::Report& report) {
    // The local unique_ptr frees the window when Execute returns or throws, so this relies on
    // Execute not returning before the window has closed.
    auto window = std::make_unique<TF_Preview>();
    if (toolkit::TApplication* application = toolkit::TApplication::instance()) {
        application->Own(window.get());
    }
    F_Preview = window.get();
    window->Execute(report);
}

} // namespace

// Returns a reference to one function object shared by the whole program, so assigning to it
// changes what every later Preview call opens, in all report windows.
TF_Print_Form5::TPreviewWindow& TF_Print_Form5::PreviewWindow() {
    static TPreviewWindow window = previewWindow;
    return window;
}

TF_Print_Form5::TF_Print_Form5(QWidget* parent, toolkit::TsiLangDispatcher* dispatcher)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    // Sets minimum and maximum size together; a derived window that needs another size has to set
    // it again in its own constructor.
    setFixedSize(481, 199);

    PrintDialog1 = new QPrintDialog(this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    PrintDialog1->setOption(QAbstractPrintDialog::PrintPageRange, true);

    TToolbarStrip strip = BuildToolbarStrip(this, 3);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;
    ClientArea = strip.ClientArea;

    B_Sair = AddToolbarButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a janela"), 260, QStringLiteral("sair"));
    // The lambdas call virtual methods, so an override in a derived window is reached although the
    // binding is made here, before the derived part exists.
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };
    B_Imprime =
        AddToolbarButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                         QStringLiteral("Imprimir o relatório"), 65, QStringLiteral("imprime"));
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };
    B_Visualiza = AddToolbarButton(
        ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
        QStringLiteral("Exibir o relatório em vídeo"), 0, QStringLiteral("visualiza"));
    B_Visualiza->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    B_Envia = AddToolbarButton(ToolBar1, QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                               QStringLiteral("Enviar E-mail"), 195, QStringLiteral("envia"));
    // B_Envia and B_Exportar start hidden and get no click handler here; a derived window that
    // shows one has to bind its OnClick.
    B_Envia->hide();
    B_Exportar =
        AddToolbarButton(ToolBar1, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                         QStringLiteral("Exportar"), 130, QStringLiteral("exportar"));
    B_Exportar->hide();
    ToolButton1 = AddToolbarSpacer(ToolBar1, QStringLiteral("ToolButton1"), 325, 8);

    // Has to follow the creation of the buttons, because the table registers them through the
    // member pointers.
    buildTranslations(dispatcher);

    keyPreview_ =
        new controls::TKeyPreview(this, [this](QWidget*, QChar& key) { FormKeyPress(this, key); });
}

// Each list gives the texts in the same order: Portuguese, Spanish, English. A new entry has to
// keep that order.
void TF_Print_Form5::buildTranslations(toolkit::TsiLangDispatcher* dispatcher) {
    siLang_F_Print_Form5 = new toolkit::TsiLang(this);
    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    toolkit::TsiLang& table = *siLang_F_Print_Form5;
    table.AddProperty(this, "windowTitle", {"Relatorio", "Reporte", "Report"});
    table.AddProperty(B_Visualiza, "text", {"&Visualiza", "&Ver", "&View"});
    table.AddProperty(B_Imprime, "text", {"&Imprime", "&Imprime", "&Print"});
    table.AddProperty(B_Envia, "text", {"&Envia", "&Envia", "&Send"});
    table.AddProperty(B_Sair, "text", {"&Sair", "&Salir", "E&xit"});
    table.AddProperty(
        B_Visualiza, "toolTip",
        {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"});
    table.AddProperty(B_Imprime, "toolTip",
                      {"Imprimir o relatório", "Imprimir el informe", "Print the report"});
    table.AddProperty(B_Envia, "toolTip", {"Enviar E-mail", "Enviar correo", "Send E-mail"});
    table.AddProperty(B_Sair, "toolTip",
                      {"Fechar a janela", "Cierre la ventana", "Close the window"});
    // Captions and buttons of the standard message boxes, keyed by their Portuguese text.
    const QList<QStringList> messages = {
        {"Aviso", "Advertencia", "Warning"},
        {"Erro", "Error", "Error"},
        {"Informação", "Información", "Information"},
        {"Confirmação", "Confirmación", "Confirm"},
        {"&Sim", "&Sí", "&Yes"},
        {"&Não", "&No", "&No"},
        {"OK", "OK", "OK"},
        {"Cancelar", "Cancelar", "Cancel"},
        {"&Abortar", "&Abortar", "&Abort"},
        {"&Repetir", "&Reintentar", "&Retry"},
        {"&Ignorar", "&Ignorar", "&Ignore"},
        {"&Todos", "&Todos", "&All"},
        {"A&juda", "A&yuda", "&Help"},
    };
    for (const QStringList& texts : messages) {
        table.AddMessage(texts);
    }
    // A dispatcher passed by the caller wins; the data module is consulted only when none was
    // passed and the module exists.
    if (!dispatcher && DataModule_Library) {
        dispatcher = DataModule_Library->siLangDispatcher_Main;
    }
    table.setLangDispatcher(dispatcher);
}

void TF_Print_Form5::AfterConstruction() {
    if (!created_) {
        // Set before FormCreate runs: FormCreate processes pending messages, and a show arriving
        // in the middle must not start it a second time. For the same reason a FormCreate that
        // throws is not tried again.
        created_ = true;
        FormCreate(this);
    }
}

void TF_Print_Form5::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not run FormShow again. Centring happens on the first show only, so a
    // window the user moved stays where it was.
    if (!event->spontaneous()) {
        if (!placed_) {
            placed_ = true;
            CenterOnScreen(this);
        }
        toolkit::RunHandler(this, [this] {
            AfterConstruction();
            FormShow(this);
        });
    }
    QWidget::showEvent(event);
}

void TF_Print_Form5::FormCreate(QObject*) {
    toolkit::TApplication::ProcessMessages();
    // Copies the current handlers before replacing them. This may run only once: a second run
    // would store the guarded wrapper as the child handler, and a click would then enter the guard
    // twice and be aborted by its own flag. A handler bound to these buttons after this point
    // bypasses the guard.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject* sender) { ExecutaVisualizaFilho(sender); };
    B_Imprime->OnClick = [this](QObject* sender) { ExecutaImprimeFilho(sender); };
    BotaoClicado = false;
}

// Runs one stored handler with BotaoClicado set for its whole duration. The handler may process
// events, so a second click can arrive here while the first is still running.
void TF_Print_Form5::executaGuardado(const TNotifyEvent& handler, QObject* Sender) {
    if (BotaoClicado) {
        controls::LeaveActiveControl(this);
        // Leaves by exception, so nothing below is reached and the flag stays set for the action
        // that is still running.
        toolkit::Abort();
    }
    // A connection the server dropped since the last run is opened again before the code box
    // that keeps the focus checks its value.
    ReabreConexaoInterrompida();
    // Done before the flag is set: if the control's exit handling throws, the action does not
    // start and the buttons stay usable.
    controls::LeaveActiveControl(this);
    BotaoClicado = true;
    // Clears the flag on every way out, including an exception from the handler; otherwise both
    // buttons would refuse all later clicks.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{BotaoClicado};
    // The stored handler is empty when the button had none at FormCreate; the click then only
    // finishes the focused control's input.
    if (handler) {
        handler(Sender);
    }
}

void TF_Print_Form5::ExecutaVisualizaFilho(QObject* Sender) {
    executaGuardado(EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::ExecutaImprimeFilho(QObject* Sender) {
    executaGuardado(EventoImprimeFilho, Sender);
}

void TF_Print_Form5::FormKeyPress(QObject*, QChar& Key) {
    // Key is passed by reference, so the navigation can alter the character the caller goes on
    // with. MovesFocus makes Enter leave a grid too, unlike in TF_Single_Form5, which passes
    // Exempt.
    controls::EnterNavigation(this, focusWidget(), Key, controls::TGridSiteEnter::MovesFocus);
}

// Empty hook for derived windows; it runs at each show made by the program, after FormCreate.
void TF_Print_Form5::FormShow(QObject*) {}

// Empty on purpose for windows that override it; the constructor's binding calls it through the
// guard once FormCreate has run.
void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Print_Form5::ToolButton6Click(QObject*) {
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject*) {
    toolkit::TMessageService::instance().ShowModal(PrintDialog1);
}

// Goes through the replaceable function, so a substitute set in PreviewWindow() also serves this
// call.
void TF_Print_Form5::Preview(QObject*, report::Report& Report) {
    PreviewWindow()(Report);
}

// The parameter ppRelatorio hides the member of the same name; the member is not consulted. The
// path parameters below hide the member caminho in the same way.
void TF_Print_Form5::exportar_relatorio(db::TQuery* Q_Registro, report::Report* ppRelatorio,
                                        int NumeroTotalColunas) {
    exportacao::ExportarRelatorio(Q_Registro, ppRelatorio, NumeroTotalColunas);
}

// Exports every field of the query. It differs from exportar_excel_filtro_fields only in the field
// list it hands to ExportarPlanilha, which also receives this window.
void TF_Print_Form5::exportar_excel2(db::TQuery& Q_Registro, const QString& caminho) {
    exportacao::ExportarPlanilha(*this, Q_Registro, exportacao::TodosOsCampos(Q_Registro), caminho);
}

void TF_Print_Form5::exportar_excel_filtro_fields(db::TQuery& Q_Registro, const QString& pFields,
                                                  const QString& caminho) {
    exportacao::ExportarPlanilha(*this, Q_Registro,
                                 exportacao::CamposSelecionados(Q_Registro, pFields), caminho);
}

void TF_Print_Form5::exportar_excel(db::TQuery& Q_Registro, const QString& caminho,
                                    int NumeroTotalColunas) {
    exportacao::ExportarExcel(Q_Registro, caminho, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_csv_filtro_fields(db::TQuery& DataSet, const QString& caminho,
                                                const QString& pJsonArrayStr) {
    exportacao::ExportarCsv(DataSet, caminho, pJsonArrayStr);
}

void TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho) {
    exportacao::ExportarPdf(ppRelatorio, caminho);
}

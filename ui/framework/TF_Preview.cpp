/*
 * Shows a report in a modal window with paging, zoom, printing, text search and a panel of groups.
 * Execute attaches the viewer to the report; the page field taking the focus then starts the
 * production through NumEdit1Enter and Generate. Signals of the viewer drive the rest: a page
 * change updates the field, the marked group and the hit marks, and progress wakes the timers of
 * the search and the groups panel. The running search is busca_, the user's unanswered request
 * pedido_. Search and outline count pages from 0, the viewer from 1.
 */
#include "ui/framework/TF_Preview.h"

#include "platform/db/Formatting.h"
#include "platform/report/PageSearch.h"
#include "platform/report/PageView.h"
#include "platform/report/Report.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TMessageService.h"
#include "ui/framework/Glifos.h"
#include "ui/framework/PreferenciasVisualizacao.h"
#include "ui/framework/TNumEdit.h"
#include "ui/framework/TToolbarButton.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

TF_Preview* F_Preview = nullptr;

namespace {

const QColor kNavy(0, 0, 128);

// The longest the search reads pages before the window handles its events again.
constexpr std::chrono::milliseconds kFatiaBusca(10);
// How often the groups panel takes the new outline entries while pages are produced.
constexpr std::chrono::milliseconds kIntervaloGrupos(250);

// Sets three colour roles because the helper serves different widgets: buttons draw their text
// with ButtonText, labels with WindowText and edit fields with Text. It starts from the widget's
// own palette, so the other roles keep their colours.
void setBoldColour(QWidget* widget, int pointSize, const QColor& colour) {
    QFont font(QStringLiteral("MS Sans Serif"), pointSize);
    font.setBold(true);
    widget->setFont(font);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::ButtonText, colour);
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    widget->setPalette(colours);
}

QFrame* loweredPanel(QWidget* parent, const QString& name, int width) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedWidth(width);
    return panel;
}

QLabel* captionLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, kNavy);
    label->setPalette(colours);
    return label;
}

// The zoom items, in list order, and what each one sets on the viewer.
struct ZoomItem {
    const char* text;
    report::PageView::ZoomMode mode;
    int percent;
};

// AdrockComboBox1Change finds the row by its text, so no two texts may be equal. The percentage is
// read just for rows in Percentage mode, hence the 0 in the first two. "Tamanho Normal" and "100%"
// do the same thing, setZoomPercent(100). The first row must match the mode the constructor gives
// the viewer, because FormShow selects index 0.
const ZoomItem kZoomItems[] = {
    {"Largura da Página", report::PageView::ZoomMode::PageWidth, 0},
    {"Página Inteira", report::PageView::ZoomMode::WholePage, 0},
    {"Tamanho Normal", report::PageView::ZoomMode::Percentage, 100},
    {"10%", report::PageView::ZoomMode::Percentage, 10},
    {"25%", report::PageView::ZoomMode::Percentage, 25},
    {"50%", report::PageView::ZoomMode::Percentage, 50},
    {"75%", report::PageView::ZoomMode::Percentage, 75},
    {"100%", report::PageView::ZoomMode::Percentage, 100},
    {"150%", report::PageView::ZoomMode::Percentage, 150},
};

} // namespace

// The order of the steps matters: buildToolBar creates the edit controls and B_Grupos, which
// buildMenu, the connections, MostraGrupos and the tab order all use, and the viewer must exist
// before its signals are connected.
TF_Preview::TF_Preview(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(979, 692);
    setWindowState(Qt::WindowMaximized);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    buildToolBar();
    column->addWidget(ToolBar1);

    ppViewer1 = new report::PageView(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->viewport()->setBackgroundRole(QPalette::Dark);
    QPalette pageColours = ppViewer1->palette();
    pageColours.setColor(QPalette::Base, palette().color(QPalette::Base));
    ppViewer1->setPalette(pageColours);
    ppViewer1->setDeadSpace(30);
    ppViewer1->setZoomPercent(100);
    // Set after the percentage, so that fitting to the width is the mode the window opens with.
    // AdrockComboBox1Change relies on setZoomPercent alone to switch to a percentage, so the
    // reverse order would undo this line.
    ppViewer1->setZoomMode(report::PageView::ZoomMode::PageWidth);

    // The groups panel beside the page.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    // The tree is created as a child of Splitter1, which must therefore exist already. Added
    // first, it stands left of the page and has index 0; its stretch factor of 0 leaves the extra
    // width to the page.
    buildGroupsPanel();
    Splitter1->addWidget(TV_Grupos);
    Splitter1->addWidget(ppViewer1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    column->addWidget(Splitter1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto* statusRow = new QHBoxLayout(Panel1);
    statusRow->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    setBoldColour(L_Status, 8, Qt::black);
    statusRow->addWidget(L_Status, 1);
    column->addWidget(Panel1);

    buildMenu();

    NumEdit1->OnEnter = [this](QObject* sender) { NumEdit1Enter(sender); };
    NumEdit1->OnExit = [this](QObject* sender) { NumEdit1Exit(sender); };
    toolkit::ConnectHandler(ppViewer1, &report::PageView::pageChanged, this,
                            [this] { ppViewer1PageChange(ppViewer1); });
    toolkit::ConnectHandler(ppViewer1, &report::PageView::statusChanged, this,
                            [this] { ppViewer1StatusChange(ppViewer1); });
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so the
    // selection made in FormShow does not run the handler and does not move the focus.
    toolkit::ConnectHandler(AdrockComboBox1, &QComboBox::activated, this,
                            [this] { AdrockComboBox1Change(AdrockComboBox1); });
    toolkit::ConnectHandler(E_Localizar, &QLineEdit::textEdited, this,
                            [this] { E_LocalizarChange(E_Localizar); });

    // The search reads pages from the event loop; new pages, or the end of the production, give
    // it more to read.
    buscaTimer_ = new QTimer(this);
    // An interval of 0 fires whenever the event loop has nothing else waiting, so the search uses
    // idle time. ContinuaBusca must stop the timer when there is nothing to read, or it would keep
    // the processor busy.
    buscaTimer_->setInterval(0);
    toolkit::ConnectHandler(buscaTimer_, &QTimer::timeout, this, [this] { ContinuaBusca(); });
    // Wakes a search that had caught up with the production. Starting the timer is harmless when
    // no request is open: the scan goes on so that the total of hits becomes complete.
    auto maisPaginas = [this] {
        if (busca_ && !busca_->isComplete()) {
            buscaTimer_->start();
        }
    };
    connect(ppViewer1, &report::PageView::progress, this, maisPaginas);
    connect(ppViewer1, &report::PageView::statusChanged, this, maisPaginas);
    // Outline entries come with the pages: read a few times a second while pages are produced
    // (a tree changed at every page costs more than producing the page), and at the end.
    gruposTimer_ = new QTimer(this);
    gruposTimer_->setSingleShot(true);
    gruposTimer_->setInterval(kIntervaloGrupos);
    toolkit::ConnectHandler(gruposTimer_, &QTimer::timeout, this, [this] { AtualizaGrupos(); });
    // A running timer is not restarted. With a page every 50 ms, a restart at each one would put
    // off the 250 ms timeout until the production ended; this way the panel is updated about every
    // 250 ms.
    connect(ppViewer1, &report::PageView::progress, this, [this] {
        if (!gruposTimer_->isActive()) {
            gruposTimer_->start();
        }
    });
    // Reads the last entries as soon as the production is over. The test leaves status changes
    // during the production to the timer's pace.
    toolkit::ConnectHandler(ppViewer1, &report::PageView::statusChanged, this, [this] {
        if (!ppViewer1->isGenerating()) {
            AtualizaGrupos();
        }
    });
    // Mouse and keyboard share one handler. Where one gesture emits both signals, the second call
    // just repeats the jump to the same place.
    toolkit::ConnectHandler(TV_Grupos, &QTreeWidget::itemClicked, this,
                            [this] { TV_GruposClick(TV_Grupos); });
    toolkit::ConnectHandler(TV_Grupos, &QTreeWidget::itemActivated, this,
                            [this] { TV_GruposClick(TV_Grupos); });
    // Read before MostraGrupos, which applies it. No groups are loaded yet, so the button starts
    // disabled and the panel hidden whatever the stored choice is.
    gruposVisiveis_ = GruposVisiveis();
    MostraGrupos();

    // The page field is the first control to take the focus when the window opens.
    setTabOrder(NumEdit1, AdrockComboBox1);
    setTabOrder(AdrockComboBox1, E_Localizar);
    setTabOrder(E_Localizar, TV_Grupos);
    setTabOrder(TV_Grupos, ppViewer1);
    NumEdit1->setFocus();
}

TF_Preview::~TF_Preview() {
    // Children are destroyed after this point: their events must no longer reach the handlers.
    NumEdit1->OnEnter = nullptr;
    NumEdit1->OnExit = nullptr;
    NumEdit1->removeEventFilter(this);
    E_Localizar->removeEventFilter(this);
    Sair1->removeEventFilter(this);
    buscaTimer_->stop();
    gruposTimer_->stop();
    disconnect(ppViewer1, nullptr, this, nullptr);
    disconnect(E_Localizar, nullptr, this, nullptr);
    disconnect(TV_Grupos, nullptr, this, nullptr);
    // The global is cleared only if it still points to this window, so destroying an older preview
    // does not lose the pointer to a newer one.
    if (F_Preview == this) {
        F_Preview = nullptr;
    }
}

void TF_Preview::buildToolBar() {
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    auto* outer = new QVBoxLayout(ToolBar1);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    outer->addLayout(row, 1);
    auto* bottomEdge = new QFrame(ToolBar1);
    bottomEdge->setFrameShape(QFrame::HLine);
    bottomEdge->setFrameShadow(QFrame::Sunken);
    outer->addWidget(bottomEdge);

    auto bigButton = [this](const QString& name, const QString& caption, const QString& hint,
                            const QString& glyph) {
        auto* button = new TToolbarButton(ToolBar1);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(hint);
        button->setFixedSize(65, 50);
        setBoldColour(button, 8, kNavy);
        button->setIcon(Glifo(glyph));
        // GlyphSide works from the button's height and font, so the fixed size and the bold font
        // have to be set before this line.
        const int side = TToolbarButton::GlyphSide(button->height(), button->font());
        button->setIconSize(QSize(side, side));
        return button;
    };
    B_Sair = bigButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                       QStringLiteral("Fechar a janela"), QStringLiteral("sair"));
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };
    B_Imprime = bigButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), QStringLiteral("imprime"));
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };
    B_Grupos = bigButton(QStringLiteral("B_Grupos"), QStringLiteral("&Grupos"),
                         QStringLiteral("Mostrar ou ocultar os grupos do relatório"),
                         QStringLiteral("grupos"));
    // A click flips the button's checked state by itself. MostraGrupos then sets it again from
    // gruposVisiveis_, which is the state that decides.
    B_Grupos->setCheckable(true);
    B_Grupos->OnClick = [this](QObject* sender) { B_GruposClick(sender); };
    row->addWidget(B_Sair);
    row->addWidget(B_Imprime);
    row->addWidget(B_Grupos);

    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setFixedWidth(8);
    row->addWidget(ToolButton7);

    Panel4 = new QWidget(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* groups = new QHBoxLayout(Panel4);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(2);
    row->addWidget(Panel4);
    row->addStretch(1);

    Panel2 = loweredPanel(Panel4, QStringLiteral("Panel2"), 155);
    auto* paging = new QVBoxLayout(Panel2);
    paging->setContentsMargins(2, 1, 2, 1);
    paging->setSpacing(1);
    Label2 = captionLabel(Panel2, QStringLiteral("Label2"), QStringLiteral("Paginação"));
    paging->addWidget(Label2);
    auto* pageRow = new QHBoxLayout;
    pageRow->setSpacing(1);
    paging->addLayout(pageRow);
    SpeedButton3 =
        pageButton(Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                   QStringLiteral("primeira"), &TF_Preview::SpeedButton3Click);
    SpeedButton4 =
        pageButton(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                   QStringLiteral("anterior"), &TF_Preview::SpeedButton4Click);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setFixedWidth(34);
    NumEdit1->SetAlignment(TNumEdit::taCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    setBoldColour(NumEdit1, 10, Qt::black);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetValue(1);
    SpeedButton5 =
        pageButton(Panel2, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                   QStringLiteral("proxima"), &TF_Preview::SpeedButton5Click);
    SpeedButton6 =
        pageButton(Panel2, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                   QStringLiteral("ultima"), &TF_Preview::SpeedButton6Click);
    // The casts give the list a single element type, since the buttons and the field are of
    // different classes. The order here is the order on screen, with the page field between the
    // backward and forward buttons.
    for (QWidget* item : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                          static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                          static_cast<QWidget*>(SpeedButton6)}) {
        pageRow->addWidget(item);
    }
    groups->addWidget(Panel2);

    Panel3 = loweredPanel(Panel4, QStringLiteral("Panel3"), 138);
    auto* zooming = new QVBoxLayout(Panel3);
    zooming->setContentsMargins(2, 1, 2, 1);
    zooming->setSpacing(1);
    Label3 = captionLabel(Panel3, QStringLiteral("Label3"), QStringLiteral("Zoom"));
    zooming->addWidget(Label3);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // Filled in table order, so index 0 is the page width that FormShow selects.
    for (const ZoomItem& item : kZoomItems) {
        AdrockComboBox1->addItem(QString::fromUtf8(item.text));
    }
    zooming->addWidget(AdrockComboBox1);
    groups->addWidget(Panel3);

    buildSearchPanel(Panel4);
    groups->addWidget(Panel5);
}

void TF_Preview::buildSearchPanel(QWidget* parent) {
    Panel5 = loweredPanel(parent, QStringLiteral("Panel5"), 240);
    auto* searching = new QVBoxLayout(Panel5);
    searching->setContentsMargins(2, 1, 2, 1);
    searching->setSpacing(1);
    // The caption, and the count of hits at its right.
    auto* caption = new QHBoxLayout;
    caption->setContentsMargins(2, 0, 2, 0);
    searching->addLayout(caption);
    Label5 = captionLabel(Panel5, QStringLiteral("Label5"), QStringLiteral("Localizar"));
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->addWidget(Label5);
    L_Ocorrencias = new QLabel(Panel5);
    L_Ocorrencias->setObjectName(QStringLiteral("L_Ocorrencias"));
    L_Ocorrencias->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->addWidget(L_Ocorrencias, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    searching->addLayout(row);
    E_Localizar = new QLineEdit(Panel5);
    E_Localizar->setObjectName(QStringLiteral("E_Localizar"));
    E_Localizar->setToolTip(QStringLiteral("Localizar um texto ou valor no relatório (Ctrl+F)"));
    row->addWidget(E_Localizar, 1);
    B_OcorrenciaAnterior =
        pageButton(Panel5, QStringLiteral("B_OcorrenciaAnterior"),
                   QStringLiteral("Ocorrência anterior (Shift+F3)"), QStringLiteral("acima"),
                   &TF_Preview::B_OcorrenciaAnteriorClick);
    B_ProximaOcorrencia = pageButton(
        Panel5, QStringLiteral("B_ProximaOcorrencia"), QStringLiteral("Próxima ocorrência (F3)"),
        QStringLiteral("abaixo"), &TF_Preview::B_ProximaOcorrenciaClick);
    row->addWidget(B_OcorrenciaAnterior);
    row->addWidget(B_ProximaOcorrencia);
}

// Takes the handler as a pointer to member, so the paging and search buttons differ just in their
// arguments. The new button belongs to its parent panel; the caller still has to add it to a
// layout.
controls::TSpeedButton* TF_Preview::pageButton(QWidget* parent, const QString& name,
                                               const QString& hint, const QString& glyph,
                                               void (TF_Preview::*handler)(QObject*)) {
    auto* button = new controls::TSpeedButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(Glifo(glyph));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(25, 25);
    button->OnClick = [this, handler](QObject* sender) { (this->*handler)(sender); };
    return button;
}

void TF_Preview::buildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const QString& name, const QString& text, const QKeySequence& shortcut,
                       void (TF_Preview::*handler)(QObject*)) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        PopupMenu1->addAction(action);
        // Shortcuts work wherever the focus is in the window, as a form's menu shortcuts do.
        addAction(action);
        // The action is passed on as the sender, as the buttons pass themselves, so menu and
        // button handlers have the same signature.
        toolkit::ConnectHandler(action, &QAction::triggered, this,
                                [this, action, handler] { (this->*handler)(action); });
        return action;
    };
    Imprime1 = item(QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                    QKeySequence(Qt::CTRL | Qt::Key_P), &TF_Preview::Imprime1Click);
    Irparapgina1 = item(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_G), &TF_Preview::Irparapgina1Click);
    Zoom1 = item(QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                 QKeySequence(Qt::CTRL | Qt::Key_Z), &TF_Preview::Zoom1Click);
    Localizar1 = item(QStringLiteral("Localizar1"), QStringLiteral("Localizar ..."),
                      QKeySequence(Qt::CTRL | Qt::Key_F), &TF_Preview::Localizar1Click);
    LocalizarProxima1 =
        item(QStringLiteral("LocalizarProxima1"), QStringLiteral("Próxima ocorrência"),
             QKeySequence(Qt::Key_F3), &TF_Preview::LocalizarProxima1Click);
    LocalizarAnterior1 =
        item(QStringLiteral("LocalizarAnterior1"), QStringLiteral("Ocorrência anterior"),
             QKeySequence(Qt::SHIFT | Qt::Key_F3), &TF_Preview::LocalizarAnterior1Click);
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                 &TF_Preview::Sair1Click);
    // Esc closes an open search before it closes the window (the menu item always closes it).
    Sair1->installEventFilter(this);

    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in this window's coordinates, whereas popup expects screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    // The edit controls would take some of these keys for themselves (Ctrl+Z is their undo).
    NumEdit1->installEventFilter(this);
    AdrockComboBox1->installEventFilter(this);
    E_Localizar->installEventFilter(this);
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    // The page field's key-down handler runs here, ahead of the field, for every key press;
    // a key it handles does not reach the field.
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        int key = press->key();
        // The variable key is a local copy that NumEdit1KeyDown sets to 0 when it has dealt with
        // the key. Home comes back as 0 and stops here; the digit 5 comes back unchanged and goes
        // on to be typed into the field.
        toolkit::RunHandler(NumEdit1, [&] { NumEdit1KeyDown(NumEdit1, key, press->modifiers()); });
        if (key == 0) {
            return true;
        }
    }
    // Consuming the event keeps Sair1 from being triggered. FechaBusca drops busca_ and moves the
    // focus to the page field, so a second Esc no longer meets this condition and closes the
    // window.
    if (watched == Sair1 && event->type() == QEvent::Shortcut &&
        (busca_ || E_Localizar->hasFocus())) {
        toolkit::RunHandler(this, [this] { FechaBusca(); });
        return true;
    }
    // Enter in the search box goes to the next hit, Shift+Enter to the prior one.
    if (watched == E_Localizar && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) {
            const bool back = press->modifiers() & Qt::ShiftModifier;
            toolkit::RunHandler(E_Localizar, [this, back] {
                PedeOcorrencia(back ? Pedido::Anterior : Pedido::Proxima);
            });
            return true;
        }
    }
    // Qt offers a key to the focused control with this event before it looks for shortcuts, and a
    // control that accepts it receives the key as input. Stopping the event for the menu's keys
    // prevents that: Ctrl+Z in the search box matches Zoom1 and goes to the zoom list instead of
    // undoing. Other keys, such as Ctrl+C, pass on to the control.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action : PopupMenu1->actions()) {
            if (action->shortcut() == pressed) {
                return true; // not accepted: the menu's shortcut runs
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The report must stay alive until this returns, because report_ points to it for as long as the
// window is shown. Without report_ neither the focus handler nor Generate produces anything.
void TF_Preview::Execute(report::Report& Report) {
    report::PageView* previous = Report.viewer();
    report_ = &Report;
    Report.setViewer(ppViewer1);
    // The guard runs also when ShowModal throws, so the report gets its former viewer back and no
    // pointer to it is left behind.
    const auto detach = qScopeGuard([&] {
        Report.setViewer(previous);
        report_ = nullptr;
    });
    toolkit::TMessageService::instance().ShowModal(this);
}

void TF_Preview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window sends a spontaneous show event. Running FormShow for it would
    // clear Executed and let the next entry into the page field produce the report again.
    if (!event->spontaneous()) {
        toolkit::RunHandler(this, [this] { FormShow(this); });
        // The page field takes the focus, and so produces the report, once the window is active.
        activateWindow();
    }
}

void TF_Preview::closeEvent(QCloseEvent* event) {
    // Without this the search would go on reading pages in a closed window.
    buscaTimer_->stop();
    // Closing while pages are produced stops the production; the report closes its pipelines.
    if (ppViewer1->isGenerating()) {
        ppViewer1->cancel();
    }
    QWidget::closeEvent(event);
}

void TF_Preview::FormShow(QObject*) {
    // Allows one production per showing: a window closed and shown again starts afresh when the
    // page field takes the focus.
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);
}

void TF_Preview::NumEdit1Enter(QObject*) {
    // The field receives the focus many times, for example after each zoom choice; just the first
    // entry with a report attached goes further.
    if (Executed || !report_) {
        return;
    }
    // Produced from the window's event loop once the focus change is complete, so that closing
    // the window meanwhile ends the modal display as usual.
    QTimer::singleShot(0, this, [this] {
        toolkit::RunHandler(this, [this] {
            // The window may have been closed between the focus change and this call; then nothing
            // is produced.
            if (isVisible()) {
                Generate();
            }
        });
    });
}

void TF_Preview::Generate() {
    // Tested again because the focus can enter the field twice before the first queued call runs.
    // Both entries then queue one, and the second call finds Executed already set.
    if (Executed || !report_) {
        return;
    }
    // Set before producing: a failed production is reported once, not again at every return
    // of the focus to the page field.
    Executed = true;
    ppViewer1->generate(*report_);
}

// Runs when the field loses the focus and also on Enter, through NumEdit1KeyDown, so both ways of
// confirming a page number behave alike.
void TF_Preview::NumEdit1Exit(QObject*) {
    // 0 decimals: the value is whole; anything beyond an int's range is out of the pages anyway.
    const double value =
        std::clamp(std::round(NumEdit1->Value()), double(std::numeric_limits<int>::min()),
                   double(std::numeric_limits<int>::max()));
    // The value was limited before this cast because converting a double outside the range of int
    // is undefined: a typed 3000000000 arrives here as 2147483647.
    ppViewer1->goToPage(static_cast<int>(value));
    // Puts the page actually shown back into the field, so a number beyond the report does not
    // stay there. Before the first page exists there is nothing to correct it with, and the typed
    // number is left alone.
    if (ppViewer1->pageCount() > 0) {
        NumEdit1->SetValue(ppViewer1->currentPage());
    }
}

void TF_Preview::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    // The keypad flag is masked out, so Ctrl+Home works from the numeric keypad too.
    // Ctrl+Shift+Home is not Ctrl alone and counts as plain Home.
    const bool ctrlAlone = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    report::PageView& view = *ppViewer1;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        // Scrolls inside the page first and changes page at its edge. At the top of page 5 the key
        // goes to the bottom of page 4, so reading backwards is continuous. At the top of page 1
        // nothing moves, yet the key still counts as handled.
        if (!view.isAtTop()) {
            view.scrollVertically(-10);
        } else if (view.currentPage() > 1) {
            view.priorPage();
            view.scrollToBottom();
        }
        break;
    case Qt::Key_PageDown:
        // The mirror of Page Up: from the bottom of a page to the top of the next. The page count
        // is read at each press, so pages produced in the meantime can be reached.
        if (!view.isAtBottom()) {
            view.scrollVertically(10);
        } else if (view.currentPage() < view.pageCount()) {
            view.nextPage();
            view.scrollToTop();
        }
        break;
    case Qt::Key_Home:
        // Ctrl goes to the end of the whole report, while the plain key stays on the page. The
        // same holds for End below.
        if (ctrlAlone) {
            view.firstPage();
        } else {
            view.scrollToTop();
        }
        break;
    case Qt::Key_End:
        if (ctrlAlone) {
            view.lastPage();
        } else {
            view.scrollToBottom();
        }
        break;
    case Qt::Key_Up:
        view.scrollVertically(-1);
        break;
    case Qt::Key_Down:
        view.scrollVertically(1);
        break;
    case Qt::Key_Left:
        view.scrollHorizontally(-1);
        break;
    case Qt::Key_Right:
        view.scrollHorizontally(1);
        break;
    default:
        // Leaves Key as it was, which tells eventFilter to let the field have it. A new case must
        // end in break instead, so that Key becomes 0.
        return;
    }
    Key = 0;
}

void TF_Preview::ppViewer1PageChange(QObject*) {
    NumEdit1->SetValue(ppViewer1->currentPage());
    // The entries are brought up to date first, since MarcaGrupoDaPagina chooses among those
    // already loaded. A group that starts on the new page could otherwise be missed until the
    // timer fires.
    AtualizaGrupos();
    MarcaGrupoDaPagina();
    if (busca_) {
        // Marks the hits of the new page without scrolling to the current one, because here the
        // user may simply be turning pages. The test above is needed, as MarcaOcorrencias uses
        // busca_ without checking it.
        MarcaOcorrencias(false);
    }
}

void TF_Preview::ppViewer1StatusChange(QObject*) {
    L_Status->setText(ppViewer1->statusText());
}

void TF_Preview::AdrockComboBox1Change(QObject*) {
    const QString chosen = AdrockComboBox1->currentText();
    for (const ZoomItem& item : kZoomItems) {
        if (chosen == QString::fromUtf8(item.text)) {
            if (item.mode == report::PageView::ZoomMode::Percentage) {
                // The percentage alone is passed, with no call to setZoomMode: setZoomPercent has
                // to bring the viewer out of the fitted modes by itself.
                ppViewer1->setZoomPercent(item.percent);
            } else {
                ppViewer1->setZoomMode(item.mode);
            }
            break;
        }
    }
    // With the focus back in the page field, the arrow and page keys move the report again instead
    // of changing the zoom choice.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::SpeedButton3Click(QObject*) {
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click(QObject*) {
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click(QObject*) {
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click(QObject*) {
    ppViewer1->lastPage();
}

void TF_Preview::B_ImprimeClick(QObject*) {
    // Pages still being produced are not a whole report yet.
    if (ppViewer1->isGenerating()) {
        return;
    }
    // Used when printer_ is not set. It is a local object, so settings made for this print end
    // with the function.
    QPrinter fallback(QPrinter::HighResolution);
    QPrinter& printer = printer_ ? *printer_ : fallback;
    // A document name the printer already has is kept; otherwise the layout's name identifies the
    // print job.
    if (report_ && printer.docName().isEmpty()) {
        printer.setDocName(report_->layout().name);
    }
    // With no report attached there is no dialog and printing to a file is allowed; otherwise the
    // report's own settings decide.
    const bool dialog = report_ && report_->showPrintDialog();
    const bool toFile = !report_ || report_->allowPrintToFile();
    ppViewer1->print(printer, dialog, toFile);
}

void TF_Preview::B_SairClick(QObject*) {
    close();
}

void TF_Preview::Imprime1Click(QObject*) {
    // Going through the button gives the menu item the same handler, including its refusal while
    // pages are being produced.
    B_Imprime->Click();
}

void TF_Preview::Irparapgina1Click(QObject*) {
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Zoom1Click(QObject*) {
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Sair1Click(QObject*) {
    B_Sair->Click();
}

// PedeOcorrencia also comes here when the box is empty; then the box just takes the focus and no
// search starts.
void TF_Preview::Localizar1Click(QObject*) {
    E_Localizar->setFocus(Qt::ShortcutFocusReason);
    E_Localizar->selectAll();
    // A search closed before opens again on the same text.
    if (!busca_ && !E_Localizar->text().trimmed().isEmpty()) {
        IniciaBusca();
    }
}

void TF_Preview::LocalizarProxima1Click(QObject*) {
    PedeOcorrencia(Pedido::Proxima);
}

void TF_Preview::LocalizarAnterior1Click(QObject*) {
    PedeOcorrencia(Pedido::Anterior);
}

void TF_Preview::B_ProximaOcorrenciaClick(QObject*) {
    PedeOcorrencia(Pedido::Proxima);
}

void TF_Preview::B_OcorrenciaAnteriorClick(QObject*) {
    PedeOcorrencia(Pedido::Anterior);
}

void TF_Preview::E_LocalizarChange(QObject*) {
    IniciaBusca();
}

// Replaces the running search with a new one for the text in the box, or with none when the text
// is blank or there are no pages yet. No page is read here, so calling it at each keystroke does
// not hold up the typing.
void TF_Preview::IniciaBusca() {
    buscaTimer_->stop();
    busca_.reset();
    // Cleared together with busca_: AtendePedido uses the search without a check whenever a
    // request is open, so a request must never outlive its search.
    pedido_ = Pedido::Nenhum;
    ppViewer1->clearMarks();
    const auto pages = ppViewer1->pages();
    // Trimming serves just to recognise a blank text. The finder receives the text as typed, and
    // PedeOcorrencia compares that same untrimmed text.
    if (pages && !E_Localizar->text().trimmed().isEmpty()) {
        busca_ =
            std::make_unique<report::PageSearch>(pages, report::TextFinder(E_Localizar->text()));
        // The first hit from the page shown on: read from the event loop, a slice at a time.
        busca_->first(ppViewer1->currentPage() - 1);
        // The request stays open until a scan has found the hit. With page 4 on screen the search
        // was told to begin at index 3, so a hit on that page is found before those on later
        // pages.
        pedido_ = Pedido::Primeira;
        buscaTimer_->start();
    }
    MostraContagem();
}

// Common entry for the buttons, F3, Shift+F3 and Enter. It answers at once if the pages read so
// far suffice; otherwise the request waits in pedido_ and ContinuaBusca answers it later.
void TF_Preview::PedeOcorrencia(Pedido pedido) {
    if (E_Localizar->text().trimmed().isEmpty()) {
        Localizar1Click(this);
        return;
    }
    // Reached after Esc closed the search, or when the box holds a text other than the one
    // searched for. The new search has nothing read yet, so the step is left to the timer.
    if (!busca_ || busca_->finder().query() != E_Localizar->text()) {
        IniciaBusca();
        // Backwards from the page shown: the last hit before it.
        if (busca_ && pedido == Pedido::Anterior) {
            // Replaces the Primeira set by IniciaBusca. A forward request needs no such change,
            // because AtendePedido treats Primeira and Proxima alike.
            pedido_ = Pedido::Anterior;
        }
        return;
    }
    // A request still waiting is overwritten, not queued: pressing F3 and then Shift+F3 during the
    // scan leaves just the backward step.
    pedido_ = pedido;
    AtendePedido();
    if (pedido_ != Pedido::Nenhum) {
        buscaTimer_->start();
    }
}

// One turn of the search: read for up to the time slice, try the open request against what is
// known now, show the count, and stop the timer if no progress was made.
void TF_Preview::ContinuaBusca() {
    if (!busca_) {
        buscaTimer_->stop();
        return;
    }
    // Compares the page lists themselves, not their contents. Hits found in a former list would
    // point to pages that are no longer shown.
    if (busca_->pages() != ppViewer1->pages()) {
        IniciaBusca(); // the report was produced again
        return;
    }
    // If 40 pages had been read and 40 exist, the scan leaves the number at 40 and the timer
    // stops; the progress signal for page 41 starts it again.
    const int before = busca_->scannedPages();
    busca_->scan(kFatiaBusca);
    AtendePedido();
    MostraContagem();
    // Caught up with the pages produced so far: the next page (or the end) starts it again.
    if (busca_->isComplete() || busca_->scannedPages() == before) {
        buscaTimer_->stop();
    }
}

// Tries to carry out the open request with the pages read so far. Pending means that more pages
// are needed: pedido_ stays set and the next turn tries again. Any other result closes the
// request, also when there was no hit to go to.
void TF_Preview::AtendePedido() {
    using Step = report::PageSearch::Step;
    Step passo = Step::Pending;
    switch (pedido_) {
    case Pedido::Nenhum:
        return;
    case Pedido::Primeira:
    case Pedido::Proxima:
        // Primeira is an ordinary forward step; what makes it the first hit is the starting page
        // that IniciaBusca gave the search.
        passo = busca_->next();
        break;
    case Pedido::Anterior:
        passo = busca_->prior();
        break;
    }
    if (passo == Step::Pending) {
        return;
    }
    // Keeps the direction for the message below, since pedido_ is cleared before the step is
    // shown.
    const Pedido atendido = pedido_;
    pedido_ = Pedido::Nenhum;
    if (passo == Step::Moved || passo == Step::Wrapped) {
        ppViewer1->goToPage(busca_->current().page + 1);
        // Called here as well as on a page change, because the next hit may lie on the page
        // already shown, and because this call also scrolls to it.
        MarcaOcorrencias(true);
    }
    if (passo == Step::Wrapped) {
        L_Status->setText(atendido == Pedido::Anterior
                              ? QStringLiteral("Início do relatório: a busca continuou do fim")
                              : QStringLiteral("Fim do relatório: a busca continuou do início"));
    } else {
        ppViewer1StatusChange(ppViewer1); // a message of an earlier step goes
    }
    MostraContagem();
}

// Marks the hits of the page on screen, the current one differently. Needs busca_ to be set. With
// mostraAtual the view also scrolls to the current hit; a plain page change passes false and keeps
// its place.
void TF_Preview::MarcaOcorrencias(bool mostraAtual) {
    const int page = ppViewer1->currentPage() - 1;
    const auto hits = busca_->hitsOn(page);
    std::vector<report::PageView::Mark> marks;
    QRectF atual;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // A hit is identified by its page index and its place among that page's hits, so the third
        // hit on page 4 is {3, 2}.
        const bool current =
            busca_->current() == report::PageSearch::Position{page, static_cast<int>(i)};
        // One hit can cover several rectangles. Each gets its own mark, while those of the current
        // hit are united, so that showArea is asked for the whole hit and not just a part of it.
        for (const QRectF& area : busca_->areaOf(hits[i])) {
            marks.push_back({area, current});
            if (current) {
                atual = atual.united(area);
            }
        }
    }
    ppViewer1->setMarks(page + 1, std::move(marks));
    // The rectangle stays null when the current hit is on another page or there is none; the view
    // is then not moved.
    if (mostraAtual && !atual.isNull()) {
        ppViewer1->showArea(atual);
    }
}

// Writes the state of the search beside its caption. With hit 3 of 17 current it shows "3 de 17…"
// while pages remain to be read and "3 de 17" afterwards. With no current hit it shows that the
// search is running, that nothing was found, or just the total. Without a search the label is
// emptied.
void TF_Preview::MostraContagem() {
    auto numero = [](int n) { return db::FormatFloat(QStringLiteral(",0"), n); };
    QString texto;
    if (busca_) {
        const bool contando = !busca_->isComplete();
        if (busca_->hasCurrent()) {
            texto = QStringLiteral("%1 de %2%3")
                        .arg(numero(busca_->currentNumber()), numero(busca_->total()),
                             contando ? QStringLiteral("…") : QString());
        } else if (contando) {
            texto = QStringLiteral("Localizando…");
        } else if (busca_->total() == 0) {
            texto = QStringLiteral("Não encontrado");
        } else {
            texto = QStringLiteral("%1 ocorrências").arg(numero(busca_->total()));
        }
    }
    L_Ocorrencias->setText(texto);
}

// Ends the search but leaves the text in the box, so that Localizar1Click can start it again. The
// status line is rewritten because it may still hold the message about continuing from the other
// end.
void TF_Preview::FechaBusca() {
    buscaTimer_->stop();
    busca_.reset();
    pedido_ = Pedido::Nenhum;
    ppViewer1->clearMarks();
    MostraContagem();
    ppViewer1StatusChange(ppViewer1);
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::buildGroupsPanel() {
    TV_Grupos = new QTreeWidget(Splitter1);
    TV_Grupos->setObjectName(QStringLiteral("TV_Grupos"));
    TV_Grupos->setColumnCount(2);
    TV_Grupos->setHeaderLabels({QStringLiteral("Grupos"), QStringLiteral("Página")});
    TV_Grupos->setToolTip(QStringLiteral("Clique num grupo para ir à sua página"));
    TV_Grupos->setUniformRowHeights(true);
    TV_Grupos->setMinimumWidth(120);
    QHeaderView* header = TV_Grupos->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Page numbers of up to six digits: a fixed width, not measured again at every new entry.
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    // Room for seven digits plus half the title: with digits 6 pixels wide and a title of 36, the
    // column gets 42 + 18 = 60 pixels.
    header->resizeSection(
        1, TV_Grupos->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) +
               TV_Grupos->fontMetrics().horizontalAdvance(QStringLiteral("Página")) / 2);
    TV_Grupos->hide();
}

// Adds to the tree the outline entries that became final since the last call, so calling it often
// costs little. A different page list, such as that of a new production, empties the panel first.
void TF_Preview::AtualizaGrupos() {
    const std::shared_ptr<const report::PageList> pages = ppViewer1->pages();
    if (gruposDe_.lock() != pages) {
        // Clearing the tree deletes its items, so the pointers in grupos_ must go with them.
        // paginasGrupos_ runs parallel to grupos_ and is cleared at the same time.
        TV_Grupos->clear();
        grupos_.clear();
        paginasGrupos_.clear();
        gruposDe_ = pages;
        MostraGrupos();
    }
    if (!pages) {
        return;
    }
    // Entries whose page is final, in production order: parents before their children.
    const std::vector<report::OutlineEntry> novas =
        pages->outline().settled(static_cast<int>(grupos_.size()));
    for (const report::OutlineEntry& entrada : novas) {
        // The parent is an index into the entries taken so far, which is why the order of
        // production matters. An entry without a valid parent index becomes a top-level one.
        QTreeWidgetItem* pai = entrada.parent >= 0 && entrada.parent < int(grupos_.size())
                                   ? grupos_[static_cast<std::size_t>(entrada.parent)]
                                   : nullptr;
        auto* item = pai ? new QTreeWidgetItem(pai) : new QTreeWidgetItem(TV_Grupos);
        item->setText(0, entrada.title);
        item->setToolTip(0, entrada.title);
        item->setText(1, QString::number(entrada.page + 1));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // Stored before the push_back, so the size is the index this entry is about to get: with
        // 12 entries present the new one carries 12. MarcaGrupoDaPagina and TV_GruposClick use it
        // to find the page in paginasGrupos_.
        item->setData(0, Qt::UserRole, static_cast<int>(grupos_.size()));
        item->setData(0, Qt::UserRole + 1, entrada.top);
        grupos_.push_back(item);
        paginasGrupos_.push_back(entrada.page);
        if (!pai) {
            item->setExpanded(true);
        }
    }
    if (!novas.empty()) {
        MostraGrupos();
        MarcaGrupoDaPagina();
    }
}

// The button shows the user's choice even when the report has no groups, but it is then disabled
// and the panel stays hidden. Thus a report without groups does not alter the stored choice.
void TF_Preview::MostraGrupos() {
    const bool temGrupos = !grupos_.empty();
    B_Grupos->setEnabled(temGrupos);
    B_Grupos->setChecked(gruposVisiveis_);
    TV_Grupos->setVisible(temGrupos && gruposVisiveis_);
}

void TF_Preview::MarcaGrupoDaPagina() {
    // Nothing is selected while the panel is hidden; B_GruposClick therefore calls this again
    // after showing it.
    if (grupos_.empty() || !TV_Grupos->isVisible()) {
        return;
    }
    const int page = ppViewer1->currentPage() - 1;
    // An entry the user chose on this page stays chosen.
    if (const QTreeWidgetItem* atual = TV_Grupos->currentItem()) {
        const int escolhida = atual->data(0, Qt::UserRole).toInt();
        // If two groups start on page 3 and the user clicked the first, the search below would
        // move the selection to the second.
        if (paginasGrupos_[static_cast<std::size_t>(escolhida)] == page) {
            return;
        }
    }
    // The last entry that starts on this page or before it.
    for (std::size_t i = paginasGrupos_.size(); i-- > 0;) {
        // Works because the pages are in ascending order. With starts at 0, 0, 2 and 5, page index
        // 3 selects the third entry, whose group runs on from page index 2. If the first group
        // starts later than this page, the selection is left as it is.
        if (paginasGrupos_[i] <= page) {
            TV_Grupos->setCurrentItem(grupos_[i]);
            TV_Grupos->scrollToItem(grupos_[i]);
            return;
        }
    }
}

void TF_Preview::B_GruposClick(QObject*) {
    gruposVisiveis_ = !gruposVisiveis_;
    // Stored at each click, so the next preview opens with the same choice.
    DefineGruposVisiveis(gruposVisiveis_);
    MostraGrupos();
    MarcaGrupoDaPagina();
}

void TF_Preview::TV_GruposClick(QObject*) {
    const QTreeWidgetItem* item = TV_Grupos->currentItem();
    if (!item) {
        return;
    }
    const int indice = item->data(0, Qt::UserRole).toInt();
    // The page change must come first, because showArea refers to the page on screen. The page
    // change handler keeps the clicked entry selected, since its page is then the current one.
    ppViewer1->goToPage(paginasGrupos_[static_cast<std::size_t>(indice)] + 1);
    // Where the group starts on its page, in sight.
    ppViewer1->showArea(QRectF(0, item->data(0, Qt::UserRole + 1).toDouble(), 1, 1));
}

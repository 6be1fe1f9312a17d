#include "ui/framework/TF_Preview.h"

#include "platform/report/PageView.h"
#include "platform/report/Report.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TMessageService.h"
#include "ui/framework/Glifos.h"
#include "ui/framework/TNumEdit.h"
#include "ui/framework/TToolbarButton.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

TF_Preview* F_Preview = nullptr;

namespace {

const QColor kNavy(0, 0, 128);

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
    ppViewer1->setZoomMode(report::PageView::ZoomMode::PageWidth);
    column->addWidget(ppViewer1, 1);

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
    toolkit::ConnectHandler(AdrockComboBox1, &QComboBox::activated, this,
                            [this] { AdrockComboBox1Change(AdrockComboBox1); });

    // The page field is the first control to take the focus when the window opens.
    setTabOrder(NumEdit1, AdrockComboBox1);
    setTabOrder(AdrockComboBox1, ppViewer1);
    NumEdit1->setFocus();
}

TF_Preview::~TF_Preview() {
    // Children are destroyed after this point: their events must no longer reach the handlers.
    NumEdit1->OnEnter = nullptr;
    NumEdit1->OnExit = nullptr;
    NumEdit1->removeEventFilter(this);
    disconnect(ppViewer1, nullptr, this, nullptr);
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
    row->addWidget(B_Sair);
    row->addWidget(B_Imprime);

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
    for (const ZoomItem& item : kZoomItems) {
        AdrockComboBox1->addItem(QString::fromUtf8(item.text));
    }
    zooming->addWidget(AdrockComboBox1);
    groups->addWidget(Panel3);
}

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
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                 &TF_Preview::Sair1Click);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    // The edit controls would take some of these keys for themselves (Ctrl+Z is their undo).
    NumEdit1->installEventFilter(this);
    AdrockComboBox1->installEventFilter(this);
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    // The page field's key-down handler runs here, ahead of the field, for every key press;
    // a key it handles does not reach the field.
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        int key = press->key();
        toolkit::RunHandler(NumEdit1, [&] { NumEdit1KeyDown(NumEdit1, key, press->modifiers()); });
        if (key == 0) {
            return true;
        }
    }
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

void TF_Preview::Execute(report::Report& Report) {
    report::PageView* previous = Report.viewer();
    report_ = &Report;
    Report.setViewer(ppViewer1);
    const auto detach = qScopeGuard([&] {
        Report.setViewer(previous);
        report_ = nullptr;
    });
    toolkit::TMessageService::instance().ShowModal(this);
}

void TF_Preview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        toolkit::RunHandler(this, [this] { FormShow(this); });
        // The page field takes the focus, and so produces the report, once the window is active.
        activateWindow();
    }
}

void TF_Preview::closeEvent(QCloseEvent* event) {
    // Closing while pages are produced stops the production; the report closes its pipelines.
    if (ppViewer1->isGenerating()) {
        ppViewer1->cancel();
    }
    QWidget::closeEvent(event);
}

void TF_Preview::FormShow(QObject*) {
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);
}

void TF_Preview::NumEdit1Enter(QObject*) {
    if (Executed || !report_) {
        return;
    }
    // Produced from the window's event loop once the focus change is complete, so that closing
    // the window meanwhile ends the modal display as usual.
    QTimer::singleShot(0, this, [this] {
        toolkit::RunHandler(this, [this] {
            if (isVisible()) {
                Generate();
            }
        });
    });
}

void TF_Preview::Generate() {
    if (Executed || !report_) {
        return;
    }
    // Set before producing: a failed production is reported once, not again at every return
    // of the focus to the page field.
    Executed = true;
    ppViewer1->generate(*report_);
}

void TF_Preview::NumEdit1Exit(QObject*) {
    // 0 decimals: the value is whole; anything beyond an int's range is out of the pages anyway.
    const double value =
        std::clamp(std::round(NumEdit1->Value()), double(std::numeric_limits<int>::min()),
                   double(std::numeric_limits<int>::max()));
    ppViewer1->goToPage(static_cast<int>(value));
    if (ppViewer1->pageCount() > 0) {
        NumEdit1->SetValue(ppViewer1->currentPage());
    }
}

void TF_Preview::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    const bool ctrlAlone = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    report::PageView& view = *ppViewer1;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        if (!view.isAtTop()) {
            view.scrollVertically(-10);
        } else if (view.currentPage() > 1) {
            view.priorPage();
            view.scrollToBottom();
        }
        break;
    case Qt::Key_PageDown:
        if (!view.isAtBottom()) {
            view.scrollVertically(10);
        } else if (view.currentPage() < view.pageCount()) {
            view.nextPage();
            view.scrollToTop();
        }
        break;
    case Qt::Key_Home:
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
        return;
    }
    Key = 0;
}

void TF_Preview::ppViewer1PageChange(QObject*) {
    NumEdit1->SetValue(ppViewer1->currentPage());
}

void TF_Preview::ppViewer1StatusChange(QObject*) {
    L_Status->setText(ppViewer1->statusText());
}

void TF_Preview::AdrockComboBox1Change(QObject*) {
    const QString chosen = AdrockComboBox1->currentText();
    for (const ZoomItem& item : kZoomItems) {
        if (chosen == QString::fromUtf8(item.text)) {
            if (item.mode == report::PageView::ZoomMode::Percentage) {
                ppViewer1->setZoomPercent(item.percent);
            } else {
                ppViewer1->setZoomMode(item.mode);
            }
            break;
        }
    }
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
    QPrinter fallback(QPrinter::HighResolution);
    QPrinter& printer = printer_ ? *printer_ : fallback;
    if (report_ && printer.docName().isEmpty()) {
        printer.setDocName(report_->layout().name);
    }
    const bool dialog = report_ && report_->showPrintDialog();
    const bool toFile = !report_ || report_->allowPrintToFile();
    ppViewer1->print(printer, dialog, toFile);
}

void TF_Preview::B_SairClick(QObject*) {
    close();
}

void TF_Preview::Imprime1Click(QObject*) {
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

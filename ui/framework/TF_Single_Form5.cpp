/*
 * Gives a window its close button, an Escape shortcut, a context menu and Enter navigation, and
 * runs the creation and show handlers in order. Both Escape and the menu item end in a click on
 * B_Sair, so closing has one path. Creation runs once, from Create or else from the first show,
 * and comes before FormShow.
 */
#include "ui/framework/TF_Single_Form5.h"

#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/controls/EnterNavigation.h"
#include "ui/framework/ToolbarStrip.h"

#include <QShowEvent>

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Lifts any size limits set by the base constructor, so that the window can be resized.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);

    B_Sair = AddToolbarButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a tela"), 0, QStringLiteral("sair"));
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    // The shortcut needs the action on the window itself; in a pop-up menu that is not open it
    // would not fire.
    addAction(Sair1);
    connect(Sair1, &QAction::triggered, this,
            [this] { toolkit::RunHandler(Sair1, [this] { Sair1Click(Sair1); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(mapToGlobal(at)); });

    keyPreview_ =
        new controls::TKeyPreview(this, [this](QWidget*, QChar& key) { FormKeyPress(this, key); });
}

TF_Single_Form5::~TF_Single_Form5() {
    // The qualified name runs this class's own version; derived parts are already gone, so a
    // derived class has to call its FormDestroy from its own destructor.
    toolkit::RunHandler(this, [this] { TF_Single_Form5::FormDestroy(this); });
}

void TF_Single_Form5::AfterConstruction() {
    if (!created_) {
        // Set first, because FormCreate processes messages and a show could otherwise start it
        // again.
        created_ = true;
        FormCreate(this);
    }
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Shows caused by the window system, such as a restore, skip both handlers.
    if (event->spontaneous()) {
        return;
    }
    toolkit::RunHandler(this, [this] {
        AfterConstruction();
        FormShow(this);
    });
}

void TF_Single_Form5::FormCreate(QObject*) {
    toolkit::TApplication::ProcessMessages();
}

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key) {
    controls::EnterNavigation(this, focusWidget(), Key, controls::TGridSiteEnter::Exempt);
}

void TF_Single_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Single_Form5::Sair1Click(QObject*) {
    // Clicks the button instead of closing, so a handler replaced on B_Sair is honoured.
    B_Sair->Click();
}

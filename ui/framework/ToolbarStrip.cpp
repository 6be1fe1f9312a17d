/*
 * Lays out a form as a fixed-height strip above a client area that takes the rest, then fills the
 * strip's tool bar with buttons and spacers. BuildToolbarStrip has to run first: the two Add
 * functions pass their item to place, which expects the horizontal row layout created there on
 * ToolBar1. Items may be added in any order, since place sorts them by Left. Qt's parent widgets
 * own everything created here, so TToolbarStrip only carries plain pointers.
 */
#include "ui/framework/ToolbarStrip.h"

#include "ui/framework/Glifos.h"
#include "ui/framework/TToolbarButton.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <algorithm>

namespace {

// Property under which place stores an item's Left, to read it back when later items are inserted.
const char* const kLeft = "Left";

QWidget* whitePanel(QWidget* parent, const QString& name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    // Without this a plain child widget would not paint its white Window colour.
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, Qt::white);
    panel->setPalette(colours);
    return panel;
}

// Inserts a tool-bar item in the order of the items' Left.
void place(QWidget* toolBar, QWidget* item, int left) {
    item->setProperty(kLeft, left);
    auto* row = static_cast<QHBoxLayout*>(toolBar->layout());
    int index = 0;
    for (; index < row->count(); ++index) {
        QWidget* other = row->itemAt(index)->widget();
        // The trailing stretch has no widget, so it ends the search and stays last. With items at
        // 0 and 70, a new 65 goes between them; a second 70 goes after the first, because only a
        // greater Left stops the loop.
        if (!other || other->property(kLeft).toInt() > left) {
            break;
        }
    }
    row->insertWidget(index, item);
}

} // namespace

TToolbarStrip BuildToolbarStrip(QWidget* form, int bevelHeight) {
    TToolbarStrip strip;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    strip.Panel_ToolBar = whitePanel(form, QStringLiteral("Panel_ToolBar"));
    strip.Panel_ToolBar->setFixedHeight(37);
    auto* inside = new QVBoxLayout(strip.Panel_ToolBar);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);

    strip.Panel_TopToolBar = whitePanel(strip.Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    strip.Panel_TopToolBar->setFixedHeight(5);
    inside->addWidget(strip.Panel_TopToolBar);

    strip.ToolBar1 = whitePanel(strip.Panel_ToolBar, QStringLiteral("ToolBar1"));
    // 30 high, less what the bottom line would otherwise cover of it (the strip is 37 high).
    const int toolBarHeight = std::min(30, 37 - 5 - bevelHeight);
    // A bevelHeight of 2 gives min(30, 30) = 30, one of 4 gives 28.
    strip.ToolBar1->setFixedHeight(toolBarHeight);
    auto* row = new QHBoxLayout(strip.ToolBar1);
    // Leaves 26 pixels for the items, the height of buttons and spacers: a 30-pixel bar gets a
    // bottom margin of 4.
    row->setContentsMargins(0, 0, 0, toolBarHeight - 26);
    row->setSpacing(0);
    // Keeps the items packed to the left and marks the end of the row for place.
    row->addStretch(1);
    inside->addWidget(strip.ToolBar1);
    // Takes up slack so the line stays at the bottom: with a bevelHeight of 1, 5 + 30 + 1 leaves
    // one pixel.
    inside->addStretch(1);

    strip.Bevel_Panel = new QFrame(strip.Panel_ToolBar);
    strip.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    strip.Bevel_Panel->setFrameShape(QFrame::HLine);
    strip.Bevel_Panel->setFrameShadow(QFrame::Sunken);
    strip.Bevel_Panel->setFixedHeight(bevelHeight);
    inside->addWidget(strip.Bevel_Panel);

    column->addWidget(strip.Panel_ToolBar);
    strip.ClientArea = new QWidget(form);
    strip.ClientArea->setObjectName(QStringLiteral("ClientArea"));
    column->addWidget(strip.ClientArea, 1);
    return strip;
}

controls::TSpeedButton* AddToolbarButton(QWidget* toolBar, const QString& name,
                                         const QString& caption, const QString& hint, int left,
                                         const QString& glifo) {
    auto* button = new TToolbarButton(toolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    // Size and font must be settled before GlyphSide, which works from both. If the caption line
    // takes 9 pixels, 26 - 1 - 9 = 16 allows a 16-pixel glyph.
    button->setFixedSize(65, 26);
    button->SetLeft(left);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    button->setFont(font);
    button->setIcon(Glifo(glifo));
    const int side = TToolbarButton::GlyphSide(button->height(), font);
    button->setIconSize(QSize(side, side));
    QPalette colours = button->palette();
    // Sets the colour for all palette groups, so the disabled grey has to follow it.
    colours.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    // A disabled button reads as such: grey caption (its glyph greys by itself).
    colours.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
    button->setPalette(colours);
    place(toolBar, button, left);
    return button;
}

QWidget* AddToolbarSpacer(QWidget* toolBar, const QString& name, int left, int width) {
    QWidget* spacer = whitePanel(toolBar, name);
    spacer->setFixedSize(width, 26);
    place(toolBar, spacer, left);
    return spacer;
}

void CenterOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Both frameGeometry and move count the window's frame, so the title bar is included in the
    // centring.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

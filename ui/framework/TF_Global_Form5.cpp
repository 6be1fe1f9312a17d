/*
 * Lays out the common base window and centres it when it is first shown.
 */
#include "ui/framework/TF_Global_Form5.h"

#include "ui/framework/ToolbarStrip.h"

#include <QShowEvent>

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(398, 210);
    TToolbarStrip strip = BuildToolbarStrip(this, 2);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;
    ClientArea = strip.ClientArea;
    Panel_Separator_1 = AddToolbarSpacer(ToolBar1, QStringLiteral("Panel_Separator_1"), -1, 1);
}

void TF_Global_Form5::showEvent(QShowEvent* event) {
    // Placed once only: a window the user has moved, then hidden and shown again, keeps its
    // position. Spontaneous events come from the window system, such as restoring a minimised
    // window, and do not count as the first showing.
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        CenterOnScreen(this);
    }
    QWidget::showEvent(event);
}

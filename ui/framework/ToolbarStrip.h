#pragma once
// The white toolbar strip at the top of the module's windows (a spacer, the tool bar and a
// bottom line), its buttons ordered by their Left as a tool bar orders them (hidden ones take
// no room), and the placing of a window in the middle of the screen.
#include "platform/toolkit/controls/TSpeedButton.h"

#include <QFrame>
#include <QString>

struct TToolbarStrip {
    QWidget* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    // Where a window puts its own controls, below the strip.
    QWidget* ClientArea = nullptr;
};

// Builds the strip at the top of `form` and the client area under it.
TToolbarStrip BuildToolbarStrip(QWidget* form, int bevelHeight);

// A 65 × 26 flat button, caption under the glyph `glifo` (a name of Glifo), bold navy, placed
// by `left`.
controls::TSpeedButton* AddToolbarButton(QWidget* toolBar, const QString& name,
                                         const QString& caption, const QString& hint, int left,
                                         const QString& glifo = QString());
// A white panel of `width` pixels (a divider or the separator at the strip's left end).
QWidget* AddToolbarSpacer(QWidget* toolBar, const QString& name, int left, int width);

// Moves a top-level window to the middle of its screen.
void CenterOnScreen(QWidget* window);

#pragma once
// Checks of a window's look for the screenshot tests.
// API: LayoutProblems(window, backgrounds) lists every pair of visible sibling widgets that
// overlap, every control that sticks out of its parent, and every caption (label, button, radio
// button, check box, group box title, drop-down item) that does not fit its control by the
// control's font metrics; ClippedCells(grid, mayElide) lists the cells of the visible rows
// whose text does not fit its column or row. Both return readable lines; empty means clean.
#include <QList>
#include <QString>
#include <QStringList>

class QTableView;
class QWidget;

namespace testsupport {

// `backgrounds`: object names of pictures laid under their siblings on purpose (a window's
// background artwork); they are not counted as overlapping.
QStringList LayoutProblems(const QWidget* window, const QStringList& backgrounds = {});

// `mayElide`: columns (model column numbers) allowed to cut their text, such as a long name
// column that stretches to the window's edge.
QStringList ClippedCells(const QTableView* grid, const QList<int>& mayElide = {});

} // namespace testsupport

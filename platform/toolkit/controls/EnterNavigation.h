#pragma once
// Enter-key navigation of the module's forms: Enter moves the focus to the next control in
// tab order, except in a data grid (the selected column moves right, wrapping to the first),
// in a multi-line text and, where the form exempts it, in the check-box grid.
#include <QChar>

class QWidget;

namespace controls {

enum class TGridSiteEnter { Exempt, MovesFocus };

// Handles `key` aimed at `focused` on `form`; sets it to null when it was consumed.
void EnterNavigation(QWidget* form, QWidget* focused, QChar& key, TGridSiteEnter gridSite);

// Moves the focus to the next control of `form` in tab order after `from`.
void FocusNextControl(QWidget* form, QWidget* from);

} // namespace controls

/*
 * Decides what Enter does for the focused control: a data grid steps its selected column,
 * multi-line text and an exempted grid site are left alone, and other controls pass the focus
 * along Qt's focus chain. Only that last path sets the key to null, so the caller sees it
 * unchanged in the other cases.
 */
#include "platform/toolkit/controls/EnterNavigation.h"

#include "platform/db/TQuery.h"
#include "platform/db/TQueryModel.h"
#include "platform/toolkit/controls/TDBGrid.h"
#include "platform/toolkit/controls/TcxGridSite.h"

#include <QPlainTextEdit>
#include <QTextEdit>

namespace controls {

namespace {

bool isMultiLineText(QWidget* widget) {
    return qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QTextEdit*>(widget);
}

bool takesTabFocus(QWidget* form, QWidget* widget) {
    return widget != form && widget->window() == form && (widget->focusPolicy() & Qt::TabFocus) &&
           widget->isEnabled() && widget->isVisibleTo(form) && !widget->focusProxy();
}

} // namespace

void FocusNextControl(QWidget* form, QWidget* from) {
    QWidget* start = from ? from : form;
    // The chain is circular: arriving back at start means no control qualifies, and the focus
    // stays where it is.
    for (QWidget* next = start->nextInFocusChain(); next && next != start;
         next = next->nextInFocusChain()) {
        if (takesTabFocus(form, next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void EnterNavigation(QWidget* form, QWidget* focused, QChar& key, TGridSiteEnter gridSite) {
    if (key != QLatin1Char('\r') || !focused) {
        return;
    }
    if (auto* grid = qobject_cast<TDBGrid*>(focused)) {
        int next = grid->SelectedIndex() + 1;
        // With three fields, column 2 gives next = 3 and wraps to 0.
        grid->SetSelectedIndex(next >= grid->FieldCount() ? 0 : next);
        return;
    }
    if (isMultiLineText(focused)) {
        return;
    }
    if (gridSite == TGridSiteEnter::Exempt && qobject_cast<TcxGridSite*>(focused)) {
        return;
    }
    key = QChar();
    FocusNextControl(form, focused);
}

} // namespace controls

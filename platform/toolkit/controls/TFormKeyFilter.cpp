/*
 * Listens to the events of the whole application and passes on to the derived class just the key
 * presses sent to the focused widget of one form.
 */
#include "platform/toolkit/controls/TFormKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace controls {

TFormKeyFilter::TFormKeyFilter(QWidget* form) : QObject(form), form_(form) {
    qApp->installEventFilter(this);
}

TFormKeyFilter::~TFormKeyFilter() {
    // qApp is null once the application object is gone, as when the filter is destroyed after it.
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

bool TFormKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // form_ is a guarded pointer and turns null when the form is destroyed.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !form_) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != form_ || form_->focusWidget() != widget) {
        return false;
    }
    return KeyPressed(widget, static_cast<QKeyEvent*>(event));
}

} // namespace controls

#include "platform/toolkit/controls/TKeyPreview.h"

#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/controls/TKeyDownTarget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace controls {

TKeyPreview::TKeyPreview(QWidget* form, Handler handler)
    : QObject(form), form_(form), handler_(std::move(handler)) {
    qApp->installEventFilter(this);
}

TKeyPreview::~TKeyPreview() {
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

bool TKeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !form_) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    // Only the control the key is aimed at, not the parents a key passes on to.
    if (widget->window() != form_ || form_->focusWidget() != widget) {
        return false;
    }
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    auto* keyDown = dynamic_cast<TKeyDownTarget*>(widget);
    if (keyDown) {
        keyDown->ForgetKeyDown(); // every key press passes here first
    }
    if (keyDown && !keyDown->KeyDownOnce(keyEvent)) {
        keyEvent->accept();
        return true;
    }
    QChar key;
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
        key = QLatin1Char('\r');
    } else if (!keyEvent->text().isEmpty()) {
        key = keyEvent->text().front();
    } else {
        return false;
    }
    toolkit::RunHandler(form_, [&] { handler_(widget, key); });
    if (key.isNull()) {
        if (keyDown) {
            keyDown->ForgetKeyDown();
        }
        keyEvent->accept();
        return true;
    }
    return false;
}

} // namespace controls

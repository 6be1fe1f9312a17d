/*
 * Offers a key press first to the focused control's own key-down event, if it has one, and then,
 * as a character, to the form's handler. Either can consume it, with a zero key or a null
 * character; otherwise it goes on to the control.
 */
#include "platform/toolkit/controls/TKeyPreview.h"

#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/controls/TKeyDownTarget.h"

#include <QKeyEvent>
#include <QWidget>

namespace controls {

TKeyPreview::TKeyPreview(QWidget* form, Handler handler)
    : TFormKeyFilter(form), handler_(std::move(handler)) {}

bool TKeyPreview::KeyPressed(QWidget* widget, QKeyEvent* keyEvent) {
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
        // Keys without text, such as the arrows, go on to the control without a call of the
        // handler.
        return false;
    }
    toolkit::RunHandler(Form(), [&] { handler_(widget, key); });
    if (key.isNull()) {
        if (keyDown) {
            // The control will not get this press, so its own key handling cannot clear the mark.
            keyDown->ForgetKeyDown();
        }
        keyEvent->accept();
        return true;
    }
    return false;
}

} // namespace controls

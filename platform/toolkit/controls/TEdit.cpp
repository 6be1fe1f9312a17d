/*
 * Turns the key and focus events of a line edit into handler calls. A key press passes KeyDownOnce
 * first and reaches QLineEdit only if OnKeyDown did not swallow it. Focus changes are filtered by
 * pairing_ before OnEnter or OnExit runs.
 */
#include "platform/toolkit/controls/TEdit.h"

#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/controls/ExitHandling.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace controls {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::DoKeyDown(int& key, Qt::KeyboardModifiers shift) {
    toolkit::RunHandler(this, [&] {
        if (OnKeyDown) {
            // The key goes by reference, so a 0 set by the handler travels back to KeyDownOnce.
            OnKeyDown(this, key, shift);
        }
    });
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    // The key down runs once per press, whether the form's key preview saw the press or not.
    struct ForgetAtEnd {
        TEdit* edit;
        // Runs on every way out, exceptions included: a later event may reuse the same address and
        // would otherwise pass for one already handled.
        ~ForgetAtEnd() { edit->ForgetKeyDown(); }
    } forgetAtEnd{this};
    if (!KeyDownOnce(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    ForgetKeyDown();
    QLineEdit::focusInEvent(event);
    if (pairing_.Arrive(*event) != TFocusArrival::Entered) {
        return;
    }
    toolkit::RunHandler(this, [this] {
        if (OnEnter) {
            OnEnter(this);
        }
    });
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    ForgetKeyDown();
    QLineEdit::focusOutEvent(event);
    if (!pairing_.Leave(*event)) {
        return;
    }
    RunExitHandler(this, [this] {
        if (OnExit) {
            OnExit(this);
        }
    });
}

} // namespace controls

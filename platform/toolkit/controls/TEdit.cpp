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
            OnKeyDown(this, key, shift);
        }
    });
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    // The key down runs once per press, whether the form's key preview saw the press or not.
    struct ForgetAtEnd {
        TEdit* edit;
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
    const bool reactivation = event->reason() == Qt::ActiveWindowFocusReason && entered_;
    if (ExitHandlingSuppressed() || reactivation || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    entered_ = true;
    toolkit::RunHandler(this, [this] {
        if (OnEnter) {
            OnEnter(this);
        }
    });
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    ForgetKeyDown();
    QLineEdit::focusOutEvent(event);
    // No exit without an enter: a focus that only passed through the box leaves nothing to
    // check.
    if (!entered_ || ExitHandlingSuppressed() || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason) {
        return;
    }
    entered_ = false;
    RunExitHandler(this, [this] {
        if (OnExit) {
            OnExit(this);
        }
    });
}

} // namespace controls

/*
 * Makes the focused control finish its input on demand and pairs enter with exit handling.
 * LeaveActiveControl puts a failure slot on its stack, takes the focus away and rethrows what
 * RunExitHandler stored there. While a TFocusReclaim lives, a flag shared by the controls makes
 * TEnterExitPairing ignore focus moves.
 */
#include "platform/toolkit/controls/ExitHandling.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace controls {

namespace {
bool reclaiming = false;
}

std::exception_ptr*& detail::ExitFailureSlot() {
    static std::exception_ptr* slot = nullptr;
    return slot;
}

void LeaveActiveControl(QWidget* window) {
    QWidget* focused = window ? window->focusWidget() : nullptr;
    if (!focused) {
        return;
    }
    std::exception_ptr failure;
    std::exception_ptr*& slot = detail::ExitFailureSlot();
    // Keeping the outer slot lets calls nest, each collecting its own failure.
    std::exception_ptr* outer = slot;
    slot = &failure;
    if (focused->hasFocus()) {
        focused->clearFocus();
    } else {
        // The window is not the active one: the control still finishes its input.
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(focused, &out);
        if (window->focusWidget() == focused) {
            focused->clearFocus();
        }
    }
    // Restored before the rethrow, since the slot points to a local variable that dies with this
    // call.
    slot = outer;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

bool ExitHandlingSuppressed() {
    return reclaiming;
}

TFocusArrival TEnterExitPairing::Arrive(const QFocusEvent& event) {
    // A window activation that brings the first focus is still a real enter, because entered_ is
    // false then.
    const bool reactivation = event.reason() == Qt::ActiveWindowFocusReason && entered_;
    if (reactivation || event.reason() == Qt::PopupFocusReason) {
        return TFocusArrival::Passing;
    }
    if (ExitHandlingSuppressed()) {
        return TFocusArrival::Reclaimed;
    }
    entered_ = true;
    return TFocusArrival::Entered;
}

bool TEnterExitPairing::Leave(const QFocusEvent& event) {
    if (!entered_ || ExitHandlingSuppressed() || event.reason() == Qt::ActiveWindowFocusReason ||
        event.reason() == Qt::PopupFocusReason) {
        return false;
    }
    entered_ = false;
    return true;
}

TFocusReclaim::TFocusReclaim() : previous_(reclaiming) {
    reclaiming = true;
}

TFocusReclaim::~TFocusReclaim() {
    reclaiming = previous_;
}

} // namespace controls

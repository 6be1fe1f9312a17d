#pragma once
// Exit handling of the focused control. A control runs its exit event through RunExitHandler:
// normally a failure goes to the application's exception handling, but while
// LeaveActiveControl runs the failure is kept and rethrown there, so the action that asked the
// focused control to finish (a toolbar button, a search) stops with that control's failure.
#include "platform/toolkit/Handlers.h"

#include <exception>
#include <functional>

class QObject;
class QWidget;

namespace controls {

namespace detail {
// The slot that keeps the first exit failure while LeaveActiveControl runs; nullptr otherwise.
std::exception_ptr*& ExitFailureSlot();
} // namespace detail

template <class F> void RunExitHandler(QObject* sender, F&& handler) noexcept {
    try {
        std::invoke(std::forward<F>(handler));
    } catch (...) {
        std::exception_ptr* slot = detail::ExitFailureSlot();
        if (slot) {
            if (!*slot) {
                *slot = std::current_exception();
            }
        } else {
            toolkit::HandleCurrentException(sender);
        }
    }
}

// Sets the window's active control to none: the control that has the focus runs its exit
// handling now. Rethrows that handling's failure.
void LeaveActiveControl(QWidget* window);

// While a control takes the focus back after a refused exit, the focus passes briefly through
// another control: no exit or enter handling may run for those moves.
bool ExitHandlingSuppressed();

class TFocusReclaim {
public:
    TFocusReclaim();
    ~TFocusReclaim();
    TFocusReclaim(const TFocusReclaim&) = delete;
    TFocusReclaim& operator=(const TFocusReclaim&) = delete;

private:
    bool previous_;
};

} // namespace controls

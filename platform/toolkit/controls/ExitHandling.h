#pragma once
// Exit handling of the focused control. A control runs its exit event through RunExitHandler:
// normally a failure goes to the application's exception handling, but while
// LeaveActiveControl runs the failure is kept and rethrown there, so the action that asked the
// focused control to finish (a toolbar button, a search) stops with that control's failure.
#include "platform/toolkit/Handlers.h"

#include <exception>
#include <functional>

class QFocusEvent;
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

// How a focus arriving at a control counts for its enter handling.
enum class TFocusArrival {
    Passing,   // a window reactivation or a pop-up: the control was never left
    Reclaimed, // the control takes the focus back after a refused exit: no enter handling
    Entered,   // a real enter: the enter handling runs
};

// Pairs a control's enter and exit handling: an exit runs only after an enter, and neither runs
// while the focus only passes (window reactivation, pop-up, a control taking the focus back).
class TEnterExitPairing {
public:
    // Classifies a focus-in event; an enter marks the control entered.
    TFocusArrival Arrive(const QFocusEvent& event);
    // Whether a focus-out event is the control's exit; an exit marks it left.
    bool Leave(const QFocusEvent& event);
    // The control took the focus back after a refused exit: its next leave is an exit again.
    void Reclaimed() { entered_ = true; }

private:
    bool entered_ = false; // enter handling ran and no exit handling since
};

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

#pragma once
// The one dispatcher through which every event handler of the module runs: an exception never
// crosses Qt's event loop; it reaches the application object's HandleException (the silent
// abort is dropped there). ConnectHandler connects a signal to a handler through it.
#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace toolkit {

// Hands the exception being handled to the application object (or, when the module has none,
// writes it to the Qt log). Call only inside a catch block.
void HandleCurrentException(QObject* sender) noexcept;

// Runs one event handler; whatever it throws goes to HandleCurrentException.
template <class F> void RunHandler(QObject* sender, F&& handler) noexcept {
    try {
        std::invoke(std::forward<F>(handler));
    } catch (...) {
        HandleCurrentException(sender);
    }
}

// Connects `signal` of `sender` to `handler` run through the dispatcher, in the thread and
// lifetime of `context`. The handler takes either the signal's arguments or none.
template <class Sender, class SignalOwner, class... SignalArgs, class F>
QMetaObject::Connection ConnectHandler(Sender* sender, void (SignalOwner::*signal)(SignalArgs...),
                                       QObject* context, F handler) {
    return QObject::connect(sender, signal, context, [sender, handler](SignalArgs... args) {
        RunHandler(sender, [&] {
            if constexpr (std::is_invocable_v<const F&, SignalArgs...>) {
                std::invoke(handler, args...);
            } else {
                std::invoke(handler);
            }
        });
    });
}

} // namespace toolkit

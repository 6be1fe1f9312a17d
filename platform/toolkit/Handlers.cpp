/*
 * Takes the exception in flight to the application object, or sorts it by type itself when no such
 * object lives.
 */
#include "platform/toolkit/Handlers.h"

#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/TApplication.h"

#include <QtGlobal>

namespace toolkit {

void HandleCurrentException(QObject* sender) noexcept {
    std::exception_ptr failure = std::current_exception();
    if (TApplication* application = TApplication::instance()) {
        application->HandleException(sender, failure);
        return;
    }
    // Rethrowing recovers the exception's type, so EAbort stays silent on this path too.
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        qWarning("Unhandled failure in an event handler: %s", e.what());
    } catch (...) {
        qWarning("Unhandled failure in an event handler");
    }
}

} // namespace toolkit

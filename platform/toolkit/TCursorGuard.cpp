/*
 * Pushes an override cursor only when the process runs a QGuiApplication, and remembers that in
 * active_ so the destructor pops exactly what was pushed.
 */
#include "platform/toolkit/TCursorGuard.h"

#include <QCursor>
#include <QGuiApplication>

namespace toolkit {

TCursorGuard::TCursorGuard(Qt::CursorShape shape)
    : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (active_) {
        QGuiApplication::setOverrideCursor(QCursor(shape));
    }
}

TCursorGuard::~TCursorGuard() {
    if (active_) {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace toolkit

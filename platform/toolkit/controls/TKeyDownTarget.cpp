/*
 * Remembers the address of the last event handled, so that two callers on the path of one key
 * press run its key-down event once.
 */
#include "platform/toolkit/controls/TKeyDownTarget.h"

#include <QKeyEvent>

namespace controls {

bool TKeyDownTarget::KeyDownOnce(QKeyEvent* event) {
    // The second call uses up the mark.
    if (done_ == event) {
        done_ = nullptr;
        return true;
    }
    done_ = event;
    int key = event->key();
    DoKeyDown(key, event->modifiers());
    if (key == 0) {
        done_ = nullptr;
        return false;
    }
    return true;
}

} // namespace controls

#pragma once
// A control with a key-down event of its own. A form's key preview lets such a control see a
// key going down before the form sees the character it types, as the toolkit's order of key
// events is: the control's key down, then the form's key press, then the control's key press.
#include <Qt>

class QKeyEvent;

namespace controls {

class TKeyDownTarget {
public:
    virtual ~TKeyDownTarget() = default;

    // Runs the key-down event for `event` unless it already ran for it; false when the event
    // swallowed the key.
    bool KeyDownOnce(QKeyEvent* event);
    // Forgets the event the key-down event last ran for (the key will not reach the control).
    void ForgetKeyDown() { done_ = nullptr; }

protected:
    // Runs the control's key-down event; sets `key` to 0 to swallow the key.
    virtual void DoKeyDown(int& key, Qt::KeyboardModifiers shift) = 0;

private:
    const QKeyEvent* done_ = nullptr;
};

} // namespace controls

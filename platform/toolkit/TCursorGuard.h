#pragma once
// Sets the application's override cursor (the hourglass by default) for the guard's lifetime;
// it is restored on every exit path, a thrown exception included.
#include <Qt>

namespace toolkit {

class TCursorGuard {
public:
    explicit TCursorGuard(Qt::CursorShape shape = Qt::WaitCursor);
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    bool active_;
};

} // namespace toolkit

#pragma once
// The silent abort: ends the current action without any message. The handler dispatcher and
// the application object drop it; every validation message is followed by it.
#include <exception>

namespace toolkit {

class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Throws the silent abort.
[[noreturn]] inline void Abort() {
    throw EAbort();
}

} // namespace toolkit

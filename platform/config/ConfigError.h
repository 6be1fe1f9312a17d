#pragma once
// A configuration that cannot be used: missing, unsafe or unreadable. The message says what to
// fix and never carries a secret.
#include <stdexcept>

namespace config {

class EConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace config

#pragma once
// Failures of the database layer. The message is what the user or the error window needs; for
// server failures it has the server's form ("ORA-00942: table or view does not exist"), followed
// by a line break and the first line of the statement.
#include <stdexcept>
#include <string>

namespace db {

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const std::string& message, int nativeCode = 0)
        : std::runtime_error(message), nativeCode_(nativeCode) {}
    // The server's error number (942 for ORA-00942), 0 when the failure is not the server's.
    int nativeCode() const { return nativeCode_; }

private:
    int nativeCode_;
};

// A value that cannot be converted to the asked type (a text that is no number, ...).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace db

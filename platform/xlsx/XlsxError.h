#pragma once
// A workbook or a target file that could not be written. The message names the file and the
// cause; `code` keeps libxlsxwriter's error code (LXW_NO_ERROR when the cause is not the kit's).
#include <stdexcept>
#include <string>

namespace xlsx {

class XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const std::string& message, int code = 0)
        : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

} // namespace xlsx

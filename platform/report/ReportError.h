#pragma once
// Failures of the report engine: a layout that names something unknown, a handler that is not
// bound, a field missing from a pipeline. The message says which name is wrong.
#include <stdexcept>
#include <string>

namespace report {

class EReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace report

#include "tests/support/TempDir.h"

#include <stdexcept>

namespace testsupport {

TempDir::TempDir() : dir_(QDir::tempPath() + "/quira-test-XXXXXX") {
    if (!dir_.isValid()) {
        throw std::runtime_error("cannot create a temporary folder");
    }
}

} // namespace testsupport

/*
 * Waits by running Qt's event loop, with the limit narrowed to int milliseconds.
 */
#include "tests/support/Espera.h"

#include <QTest>

namespace testsupport {

bool EsperaAte(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return QTest::qWaitFor(condition, static_cast<int>(limit.count()));
}

} // namespace testsupport

// Registration with the engine, kept apart from the routine table so that code using only the
// table does not need the engine.
#include "platform/suitedb/suite/SuiteAccess.h"
#include "platform/suitedb/suite/SuiteRoutines.h"

#include <mutex>

namespace suitedb {

void installSuite() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerRoutines(suiteRoutines());
        registerConnectHook(&connectSuiteSession);
    });
}

} // namespace suitedb

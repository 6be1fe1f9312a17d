#pragma once
// The suite half of the embedded database: its server routines and connect hook.
#include "platform/suitedb/engine/Routines.h"

#include <span>

namespace suitedb {

// Every server routine of the suite, one row each.
std::span<const RoutineDef> suiteRoutines();

// The SQLite name of an Oracle name: "A.B.C" -> "A__B__C", upper case.
QByteArray sqliteRoutineName(const char* oracleName);

// Registers the routines and the connect hook with the engine; runs once per process, later
// calls do nothing.
void installSuite();

} // namespace suitedb

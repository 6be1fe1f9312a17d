#pragma once
// The process-wide tables behind registerRoutines and registerConnectHook, as the engine
// reads them when it opens a connection or translates a text.
#include "platform/suitedb/engine/Routines.h"

#include <QString>
#include <vector>

namespace suitedb {

// SCHEMA.PACKAGE.ROUTINE -> SCHEMA__PACKAGE__ROUTINE (upper case).
QString sqliteObjectName(const QString& oracleName);

struct RegisteredRoutine {
    QString sqliteName;
    RoutineDef def;
};

std::vector<RegisteredRoutine> registeredRoutines();
// The routine registered under this SQLite name (any letter case); false when none.
bool findRoutine(const QString& sqliteName, RegisteredRoutine* found);
std::vector<ConnectHook> connectHooks();
// Grows whenever the routine table changes, so cached translations can tell they are stale.
quint64 routineGeneration();

} // namespace suitedb

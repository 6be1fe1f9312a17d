#pragma once
// The "ORACLE" driver of the data access layer, served by the embedded engine.
// Parameters (name=value, names in any case): "SERVER NAME" the database file, "USER NAME" the
// user. "PASSWORD" is accepted and ignored by the embedded engine; it is never logged.
#include "platform/db/Connection.h"

namespace suitedb {

void registerOracleDriver();
// The factory behind the driver, for callers that hold parameters themselves.
std::unique_ptr<db::Connection> openOracleConnection(const QStringList& params);

} // namespace suitedb

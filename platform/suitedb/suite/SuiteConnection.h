#pragma once
// Opening a suite database as a user, the way the suite's host prepares a session: the role
// QUIRA_USER enabled with its password and the national-language settings applied.
#include "platform/suitedb/engine/EngineConnection.h"

#include <memory>

namespace suitedb {

// Checks the file (checkSuiteDatabaseFile), registers the suite (installSuite), opens `file` as
// `user`, enables the role with `rolePassword` and runs QUIRA.SET_NLS_PARAMETERS. Throws
// db::EDatabaseError; the password is in no message.
std::unique_ptr<EngineConnection> openSuiteDatabase(const QString& file, const QString& user,
                                                    const QString& rolePassword);

// Enables the role QUIRA_USER on `connection`. The password travels as a bound value, so the
// statement text that error messages quote never holds it.
void enableSuiteRole(db::Connection& connection, const QString& rolePassword);

} // namespace suitedb

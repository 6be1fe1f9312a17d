#pragma once
// Opening a suite database as a user, the way the suite's host prepares a session: the role
// QUIRA_USER enabled with its password and the national-language settings applied. One decision
// for every program: a file name opens the embedded database, a server name
// (postgresql://host[:port]/database or host=... dbname=...) the PostgreSQL server, whose user
// logs in with the configured password (see OracleDriver.h).
#include "platform/suitedb/engine/EngineConnection.h"

#include <memory>

namespace suitedb {

// Whether `name` names a database server rather than a suite database file.
bool isSuiteServerName(const QString& name);

// Opens the suite database `name` (a file or a server, see above) as `user`: a file is checked
// first (checkSuiteDatabaseFile); then the role is enabled with `rolePassword` and
// QUIRA.SET_NLS_PARAMETERS runs. Throws db::EDatabaseError (a server's refusal names the server,
// never a password).
std::unique_ptr<db::Connection> openSuite(const QString& name, const QString& user,
                                          const QString& rolePassword);

// Checks the file (checkSuiteDatabaseFile), registers the suite (installSuite), opens `file` as
// `user`, enables the role with `rolePassword` and runs QUIRA.SET_NLS_PARAMETERS. Throws
// db::EDatabaseError; the password is in no message.
std::unique_ptr<EngineConnection> openSuiteDatabase(const QString& file, const QString& user,
                                                    const QString& rolePassword);

// Enables the role QUIRA_USER on `connection`. The password travels as a bound value, so the
// statement text that error messages quote never holds it.
void enableSuiteRole(db::Connection& connection, const QString& rolePassword);

} // namespace suitedb

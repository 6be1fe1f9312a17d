#pragma once
// Who may use a connection and what it may touch: the logon check and per-connection objects of
// the connect hook, the role that opens the suite's tables, and the authorizer that enforces it.
#include <array>
#include <sqlite3.h>

namespace suitedb {

class Session;

inline constexpr const char* kSuiteRole = "QUIRA_USER";

// The suite objects a session may use before it enabled the role (schema.sql's names).
inline constexpr std::array<const char*, 1> kOpenBeforeRole = {"QUIRA.QUIRA_SESSION"};

// The connect hook: refuses an unknown or blocked user (ORA-01017), creates the session view
// QUIRA.EMPRESAS_PERMITIDAS and installs the authorizer.
void connectSuiteSession(Session& session);

bool roleEnabled(Session& session);

// While it lives, the routine that created it may read the suite's tables without the role
// (checking a role password must read the stored hash before the role is on).
class InternalAccess {
public:
    explicit InternalAccess(Session& session);
    ~InternalAccess();
    InternalAccess(const InternalAccess&) = delete;
    InternalAccess& operator=(const InternalAccess&) = delete;

private:
    Session& session_;
};

// DBMS_SESSION.SET_ROLE('QUIRA_USER IDENTIFIED BY <password>').
void dbmsSessionSetRole(sqlite3_context* ctx, int argc, sqlite3_value** argv);

} // namespace suitedb

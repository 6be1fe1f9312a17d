#pragma once
// Server routines of the session: national-language settings, the current company and the
// companies the connected user may see.
#include <sqlite3.h>

namespace suitedb {

class Session;

inline constexpr int kDefaultCompany = 1;

void setNlsParameters(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void pkgQuiraSetEmpresa(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void pkgQuiraGetEmpresa(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void permissaoEmpresa(sqlite3_context* ctx, int argc, sqlite3_value** argv);

// The session's current company (kDefaultCompany until SET_EMPRESA).
int currentCompany(Session& session);

} // namespace suitedb

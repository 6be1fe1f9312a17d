#pragma once
// Owners of libpq's handles: a connection is finished and a result cleared when its owner goes.
#include <libpq-fe.h>
#include <memory>

namespace pgsql {

struct PgConnFinish {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct PgResultClear {
    void operator()(PGresult* result) const { PQclear(result); }
};

using PgConnPtr = std::unique_ptr<PGconn, PgConnFinish>;
using PgResultPtr = std::unique_ptr<PGresult, PgResultClear>;

} // namespace pgsql

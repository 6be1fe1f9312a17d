#pragma once
// The suite on a database server: schemas, tables, routines, roles and grants (the files of
// sql/ and the tables of schema.sql), and the demo data, in one transaction.
#include "platform/suitedb/suite/DemoDatabase.h"

#include <QStringList>
#include <optional>

namespace pgsql {
class PgConnection;
}

namespace suitedb {

struct ServerDemoOptions {
    DemoOptions demo;
    // The login password of the demo users' server roles; none: the roles keep theirs (a new
    // role then logs in only where the server lets it without one).
    std::optional<QString> userPassword;
};

// The relations of the connected database that are not the server's own nor an extension's
// ("schema.name"), in name order.
QStringList userRelations(pgsql::PgConnection& connection);

// Installs the suite and the demo data for `options` into the connected database, which must
// hold no relation yet (else EDatabaseError naming some of them). The connected account needs
// CREATEROLE and the right to create the orafce extension (or find it there). Nothing stays
// when a step fails.
DemoSummary installServerDemo(pgsql::PgConnection& connection, const ServerDemoOptions& options);

} // namespace suitedb

#pragma once
// The suite's schema file (schema.sql) in the database server's dialect. Tables and indexes are
// the file's own, their types mapped (NUMBER(p) integer or bigint, NUMBER(p,s) numeric(p,s),
// NUMBER numeric, VARCHAR2 varchar, DATE orafce's oracle.date, which is timestamp(0): an
// Oracle date carries the time of day, and its day arithmetic works on it, BLOB bytea). A global
// temporary table becomes an unlogged table of quira_interno holding every session's rows, keyed
// by the session (quira_interno.sessao(), see sql/access.sql), and a view of the table's own name
// and columns that shows and takes only the session's own rows; but for the objects open before
// the role, the view also demands the enabled role.
#include "platform/suitedb/suite/SuiteSchema.h"

#include <QString>
#include <QStringList>

namespace suitedb {

// The server statements of one kind of schema statement, in the file's order.
QStringList serverSchema(SchemaStatement::Kind kind);

// A column type of the schema file in the server's dialect ("NUMBER(4)" -> "integer").
QString serverColumnType(const QString& oracleType);

} // namespace suitedb

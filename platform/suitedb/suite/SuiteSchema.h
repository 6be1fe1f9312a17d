#pragma once
// The suite's schema file (schema.sql, built into the library) as statements SQLite runs.
//
// The file uses only the part of the Oracle dialect that maps one to one: SCHEMA.NAME becomes
// SCHEMA__NAME, and a global temporary table becomes a TEMP table that every connection creates
// for itself (the connect hook does it), which is how its rows stay private to the session.
#include <QByteArray>
#include <QString>
#include <sqlite3.h>
#include <vector>

namespace suitedb {

struct SchemaStatement {
    enum class Kind { Table, Index, SessionTable };
    Kind kind;
    QByteArray sql; // SQLite form
    QString oracle; // as written in schema.sql, comment lines before it dropped
};

const std::vector<SchemaStatement>& suiteSchema();

// Runs the statements of one kind on `db`; throws db::EDatabaseError on failure.
void applySchema(sqlite3* db, SchemaStatement::Kind kind);

} // namespace suitedb

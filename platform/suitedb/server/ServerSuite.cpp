/*
 * Installs the suite through one connection in one transaction: scripts, tables, demo rows by
 * COPY, indexes, then the users' server roles. Each step builds on earlier ones, so their order
 * matters: types and functions come before the tables that use them, and users are read back from
 * the rows just loaded. A failure after the transaction has begun rolls it back and passes the
 * first exception on to the caller.
 */
#include "platform/suitedb/server/ServerSuite.h"

#include "ServerScripts.h"
#include "platform/db/DatabaseError.h"
#include "platform/pgsql/PgConnection.h"
#include "platform/suitedb/server/CopySink.h"
#include "platform/suitedb/server/ServerSchema.h"
#include "platform/suitedb/suite/DemoGenerator.h"
#include "platform/suitedb/suite/ErrorRoutines.h"

namespace suitedb {

namespace {

// Relations that belong to the database's users: not the server's catalogs, not an extension's
// (orafce brings tables and views of its own).
const char* const kUserRelationsSql =
    "SELECT n.nspname || '.' || c.relname FROM pg_catalog.pg_class c "
    "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
    "AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
    "AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp\\_%' "
    "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d WHERE d.classid = "
    "'pg_catalog.pg_class'::pg_catalog.regclass AND d.objid = c.oid AND d.deptype = 'e') "
    "ORDER BY 1";

const char* const kSuiteUsersSql = "SELECT username, ativo FROM quira.usuario ORDER BY username";
// Takes the user name, the password or null, and 1 or 0 for active.
const char* const kRegisterUserSql = "SELECT quira_interno.registra_usuario(?, ?, ?)";

// While the suite is installed: no half-written database, names resolved in the server's own
// catalog (not orafce's, which a session's search path puts first), function bodies checked
// when they first run (the files create them before the tables they read).
const char* const kBeginSql = "BEGIN; SET LOCAL search_path = pg_catalog, pg_temp; "
                              "SET LOCAL check_function_bodies = off; "
                              "CREATE EXTENSION IF NOT EXISTS orafce;";

void runStatements(pgsql::PgConnection& connection, const QStringList& statements) {
    for (const QString& statement : statements) {
        connection.runScript(statement);
    }
}

void loadKnownErrors(CopySinks& sinks) {
    // This sink ends on return, so its unsent rows wait in the owner for finish(). Being the first
    // one made, it is loaded there ahead of what the generator's sinks still hold.
    const auto errors = sinks.table("QUIRA_INTERNO.ERRO_CONHECIDO", {"CODIGO", "TEXTO"});
    for (const KnownError& known : knownErrors()) {
        errors->add({qint64(known.code), QString::fromUtf8(known.text)});
    }
}

void registerUsers(pgsql::PgConnection& connection, const std::optional<QString>& password) {
    std::vector<std::pair<QString, bool>> users;
    {
        // The names are gathered first and the cursor is released with this block, so no result is
        // still being read when the registrations run on the same connection.
        const auto cursor = connection.prepare(QString::fromLatin1(kSuiteUsersSql))->execute({});
        std::vector<db::Variant> row;
        while (cursor->fetch(row)) {
            users.emplace_back(row[0].toString(), row[1].toInteger() == 1);
        }
    }
    const auto statement = connection.prepare(QString::fromLatin1(kRegisterUserSql));
    for (const auto& [user, active] : users) {
        statement->execute({db::Variant::text(user),
                            password ? db::Variant::text(*password) : db::Variant(),
                            db::Variant::integer(active ? 1 : 0)});
    }
}

} // namespace

QStringList userRelations(pgsql::PgConnection& connection) {
    QStringList relations;
    const auto cursor = connection.prepare(QString::fromLatin1(kUserRelationsSql))->execute({});
    std::vector<db::Variant> row;
    while (cursor->fetch(row)) {
        relations << row[0].toString();
    }
    return relations;
}

DemoSummary installServerDemo(pgsql::PgConnection& connection, const ServerDemoOptions& options) {
    // This check and the next come before BEGIN, so a refusal leaves nothing to roll back.
    if (options.demo.rolePassword.isEmpty()) {
        throw db::EDatabaseError("a role password is needed to create a demo database");
    }
    const QStringList existing = userRelations(connection);
    if (!existing.isEmpty()) {
        throw db::EDatabaseError(
            QStringLiteral("the database already holds %1 table(s) or view(s) (%2); the suite is "
                           "installed only into an empty database")
                .arg(existing.size())
                .arg(existing.mid(0, 5).join(QStringLiteral(", ")))
                .toStdString());
    }
    try {
        // Has to come first: SET LOCAL works only inside a transaction, and its settings end with
        // COMMIT or ROLLBACK. The extension is still created by the connected account, before the
        // role changes.
        connection.runScript(QString::fromLatin1(kBeginSql));
        connection.runScript(QString::fromUtf8(kRolesSql));
        // Objects created from here on belong to quira_dono.
        connection.runScript(QStringLiteral("SET LOCAL ROLE quira_dono"));
        connection.runScript(QString::fromUtf8(kSchemasSql));
        connection.runScript(QString::fromUtf8(kDialectSql));
        connection.runScript(QString::fromUtf8(kAccessSql));
        runStatements(connection, serverSchema(SchemaStatement::Kind::Table));
        // The session tables call quira_interno.sessao() in a column default, which the server
        // resolves when the table is created, so the access script must have run. Turning off the
        // check of function bodies does not cover defaults.
        runStatements(connection, serverSchema(SchemaStatement::Kind::SessionTable));
        connection.runScript(QString::fromUtf8(kSessionSql));
        connection.runScript(QString::fromUtf8(kAmountsSql));
        connection.runScript(QString::fromUtf8(kUsersSql));
        connection.runScript(QString::fromUtf8(kGrantsSql));
        DemoSummary summary;
        {
            CopySinks sinks([&connection](const QString& statement, const QByteArray& data) {
                connection.copyIn(statement, data);
            });
            loadKnownErrors(sinks);
            summary = DemoGenerator(sinks, options.demo).run();
            // Sends every batch that stayed below the size limit; without this call those rows
            // would be dropped with the sinks.
            sinks.finish();
        }
        // Building an index once over the loaded rows costs less than updating it row by row. A
        // unique index still checks them all, and a duplicate fails the whole installation.
        runStatements(connection, serverSchema(SchemaStatement::Kind::Index));
        // Registering users is done as the connected account again, the one that is required to
        // hold CREATEROLE.
        connection.runScript(QStringLiteral("RESET ROLE"));
        registerUsers(connection, options.userPassword);
        // ANALYZE may run inside a transaction and sees its uncommitted rows, so the planner has
        // statistics as soon as the data becomes visible.
        connection.runScript(QStringLiteral("ANALYZE; COMMIT;"));
        return summary;
    } catch (...) {
        // On a closed connection there is nothing to send: the server drops an uncommitted
        // transaction by itself.
        if (connection.isOpen()) {
            try {
                connection.runScript(QStringLiteral("ROLLBACK"));
            } catch (const std::exception&) {
                // the first failure is the one to report
            }
        }
        // The inner handler has ended by here, so this rethrows the failure of the installation
        // step, not one from ROLLBACK.
        throw;
    }
}

} // namespace suitedb

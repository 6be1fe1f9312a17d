/*
 * Supplies SQL functions for engine tests as SQLite callbacks, listed in one table that is
 * registered with the engine once per process. Callbacks that need state reach the Session through
 * SQLite's user data. The VALOR setter and getter share the session's value map, so a number
 * stored by one call can be read by a later one, while the balance function runs a query of its
 * own.
 */
#include "TestRoutines.h"

#include "platform/suitedb/engine/Routines.h"
#include "platform/suitedb/engine/Session.h"

#include <array>

namespace enginetest {
namespace {

suitedb::Session& sessionOf(sqlite3_context* ctx) {
    return *static_cast<suitedb::Session*>(sqlite3_user_data(ctx));
}

// SALDO(title id, date): the title's value minus what was received up to that date.
void saldo(sqlite3_context* ctx, int, sqlite3_value** argv) {
    suitedb::Session& s = sessionOf(ctx);
    // IFNULL makes a title without receipts keep its full value; without it the subtraction would
    // give NULL. An unknown title returns no row and so a NULL result.
    sqlite3_stmt* stmt = s.cached("SELECT T.VALOR - IFNULL((SELECT SUM(R.VALOR) FROM "
                                  "QUIRA_FIN__RECEBIMENTO R WHERE R.ID_TITULO = T.ID AND "
                                  "R.DATA <= ?2), 0) FROM QUIRA_FIN__TITULO T WHERE T.ID = ?1");
    sqlite3_bind_value(stmt, 1, argv[0]);
    sqlite3_bind_value(stmt, 2, argv[1]);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        sqlite3_result_double(ctx, sqlite3_column_double(stmt, 0));
    } else {
        sqlite3_result_null(ctx);
    }
    // The cached statement is reused, and it must be reset before the next call can bind new
    // values.
    sqlite3_reset(stmt);
}

void setValor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sessionOf(ctx).values().insert(QStringLiteral("VALOR"), sqlite3_value_int64(argv[0]));
    sqlite3_result_null(ctx);
}

// Returns 0 while no value has been set in the session.
void getValor(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int64(ctx,
                         sessionOf(ctx).values().value(QStringLiteral("VALOR"), 0).toLongLong());
}

// DATA_REF: 31/01/2024 as a day number.
void dataRef(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_double(ctx, 45322.0);
}

void falha(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_error(ctx, "ORA-20001: falha provocada pelo teste", -1);
}

void setFlag(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sessionOf(ctx).values().insert(
        QStringLiteral("FLAG"),
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))));
    sqlite3_result_null(ctx);
}

const std::array<suitedb::RoutineDef, 6> kRoutines = {{
    {"QUIRA_FIN.PKG_ENGINE_TEST.SALDO", 2, db::FieldType::Float, saldo},
    {"QUIRA.PKG_ENGINE_TEST.SET_VALOR", 1, db::FieldType::Unknown, setValor, true},
    {"QUIRA.PKG_ENGINE_TEST.GET_VALOR", 0, db::FieldType::Integer, getValor},
    {"QUIRA.PKG_ENGINE_TEST.DATA_REF", 0, db::FieldType::DateTime, dataRef},
    {"QUIRA.PKG_ENGINE_TEST.FALHA", 0, db::FieldType::Unknown, falha, true},
    {"DBMS_ENGINE_TEST.SET_FLAG", 1, db::FieldType::Unknown, setFlag, true},
}};

} // namespace

void registerTestRoutines() {
    // A static local is initialised once, so repeated calls from the tests do not register the
    // table again.
    static const bool registered = [] {
        suitedb::registerRoutines(kRoutines);
        return true;
    }();
    (void)registered;
}

} // namespace enginetest

/*
 * Borrows a prepared statement from the session, clears it on entry and again on exit, and never
 * finalizes it. Bind first, then call next() until it is false, reading columns only after it
 * returned true. Parameters count from 1, columns from 0. Two live objects on the same statement
 * would disturb each other, as the second one's constructor resets it.
 */
#include "platform/suitedb/suite/CachedQuery.h"

#include "platform/db/DatabaseError.h"
#include "platform/suitedb/engine/Session.h"

namespace suitedb {

namespace {

[[noreturn]] void fail(sqlite3* db) {
    throw db::EDatabaseError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

} // namespace

CachedQuery::CachedQuery(Session& session, const char* sql)
    : db_(session.handle()), stmt_(session.cached(sql)) {
    if (!stmt_) {
        fail(db_);
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

CachedQuery::~CachedQuery() {
    // Ends a run abandoned before its last row, which would otherwise keep its read transaction
    // open.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

CachedQuery& CachedQuery::bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

CachedQuery& CachedQuery::bind(int index, qint64 value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

CachedQuery& CachedQuery::bind(int index, const QString& value) {
    if (value.isEmpty()) {
        return bindNull(index); // the empty text is null in this database
    }
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

CachedQuery& CachedQuery::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

bool CachedQuery::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    fail(db_);
}

void CachedQuery::exec() {
    // Rows, if the statement yields them, are stepped over and dropped, so it still runs to its
    // end.
    while (next()) {
    }
}

bool CachedQuery::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

double CachedQuery::number(int column) const {
    return sqlite3_column_double(stmt_, column);
}

// Tells a null from a stored 0, which number() cannot.
std::optional<double> CachedQuery::optionalNumber(int column) const {
    if (isNull(column)) {
        return std::nullopt;
    }
    return number(column);
}

qint64 CachedQuery::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

QString CachedQuery::text(int column) const {
    // The text is fetched before its length: this call may convert the value to UTF-8, and the
    // byte count must be that of the converted form.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column)) : QString();
}

} // namespace suitedb

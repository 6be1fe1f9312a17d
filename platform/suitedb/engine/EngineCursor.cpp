/*
 * Hands the rows of a query to the caller from an SQLite statement that the cursor borrows and
 * does not finalize. The statement stands on the row to be delivered next: it arrives already
 * stepped, fetch converts the current row and then steps again, and hasRow_ remembers whether that
 * step found one. Before touching SQLite, fetch checks that the connection is open and that the
 * shared execution counter still has the value seen at construction.
 */
#include "platform/suitedb/engine/EngineCursor.h"

#include "platform/suitedb/engine/EngineHandle.h"
#include "platform/suitedb/engine/OracleErrors.h"
#include "platform/suitedb/engine/OracleFormats.h"

#include <QLocale>
#include <cmath>

namespace suitedb {

// myExecution_ is read through the member execution_, since the parameter has been moved from by
// then; this relies on execution_ being declared before it.
EngineCursor::EngineCursor(std::shared_ptr<EngineHandle> handle, sqlite3_stmt* stmt,
                           std::vector<db::ColumnInfo> columns, bool hasRow,
                           std::shared_ptr<const quint64> execution, QString oracleText,
                           QString firstWord)
    : handle_(std::move(handle)), stmt_(stmt), columns_(std::move(columns)), hasRow_(hasRow),
      execution_(std::move(execution)), myExecution_(*execution_),
      oracleText_(std::move(oracleText)), firstWord_(std::move(firstWord)) {}

bool EngineCursor::fetch(std::vector<db::Variant>& row) {
    if (!stmt_ || !hasRow_) {
        return false;
    }
    if (!handle_->isOpen()) {
        hasRow_ = false;
        throw oracleError(3113, QStringLiteral("end-of-file on communication channel"),
                          oracleText_);
    }
    // The counter moves when the statement is executed again or destroyed; stmt_ then belongs to
    // another run or is gone.
    if (*execution_ != myExecution_) {
        hasRow_ = false;
        throw oracleError(1001, QStringLiteral("invalid cursor"), oracleText_);
    }
    row.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
        row[i] = valueOf(stmt_, static_cast<int>(i), columns_[i].type);
    }
    const int rc = sqlite3_step(stmt_);
    hasRow_ = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_reset(stmt_);
        throw sqliteError(handle_->db(), rc, oracleText_, firstWord_);
    }
    return true;
}

db::Variant EngineCursor::valueOf(sqlite3_stmt* stmt, int index, db::FieldType type) {
    using FT = db::FieldType;
    // The storage class is read before text() can run, because SQLite may convert the value in
    // place and its type is undefined afterwards.
    const int storage = sqlite3_column_type(stmt, index);
    if (storage == SQLITE_NULL) {
        return {};
    }
    const auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)),
                                 sqlite3_column_bytes(stmt, index));
    };
    const bool numeric = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (type) {
    case FT::DateTime:
        return numeric ? db::Variant::dateTime(sqlite3_column_double(stmt, index))
                       : db::Variant::text(text());
    case FT::Float:
    case FT::Currency: {
        if (numeric) {
            return db::Variant::number(sqlite3_column_double(stmt, index));
        }
        bool ok = false;
        const double value = QLocale::c().toDouble(text(), &ok);
        return ok ? db::Variant::number(value) : db::Variant::text(text());
    }
    case FT::Integer:
        if (storage == SQLITE_INTEGER) {
            return db::Variant::integer(sqlite3_column_int64(stmt, index));
        }
        // 3.0 becomes the integer 3, while 3.5 stays the number 3.5 and keeps its fraction.
        if (storage == SQLITE_FLOAT) {
            const double value = sqlite3_column_double(stmt, index);
            return value == std::trunc(value) ? db::Variant::integer(static_cast<qint64>(value))
                                              : db::Variant::number(value);
        }
        return db::Variant::text(text());
    case FT::Blob: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, index));
        return db::Variant::blob(QByteArray(bytes, sqlite3_column_bytes(stmt, index)));
    }
    default:
        break;
    }
    if (storage == SQLITE_FLOAT) {
        return db::Variant::text(oracleNumberText(sqlite3_column_double(stmt, index), {}));
    }
    // Empty text becomes null, as Oracle makes no difference between the two.
    const QString value = text();
    return value.isEmpty() ? db::Variant() : db::Variant::text(value);
}

} // namespace suitedb

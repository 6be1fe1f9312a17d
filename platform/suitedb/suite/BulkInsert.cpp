/*
 * Builds one INSERT with a mark for each column, prepares it once, then binds, steps and resets it
 * for every row added. BulkInserts hands out such sinks over one connection, which neither class
 * opens or closes. Transactions are left to the caller.
 */
#include "platform/suitedb/suite/BulkInsert.h"

#include "platform/db/DatabaseError.h"
#include "platform/suitedb/suite/SuiteRoutines.h"

#include <QStringList>

namespace suitedb {

namespace {

[[noreturn]] void fail(sqlite3* db, const char* table) {
    throw db::EDatabaseError(std::string(sqlite3_errmsg(db)) + " (" + table + ")",
                             sqlite3_extended_errcode(db));
}

} // namespace

BulkInsert::BulkInsert(sqlite3* db, const char* table, std::initializer_list<const char*> columns)
    : db_(db), columns_(int(columns.size())) {
    QStringList names;
    QStringList marks;
    for (const char* column : columns) {
        names << QString::fromLatin1(column);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(QString::fromLatin1(table), names.join(','), marks.join(','))
                               .toUtf8();
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt_, nullptr) != SQLITE_OK) {
        // An exception thrown in a constructor skips the destructor, so the statement is released
        // here before fail throws.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        fail(db_, table);
    }
}

BulkInsert::~BulkInsert() {
    sqlite3_finalize(stmt_);
}

void BulkInsert::add(std::initializer_list<InsertValue> values) {
    // Checked before binding because SQLite keeps bindings across a reset: a short row would
    // silently repeat the last values of the row before.
    if (int(values.size()) != columns_) {
        throw db::EDatabaseError("insert with a wrong number of values");
    }
    int index = 1;
    for (const InsertValue& value : values) {
        if (const auto* integer = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(stmt_, index, *integer);
        } else if (const auto* number = std::get_if<double>(&value)) {
            sqlite3_bind_double(stmt_, index, *number);
        } else if (const auto* text = std::get_if<QString>(&value); text && !text->isEmpty()) {
            const QByteArray utf8 = text->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; utf8 is gone before the step runs.
            sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else if (const auto* date = std::get_if<QDate>(&value)) {
            // Day 0 is 1899-12-30, so 1900-01-01 is stored as 2.0.
            sqlite3_bind_double(stmt_, index, double(QDate(1899, 12, 30).daysTo(*date)));
        } else if (const auto* blob = std::get_if<QByteArray>(&value)) {
            sqlite3_bind_blob(stmt_, index, blob->constData(), int(blob->size()), SQLITE_TRANSIENT);
        } else {
            // Empty text also ends up here and is stored as null.
            sqlite3_bind_null(stmt_, index);
        }
        ++index;
    }
    const int rc = sqlite3_step(stmt_);
    // Reset comes before the result is examined, so the statement can take another row even after
    // a failed one; count_ grows only on success.
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE) {
        fail(db_, sqlite3_sql(stmt_));
    }
    ++count_;
}

std::unique_ptr<RowSink> BulkInserts::table(const char* table,
                                            std::initializer_list<const char*> columns) {
    return std::make_unique<BulkInsert>(db_, sqliteRoutineName(table).constData(), columns);
}

} // namespace suitedb

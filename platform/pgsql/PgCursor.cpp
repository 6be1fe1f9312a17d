/*
 * Hands out rows one at a time, either from a server-side cursor read in batches or from one
 * complete result. fetch walks the current batch and calls fetchBatch when it runs out; a complete
 * result starts out marked as the last batch, so it asks the server for nothing.
 */
#include "platform/pgsql/PgCursor.h"

#include "platform/pgsql/PgLink.h"
#include "platform/pgsql/PgValues.h"

namespace pgsql {

PgCursor::PgCursor(std::shared_ptr<PgLink> link, QByteArray name, QString statement)
    : link_(std::move(link)), name_(std::move(name)), statement_(std::move(statement)),
      lastBatch_(false) {
    fetchBatch();
    columns_ = columnsOf(batch_.get());
}

PgCursor::PgCursor(PgResultPtr result) : batch_(std::move(result)) {
    columns_ = columnsOf(batch_.get());
    affected_ = QByteArray(PQcmdTuples(batch_.get())).toLongLong();
}

PgCursor::~PgCursor() {
    try {
        closeServerCursor();
    } catch (...) {
        // A connection that broke meanwhile took the cursor with it.
    }
}

void PgCursor::closeServerCursor() {
    if (name_.isEmpty() || !link_ || !link_->isOpen()) {
        return;
    }
    const QByteArray name = std::move(name_);
    // Cleared before the CLOSE is sent, so the destructor does not repeat one that failed.
    name_.clear();
    link_->exec("CLOSE " + name, statement_);
}

void PgCursor::fetchBatch() {
    batch_ = link_->exec("FETCH FORWARD " + QByteArray::number(kBatchRows) + " FROM " + name_,
                         statement_);
    row_ = 0;
    // A short batch proves the end: 4000 rows take two full batches and an empty third.
    if (PQntuples(batch_.get()) < kBatchRows) {
        lastBatch_ = true;
        closeServerCursor();
    }
}

bool PgCursor::fetch(std::vector<db::Variant>& row) {
    while (!batch_ || row_ >= PQntuples(batch_.get())) {
        if (lastBatch_) {
            return false;
        }
        fetchBatch();
    }
    row.resize(columns_.size());
    for (size_t c = 0; c < columns_.size(); ++c) {
        row[c] = valueOf(batch_.get(), row_, int(c), columns_[c].type);
    }
    ++row_;
    return true;
}

} // namespace pgsql

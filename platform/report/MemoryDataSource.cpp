/*
 * Serves rows held in memory through a cursor made of a row position and an end flag. Rows are
 * added against the column list fixed at construction; open() then puts the cursor on the first
 * row, next() and prior() move it, and value() reads the row it stands on. Moving and reading
 * throw while the source is closed, but the column lookups work in either state.
 */
#include "platform/report/MemoryDataSource.h"

#include "platform/db/DatabaseError.h"

namespace report {

MemoryDataSource::MemoryDataSource(std::vector<Column> columns) : columns_(std::move(columns)) {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // Keys are upper-cased here and in fieldIndex(), so names match in any case; of two
        // columns that differ only in case, the later one is found.
        index_.insert(columns_[i].name.toUpper(), static_cast<int>(i));
    }
}

void MemoryDataSource::addRow(std::vector<db::Variant> row) {
    if (row.size() != columns_.size()) {
        throw db::EDatabaseError("Row has " + std::to_string(row.size()) + " values for " +
                                 std::to_string(columns_.size()) + " columns");
    }
    rows_.push_back(std::move(row));
}

void MemoryDataSource::clearRows() {
    rows_.clear();
    row_ = 0;
    eof_ = true;
}

void MemoryDataSource::open() {
    if (active_) {
        return;
    }
    active_ = true;
    ++timesOpened_;
    row_ = 0;
    eof_ = rows_.empty();
}

void MemoryDataSource::close() {
    active_ = false;
    eof_ = true;
}

void MemoryDataSource::requireActive() const {
    if (!active_) {
        throw db::EDatabaseError("Cannot perform this operation on a closed dataset");
    }
}

void MemoryDataSource::first() {
    requireActive();
    row_ = 0;
    eof_ = rows_.empty();
}

void MemoryDataSource::next() {
    requireActive();
    // The position stays on the last row at the end: with 3 rows, next() from row 2 leaves row_ at
    // 2 and sets eof_, so row_ remains a valid index.
    if (row_ + 1 < rows_.size()) {
        ++row_;
    } else {
        eof_ = true;
    }
}

void MemoryDataSource::prior() {
    requireActive();
    eof_ = rows_.empty();
    if (row_ > 0) {
        --row_;
    }
}

bool MemoryDataSource::eof() const {
    return !active_ || eof_;
}

int MemoryDataSource::fieldIndex(const QString& name) const {
    return index_.value(name.toUpper(), -1);
}

db::Variant MemoryDataSource::value(int field) const {
    requireActive();
    // An unknown field, such as the -1 from fieldIndex(), gives an empty value instead of an
    // error.
    if (field < 0 || field >= static_cast<int>(columns_.size()) || rows_.empty()) {
        return {};
    }
    return rows_[row_][static_cast<std::size_t>(field)];
}

db::FieldType MemoryDataSource::fieldType(int field) const {
    if (field < 0 || field >= static_cast<int>(columns_.size())) {
        return db::FieldType::Unknown;
    }
    return columns_[static_cast<std::size_t>(field)].type;
}

} // namespace report

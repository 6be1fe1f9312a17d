/*
 * Keeps fetched rows under one continuous index, split at spooled_: lower indexes are read from
 * the file through offsets_, the rest sit in the resident_ deque. append adds at the back and,
 * past its limits, has the front of the deque moved out to the file. Spooled rows come back as
 * decoded copies in a short list, so they can be read but not edited.
 */
#include "platform/db/RowStore.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/PackedRows.h"
#include "platform/files/FileError.h"
#include "platform/files/SpoolFile.h"

#include <QDir>

namespace db {

namespace {

// Rows read back and kept: an expression may compare a few rows with one another.
constexpr std::size_t kReadBackRows = 8;
// The newest rows always stay in memory: the run looks back over the rows of one title.
constexpr std::size_t kKeptRows = 256;

} // namespace

// Defined here, where SpoolFile is a complete type: the header only declares it, and destroying
// the unique_ptr needs the full type.
RowStore::RowStore() = default;
RowStore::~RowStore() = default;

std::size_t RowStore::bytesOf(const Row& row) {
    std::size_t bytes = sizeof(Row) + row.capacity() * sizeof(Variant);
    for (const Variant& v : row) {
        if (v.kind() == Variant::Kind::Text) {
            bytes += static_cast<std::size_t>(v.toString().size()) * sizeof(char16_t) + 16;
        } else if (v.kind() == Variant::Kind::Blob) {
            bytes += static_cast<std::size_t>(v.toBlob().size()) + 16;
        }
    }
    return bytes;
}

void RowStore::clear() {
    resident_.clear();
    readBack_.clear();
    offsets_.clear();
    file_.reset();
    spooled_ = 0;
    residentBytes_ = 0;
}

void RowStore::append(Row row) {
    residentBytes_ += bytesOf(row);
    resident_.push_back(std::move(row));
    // Spooling goes down to 256 rows but starts only above 512, so rows leave in batches: with a
    // limit of 0, the 513th resident row sends 257 to the file.
    if (residentBytes_ > spoolLimit_ && resident_.size() > 2 * kKeptRows) {
        spool();
    }
}

// Moves every row but the newest ones to the file. The file's failures reach callers of this
// layer as database errors, with the file's message.
void RowStore::spool() {
    try {
        spoolRows();
    } catch (const files::FileError& e) {
        throw EDatabaseError(e.what());
    }
}

void RowStore::spoolRows() {
    if (!file_) {
        file_ = std::make_unique<files::SpoolFile>(spoolFolder_.isEmpty() ? QDir::tempPath()
                                                                          : spoolFolder_,
                                                   QStringLiteral("linhas da consulta"));
        offsets_.push_back(0);
    }
    while (resident_.size() > kKeptRows) {
        PackedRows::encode(resident_.front(), buffer_);
        file_->append(buffer_.constData(), static_cast<std::size_t>(buffer_.size()));
        // Row i lies between offsets_[i] and offsets_[i + 1]: rows of 40 and 25 bytes give 0, 40,
        // 65.
        offsets_.push_back(file_->size());
        // A row changed through editable may weigh more than when append counted it; the min keeps
        // the unsigned total from wrapping below zero.
        residentBytes_ -= std::min(residentBytes_, bytesOf(resident_.front()));
        // Dropped only once the file took it, and in step with spooled_, so every row keeps its
        // index.
        resident_.pop_front();
        ++spooled_;
    }
}

const RowStore::Row& RowStore::row(int index) const {
    if (index >= spooled_) {
        return resident_[static_cast<std::size_t>(index - spooled_)];
    }
    for (auto it = readBack_.begin(); it != readBack_.end(); ++it) {
        if (it->first == index) {
            // Splicing relinks the node without copying, so references already handed out stay
            // valid.
            readBack_.splice(readBack_.begin(), readBack_, it);
            return readBack_.front().second;
        }
    }
    const auto at = static_cast<std::size_t>(index);
    QByteArray bytes(static_cast<qsizetype>(offsets_[at + 1] - offsets_[at]), Qt::Uninitialized);
    try {
        file_->read(bytes.data(), static_cast<std::size_t>(bytes.size()), offsets_[at]);
    } catch (const files::FileError& e) {
        throw EDatabaseError(e.what());
    }
    readBack_.emplace_front(index, PackedRows::decode(bytes.constData()));
    if (readBack_.size() > kReadBackRows) {
        readBack_.pop_back();
    }
    return readBack_.front().second;
}

RowStore::Row& RowStore::editable(int index) {
    if (index < spooled_) {
        throw EDatabaseError(
            QStringLiteral("Row %1 is no longer kept in memory and cannot be changed")
                .arg(index + 1)
                .toStdString());
    }
    return resident_[static_cast<std::size_t>(index - spooled_)];
}

} // namespace db

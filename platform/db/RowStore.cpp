#include "platform/db/RowStore.h"

#include "platform/db/DatabaseError.h"
#include "platform/files/FileError.h"
#include "platform/files/SpoolFile.h"

#include <QDir>
#include <cstring>

namespace db {

namespace {

// Rows read back and kept: an expression may compare a few rows with one another.
constexpr std::size_t kReadBackRows = 8;
// The newest rows always stay in memory: the run looks back over the rows of one title.
constexpr std::size_t kKeptRows = 256;

template <typename T> void put(QByteArray& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T> T take(const char*& in) {
    T value;
    std::memcpy(&value, in, sizeof value);
    in += sizeof value;
    return value;
}

// A row as: the number of values, then each value's kind and its payload.
void encode(const RowStore::Row& row, QByteArray& out) {
    out.clear();
    put<quint32>(out, static_cast<quint32>(row.size()));
    for (const Variant& v : row) {
        put<quint8>(out, static_cast<quint8>(v.kind()));
        switch (v.kind()) {
        case Variant::Kind::Null:
            break;
        case Variant::Kind::Integer:
            put<qint64>(out, v.toInteger());
            break;
        case Variant::Kind::Float:
        case Variant::Kind::Currency:
            put<double>(out, v.toDouble());
            break;
        case Variant::Kind::DateTime:
            put<double>(out, v.toDateTime());
            break;
        case Variant::Kind::Boolean:
            put<quint8>(out, v.toBool() ? 1 : 0);
            break;
        case Variant::Kind::Text: {
            const QString text = v.toString();
            put<quint32>(out, static_cast<quint32>(text.size()));
            out.append(reinterpret_cast<const char*>(text.utf16()),
                       text.size() * qsizetype(sizeof(char16_t)));
            break;
        }
        case Variant::Kind::Blob: {
            const QByteArray blob = v.toBlob();
            put<quint32>(out, static_cast<quint32>(blob.size()));
            out.append(blob);
            break;
        }
        }
    }
}

RowStore::Row decode(const QByteArray& bytes) {
    const char* in = bytes.constData();
    RowStore::Row row(take<quint32>(in));
    for (Variant& v : row) {
        switch (static_cast<Variant::Kind>(take<quint8>(in))) {
        case Variant::Kind::Null:
            break;
        case Variant::Kind::Integer:
            v = Variant::integer(take<qint64>(in));
            break;
        case Variant::Kind::Float:
            v = Variant::number(take<double>(in));
            break;
        case Variant::Kind::Currency:
            v = Variant::currency(take<double>(in));
            break;
        case Variant::Kind::DateTime:
            v = Variant::dateTime(take<double>(in));
            break;
        case Variant::Kind::Boolean:
            v = Variant::boolean(take<quint8>(in) != 0);
            break;
        case Variant::Kind::Text: {
            const auto length = take<quint32>(in);
            v = Variant::text(QString(reinterpret_cast<const QChar*>(in), length));
            in += std::size_t(length) * sizeof(char16_t);
            break;
        }
        case Variant::Kind::Blob: {
            const auto length = take<quint32>(in);
            v = Variant::blob(QByteArray(in, length));
            in += length;
            break;
        }
        }
    }
    return row;
}

} // namespace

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
        encode(resident_.front(), buffer_);
        file_->append(buffer_.constData(), static_cast<std::size_t>(buffer_.size()));
        offsets_.push_back(file_->size());
        residentBytes_ -= std::min(residentBytes_, bytesOf(resident_.front()));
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
    readBack_.emplace_front(index, decode(bytes));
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

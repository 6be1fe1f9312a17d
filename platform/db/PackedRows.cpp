/*
 * Stores table rows as compact byte strings inside large memory blocks and rebuilds a row on
 * request. append() encodes a row into a reused scratch buffer, copies the bytes to the end of the
 * last block and records block and offset; row() looks up that position and decodes a fresh copy.
 * encode() and decode() must agree on the order and width of each field, since the bytes carry no
 * other description.
 */
#include "platform/db/PackedRows.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

// Rows are packed into blocks of this size; a longer row gets a block of its own.
constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

template <typename T> void put(QByteArray& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Advances `in` past the value, so successive calls must follow the order of the put() calls.
// memcpy is used because packed values can start at any address, aligned or not.
template <typename T> T take(const char*& in) {
    T value;
    std::memcpy(&value, in, sizeof value);
    in += sizeof value;
    return value;
}

} // namespace

// A row as: the number of values, then each value's kind and its payload.
void PackedRows::encode(const Row& row, QByteArray& out, std::size_t first) {
    out.clear();
    // A `first` beyond the end is clamped, which gives a row of zero values, still 4 bytes long
    // for the count.
    first = std::min(first, row.size());
    put<quint32>(out, static_cast<quint32>(row.size() - first));
    for (std::size_t i = first; i < row.size(); ++i) {
        const Variant& v = row[i];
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
            // The length counts UTF-16 units, not bytes: "ab" stores 2 and then 4 bytes of text.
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

PackedRows::Row PackedRows::decode(const char* in) {
    Row row(take<quint32>(in));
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
        // Currency has the same payload as Float; only the kind byte lets it come back as
        // currency.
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

void PackedRows::clear() {
    blocks_.clear();
    blockSizes_.clear();
    // Swapping with an empty vector gives up the capacity, which clear() would keep and bytes()
    // would still count.
    std::vector<Start>().swap(starts_);
    used_ = 0;
    buffer_.clear();
}

int PackedRows::append(const Row& row, std::size_t first) {
    encode(row, buffer_, first);
    const auto length = static_cast<std::size_t>(buffer_.size());
    // A row never spans two blocks: with 1,048,000 bytes used, a 600-byte row would end at
    // 1,048,600, past 1,048,576, so it opens a new block and the remainder stays unused.
    if (blocks_.empty() || used_ + length > blockSizes_.back()) {
        const std::size_t size = std::max(kBlockBytes, length);
        blocks_.push_back(std::make_unique<char[]>(size));
        blockSizes_.push_back(size);
        used_ = 0;
    }
    std::memcpy(blocks_.back().get() + used_, buffer_.constData(), length);
    starts_.push_back(
        {static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(used_)});
    used_ += length;
    return size() - 1;
}

PackedRows::Row PackedRows::row(int index) const {
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge unsigned value
    // and is caught too.
    const Start& at = starts_.at(static_cast<std::size_t>(index));
    return decode(blocks_[at.block].get() + at.offset);
}

std::size_t PackedRows::bytes() const {
    // Counts memory reserved rather than filled: whole blocks and the index's capacity, without
    // the scratch buffer.
    std::size_t total = starts_.capacity() * sizeof(Start);
    for (const std::size_t size : blockSizes_) {
        total += size;
    }
    return total;
}

} // namespace db

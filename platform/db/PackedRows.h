#pragma once
// Rows of values packed one after another in large blocks of bytes: each value as its kind and
// its payload (a number in 8 bytes, a text as its length and UTF-16 code units), with no object
// per value or per row. A row costs a few times less than its vector of Variant; it is read back as
// a new vector. The same form is what a row spool writes to its file (`encode`, `decode`).
#include "platform/db/Variant.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace db {

class PackedRows {
public:
    using Row = std::vector<Variant>;

    PackedRows() = default;
    PackedRows(const PackedRows&) = delete;
    PackedRows& operator=(const PackedRows&) = delete;
    PackedRows(PackedRows&&) noexcept = default;
    PackedRows& operator=(PackedRows&&) noexcept = default;

    int size() const { return static_cast<int>(starts_.size()); }
    bool empty() const { return starts_.empty(); }
    void clear();
    // Appends the values of `row` from `first` on; returns the new row's index.
    int append(const Row& row, std::size_t first = 0);
    Row row(int index) const;
    // Bytes held, blocks and index included.
    std::size_t bytes() const;

    // One row's bytes, replacing what `out` held, and the row back from such bytes.
    static void encode(const Row& row, QByteArray& out, std::size_t first = 0);
    static Row decode(const char* bytes);

private:
    struct Start {
        std::uint32_t block;
        std::uint32_t offset;
    };
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::size_t> blockSizes_;
    std::size_t used_ = 0; // bytes used in the last block
    std::vector<Start> starts_;
    QByteArray buffer_;
};

} // namespace db

#pragma once
// Title amounts worked out, by title and date, packed for a run of a million titles: the entries
// lie in blocks of a fixed size (no allocation per entry, no block ever moved) and an open-
// addressing index of 4-byte numbers finds them. About 90 bytes an entry, against some 120 in a
// node-based hash table, and no small blocks left scattered among the run's other allocations.
#include "platform/suitedb/suite/AmountRoutines.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace suitedb {

class TitleAmountTable {
public:
    // The entry for this title and date: null when unknown; an empty optional when the title
    // was looked for and does not exist.
    const std::optional<TitleAmounts>* find(qint64 title, double date) const;
    // Adds an entry for a key not in the table.
    void insert(qint64 title, double date, const std::optional<TitleAmounts>& amounts);
    std::size_t size() const { return size_; }
    // Drops every entry and gives the memory back.
    void clear();

private:
    struct Entry {
        qint64 title;
        double date;
        std::optional<TitleAmounts> amounts;
    };
    static constexpr std::size_t kBlockEntries = 4096;

    std::size_t slotOf(qint64 title, double date) const;
    const Entry& entry(std::uint32_t index) const {
        return blocks_[index / kBlockEntries][index % kBlockEntries];
    }
    void grow();

    std::vector<std::vector<Entry>> blocks_; // each reserved once, never moved
    std::vector<std::uint32_t> slots_; // entry index + 1; 0 is a free slot
    std::size_t size_ = 0;
};

} // namespace suitedb

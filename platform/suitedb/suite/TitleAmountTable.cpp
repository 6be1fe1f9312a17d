/*
 * Keeps entries in insertion order in blocks and finds them through a hash index with linear
 * probing. insert and find share slotOf, which returns either the key's slot or the free slot
 * where it belongs. Entries are never removed singly, so a free slot reliably ends a search.
 */
#include "platform/suitedb/suite/TitleAmountTable.h"

#include <cstring>

namespace suitedb {

namespace {

std::uint64_t mix(qint64 title, double date) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &date, sizeof bits);
    std::uint64_t h = std::uint64_t(title) * 0x9E3779B97F4A7C15ull ^ bits;
    // Folds the high bits into the low ones, the only part slotOf keeps.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

} // namespace

std::size_t TitleAmountTable::slotOf(qint64 title, double date) const {
    // The mask needs a power of two, which grow keeps by doubling from 1024. The loop below needs
    // a free slot to end on.
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::size_t(mix(title, date)) & mask;
    while (slots_[slot] != 0) {
        const Entry& e = entry(slots_[slot] - 1);
        if (e.title == title && e.date == date) {
            break;
        }
        slot = (slot + 1) & mask;
    }
    return slot;
}

const std::optional<TitleAmounts>* TitleAmountTable::find(qint64 title, double date) const {
    if (slots_.empty()) {
        return nullptr;
    }
    const std::uint32_t at = slots_[slotOf(title, date)];
    return at == 0 ? nullptr : &entry(at - 1).amounts;
}

void TitleAmountTable::insert(qint64 title, double date,
                              const std::optional<TitleAmounts>& amounts) {
    // The index stays at most half full.
    if (2 * (size_ + 1) > slots_.size()) {
        // With 1024 slots, the 513th entry doubles the index to 2048.
        grow();
    }
    if (size_ == blocks_.size() * kBlockEntries) {
        blocks_.emplace_back().reserve(kBlockEntries);
    }
    blocks_.back().push_back(Entry{title, date, amounts});
    slots_[slotOf(title, date)] = std::uint32_t(size_ + 1);
    ++size_;
}

void TitleAmountTable::grow() {
    std::vector<std::uint32_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : 2 * old.size(), 0);
    // Only the index is rebuilt; entries stay in place, so pointers from find survive until clear.
    for (const std::uint32_t at : old) {
        if (at != 0) {
            const Entry& e = entry(at - 1);
            slots_[slotOf(e.title, e.date)] = at;
        }
    }
}

void TitleAmountTable::clear() {
    blocks_.clear();
    // Swapping with a temporary frees the memory, which a plain clear would keep.
    std::vector<std::uint32_t>().swap(slots_);
    size_ = 0;
}

} // namespace suitedb

/*
 * Keeps a growing list of outline entries behind one mutex and hands out copies, so readers never
 * hold a reference into the list. The producer appends with add(), rewrites an entry through the
 * returned index with set(), and calls settle() to move forward the boundary up to which settled()
 * reads. Indexes stay valid until clear(), since entries are not removed singly.
 */
#include "platform/report/Outline.h"

#include <algorithm>

namespace report {

int Outline::size() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(entries_.size());
}

std::vector<OutlineEntry> Outline::entries(int from) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A start past the end gives an empty list, a negative one the whole list.
    from = std::clamp(from, 0, static_cast<int>(entries_.size()));
    return {entries_.begin() + from, entries_.end()};
}

std::vector<OutlineEntry> Outline::settled(int from) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    from = std::clamp(from, 0, settled_);
    return {entries_.begin() + from, entries_.begin() + settled_};
}

std::vector<OutlineEntry> Outline::forPages(int first, int last) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<OutlineEntry> kept;
    // Maps an old index to its new one, -1 while not kept; a parent added before its children has
    // its slot filled when they look it up.
    std::vector<int> index(entries_.size(), -1);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        OutlineEntry e = entries_[i];
        // For pages 3 to 5, an entry on pages 1 to 4 is cut to 3 to 4 and becomes 0 to 1, while
        // one starting on page 6 gives 6 > 5 and is dropped.
        const int start = std::max(e.page, first);
        const int end = std::min(std::max(e.endPage, e.page), last);
        if (start > end) {
            continue;
        }
        if (e.page < first) {
            e.top = 0; // the group began on an earlier page and goes on at the top of this one
        }
        e.page = start - first;
        e.endPage = end - first;
        // A parent's pages hold its children's, so a kept entry's parent is kept too.
        e.parent = e.parent >= 0 ? index[static_cast<std::size_t>(e.parent)] : -1;
        index[i] = static_cast<int>(kept.size());
        kept.push_back(std::move(e));
    }
    return kept;
}

int Outline::add(const OutlineEntry& entry) {
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(entry);
    return static_cast<int>(entries_.size()) - 1;
}

OutlineEntry Outline::entry(int index) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return entries_.at(static_cast<std::size_t>(index));
}

void Outline::set(int index, const OutlineEntry& entry) {
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_.at(static_cast<std::size_t>(index)) = entry;
}

void Outline::settle(int finishedPages) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto count = static_cast<int>(entries_.size());
    // Stops at the first entry on an unfinished page: with entries on pages 0, 1 and 2 and two
    // finished pages, settled_ becomes 2.
    while (
        settled_ < count &&
        (finishedPages < 0 || entries_[static_cast<std::size_t>(settled_)].page < finishedPages)) {
        ++settled_;
    }
}

void Outline::clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    settled_ = 0;
}

} // namespace report

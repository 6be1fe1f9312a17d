/*
 * Counts the hits of a text page by page and steps through them while pages are still arriving.
 * Each scan appends one count per page read, and the steps work on those counts alone, without
 * reading pages again. Texts that show the page total are counted as they read now, remembered,
 * and counted again once production has ended. The owner must therefore keep calling scan after
 * the last page, until isComplete is true. The exact place of a hit is worked out on demand from
 * the page itself.
 */
#include "platform/report/PageSearch.h"

#include <algorithm>
#include <numeric>

namespace report {

namespace {

bool hasText(const Primitive& item) {
    return item.kind == PrimitiveKind::Text || item.kind == PrimitiveKind::CheckBox;
}

bool dependsOnPageCount(const Primitive& item) {
    return item.variable == PageVariable::PageCount || item.variable == PageVariable::PageSetDesc;
}

} // namespace

PageSearch::PageSearch(std::shared_ptr<const PageList> pages, TextFinder finder)
    : pages_(std::move(pages)), finder_(std::move(finder)) {}

int PageSearch::readablePages() const {
    // As the page view shows them: a page still filling is not read.
    return pages_->isComplete() ? pages_->pageCount() : pages_->finishedPages();
}

// A cancelled or failed report counts as complete too, since no more pages come. The list of
// unsettled texts is emptied by scan, so one more scan is needed after the state changes.
bool PageSearch::isComplete() const {
    const PageList::State state = pages_->state();
    return state != PageList::State::Empty && state != PageList::State::Producing &&
           scannedPages() >= readablePages() && unsettled_.empty();
}

void PageSearch::scan(std::chrono::microseconds budget) {
    const auto start = std::chrono::steady_clock::now();
    if (!finder_.isEmpty()) {
        while (scannedPages() < readablePages()) {
            const int count = countPage(scannedPages());
            counts_.push_back(count);
            total_ += count;
            // The clock is read after a page is counted, so even a zero budget moves the search on
            // by one page.
            if (std::chrono::steady_clock::now() - start >= budget) {
                break;
            }
        }
    }
    // Runs after the loop, when each remembered text already has its page's entry in the counts.
    // It also runs when no page was left to read, which is how the last recount happens.
    settlePageNumbers();
}

int PageSearch::countPage(int index) {
    const Page& page = pages_->page(index);
    const bool totalKnown = pages_->state() == PageList::State::Finished;
    // The page's texts folded into one buffer, NUL between them: one pass finds every hit.
    folded_.clear();
    for (const Primitive& item : page.items) {
        if (!hasText(item)) {
            continue;
        }
        if (item.variable == PageVariable::None) {
            finder_.fold(page.textOf(item), folded_);
        } else {
            const QString text = pages_->textOf(page, item, index);
            // The hits in the provisional text are stored with it, so that the recount can apply
            // just the difference.
            if (!totalKnown && dependsOnPageCount(item)) {
                unsettled_.push_back(PageNumberText{index, item, page.textOf(item).toString(),
                                                    static_cast<int>(finder_.find(text).size())});
            }
            finder_.fold(text, folded_);
        }
        // The separator keeps a hit from spanning two texts: "ab" followed by "cd" must not match
        // "bc".
        folded_.append(QChar(0));
    }
    int count = 0;
    finder_.matches(folded_, [&count](qsizetype, qsizetype) { ++count; });
    return count;
}

// Corrects the counts by the difference between the final text and the provisional one. If a text
// counted 0 hits and now has 1, its page and the total both rise by 1.
void PageSearch::settlePageNumbers() {
    const PageList::State state = pages_->state();
    if (unsettled_.empty() || state == PageList::State::Producing ||
        state == PageList::State::Empty) {
        return;
    }
    // A cancelled or failed report never gets its total: its pages keep showing "?".
    if (state == PageList::State::Finished) {
        for (const PageNumberText& text : unsettled_) {
            // Resolving a text needs a page that owns its characters, so a page with this one item
            // is built. Adding the item resets its text position to the new pool.
            Page alone;
            alone.add(text.item, text.text);
            const int now = static_cast<int>(
                finder_.find(pages_->textOf(alone, alone.items.front(), text.page)).size());
            counts_[static_cast<std::size_t>(text.page)] += now - text.counted;
            total_ += now - text.counted;
        }
    }
    unsettled_.clear();
    if (hasCurrent()) {
        // The recount may have removed hits. With index 4 on a page now left with 3 hits, the
        // selection moves to index 2; with none left it becomes -1 and the selection is dropped.
        current_.index = std::min(current_.index, countOn(current_.page) - 1);
        if (current_.index < 0) {
            current_ = {};
        }
    }
}

int PageSearch::countOn(int page) const {
    return page >= 0 && page < scannedPages() ? counts_[static_cast<std::size_t>(page)] : 0;
}

// The page is clamped to those scanned, so a page beyond them gives the count of everything read
// so far.
int PageSearch::countBefore(int page) const {
    const auto end = counts_.begin() + std::clamp(page, 0, scannedPages());
    return std::accumulate(counts_.begin(), end, 0);
}

std::vector<PageSearch::Hit> PageSearch::hitsOn(int index) const {
    std::vector<Hit> hits;
    if (finder_.isEmpty() || index < 0 || index >= readablePages()) {
        return hits;
    }
    const Page& page = pages_->page(index);
    std::vector<quint32> order;
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        if (hasText(page.items[i])) {
            order.push_back(static_cast<quint32>(i));
        }
    }
    // Primitives are stored in the order they were produced, not the order they are read. The
    // stable sort keeps stored order for items that rank equal, so a hit's index means the same on
    // every call.
    std::stable_sort(order.begin(), order.end(), [&page](quint32 a, quint32 b) {
        return readsBefore(page.items[a], page.items[b]);
    });
    for (const quint32 i : order) {
        const Primitive& item = page.items[i];
        const QString text = pages_->textOf(page, item, index);
        for (const TextRange& range : finder_.find(text)) {
            hits.push_back(Hit{index, i, range});
        }
    }
    return hits;
}

// Walks the text line by line and intersects the hit with each line. In "ab\ncd" a hit from 1 to 4
// covers 1 to 2 on the first line and 3 to 4 on the second, giving two rectangles. A hit that no
// longer points at a readable page or an existing item gives an empty result.
std::vector<QRectF> PageSearch::areaOf(const Hit& hit) {
    std::vector<QRectF> area;
    if (hit.page < 0 || hit.page >= readablePages()) {
        return area;
    }
    const Page& page = pages_->page(hit.page);
    if (hit.item >= page.items.size()) {
        return area;
    }
    const Primitive& item = page.items[hit.item];
    const QString text = pages_->textOf(page, item, hit.page);
    const ReportFont& font = pages_->style(item.style).font;
    const double lineHeight = item.lineHeight > 0 ? item.lineHeight : metrics_.lineHeight(font);
    const qsizetype hitEnd = hit.range.start + hit.range.length;
    qsizetype lineStart = 0;
    for (int line = 0;; ++line) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0) {
            lineEnd = text.size();
        }
        const qsizetype from = std::max(hit.range.start, lineStart);
        const qsizetype to = std::min(hitEnd, lineEnd);
        if (from < to) {
            // Where the line's text starts, as the renderer places it.
            double left = item.x;
            double top = item.y + line * lineHeight;
            if (item.kind == PrimitiveKind::CheckBox) {
                left = item.x + item.w + 1.0; // the caption, 1 mm right of the box
                top = item.y + (item.h - lineHeight) / 2;
            } else if (item.horizontalAlignment() != Qt::AlignLeft) {
                // Alignment applies to each line by its own width, so the whole line is measured,
                // not just the part up to the hit.
                const double width = metrics_.width(text.mid(lineStart, lineEnd - lineStart), font);
                left += item.horizontalAlignment() == Qt::AlignRight ? item.w - width
                                                                     : (item.w - width) / 2;
            }
            const double x = left + metrics_.width(text.mid(lineStart, from - lineStart), font);
            area.emplace_back(x, top, metrics_.width(text.mid(from, to - from), font), lineHeight);
        }
        if (lineEnd >= text.size()) {
            break;
        }
        lineStart = lineEnd + 1;
    }
    return area;
}

// With 5 hits on earlier pages and index 2 on this one, the number is 8; 0 means nothing is
// selected.
int PageSearch::currentNumber() const {
    return hasCurrent() ? countBefore(current_.page) + current_.index + 1 : 0;
}

int PageSearch::nextPageWithHits(int from) const {
    for (int page = std::max(0, from); page < scannedPages(); ++page) {
        if (counts_[static_cast<std::size_t>(page)] > 0) {
            return page;
        }
    }
    return -1;
}

int PageSearch::priorPageWithHits(int from) const {
    for (int page = std::min(from, scannedPages() - 1); page >= 0; --page) {
        if (counts_[static_cast<std::size_t>(page)] > 0) {
            return page;
        }
    }
    return -1;
}

PageSearch::Step PageSearch::select(int page, int index, Step step) {
    current_ = Position{page, index};
    return step;
}

// The anchor is remembered so that next and prior can start again from this page while nothing is
// selected.
PageSearch::Step PageSearch::first(int page) {
    anchor_ = std::max(0, page);
    current_ = {};
    const int at = nextPageWithHits(anchor_);
    if (at >= 0) {
        return select(at, 0, Step::Moved);
    }
    // Wrapping must wait for completeness: a page not yet read may hold a hit after the anchor,
    // and that one comes first.
    if (!isComplete()) {
        return Step::Pending;
    }
    const int head = nextPageWithHits(0);
    return head >= 0 ? select(head, 0, Step::Wrapped) : Step::NotFound;
}

// On Pending the selection stays where it was, so the same call after a later scan carries on from
// the same hit.
PageSearch::Step PageSearch::next() {
    if (!hasCurrent()) {
        return first(anchor_);
    }
    if (current_.index + 1 < countOn(current_.page)) {
        return select(current_.page, current_.index + 1, Step::Moved);
    }
    const int at = nextPageWithHits(current_.page + 1);
    if (at >= 0) {
        return select(at, 0, Step::Moved);
    }
    if (!isComplete()) {
        return Step::Pending;
    }
    const int head = nextPageWithHits(0);
    return head >= 0 ? select(head, 0, Step::Wrapped) : Step::NotFound;
}

PageSearch::Step PageSearch::prior() {
    int before = anchor_ - 1;
    if (hasCurrent()) {
        if (current_.index > 0) {
            return select(current_.page, current_.index - 1, Step::Moved);
        }
        before = current_.page - 1;
    } else if (scannedPages() <= before && !isComplete()) {
        return Step::Pending; // the pages before the anchor are not all read yet
    }
    const int at = priorPageWithHits(before);
    if (at >= 0) {
        return select(at, countOn(at) - 1, Step::Moved);
    }
    if (!isComplete()) {
        return Step::Pending;
    }
    // The last page with hits is known only now that every page is counted.
    const int tail = priorPageWithHits(scannedPages() - 1);
    return tail >= 0 ? select(tail, countOn(tail) - 1, Step::Wrapped) : Step::NotFound;
}

} // namespace report

#pragma once
// A search through every page of a report, also while the report is still being produced.
//
// scan() reads the pages in order for a slice of time and counts the hits of each one, so that
// a window can search a report of thousands of pages between its events and keep counting as
// pages arrive. Only the count per page is kept; the hits of one page are found again when it
// is shown (hitsOn), in reading order. The steps first/next/prior go from hit to hit across the
// pages and round from the end to the beginning (and back), answering Pending while the pages
// read so far cannot tell yet: call them again after a later scan.
//
// Texts of page numbers ("Página 3 de 200") are read as the pages show them: a total page count
// is known only when the report is finished, and the pages read before are recounted then.
// Runs on the thread that produces the pages, between them (PageList is not shared across
// threads).
#include "platform/report/PageList.h"
#include "platform/report/TextFinder.h"
#include "platform/report/TextMetrics.h"

#include <QRectF>
#include <chrono>
#include <memory>
#include <vector>

namespace report {

class PageSearch {
public:
    // One hit: a range of the text of item `item` of page `page` (0-based).
    struct Hit {
        int page = 0;
        quint32 item = 0;
        TextRange range;
    };
    // A hit by its page and its place among the page's hits in reading order.
    struct Position {
        int page = -1;
        int index = -1;

        bool operator==(const Position&) const = default;
    };
    enum class Step {
        Moved,    // to the hit asked for
        Wrapped,  // past the end (or the beginning), round to the other end
        Pending,  // not known yet: more pages must be read
        NotFound, // the report has no hit at all
    };

    PageSearch(std::shared_ptr<const PageList> pages, TextFinder finder);

    const std::shared_ptr<const PageList>& pages() const { return pages_; }
    const TextFinder& finder() const { return finder_; }

    // Reads pages for about `budget` (at least one page when one is ready to read), until the
    // pages produced so far are all read.
    void scan(std::chrono::microseconds budget);
    // Every page is read and counted, and no more are coming.
    bool isComplete() const;
    int scannedPages() const { return static_cast<int>(counts_.size()); }

    // Hits counted so far: in all, on page `page`, on the pages before `page`.
    int total() const { return total_; }
    int countOn(int page) const;
    int countBefore(int page) const;

    // The hits of a page, in reading order, found in the page as it is now.
    std::vector<Hit> hitsOn(int page) const;
    // The rectangles (millimetres on the page) a hit covers: one per line of text it is on.
    std::vector<QRectF> areaOf(const Hit& hit);

    // The hit selected by the steps below, if any, and its number among all hits (1-based).
    bool hasCurrent() const { return current_.page >= 0; }
    Position current() const { return current_; }
    int currentNumber() const;

    // The first hit on page `page` or after it; round to the first of all when none follows.
    Step first(int page);
    // The hit after (before) the current one; without one, as first() (the last hit before
    // the page first() was given).
    Step next();
    Step prior();

private:
    int readablePages() const;
    int countPage(int index);
    void settlePageNumbers();
    int nextPageWithHits(int from) const;
    int priorPageWithHits(int from) const;
    Step select(int page, int index, Step step);

    std::shared_ptr<const PageList> pages_;
    TextFinder finder_;
    std::vector<int> counts_;
    int total_ = 0;
    Position current_;
    int anchor_ = 0;
    QString folded_;

    // Page-count texts read before the total was known, to count again once it is.
    struct PageNumberText {
        int page;
        Primitive item;
        QString text;
        int counted;
    };
    std::vector<PageNumberText> unsettled_;
    TextMetrics metrics_;
};

} // namespace report

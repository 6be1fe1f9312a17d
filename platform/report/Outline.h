#pragma once
// The outline of a produced report: one entry for every printing of a band its layout marks
// (`Band::outline`: a group header, a summary, a sub-report's title), in production order, with
// its place in the tree, its page and the page it ends on. The paginator fills it while the
// pages are produced; the devices turn it into PDF bookmarks and the preview shows it.
//
// Levels follow the nesting of the marked groups that are open when the band prints: a marked
// group header opens a level until its group closes; other marked bands are leaves at the
// current level (a summary printed after every group closed is at level 0).
//
// Thread-safe: a reader on any thread may take copies while the report is still produced.
// Output that moves to the next page (a kept-together group, a footer that takes its last row
// along, a summary) takes its entries along, so an entry on the page still being produced may
// change; the page and place of an entry on a finished page never do (`settled`), though its
// `endPage` grows while its group is still open.
#include <QString>
#include <mutex>
#include <vector>

namespace report {

struct OutlineEntry {
    int level = 0;   // 0: outermost
    QString title;   // the band's marked texts as printed, separated by a space
    int parent = -1; // index of the enclosing entry; -1 at level 0
    int page = 0;    // 0-based page the band starts on
    double top = 0;  // millimetres from the paper's top edge to the band's start
    int endPage = 0; // 0-based page its group or section ends on (the start page while open)

    bool operator==(const OutlineEntry&) const = default;
};

class Outline {
public:
    Outline() = default;
    Outline(const Outline&) = delete;
    Outline& operator=(const Outline&) = delete;

    int size() const;
    // Copies of the entries from index `from` on.
    std::vector<OutlineEntry> entries(int from = 0) const;
    // Copies of the entries from `from` on whose page and place no longer change: those on
    // finished pages, or all of them once the production has ended. A reader that polls after
    // every finished page keeps the count it has and asks for the rest.
    std::vector<OutlineEntry> settled(int from = 0) const;

    // The entries of pages `first` to `last` (0-based, inclusive), renumbered so that `first`
    // is page 0: an entry is kept when its group or section reaches into those pages, and one
    // that began before them points at the first of them. Parents are renumbered too.
    std::vector<OutlineEntry> forPages(int first, int last) const;

    // The producer's side.
    int add(const OutlineEntry& entry);
    OutlineEntry entry(int index) const;
    void set(int index, const OutlineEntry& entry);
    // Entries on pages before `finishedPages` no longer change; a negative count settles all.
    void settle(int finishedPages);
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<OutlineEntry> entries_;
    int settled_ = 0; // entries [0, settled_) no longer change
};

} // namespace report

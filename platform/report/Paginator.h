#pragma once
// Pagination: walks a report's pipelines and bands and lays the bands out on pages of
// primitives. Pure layout: it measures text but never paints. Handlers run here, in printing
// order, with each pipeline standing on the row being printed.
#include "platform/db/Variant.h"
#include "platform/report/PageList.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"

#include <optional>
#include <unordered_map>

namespace report {

class Paginator {
public:
    Paginator(Report& report, PageList& pages, Report::Observer observer);
    // Returns false when the observer cancelled. Exceptions of handlers and sources propagate.
    bool run();

private:
    // Why a band is printed: rows (group headers and details) bring back the headings of their
    // pages, footers keep with the last row of their group, summaries keep together.
    enum class Role { Title, Header, Detail, Footer, Summary, Reprint };
    // Where something printed in the flow starts: page, top and first item on that page.
    struct Placement {
        int page = -1;
        double top = 0;
        std::size_t firstItem = 0;
    };
    // A stretch of output that moves whole to the next page when it started below the top of
    // a page and does not fit: a kept-together group or a summary band.
    struct Block {
        Placement at;
        bool moved = false;
    };
    struct OpenGroup {
        Group* group = nullptr;
        Block block;
        int outlineEntry = -1; // the entry its header made in the outline, or -1
    };
    struct Frame {
        Layout* layout = nullptr;
        DataSource* source = nullptr;
        double left = 0; // x offset of a sub-report
        std::vector<OpenGroup> open;
        std::vector<db::Variant> keys;
        Placement title;     // a sub-report's title, repeated over its rows on later pages
        int titleEntry = -1; // the outline entry of a sub-report's title, closed with its rows
        Placement lastRow;   // the last row with the headers opened for it
        bool rowOpened = false;
        Block summary;
        bool inSummary = false;
        // A page began since this frame's headings were last shown.
        bool reprintPending = false;
    };
    // Where an outline entry's band started and where its group or section ended, while output
    // moving to the next page may still take them along.
    struct OutlineMark {
        int entry = -1;
        Placement start;
        Placement end;
        bool closed = false;
    };
    struct Cancelled {};
    // A primitive laid out but not yet placed on a page, with its own text.
    struct Pending {
        Pending(const Primitive& primitive, QString itemText)
            : item(primitive), text(std::move(itemText)) {}
        Primitive item;
        QString text;
        const Component* source = nullptr; // set while the text is wider than its frame
        std::optional<Overflow> overflow;
    };

    void runBody(Frame& frame);
    void openGroups(Frame& frame, std::size_t from);
    void closeGroups(Frame& frame, std::size_t downTo);
    int changedLevel(const Frame& frame) const;
    db::Variant fieldValue(const Frame& frame, const QString& pipeline, const QString& field,
                           db::FieldType* type = nullptr) const;
    void accumulate(const Frame& frame);
    void resetSums(const Frame& frame, const QString& group);
    std::vector<Component*>& sumsOf(Layout* layout);

    // A band in the flow of pages: before-print, page break when it does not fit, output,
    // after-print. Sub-reports inside it print their own bands in the same flow. A band marked
    // for the outline adds its entry (a group header's index goes to `outlineEntry`).
    Placement printBand(Frame& frame, Band& band, Role role, int* outlineEntry = nullptr);
    // A page header or footer at a fixed place; returns the height printed.
    double printFixedBand(Frame& frame, Band& band, double top);
    // Lays out the band's components whose top lies in [from, to), relative to `from`;
    // returns the height they need (at least `designed`; stretching memos grow it).
    double prepare(Frame& frame, Band& band, double from, double to, double designed,
                   std::vector<Pending>& items);
    void commit(std::vector<Pending>& items, double dx, double dy);
    // Keeps in `items` what fits in the first `room` millimetres (memos cut between lines) and
    // returns the rest, moved up by `room`.
    std::vector<Pending> splitAt(std::vector<Pending>& items, double room);
    void prepareComponent(Frame& frame, const Component& c, double dy, double& bottom,
                          std::vector<Pending>& items);
    // Makes every text wider than its single-line frame show whole: a smaller size down to a
    // floor, then a frame grown into the blank room beside it. `minX`/`maxX` bound the room.
    void fitTexts(std::vector<Pending>& items, double minX, double maxX);
    void fitText(Pending& pending, const std::vector<Pending>& items, double minX, double maxX);

    void ensureSpace(double height);
    void startPage();
    void finishPage();
    void newPage();
    // Moves the output from `from` on (the current page's latest) to the next page; headings
    // of the rows it holds are printed above it when `overRows`.
    void moveToNextPage(Placement from, bool overRows);
    Block* keepTogetherCandidate(bool* overRows);
    // Group headers (and a sub-report's title) shown on an earlier page, printed again.
    void reprint(Frame& frame);
    double reprintHeight(const Frame& frame) const;
    // A group's headers opening at the foot of a page go to the next page unless its first row
    // fits under them.
    void keepHeadersWithRow(Frame& frame, std::size_t from);
    // A footer that does not fit takes its group's last row to the next page with it.
    void keepFooterWithRow(Frame& frame, double height);
    // The outline: a marked band's entry (a group header's opens a level) and its end.
    int addOutlineEntry(Frame& frame, Band& band, const Placement& at, bool opensLevel);
    void closeOutlineEntry(int entry);
    QString outlineTitle(const Frame& frame, Band& band) const;
    Page& currentPage() { return pages_.producingPage(pageIndex_); }
    double limit() const;

    Report& report_;
    PageList& pages_;
    Report::Observer observer_;
    TextMetrics metrics_;
    std::vector<Frame*> frames_;
    std::unordered_map<Layout*, std::vector<Component*>> sums_;
    std::unordered_map<const Component*, double> sumValues_;
    std::vector<int> outlineOpen_; // entries of the marked groups open now, outermost first
    std::vector<OutlineMark> outlineMarks_;
    int pageIndex_ = -1;
    double y_ = 0;
    double bodyTop_ = 0;
    bool inPageBand_ = false;
    bool unfitted_ = false; // a prepared text is wider than its frame
};

} // namespace report

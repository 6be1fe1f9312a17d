/*
 * Turns a report's layout and its pipelines' rows into the primitives of a PageList. run() starts
 * the first page and passes the root frame to runBody(), which walks the rows, opens and closes
 * groups and prints each band through printBand(). A band is first prepared into primitives
 * relative to its own top, then room is made, then commit() puts them on the current page; a
 * sub-report recurses into runBody() with its own frame on frames_. The methods share the cursor
 * y_, the page index and bodyTop_, the top of the usable body. When room runs out, newPage()
 * closes the page or carries a whole block over, so stored placements and outline entries have to
 * be shifted along with the output.
 */
#include "platform/report/Paginator.h"

#include "platform/db/Formatting.h"
#include "platform/report/DataSource.h"
#include "platform/report/DisplayText.h"
#include "platform/report/ReportError.h"

#include <algorithm>
#include <limits>

namespace report {

namespace {

// Slack for comparing positions that are sums of floating-point values: a band ending exactly at
// limit() has to count as fitting in spite of rounding.
constexpr double kEpsilon = 1e-6;
// A text wider than its frame is drawn smaller, in steps of a quarter point, down to 70 % of
// its designed size but never under 4 points (nor over the designed size); past that floor its
// frame grows.
constexpr double kShrinkStep = 0.25;
// With 10 points designed the floor is 7. With 5 points the ratio gives 3.5, so the 4 points below
// win. With 3 points the floor is 3, the designed size itself, and the text can only grow its
// frame.
constexpr double kFloorRatio = 0.7;
constexpr double kFloorPoints = 4.0;

// Height a band takes before any memo stretches. Hidden and empty bands count as 0 because
// printBand() puts nothing down for them.
double designedHeight(const Band& band) {
    return band.visible && !band.isEmpty() ? band.height : 0;
}

// Whether a primitive takes horizontal room a growing text must not run into.
bool takesRoom(const Primitive& item, const QString& text) {
    switch (item.kind) {
    case PrimitiveKind::Text:
        // Page numbers and page counts are stored with an empty text, so the variable has to be
        // tested too or a neighbour would grow over them.
        return !text.isEmpty() || item.variable != PageVariable::None;
    case PrimitiveKind::Line:
        // prepareComponent() gives left and right edges a width of 0. A horizontal line does not
        // stop a growing text.
        return item.w == 0; // vertical
    case PrimitiveKind::Rect:
        return false; // boxes and fills lie behind texts
    case PrimitiveKind::Image:
    case PrimitiveKind::CheckBox:
        return true;
    }
    return true;
}

Style textStyle(const Component& c) {
    return Style{c.font, c.color, QColor(), 0};
}

// Same as above but with the font size fitText() settled on; the component itself keeps its
// designed font.
Style textStyle(const Component& c, const ReportFont& font) {
    return Style{font, c.color, QColor(), 0};
}

QString defaultFormat(SystemVariableKind kind) {
    switch (kind) {
    case SystemVariableKind::PrintDate:
        return QStringLiteral("dd/mm/yyyy");
    case SystemVariableKind::PrintTime:
        return QStringLiteral("hh:nn:ss");
    default:
        return QStringLiteral("dd/mm/yyyy hh:nn");
    }
}

} // namespace

// The observer may be empty. Otherwise finishPage() calls it after every page, and a false answer
// stops the production.
Paginator::Paginator(Report& report, PageList& pages, Report::Observer observer)
    : report_(report), pages_(pages), observer_(std::move(observer)) {}

// Returns true for a complete report and false for a cancelled one. Only Cancelled is caught here;
// an EReportError from a field or a handler reaches the caller.
bool Paginator::run() {
    Layout& root = report_.layout();
    pages_.clear();
    pages_.setPageSetup(root.page);
    pages_.setTitle(report_.documentTitle());
    outlineOpen_.clear();
    outlineMarks_.clear();
    pages_.setState(PageList::State::Producing);
    Frame frame;
    frame.layout = &root;
    frame.source = root.pipeline.isEmpty() ? nullptr : report_.pipeline(root.pipeline);
    frame.left = root.page.marginLeft;
    // frames_ holds addresses of frames living on the stack. The front one has to be the root:
    // page size, margins, page header and page footer are read from it whatever sub-report is
    // printing.
    frames_.push_back(&frame);
    try {
        report_.callHandler(root.beforePrint);
        // The first page header already reads the first row.
        if (frame.source) {
            frame.source->open();
            frame.source->first();
        }
        // Has to come before runBody(), which relies on the y_ and bodyTop_ set here.
        startPage();
        runBody(frame);
        // Set ahead of the last finishPage(), which ignores a refusal of the observer only in this
        // state.
        pages_.setState(PageList::State::Finished);
        finishPage();
        report_.callHandler(root.afterPrint);
    } catch (const Cancelled&) {
        // Cancelled comes out of finishPage() once the footer is placed, so the pages already in
        // the list stay there, each with its footer.
        pages_.setState(PageList::State::Cancelled);
        pages_.outline().settle(-1);
        frames_.clear();
        return false;
    }
    pages_.outline().settle(-1);
    frames_.clear();
    return true;
}

// Prints one layout, root or sub-report: title, rows with their groups, summary. Without a
// pipeline the detail prints exactly once. With an empty pipeline the title and summary still
// print but no detail, except for a sub-report lacking printWhenEmpty, which prints nothing at
// all.
void Paginator::runBody(Frame& frame) {
    Layout& layout = *frame.layout;
    DataSource* source = frame.source;
    const bool child = frames_.size() > 1;
    // A sub-report's body runs again for each parent band that holds it, so its pipeline has to go
    // back to the first row every time.
    if (source) {
        source->open();
        source->first();
    }
    const bool empty = source && source->eof();
    if (empty && child && !layout.printWhenEmpty) {
        return;
    }
    // Totals are kept per component, not per run, so those of an earlier run of the same
    // sub-report have to be cleared.
    for (Component* sum : sumsOf(&layout)) {
        sumValues_[sum] = 0;
    }
    frame.keys.assign(layout.groups.size(), db::Variant());
    printBand(frame, layout.title, Role::Title);
    // The row is added to the sums before its detail prints, so a sum inside the detail is a
    // running total that includes the row. lastRow is left alone when openGroups() has just set it
    // to the first new header, so that keepFooterWithRow() moves the headers along with the row.
    auto printRow = [&] {
        accumulate(frame);
        const Placement at = printBand(frame, layout.detail, Role::Detail);
        if (!frame.rowOpened) {
            frame.lastRow = at;
        }
        frame.rowOpened = false;
    };
    if (!source) {
        printRow();
    } else if (!empty) {
        openGroups(frame, 0);
        for (;;) {
            printRow();
            source->next();
            if (source->eof()) {
                break;
            }
            // The pipeline already stands on the new row here. With three groups and a change at
            // level 1, the footers of 2 and 1 print from the row before, then the headers of 1 and
            // 2 from the new row, while group 0 stays open.
            const int level = changedLevel(frame);
            if (level >= 0) {
                // Footers print while the pipeline still stands on the group's last row.
                source->prior();
                closeGroups(frame, static_cast<std::size_t>(level));
                source->next();
                openGroups(frame, static_cast<std::size_t>(level));
            }
        }
        closeGroups(frame, 0);
    }
    printBand(frame, layout.summary, Role::Summary);
    if (frame.titleEntry >= 0) {
        closeOutlineEntry(frame.titleEntry);
        frame.titleEntry = -1;
    }
}

// Opens the groups from `from` inwards for the current row. Sums are reset before the header
// prints, so a group's own sum shows 0 in its header, and the key stored here is what
// changedLevel() compares later rows with.
void Paginator::openGroups(Frame& frame, std::size_t from) {
    keepHeadersWithRow(frame, from);
    for (std::size_t i = from; i < frame.layout->groups.size(); ++i) {
        Group& group = frame.layout->groups[i];
        resetSums(frame, group.name);
        frame.keys[i] = fieldValue(frame, {}, group.breakField);
        int entry = -1;
        const Placement at = printBand(frame, group.header, Role::Header, &entry);
        if (i == from) {
            // The row that follows starts with these headers.
            frame.lastRow = at;
            frame.rowOpened = true;
        }
        // Pushed only after its header is printed: a page break caused by that header must neither
        // reprint it nor take the group for a block to move.
        frame.open.push_back(OpenGroup{&group, Block{at, false}, entry});
    }
}

// Closes from the innermost group outwards. A group stays in frame.open while its footer prints,
// so a kept-together group moves to the next page with its footer.
void Paginator::closeGroups(Frame& frame, std::size_t downTo) {
    while (frame.open.size() > downTo) {
        printBand(frame, frame.open.back().group->footer, Role::Footer);
        if (const int entry = frame.open.back().outlineEntry; entry >= 0) {
            closeOutlineEntry(entry);
            // Only group headers push onto outlineOpen_, and inner groups are closed first, so the
            // last element belongs to this group.
            outlineOpen_.pop_back();
        }
        frame.open.pop_back();
    }
}

// Breaks the page before the first new header when the headers and one detail would not fit below
// it. With limit() at 270, y_ at 262, a header of 6 and a detail of 5, the end would be 273, so
// the header goes to the next page instead of standing alone at the bottom. Designed heights are
// used, so stretching memos are not foreseen. If the sum exceeds a whole body, each band finds its
// own room.
void Paginator::keepHeadersWithRow(Frame& frame, std::size_t from) {
    // Set while headings are reprinted; a sub-report inside such a heading must not break the page
    // again.
    if (inPageBand_) {
        return;
    }
    double needed = frame.reprintPending ? reprintHeight(frame) : 0;
    for (std::size_t i = from; i < frame.layout->groups.size(); ++i) {
        needed += designedHeight(frame.layout->groups[i].header);
    }
    needed += designedHeight(frame.layout->detail);
    if (needed <= limit() - bodyTop_ + kEpsilon) {
        ensureSpace(needed);
    }
}

// Keeps a footer from standing alone on a new page by taking the last row there with it. With
// limit() at 270, a row from 261 to 266 and a footer of 8, the row moves first and the footer
// follows it. Nothing is done when the footer fits, is taller than a whole body, or the cursor is
// already at the top of the body.
void Paginator::keepFooterWithRow(Frame& frame, double height) {
    if (inPageBand_ || height > limit() - bodyTop_ + kEpsilon ||
        y_ + height <= limit() + kEpsilon || y_ <= bodyTop_ + kEpsilon) {
        return;
    }
    bool overRows = false;
    if (keepTogetherCandidate(&overRows)) {
        return; // the kept block moves whole, its last row and this footer with it
    }
    const Placement row = frame.lastRow;
    if (row.page != pageIndex_ || row.top <= bodyTop_ + kEpsilon) {
        return; // nothing of the group above the row on this page: moving it would not help
    }
    moveToNextPage(row, true);
}

// Searches from the outside in, because a change in an outer group closes all groups inside it
// even where their own values stayed equal. Returns -1 when the row belongs to the same groups.
int Paginator::changedLevel(const Frame& frame) const {
    for (std::size_t i = 0; i < frame.layout->groups.size(); ++i) {
        if (fieldValue(frame, {}, frame.layout->groups[i].breakField) != frame.keys[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Reads the row the pipeline stands on now, so the caller has to position it first. An empty
// pipeline name means the frame's own source. A missing source, a closed one and an unknown field
// each throw EReportError; a null value is returned as it is.
db::Variant Paginator::fieldValue(const Frame& frame, const QString& pipeline, const QString& field,
                                  db::FieldType* type) const {
    DataSource* source = pipeline.isEmpty() ? frame.source : report_.pipeline(pipeline);
    const QString pipelineName = pipeline.isEmpty() ? frame.layout->pipeline : pipeline;
    if (!source) {
        throw EReportError(QStringLiteral("Field %1: the layout %2 has no pipeline %3")
                               .arg(field, frame.layout->name, pipelineName)
                               .toStdString());
    }
    if (!source->isActive()) {
        // A source closed under the production (its connection went away): say so instead of
        // reporting its fields missing.
        throw EReportError(
            QStringLiteral("A conexão com o banco de dados foi encerrada durante a impressão do "
                           "relatório.")
                .toStdString());
    }
    const int index = source->fieldIndex(field);
    if (index < 0) {
        throw EReportError(QStringLiteral("Field %1 not found in pipeline %2")
                               .arg(field, pipelineName)
                               .toStdString());
    }
    if (type) {
        *type = source->fieldType(index);
    }
    return source->value(index);
}

// Collects a layout's sums from all its bands once and caches them. The pointers also serve as
// keys of sumValues_, so components must not be added, removed or moved in memory while the report
// is being produced.
std::vector<Component*>& Paginator::sumsOf(Layout* layout) {
    auto it = sums_.find(layout);
    if (it != sums_.end()) {
        return it->second;
    }
    std::vector<Component*> sums;
    for (Band* band : layout->bands()) {
        for (Component& c : band->components) {
            if (c.kind == ComponentKind::Sum) {
                sums.push_back(&c);
            }
        }
    }
    return sums_.emplace(layout, std::move(sums)).first->second;
}

// Adds the current row to every sum of the frame, hidden ones included and whatever band they sit
// in. Nulls are skipped, so they leave the total as it was.
void Paginator::accumulate(const Frame& frame) {
    for (Component* sum : sumsOf(frame.layout)) {
        const db::Variant value = fieldValue(frame, sum->pipeline, sum->field);
        if (!value.isNull()) {
            sumValues_[sum] += value.toDouble();
        }
    }
}

// Runs when a group opens, after the footers of the previous one have shown their totals. Sums
// that name another group, or none, run on.
void Paginator::resetSums(const Frame& frame, const QString& group) {
    for (Component* sum : sumsOf(frame.layout)) {
        if (sum->resetGroup == group) {
            sumValues_[sum] = 0;
        }
    }
}

// Prints one band at the cursor and returns where it starts, after any page break and reprinted
// headings. beforePrint runs before `visible` is read, so a handler can hide or show the band, and
// both handlers run for hidden bands too. Sub-reports cut the band into segments that print one
// after the other.
Paginator::Placement Paginator::printBand(Frame& frame, Band& band, Role role, int* outlineEntry) {
    report_.callHandler(band.beforePrint);
    Placement at{pageIndex_, y_, currentPage().items.size()};
    int entry = -1;
    if (band.visible && !band.isEmpty()) {
        std::vector<const Component*> subReports;
        for (const Component& c : band.components) {
            if (c.kind == ComponentKind::SubReport && c.visible && c.subReport) {
                subReports.push_back(&c);
            }
        }
        // Components can be in any order, but the segments have to run from top to bottom.
        std::sort(subReports.begin(), subReports.end(), [](const Component* a, const Component* b) {
            return a->rect.top() < b->rect.top();
        });
        // A footer keeps with the first lines of the sub-report that opens it.
        double lead = 0;
        if (role == Role::Footer && !subReports.empty()) {
            const Layout& child = *subReports.front()->subReport;
            lead = designedHeight(child.title) + designedHeight(child.detail);
        }
        // Headings come back only in front of a header or a detail. A footer or summary at the top
        // of a page gets none, and a heading being reprinted must not ask for itself.
        const bool rows = (role == Role::Header || role == Role::Detail) && !inPageBand_;
        double from = 0;
        bool first = true;
        // Prints the components whose top lies between `from` and `to`, at least `designed` high.
        // `from` is captured by reference and moves on after each sub-report. A band of 50 with a
        // sub-report from 20 to 30 gives a segment of 20, the child's rows at whatever height they
        // need, and a last segment of 20.
        auto segment = [&](double to, double designed) {
            std::vector<Pending> items;
            items.reserve(band.components.size());
            // Preparing comes before making room because the stretched height is known only
            // afterwards. The primitives are relative to the segment's top, so they remain valid
            // if a page break follows.
            double height = prepare(frame, band, from, to, designed, items);
            // A band taller than a whole page starts where it is and is split below.
            const double room = limit() - bodyTop_;
            if (height <= room + kEpsilon) {
                double needed = height;
                if (first && role == Role::Footer) {
                    needed += lead;
                    // Capped at a whole body, since keepFooterWithRow() gives up on anything
                    // taller; the lines of the sub-report could otherwise push the sum over it.
                    keepFooterWithRow(frame, std::min(needed, room));
                }
                if (first && rows && frame.reprintPending) {
                    needed += reprintHeight(frame);
                }
                ensureSpace(std::min(needed, room));
            }
            // Tested again because ensureSpace() may just have started a page, which sets the
            // flag.
            if (first && rows && frame.reprintPending) {
                reprint(frame);
            }
            if (first) {
                // Taken anew, since the cursor may now be on another page or below reprinted
                // headings, which are not part of the band.
                at = Placement{pageIndex_, y_, currentPage().items.size()};
                if (role == Role::Summary) {
                    // From here on a page break, for instance inside a sub-report of the summary,
                    // can move the whole summary from this point.
                    frame.summary = Block{at, false};
                    frame.inSummary = true;
                }
                if (role != Role::Reprint && !band.outline.isEmpty()) {
                    entry = addOutlineEntry(frame, band, at, role == Role::Header);
                }
                first = false;
            }
            // Taller than a whole page: what fits stays here, the rest continues on the next.
            while (!inPageBand_ && y_ + height > limit() + kEpsilon && limit() - y_ > kEpsilon) {
                // With 40 left on the page, a band of 300 and bodies of 240, the page takes 40,
                // the next 240 and the third the last 20.
                const double room = limit() - y_;
                std::vector<Pending> rest = splitAt(items, room);
                commit(items, frame.left, y_);
                y_ += room;
                height -= room;
                for (const Pending& pending : rest) {
                    // Cutting between lines can leave part of the room unused. A memo of four
                    // lines of 5 with 12 left keeps two lines and carries over 10, while 20 - 12
                    // would give only 8.
                    height = std::max(height, double(pending.item.y + pending.item.h));
                }
                newPage();
                items = std::move(rest);
            }
            commit(items, frame.left, y_);
            y_ += height;
        };
        for (const Component* sub : subReports) {
            segment(sub->rect.top(), std::max(0.0, sub->rect.top() - from));
            Frame child;
            child.layout = sub->subReport.get();
            child.source = child.layout->pipeline.isEmpty()
                               ? nullptr
                               : report_.pipeline(child.layout->pipeline);
            child.left = frame.left + sub->rect.left();
            // While the child is on frames_, page breaks reprint its headings and shift its
            // placements. It is a local variable, so it has to be popped before the loop goes on.
            frames_.push_back(&child);
            runBody(child);
            frames_.pop_back();
            // What lies under the sub-report is placed relative to its designed bottom, and so
            // follows directly after its last row.
            from = sub->rect.bottom();
        }
        // The rest of the band, or the whole band when it has no sub-report.
        segment(std::numeric_limits<double>::max(), std::max(0.0, band.height - from));
        if (role == Role::Title) {
            // Not set for Role::Reprint: reprint() needs the page where the title first appeared.
            frame.title = at;
        }
        if (entry >= 0) {
            if (role == Role::Header && outlineEntry) {
                *outlineEntry = entry; // closed with its group
            } else if (role == Role::Title && &frame != frames_.front()) {
                frame.titleEntry = entry; // a sub-report's heading: closed after its rows
            } else {
                closeOutlineEntry(entry);
            }
        }
    }
    if (role == Role::Summary) {
        frame.inSummary = false;
    }
    report_.callHandler(band.afterPrint);
    return at;
}

// Leaves in `items` what fits in `room` and returns the rest, positioned for the next page. A memo
// at 2 with five lines of 4 and a room of 12 keeps (12 - 2) / 4 = 2 whole lines; the other three
// start at 0 there. Primitives that cannot be cut move whole.
std::vector<Paginator::Pending> Paginator::splitAt(std::vector<Pending>& items, double room) {
    std::vector<Pending> here;
    std::vector<Pending> rest;
    for (Pending& pending : items) {
        Primitive& item = pending.item;
        if (item.y + item.h <= room + kEpsilon) {
            here.push_back(std::move(pending));
            continue;
        }
        if (item.y < room && item.kind == PrimitiveKind::Text && item.lineHeight > 0) {
            // A memo is cut between lines.
            QStringList lines = pending.text.split(QLatin1Char('\n'));
            const auto fit = std::clamp<qsizetype>(
                static_cast<qsizetype>((room - item.y) / item.lineHeight + kEpsilon), 0,
                lines.size());
            // When not even one line fits, the memo moves whole and leaves no empty piece here.
            if (fit > 0) {
                Primitive top = item;
                top.h = static_cast<float>(fit * item.lineHeight);
                here.push_back(Pending{top, lines.mid(0, fit).join(QLatin1Char('\n'))});
            }
            item.h -= static_cast<float>(fit * item.lineHeight);
            item.y = 0;
            pending.text = lines.mid(fit).join(QLatin1Char('\n'));
            rest.push_back(std::move(pending));
            continue;
        }
        // What starts below the cut keeps its distance from it: 30 with a room of 12 becomes 18.
        // What crosses the cut would become negative and starts at 0.
        item.y = static_cast<float>(std::max(0.0, item.y - room));
        rest.push_back(std::move(pending));
    }
    items = std::move(here);
    return rest;
}

// Prints the page header or footer at a given top, without asking for room or moving y_.
// Sub-reports in it are skipped by prepare(). Returns the height used, stretched memos included,
// or 0 for a hidden or empty band.
double Paginator::printFixedBand(Frame& frame, Band& band, double top) {
    report_.callHandler(band.beforePrint);
    double height = 0;
    if (band.visible && !band.isEmpty()) {
        std::vector<Pending> items;
        items.reserve(band.components.size());
        height = prepare(frame, band, 0, std::numeric_limits<double>::max(), band.height, items);
        commit(items, frame.left, top);
    }
    report_.callHandler(band.afterPrint);
    return height;
}

// Fills `items` with positions relative to `from` and returns the height needed, which is
// `designed` unless a stretching memo reaches lower.
double Paginator::prepare(Frame& frame, Band& band, double from, double to, double designed,
                          std::vector<Pending>& items) {
    double bottom = designed;
    unfitted_ = false;
    for (const Component& c : band.components) {
        if (!c.visible || c.kind == ComponentKind::SubReport) {
            continue;
        }
        // `from` is included and `to` is not, so a component on the border of two segments prints
        // once.
        if (c.rect.top() < from - kEpsilon || c.rect.top() >= to - kEpsilon) {
            continue;
        }
        prepareComponent(frame, c, -from, bottom, items);
    }
    if (unfitted_) {
        // Fitting waits until all items are there, because a growing text has to see its
        // neighbours. Items are relative to frame.left, so the page's margins are converted: with
        // a margin of 10 and a sub-report starting at 25, minX is -15.
        const PageSetup& page = frames_.front()->layout->page;
        fitTexts(items, page.marginLeft - frame.left,
                 page.pageSize().width() - page.marginRight - frame.left);
    }
    return bottom;
}

// Works in item order, so a text that has grown already counts with its new width for those after
// it.
void Paginator::fitTexts(std::vector<Pending>& items, double minX, double maxX) {
    for (Pending& pending : items) {
        if (pending.source) {
            fitText(pending, items, minX, maxX);
            pending.source = nullptr;
        }
    }
}

// Shrinks the font until the text fits, down to the floor size; if that is not enough, widens the
// frame. Either way an Overflow record describes the outcome, and commit() completes it with page
// and item.
void Paginator::fitText(Pending& pending, const std::vector<Pending>& items, double minX,
                        double maxX) {
    const Component& c = *pending.source;
    Primitive& item = pending.item;
    const ReportFont& design = c.font;
    Overflow overflow;
    overflow.component = c.name;
    overflow.text = pending.text;
    overflow.frameWidth = item.w;
    overflow.textWidth = metrics_.width(pending.text, design);
    overflow.designSize = design.pointSize;
    const double floor =
        std::min(design.pointSize, std::max(kFloorPoints, kFloorRatio * design.pointSize));
    // Widths grow with the size: start at the step just under the size that would fit.
    ReportFont font = design;
    // A text 36 wide at 10 points in a frame of 30 would fit at 8.33, so the search starts at
    // 8.25. At 50 wide it would need 6, which is under the floor of 7, and the loop below is not
    // entered.
    double size =
        std::floor(design.pointSize * item.w / overflow.textWidth / kShrinkStep) * kShrinkStep;
    // The designed size has already failed, so the first try is at least one step smaller.
    size = std::min(size, design.pointSize - kShrinkStep);
    bool fits = false;
    for (; size >= floor - kEpsilon; size -= kShrinkStep) {
        font.pointSize = size;
        if (metrics_.fits(pending.text, font, item.w)) {
            fits = true;
            break;
        }
    }
    if (!fits) {
        // The floor need not lie on a quarter step: for 9 points it is 6.3, while the smallest
        // size the loop can try is 6.5.
        font.pointSize = floor;
    }
    overflow.drawnSize = font.pointSize;
    overflow.resolution = Overflow::Resolution::Shrunk;
    if (font.pointSize < design.pointSize) {
        item.style = pages_.styleIndex(textStyle(c, font));
        // Same baseline as the designed size: the smaller text sits lower in its frame.
        const double drop = metrics_.ascent(design) - metrics_.ascent(font);
        item.y += static_cast<float>(drop);
        // Reduced by as much as the top went down, so the lower edge of the frame stays where it
        // was.
        item.h = static_cast<float>(std::max(0.0, item.h - drop));
    }
    if (!fits) {
        // The blank room beside the frame: up to the nearest thing on the same line.
        double left = minX;
        double right = maxX;
        for (const Pending& other : items) {
            const Primitive& o = other.item;
            if (&other == &pending || !takesRoom(o, other.text) ||
                o.y >= item.y + item.h - kEpsilon ||
                o.y + std::max(o.h, 0.0f) <= item.y + kEpsilon) {
                continue;
            }
            // Only things entirely beside the designed frame limit the growth; what already
            // overlaps it counts on neither side.
            if (o.x + o.w <= item.x + kEpsilon) {
                left = std::max(left, double(o.x + o.w));
            } else if (o.x >= item.x + item.w - kEpsilon) {
                right = std::min(right, double(o.x));
            }
        }
        const double extra = metrics_.width(pending.text, font) - item.w;
        // The side or centre the alignment refers to stays in place. When 6 are missing,
        // right-aligned text starts 6 further left, centred text 3, and other text grows only to
        // the right.
        switch (item.horizontalAlignment()) {
        case Qt::AlignRight:
            item.x -= static_cast<float>(extra);
            break;
        case Qt::AlignHCenter:
            item.x -= static_cast<float>(extra / 2);
            break;
        default:
            break;
        }
        item.w += static_cast<float>(extra);
        // Wider than kEpsilon because x and w are floats, whose steps near 200 are already larger
        // than 1e-6. The text is drawn grown even if it runs into something; only the record says
        // so.
        const bool blank = item.x >= left - 1e-3 && item.x + item.w <= right + 1e-3;
        overflow.resolution =
            blank ? Overflow::Resolution::Grown : Overflow::Resolution::Overlapping;
    }
    pending.overflow = std::move(overflow);
}

// Shifts the items to page positions and adds them to the current page. The shift changes the
// items themselves, so a list can be committed only once.
void Paginator::commit(std::vector<Pending>& items, double dx, double dy) {
    Page& page = currentPage();
    for (Pending& pending : items) {
        pending.item.x += static_cast<float>(dx);
        pending.item.y += static_cast<float>(dy);
        if (pending.overflow) {
            pending.overflow->page = pageIndex_;
            // Read before page.add(), when the size is still the index the item is about to get.
            pending.overflow->item = page.items.size();
            pages_.addOverflow(std::move(*pending.overflow));
            pending.overflow.reset();
        }
        page.add(pending.item, pending.text);
    }
}

// Turns one component into at most one primitive, shifted by `dy`. `bottom` is raised only by
// stretching memos.
void Paginator::prepareComponent(Frame& frame, const Component& c, double dy, double& bottom,
                                 std::vector<Pending>& items) {
    Primitive item;
    item.x = static_cast<float>(c.rect.x());
    item.y = static_cast<float>(c.rect.y() + dy);
    item.w = static_cast<float>(c.rect.width());
    item.h = static_cast<float>(c.rect.height());
    item.alignment = Primitive::alignmentCode(c.alignment);
    auto add = [&](const QString& text = {}) { items.push_back(Pending{item, text}); };
    auto addText = [&](const QString& text) {
        item.kind = PrimitiveKind::Text;
        item.style = pages_.styleIndex(textStyle(c));
        add(text);
        // Memos are wrapped already, and the final text of a page variable is not known here, so
        // only plain single texts are marked for fitText().
        if (item.lineHeight == 0 && item.variable == PageVariable::None &&
            !metrics_.fits(text, c.font, c.rect.width())) {
            items.back().source = &c;
            unfitted_ = true;
        }
    };
    switch (c.kind) {
    case ComponentKind::Label:
        addText(c.text);
        break;
    case ComponentKind::DBText: {
        db::FieldType type = db::FieldType::Unknown;
        const db::Variant value = fieldValue(frame, c.pipeline, c.field, &type);
        addText(displayText(value, type, c.displayFormat));
        break;
    }
    case ComponentKind::Sum:
        addText(displayText(db::Variant::number(sumValues_[&c]), db::FieldType::Float,
                            c.displayFormat));
        break;
    case ComponentKind::SystemVariable:
        switch (c.variable) {
        case SystemVariableKind::PageNumber:
            // Stored as a variable without text: the item may still move to another page, and the
            // page count is unknown while pages are being added.
            item.variable = PageVariable::PageNumber;
            addText({});
            break;
        case SystemVariableKind::PageCount:
            item.variable = PageVariable::PageCount;
            addText({});
            break;
        case SystemVariableKind::PageSetDesc:
            item.variable = PageVariable::PageSetDesc;
            // The component's own text wins over the description of the root layout, also inside a
            // sub-report.
            addText(c.text.isEmpty() ? frames_.front()->layout->pageDescription : c.text);
            break;
        default:
            addText(db::FormatDateTime(c.displayFormat.isEmpty() ? defaultFormat(c.variable)
                                                                 : c.displayFormat,
                                       db::toDays(report_.printDateTime())));
            break;
        }
        break;
    case ComponentKind::Memo:
    case ComponentKind::DBMemo: {
        QString text = c.text;
        if (c.kind == ComponentKind::DBMemo) {
            db::FieldType type = db::FieldType::Unknown;
            text = displayText(fieldValue(frame, c.pipeline, c.field, &type), type, {});
        }
        QStringList lines = metrics_.wrap(text, c.font, c.rect.width());
        const double lineHeight = metrics_.lineHeight(c.font);
        // A stretching memo keeps at least its designed height. Five lines of 4 in a frame of 10
        // at top 3 give a height of 20 and a bottom of 23.
        if (c.stretch) {
            const double height = std::max(c.rect.height(), lines.size() * lineHeight);
            item.h = static_cast<float>(height);
            bottom = std::max(bottom, c.rect.top() + dy + height);
        } else {
            // Without stretching only whole lines are kept, but at least one: a frame of 10 holds
            // two lines of 4. The epsilon keeps an exact multiple from losing a line to rounding.
            const auto fits = std::max<qsizetype>(
                1, static_cast<qsizetype>(c.rect.height() / lineHeight + kEpsilon));
            lines = lines.mid(0, fits);
        }
        // Has to be set before addText(), which takes a nonzero line height as the sign of wrapped
        // text. splitAt() cuts by it later.
        item.lineHeight = static_cast<float>(lineHeight);
        addText(lines.join(QLatin1Char('\n')));
        break;
    }
    case ComponentKind::Line:
        item.kind = PrimitiveKind::Line;
        item.style = pages_.styleIndex(Style{ReportFont(), c.color, QColor(), c.penWidth});
        // The component's box collapses onto one edge. For the bottom and right edges the position
        // moves first, while the height or width is still there to add.
        switch (c.edge) {
        case LineEdge::Top:
            item.h = 0;
            break;
        case LineEdge::Bottom:
            item.y += item.h;
            item.h = 0;
            break;
        case LineEdge::Left:
            item.w = 0;
            break;
        case LineEdge::Right:
            item.x += item.w;
            item.w = 0;
            break;
        }
        add();
        break;
    case ComponentKind::Shape:
        item.kind = PrimitiveKind::Rect;
        item.style = pages_.styleIndex(Style{ReportFont(), c.color, c.fill, c.penWidth});
        add();
        break;
    case ComponentKind::Picture:
        // An empty picture adds no primitive, so it does not hold back a growing text either.
        if (!c.picture.isNull()) {
            item.kind = PrimitiveKind::Image;
            item.image = pages_.imageIndex(c.picture);
            add();
        }
        break;
    case ComponentKind::CheckBox:
        item.kind = PrimitiveKind::CheckBox;
        item.checked = c.checked;
        item.style = pages_.styleIndex(Style{c.font, c.color, QColor(), c.penWidth});
        add(c.text);
        break;
    case ComponentKind::SubReport:
        break;
    }
}

// Lowest position the body may reach. A page of 297 with a bottom margin of 10 and a footer of 12
// gives 275. The footer counts with its designed height, also when it has no components.
double Paginator::limit() const {
    const Layout& root = *frames_.front()->layout;
    const double footer = root.pageFooter.visible ? root.pageFooter.height : 0;
    return root.page.pageSize().height() - root.page.marginBottom - footer;
}

// Starts pages until `height` fits or the cursor is at the top of a body, which ends the loop for
// anything taller than a page. One turn may not be enough: newPage() can carry a kept block over,
// and the cursor then stands below it.
void Paginator::ensureSpace(double height) {
    if (inPageBand_) {
        return;
    }
    while (y_ + height > limit() + kEpsilon && y_ > bodyTop_ + kEpsilon) {
        newPage();
    }
}

// Finds the block to carry over at a page break, outermost frame and group first. A block
// qualifies once, and only if it starts on this page below the top; otherwise a group longer than
// a page would be moved again and again. `overRows` is set only when a block is found.
Paginator::Block* Paginator::keepTogetherCandidate(bool* overRows) {
    auto movable = [this](const Block& block) {
        return !block.moved && block.at.page == pageIndex_ && block.at.top > bodyTop_ + kEpsilon;
    };
    for (Frame* frame : frames_) {
        for (OpenGroup& open : frame->open) {
            if (open.group->keepTogether && movable(open.block)) {
                *overRows = true;
                return &open.block;
            }
        }
        if (frame->inSummary && movable(frame->summary)) {
            *overRows = false;
            return &frame->summary;
        }
    }
    return nullptr;
}

void Paginator::newPage() {
    // A kept-together group or a summary that started on this page below its top moves whole
    // to the next page.
    bool overRows = false;
    if (Block* kept = keepTogetherCandidate(&overRows)) {
        kept->moved = true;
        moveToNextPage(kept->at, overRows);
        return;
    }
    finishPage();
    startPage();
}

// `from` has to be a copy: the caller's placement is among those shifted below, while the offsets
// still need the old values. The cut comes before finishPage(), or the page footer would be taken
// along.
void Paginator::moveToNextPage(Placement from, bool overRows) {
    // The output from `from` on is cut here and placed on the next page, after its headers.
    Page& page = currentPage();
    std::vector<Pending> moved;
    for (std::size_t i = from.firstItem; i < page.items.size(); ++i) {
        moved.push_back(Pending{page.items[i], page.textOf(page.items[i]).toString()});
    }
    if (!moved.empty()) {
        // Texts lie in the page's string in the order of the items, so all that follows the first
        // moved text belongs to moved items.
        page.text.truncate(moved.front().item.textStart);
    }
    page.items.resize(from.firstItem);
    const double height = y_ - from.top;
    const int oldPage = pageIndex_;
    // Everything that started inside the moved output goes with it.
    std::vector<Placement*> inside;
    for (Frame* frame : frames_) {
        // Every placement a frame stores has to be listed here, or it would go on pointing at the
        // old page after a move.
        std::vector<Placement*> all{&frame->title, &frame->lastRow, &frame->summary.at};
        for (OpenGroup& open : frame->open) {
            all.push_back(&open.block.at);
        }
        for (Placement* at : all) {
            // A band that put no items down shares its index with whatever follows it, so the top
            // is compared as well.
            if (at->page == oldPage && at->firstItem >= from.firstItem &&
                at->top >= from.top - kEpsilon) {
                inside.push_back(at);
            }
        }
    }
    // Outline entries that started (or ended) inside the moved output go with it; they are on
    // the next page before this one is finished, so no reader takes them as settled here.
    struct MovedMark {
        std::size_t mark;
        bool start;
        bool end;
    };
    std::vector<MovedMark> movedMarks;
    for (std::size_t i = 0; i < outlineMarks_.size(); ++i) {
        const OutlineMark& mark = outlineMarks_[i];
        const bool start = mark.start.page == oldPage && mark.start.firstItem >= from.firstItem &&
                           mark.start.top >= from.top - kEpsilon;
        // An end holds the item count at that moment. If it equals from.firstItem, the entry ended
        // just before the cut and stays, unless it also started inside the moved output.
        const bool end = mark.closed && mark.end.page == oldPage &&
                         (mark.end.firstItem > from.firstItem ||
                          (start && mark.end.firstItem >= from.firstItem));
        if (start || end) {
            movedMarks.push_back(MovedMark{i, start, end});
            OutlineEntry e = pages_.outline().entry(mark.entry);
            e.page = start ? oldPage + 1 : e.page;
            e.endPage = end ? oldPage + 1 : e.endPage;
            pages_.outline().set(mark.entry, e);
        }
    }
    finishPage();
    startPage();
    // Done before reprinting: reprint() repeats headings that started on an earlier page, and a
    // header that is itself being moved would otherwise appear twice.
    for (Placement* at : inside) {
        at->page = pageIndex_;
    }
    if (overRows) {
        for (Frame* frame : frames_) {
            reprint(*frame);
        }
    }
    // Measured after the headings are down. With the cut at 200 and the cursor now at 30, the
    // shift is -170, and a group that began at 215 begins at 45.
    const double dy = y_ - from.top;
    // The page header and reprinted headings already take the first indexes. With a base of 5 and
    // a cut at item 37, item 40 becomes 8.
    const std::size_t base = currentPage().items.size();
    commit(moved, 0, dy);
    // The moved items carry no Overflow record any more, so the records already in the list are
    // pointed at the new page and indexes.
    pages_.moveOverflows(oldPage, from.firstItem, pageIndex_, base);
    for (Placement* at : inside) {
        at->top += dy;
        at->firstItem = base + (at->firstItem - from.firstItem);
    }
    for (const MovedMark& moved : movedMarks) {
        OutlineMark& mark = outlineMarks_[moved.mark];
        for (Placement* at :
             {moved.start ? &mark.start : nullptr, moved.end ? &mark.end : nullptr}) {
            if (at) {
                at->page = pageIndex_;
                at->top += dy;
                at->firstItem = base + (at->firstItem - from.firstItem);
            }
        }
        if (moved.start) {
            OutlineEntry e = pages_.outline().entry(mark.entry);
            e.top = mark.start.top;
            pages_.outline().set(mark.entry, e);
        }
    }
    // The full height of the moved output, blank space included, so what follows keeps its
    // distance.
    y_ += height;
}

// Adds a page, prints its header and sets the top of the body right under it, so a page header
// that stretches pushes the body down.
void Paginator::startPage() {
    Frame& root = *frames_.front();
    pages_.addPage();
    ++pageIndex_;
    inPageBand_ = true;
    y_ = root.layout->page.marginTop;
    y_ += printFixedBand(root, root.layout->pageHeader, y_);
    inPageBand_ = false;
    bodyTop_ = y_;
    // Headings come back when rows follow on this page.
    for (Frame* frame : frames_) {
        frame->reprintPending = true;
    }
}

// Repeats the headings of one frame: the title of a sub-report and the headers of open groups that
// ask for it, both only if they started on an earlier page. The root's title is not repeated.
void Paginator::reprint(Frame& frame) {
    frame.reprintPending = false;
    const bool atTop = y_ <= bodyTop_ + kEpsilon;
    const bool wasInPageBand = inPageBand_;
    // Keeps printBand() from breaking the page or asking for headings again while these print.
    inPageBand_ = true;
    if (&frame != frames_.front() && frame.title.page >= 0 && frame.title.page < pageIndex_) {
        printBand(frame, frame.layout->title, Role::Reprint);
    }
    for (OpenGroup& open : frame.open) {
        if (open.group->reprintHeader && open.block.at.page < pageIndex_) {
            printBand(frame, open.group->header, Role::Reprint);
        }
    }
    inPageBand_ = wasInPageBand;
    // The body now starts under the headings. Otherwise ensureSpace() would take them for output
    // and could leave a page with nothing but headings.
    if (atTop) {
        bodyTop_ = y_;
    }
}

// Uses the same conditions as reprint(), so the two have to be changed together. Heights are the
// designed ones.
double Paginator::reprintHeight(const Frame& frame) const {
    double height = 0;
    if (&frame != frames_.front() && frame.title.page >= 0 && frame.title.page < pageIndex_) {
        height += designedHeight(frame.layout->title);
    }
    for (const OpenGroup& open : frame.open) {
        if (open.group->reprintHeader && open.block.at.page < pageIndex_) {
            height += designedHeight(open.group->header);
        }
    }
    return height;
}

// Puts the footer down against the bottom margin, reports the page as finished and asks the
// observer. The observer comes last, so that it sees the page complete.
void Paginator::finishPage() {
    Frame& root = *frames_.front();
    Band& footer = root.layout->pageFooter;
    inPageBand_ = true;
    printFixedBand(root, footer,
                   root.layout->page.pageSize().height() - root.layout->page.marginBottom -
                       footer.height);
    inPageBand_ = false;
    // A finished page does not grow any more: give back the spare capacity.
    currentPage().text.squeeze();
    currentPage().items.shrink_to_fit();
    pages_.setFinishedPages(pageIndex_ + 1);
    pages_.outline().settle(pageIndex_ + 1);
    // A cancel asked on the last page comes too late to matter: the report is complete.
    if (observer_ && !observer_(pages_) && pages_.state() != PageList::State::Finished) {
        throw Cancelled{};
    }
}

// Adds an outline entry for a band starting at `at` and returns its index. Level and parent come
// from the group headers still open; with `opensLevel` later entries become its children until
// closeGroups() removes it. The end page is provisional until closeOutlineEntry(), and the mark
// lets moveToNextPage() correct the entry if its output moves.
int Paginator::addOutlineEntry(Frame& frame, Band& band, const Placement& at, bool opensLevel) {
    // Entries that ended on an earlier page can no longer move.
    std::erase_if(outlineMarks_, [this](const OutlineMark& mark) {
        return mark.closed && mark.end.page < pageIndex_;
    });
    OutlineEntry e;
    e.level = static_cast<int>(outlineOpen_.size());
    e.parent = outlineOpen_.empty() ? -1 : outlineOpen_.back();
    e.title = outlineTitle(frame, band);
    e.page = at.page;
    e.top = at.top;
    e.endPage = at.page;
    const int index = pages_.outline().add(e);
    outlineMarks_.push_back(OutlineMark{index, at, {}, false});
    if (opensLevel) {
        outlineOpen_.push_back(index);
    }
    return index;
}

// Records the cursor as the end of the entry. The mark is searched from the back, where recent
// entries are; open marks are not erased, so it is still there.
void Paginator::closeOutlineEntry(int entry) {
    for (auto it = outlineMarks_.rbegin(); it != outlineMarks_.rend(); ++it) {
        if (it->entry == entry) {
            it->end = Placement{pageIndex_, y_, currentPage().items.size()};
            it->closed = true;
            break;
        }
    }
    OutlineEntry e = pages_.outline().entry(entry);
    e.endPage = pageIndex_;
    pages_.outline().set(entry, e);
}

// Joins the texts of the components the band names for its outline. Unknown names, hidden
// components, other kinds and blank texts are left out, so the title can be empty.
QString Paginator::outlineTitle(const Frame& frame, Band& band) const {
    QStringList parts;
    for (const QString& name : std::as_const(band.outline)) {
        const Component* c = band.find(name);
        if (!c || !c->visible) {
            continue;
        }
        QString text;
        switch (c->kind) {
        case ComponentKind::Label:
        case ComponentKind::Memo:
            text = c->text;
            break;
        case ComponentKind::DBText:
        case ComponentKind::DBMemo: {
            db::FieldType type = db::FieldType::Unknown;
            const db::Variant value = fieldValue(frame, c->pipeline, c->field, &type);
            text = displayText(value, type,
                               c->kind == ComponentKind::DBText ? c->displayFormat : QString());
            break;
        }
        default:
            break;
        }
        // Turns line breaks and runs of blanks into single spaces, so that a memo gives a title of
        // one line.
        text = text.simplified();
        if (!text.isEmpty()) {
            parts << text;
        }
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace report

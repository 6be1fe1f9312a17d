#pragma once
// Pagination: walks a report's pipelines and bands and lays the bands out on pages of
// primitives. Pure layout: it measures text but never paints. Handlers run here, in printing
// order, with each pipeline standing on the row being printed.
#include "platform/db/Variant.h"
#include "platform/report/PageList.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"

#include <unordered_map>

namespace report {

class Paginator {
public:
    Paginator(Report& report, PageList& pages, Report::Observer observer);
    // Returns false when the observer cancelled. Exceptions of handlers and sources propagate.
    bool run();

private:
    struct OpenGroup {
        Group* group = nullptr;
        int page = 0;
        double top = 0;
        std::size_t firstItem = 0;
        bool moved = false;
    };
    struct Frame {
        Layout* layout = nullptr;
        DataSource* source = nullptr;
        double left = 0; // x offset of a sub-report
        std::vector<OpenGroup> open;
        std::vector<db::Variant> keys;
    };
    struct Placement {
        int page;
        double top;
        std::size_t firstItem;
    };
    struct Cancelled {};
    // A primitive laid out but not yet placed on a page, with its own text.
    struct Pending {
        Primitive item;
        QString text;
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
    // after-print. Sub-reports inside it print their own bands in the same flow.
    Placement printBand(Frame& frame, Band& band);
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

    void ensureSpace(double height);
    void startPage(const OpenGroup* stopAt);
    void finishPage();
    void newPage();
    OpenGroup* keepTogetherCandidate();
    void reprintHeaders(const OpenGroup* stopAt);
    Page& currentPage() { return pages_.page(pageIndex_); }
    double limit() const;

    Report& report_;
    PageList& pages_;
    Report::Observer observer_;
    TextMetrics metrics_;
    std::vector<Frame*> frames_;
    std::unordered_map<Layout*, std::vector<Component*>> sums_;
    std::unordered_map<const Component*, double> sumValues_;
    int pageIndex_ = -1;
    double y_ = 0;
    double bodyTop_ = 0;
    bool inPageBand_ = false;
};

} // namespace report

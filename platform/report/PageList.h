#pragma once
// The device-independent result of producing a report: pages of drawing primitives in
// millimetres from the paper's top left corner. Produced once, drawn by every device.
// Styles and images are held once in tables; a primitive refers to them by index, so a page
// of thousands of texts stays small.
#include "platform/report/Outline.h"
#include "platform/report/PageSetup.h"
#include "platform/report/ReportFont.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <cstddef>
#include <list>
#include <memory>
#include <vector>

namespace report {

enum class PrimitiveKind : quint8 { Text, Line, Rect, Image, CheckBox };

// Page numbers are known only when the last page is done: such texts are resolved when drawn.
enum class PageVariable : quint8 { None, PageNumber, PageCount, PageSetDesc };

struct Style {
    ReportFont font;
    QColor color = Qt::black;
    QColor fill;         // invalid: no fill
    double penWidth = 0; // millimetres; 0: no outline

    bool operator==(const Style&) const = default;
};

struct Primitive {
    float x = 0, y = 0, w = 0, h = 0; // Line: from (x, y) to (x + w, y + h)
    // The text, in the page's text pool. Text: lines separated by '\n'; CheckBox: caption;
    // PageSetDesc: the template with %1 and %2.
    quint32 textStart = 0;
    quint32 textLength = 0;
    quint32 style = 0;
    quint32 image = 0;
    float lineHeight = 0; // Text with several lines
    PrimitiveKind kind = PrimitiveKind::Text;
    quint8 alignment = 0; // Qt::AlignLeft, AlignRight or AlignHCenter, as a small code
    PageVariable variable = PageVariable::None;
    bool checked = false;

    QRectF rect() const { return QRectF(x, y, w, h); }
    Qt::Alignment horizontalAlignment() const;
    static quint8 alignmentCode(Qt::Alignment alignment);
};

// A page's primitives and, in one pool, their texts: a long report keeps millions of short
// texts, and one buffer per page costs far less than one string per text.
struct Page {
    std::vector<Primitive> items;
    QString text;

    void add(Primitive item, QStringView itemText) {
        item.textStart = static_cast<quint32>(text.size());
        item.textLength = static_cast<quint32>(itemText.size());
        text.append(itemText);
        items.push_back(item);
    }
    QStringView textOf(const Primitive& item) const {
        return QStringView(text).mid(item.textStart, item.textLength);
    }
};

// Reading order on a page: top to bottom, then left to right (tops within 0.01 mm are one line).
bool readsBefore(const Primitive& a, const Primitive& b);

// A single-line text wider than its frame in the layout, and how it was made to show whole: a
// smaller font size (down to a floor), then a frame grown into the blank room beside it. A text
// is never cut; `Overlapping` marks one that needed more room than was blank beside it.
struct Overflow {
    enum class Resolution : quint8 { Shrunk, Grown, Overlapping };
    int page = 0;         // 0-based
    std::size_t item = 0; // index in the page's items
    QString component;
    QString text;
    double frameWidth = 0; // designed, millimetres
    double textWidth = 0;  // at the designed size, millimetres
    double designSize = 0; // points
    double drawnSize = 0;  // points
    Resolution resolution = Resolution::Shrunk;
};

class PageSpool;

// A long report's finished pages move to a temporary file once the pages kept in memory pass
// the spool limit, and come back one at a time when drawn or shown.
class PageList {
public:
    enum class State { Empty, Producing, Finished, Cancelled, Failed };

    // Bytes of finished pages kept in memory before they move to the temporary file.
    static constexpr std::size_t kDefaultSpoolLimit = std::size_t(64) << 20;

    explicit PageList(const PageSetup& setup = {});
    ~PageList();
    PageList(const PageList&) = delete;
    PageList& operator=(const PageList&) = delete;

    const PageSetup& pageSetup() const { return setup_; }
    void setPageSetup(const PageSetup& setup) { setup_ = setup; }
    QSizeF pageSize() const { return setup_.pageSize(); }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    // A page to read. A page read back from the temporary file stays valid until a few other
    // spooled pages have been read; take what is needed from one page before the next.
    const Page& page(int index) const;
    // A page to fill while producing (never a spooled one: EReportError).
    Page& producingPage(int index);
    Page& addPage();
    // Pages whose production is complete (footer printed); the last one may still be filling.
    // Finished pages do not change any more: they may move to the temporary file.
    int finishedPages() const { return finished_; }
    void setFinishedPages(int count);

    // The spool: the limit in bytes (0 spools every finished page), the folder of the file
    // (empty: the system's temporary folder, $TMPDIR) and how many pages went there.
    void setSpoolLimit(std::size_t bytes) { spoolLimit_ = bytes; }
    std::size_t spoolLimit() const { return spoolLimit_; }
    void setSpoolFolder(const QString& folder) { spoolFolder_ = folder; }
    int spooledPages() const { return spooled_; }

    State state() const { return state_; }
    void setState(State state) { state_ = state; }
    bool isComplete() const { return state_ == State::Finished; }

    quint32 styleIndex(const Style& style);
    const Style& style(quint32 index) const { return styles_.at(index); }
    quint32 styleCount() const { return static_cast<quint32>(styles_.size()); }
    quint32 imageIndex(const QImage& image);
    const QImage& image(quint32 index) const { return images_.at(index); }

    // The text a primitive shows on page `pageIndex` (0-based), page variables resolved.
    QString textOf(const Primitive& item, int pageIndex) const;
    // The same for an item of `page`, that page `pageIndex` already read.
    QString textOf(const Page& page, const Primitive& item, int pageIndex) const;
    // All texts of one page in reading order (top to bottom, then left to right).
    QStringList pageTexts(int pageIndex) const;
    void clear();

    // The document's title (a PDF file's title), set by the report when it is produced.
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // The marked groups and sections, filled while the pages are produced (thread-safe).
    Outline& outline() { return outline_; }
    const Outline& outline() const { return outline_; }

    // Every text that did not fit its frame, in production order.
    const std::vector<Overflow>& overflows() const { return overflows_; }
    void addOverflow(Overflow overflow) { overflows_.push_back(std::move(overflow)); }
    // The items from `first` on of page `from` moved to the end of page `to`, whose item
    // `base` is the first moved one: their overflow records follow them.
    void moveOverflows(int from, std::size_t first, int to, std::size_t base);

private:
    PageSetup setup_;
    std::vector<Page> pages_;
    std::vector<Style> styles_;
    std::vector<QImage> images_;
    QHash<qint64, quint32> imageKeys_;
    std::vector<Overflow> overflows_;
    QString title_;
    Outline outline_;
    int finished_ = 0;
    State state_ = State::Empty;

    void spool(int upTo);
    static std::size_t bytesOf(const Page& page);

    std::size_t spoolLimit_ = kDefaultSpoolLimit;
    QString spoolFolder_;
    std::unique_ptr<PageSpool> spool_;
    struct SpoolEntry;
    std::vector<SpoolEntry> entries_; // of pages [0, spooled_)
    int spooled_ = 0;
    std::size_t residentBytes_ = 0; // finished pages still in memory
    // The last spooled pages read back, most recent first.
    mutable std::list<std::pair<int, Page>> readBack_;
};

} // namespace report

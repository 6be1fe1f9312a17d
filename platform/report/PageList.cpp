/*
 * Holds the produced pages with the styles and images they share, and moves finished pages to a
 * spool once their memory passes a limit. Pages before spooled_ live in the spool and the others
 * in pages_; page() hides the difference by reading spooled pages back through a small cache.
 * setFinishedPages() drives the spooling, after which producingPage() refuses the spooled pages.
 * Page numbers and totals are filled into the text only when it is read.
 */
#include "platform/report/PageList.h"

#include "platform/report/PageSpool.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <algorithm>

namespace report {

namespace {

// Spooled pages read back and kept: the page being drawn or shown and a few around it.
constexpr std::size_t kReadBackPages = 4;

} // namespace

struct PageList::SpoolEntry : PageSpool::Entry {};

PageList::PageList(const PageSetup& setup) : setup_(setup) {}

PageList::~PageList() = default;

// Counts capacity rather than size, because reserved space takes memory too; the shared style and
// image tables are left out.
std::size_t PageList::bytesOf(const Page& page) {
    return page.items.capacity() * sizeof(Primitive) +
           static_cast<std::size_t>(page.text.capacity()) * sizeof(char16_t) + sizeof(Page);
}

// A reference to a spooled page lasts only until later reads push that page out of the cache, so
// don't keep it across calls for other pages. An index out of range makes at() throw.
const Page& PageList::page(int index) const {
    if (index < 0 || index >= spooled_) {
        return pages_.at(static_cast<std::size_t>(index));
    }
    for (auto it = readBack_.begin(); it != readBack_.end(); ++it) {
        if (it->first == index) {
            // Keeps the list in order of use, so that the page dropped from the back is the one
            // unused for longest.
            readBack_.splice(readBack_.begin(), readBack_, it);
            return readBack_.front().second;
        }
    }
    readBack_.emplace_front(index, spool_->read(entries_[static_cast<std::size_t>(index)]));
    if (readBack_.size() > kReadBackPages) {
        readBack_.pop_back();
    }
    return readBack_.front().second;
}

Page& PageList::producingPage(int index) {
    if (index >= 0 && index < spooled_) {
        throw EReportError(QStringLiteral("Page %1 is finished and no longer changes")
                               .arg(index + 1)
                               .toStdString());
    }
    return pages_.at(static_cast<std::size_t>(index));
}

void PageList::setFinishedPages(int count) {
    count = std::min(count, pageCount());
    // Starts after the pages already counted or spooled, so none is counted twice: going from 5
    // finished pages to 8 adds pages 5 to 7.
    for (int i = std::max(finished_, spooled_); i < count; ++i) {
        residentBytes_ += bytesOf(pages_[static_cast<std::size_t>(i)]);
    }
    finished_ = count;
    // Passing the limit spools all finished pages, not just the excess.
    if (residentBytes_ > spoolLimit_) {
        spool(count);
    }
}

void PageList::spool(int upTo) {
    if (!spool_) {
        spool_ =
            std::make_unique<PageSpool>(spoolFolder_.isEmpty() ? QDir::tempPath() : spoolFolder_);
    }
    for (int i = spooled_; i < upTo; ++i) {
        Page& done = pages_[static_cast<std::size_t>(i)];
        entries_.push_back(SpoolEntry{spool_->write(done)});
        // The emptied slot stays in pages_, so later pages keep their indexes.
        done = Page{}; // gives the memory back
        // Advanced after each page, so if a later write throws, spooled_ still matches the entries
        // stored so far.
        spooled_ = i + 1;
    }
    residentBytes_ = 0;
}

Qt::Alignment Primitive::horizontalAlignment() const {
    switch (alignment) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// The codes must agree with horizontalAlignment(); an alignment that is neither right nor centred
// becomes 0, which reads back as left.
quint8 Primitive::alignmentCode(Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight) {
        return 1;
    }
    if (alignment & Qt::AlignHCenter) {
        return 2;
    }
    return 0;
}

Page& PageList::addPage() {
    pages_.emplace_back();
    return pages_.back();
}

quint32 PageList::styleIndex(const Style& style) {
    // Layouts use a handful of styles: a linear search beats hashing fonts and colours.
    const auto it = std::find(styles_.begin(), styles_.end(), style);
    if (it != styles_.end()) {
        return static_cast<quint32>(it - styles_.begin());
    }
    styles_.push_back(style);
    return static_cast<quint32>(styles_.size() - 1);
}

quint32 PageList::imageIndex(const QImage& image) {
    // The cache key identifies the image's shared data: copies of one QImage get the same index,
    // while equal pictures loaded separately are stored twice.
    const auto it = imageKeys_.constFind(image.cacheKey());
    if (it != imageKeys_.constEnd()) {
        return it.value();
    }
    images_.push_back(image);
    const auto index = static_cast<quint32>(images_.size() - 1);
    imageKeys_.insert(image.cacheKey(), index);
    return index;
}

// Tops up to 0.01 apart count as one line: of items at y 10.000 and 10.005, the one with the
// smaller x comes first.
bool readsBefore(const Primitive& a, const Primitive& b) {
    return a.y < b.y - 0.01f || (std::abs(a.y - b.y) <= 0.01f && a.x < b.x);
}

QString PageList::textOf(const Primitive& item, int pageIndex) const {
    return textOf(page(pageIndex), item, pageIndex);
}

QString PageList::textOf(const Page& page, const Primitive& item, int pageIndex) const {
    const QStringView text = page.textOf(item);
    // The total is known only once production has finished; until then a question mark stands in
    // for it.
    const QString total =
        state_ == State::Finished ? QString::number(pageCount()) : QStringLiteral("?");
    switch (item.variable) {
    case PageVariable::PageNumber:
        return QString::number(pageIndex + 1);
    case PageVariable::PageCount:
        return total;
    case PageVariable::PageSetDesc:
        // The stored text is a pattern: "Page %1 of %2" on index 2 of 7 pages gives "Page 3 of 7".
        return text.toString().arg(pageIndex + 1).arg(total);
    case PageVariable::None:
        break;
    }
    return text.toString();
}

QStringList PageList::pageTexts(int pageIndex) const {
    std::vector<const Primitive*> texts;
    for (const Primitive& item : page(pageIndex).items) {
        if (item.kind == PrimitiveKind::Text || item.kind == PrimitiveKind::CheckBox) {
            texts.push_back(&item);
        }
    }
    // The stable sort keeps items at the same place in the order they were added.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Primitive* a, const Primitive* b) { return readsBefore(*a, *b); });
    QStringList result;
    for (const Primitive* item : texts) {
        result << textOf(*item, pageIndex);
    }
    return result;
}

void PageList::moveOverflows(int from, std::size_t first, int to, std::size_t base) {
    // Moved items are the latest of their page: their records are at the end.
    for (auto it = overflows_.rbegin(); it != overflows_.rend() && it->page >= from; ++it) {
        // An item keeps its distance from the start of the moved block: with first 10 and base 3,
        // item 12 becomes 5.
        if (it->page == from && it->item >= first) {
            it->page = to;
            it->item = base + (it->item - first);
        }
    }
}

void PageList::clear() {
    readBack_.clear();
    entries_.clear();
    spool_.reset();
    spooled_ = 0;
    residentBytes_ = 0;
    pages_.clear();
    styles_.clear();
    images_.clear();
    // Must be emptied along with images_, or a known key would return an index into the cleared
    // table.
    imageKeys_.clear();
    overflows_.clear();
    outline_.clear();
    finished_ = 0;
    state_ = State::Empty;
}

} // namespace report

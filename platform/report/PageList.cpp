#include "platform/report/PageList.h"

#include <algorithm>

namespace report {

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
    const auto it = imageKeys_.constFind(image.cacheKey());
    if (it != imageKeys_.constEnd()) {
        return it.value();
    }
    images_.push_back(image);
    const auto index = static_cast<quint32>(images_.size() - 1);
    imageKeys_.insert(image.cacheKey(), index);
    return index;
}

QString PageList::textOf(const Primitive& item, int pageIndex) const {
    const QStringView text = page(pageIndex).textOf(item);
    const QString total =
        state_ == State::Finished ? QString::number(pageCount()) : QStringLiteral("?");
    switch (item.variable) {
    case PageVariable::PageNumber:
        return QString::number(pageIndex + 1);
    case PageVariable::PageCount:
        return total;
    case PageVariable::PageSetDesc:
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
    std::stable_sort(texts.begin(), texts.end(), [](const Primitive* a, const Primitive* b) {
        return a->y < b->y - 0.01f || (std::abs(a->y - b->y) <= 0.01f && a->x < b->x);
    });
    QStringList result;
    for (const Primitive* item : texts) {
        result << textOf(*item, pageIndex);
    }
    return result;
}

void PageList::moveOverflows(int from, std::size_t first, int to, std::size_t base) {
    // Moved items are the latest of their page: their records are at the end.
    for (auto it = overflows_.rbegin(); it != overflows_.rend() && it->page >= from; ++it) {
        if (it->page == from && it->item >= first) {
            it->page = to;
            it->item = base + (it->item - first);
        }
    }
}

void PageList::clear() {
    pages_.clear();
    styles_.clear();
    images_.clear();
    imageKeys_.clear();
    overflows_.clear();
    finished_ = 0;
    state_ = State::Empty;
}

} // namespace report

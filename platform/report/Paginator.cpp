#include "platform/report/Paginator.h"

#include "platform/db/Formatting.h"
#include "platform/report/DataSource.h"
#include "platform/report/DisplayText.h"
#include "platform/report/ReportError.h"

#include <algorithm>
#include <limits>

namespace report {

namespace {

constexpr double kEpsilon = 1e-6;

Style textStyle(const Component& c) {
    return Style{c.font, c.color, QColor(), 0};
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

Paginator::Paginator(Report& report, PageList& pages, Report::Observer observer)
    : report_(report), pages_(pages), observer_(std::move(observer)) {}

bool Paginator::run() {
    Layout& root = report_.layout();
    pages_.clear();
    pages_.setPageSetup(root.page);
    pages_.setState(PageList::State::Producing);
    Frame frame;
    frame.layout = &root;
    frame.source = root.pipeline.isEmpty() ? nullptr : report_.pipeline(root.pipeline);
    frame.left = root.page.marginLeft;
    frames_.push_back(&frame);
    try {
        report_.callHandler(root.beforePrint);
        // The first page header already reads the first row.
        if (frame.source) {
            frame.source->open();
            frame.source->first();
        }
        startPage(nullptr);
        runBody(frame);
        pages_.setState(PageList::State::Finished);
        finishPage();
        report_.callHandler(root.afterPrint);
    } catch (const Cancelled&) {
        pages_.setState(PageList::State::Cancelled);
        frames_.clear();
        return false;
    }
    frames_.clear();
    return true;
}

void Paginator::runBody(Frame& frame) {
    Layout& layout = *frame.layout;
    DataSource* source = frame.source;
    const bool child = frames_.size() > 1;
    if (source) {
        source->open();
        source->first();
    }
    const bool empty = source && source->eof();
    if (empty && child && !layout.printWhenEmpty) {
        return;
    }
    for (Component* sum : sumsOf(&layout)) {
        sumValues_[sum] = 0;
    }
    frame.keys.assign(layout.groups.size(), db::Variant());
    printBand(frame, layout.title);
    if (!source) {
        accumulate(frame);
        printBand(frame, layout.detail);
    } else if (!empty) {
        openGroups(frame, 0);
        for (;;) {
            accumulate(frame);
            printBand(frame, layout.detail);
            source->next();
            if (source->eof()) {
                break;
            }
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
    printBand(frame, layout.summary);
}

void Paginator::openGroups(Frame& frame, std::size_t from) {
    for (std::size_t i = from; i < frame.layout->groups.size(); ++i) {
        Group& group = frame.layout->groups[i];
        resetSums(frame, group.name);
        frame.keys[i] = fieldValue(frame, {}, group.breakField);
        const Placement at = printBand(frame, group.header);
        frame.open.push_back(OpenGroup{&group, at.page, at.top, at.firstItem, false});
    }
}

void Paginator::closeGroups(Frame& frame, std::size_t downTo) {
    while (frame.open.size() > downTo) {
        printBand(frame, frame.open.back().group->footer);
        frame.open.pop_back();
    }
}

int Paginator::changedLevel(const Frame& frame) const {
    for (std::size_t i = 0; i < frame.layout->groups.size(); ++i) {
        if (fieldValue(frame, {}, frame.layout->groups[i].breakField) != frame.keys[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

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

void Paginator::accumulate(const Frame& frame) {
    for (Component* sum : sumsOf(frame.layout)) {
        const db::Variant value = fieldValue(frame, sum->pipeline, sum->field);
        if (!value.isNull()) {
            sumValues_[sum] += value.toDouble();
        }
    }
}

void Paginator::resetSums(const Frame& frame, const QString& group) {
    for (Component* sum : sumsOf(frame.layout)) {
        if (sum->resetGroup == group) {
            sumValues_[sum] = 0;
        }
    }
}

Paginator::Placement Paginator::printBand(Frame& frame, Band& band) {
    report_.callHandler(band.beforePrint);
    Placement at{pageIndex_, y_, currentPage().items.size()};
    if (band.visible && !band.isEmpty()) {
        std::vector<const Component*> subReports;
        for (const Component& c : band.components) {
            if (c.kind == ComponentKind::SubReport && c.visible && c.subReport) {
                subReports.push_back(&c);
            }
        }
        std::sort(subReports.begin(), subReports.end(), [](const Component* a, const Component* b) {
            return a->rect.top() < b->rect.top();
        });
        double from = 0;
        bool first = true;
        auto segment = [&](double to, double designed) {
            std::vector<Pending> items;
            double height = prepare(frame, band, from, to, designed, items);
            // A band taller than a whole page starts where it is and is split below.
            if (height <= limit() - bodyTop_) {
                ensureSpace(height);
            }
            if (first) {
                at = Placement{pageIndex_, y_, currentPage().items.size()};
                first = false;
            }
            // Taller than a whole page: what fits stays here, the rest continues on the next.
            while (!inPageBand_ && y_ + height > limit() + kEpsilon && limit() - y_ > kEpsilon) {
                const double room = limit() - y_;
                std::vector<Pending> rest = splitAt(items, room);
                commit(items, frame.left, y_);
                y_ += room;
                height -= room;
                for (const Pending& pending : rest) {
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
            frames_.push_back(&child);
            runBody(child);
            frames_.pop_back();
            from = sub->rect.bottom();
        }
        segment(std::numeric_limits<double>::max(), std::max(0.0, band.height - from));
    }
    report_.callHandler(band.afterPrint);
    return at;
}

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
        item.y = static_cast<float>(std::max(0.0, item.y - room));
        rest.push_back(std::move(pending));
    }
    items = std::move(here);
    return rest;
}

double Paginator::printFixedBand(Frame& frame, Band& band, double top) {
    report_.callHandler(band.beforePrint);
    double height = 0;
    if (band.visible && !band.isEmpty()) {
        std::vector<Pending> items;
        height = prepare(frame, band, 0, std::numeric_limits<double>::max(), band.height, items);
        commit(items, frame.left, top);
    }
    report_.callHandler(band.afterPrint);
    return height;
}

double Paginator::prepare(Frame& frame, Band& band, double from, double to, double designed,
                          std::vector<Pending>& items) {
    double bottom = designed;
    for (const Component& c : band.components) {
        if (!c.visible || c.kind == ComponentKind::SubReport) {
            continue;
        }
        if (c.rect.top() < from - kEpsilon || c.rect.top() >= to - kEpsilon) {
            continue;
        }
        prepareComponent(frame, c, -from, bottom, items);
    }
    return bottom;
}

void Paginator::commit(std::vector<Pending>& items, double dx, double dy) {
    Page& page = currentPage();
    for (Pending& pending : items) {
        pending.item.x += static_cast<float>(dx);
        pending.item.y += static_cast<float>(dy);
        page.add(pending.item, pending.text);
    }
}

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
        item.clip = item.lineHeight == 0 && !metrics_.fits(text, c.font, c.rect.width());
        item.style = pages_.styleIndex(textStyle(c));
        add(text);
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
            item.variable = PageVariable::PageNumber;
            addText({});
            break;
        case SystemVariableKind::PageCount:
            item.variable = PageVariable::PageCount;
            addText({});
            break;
        case SystemVariableKind::PageSetDesc:
            item.variable = PageVariable::PageSetDesc;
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
        if (c.stretch) {
            const double height = std::max(c.rect.height(), lines.size() * lineHeight);
            item.h = static_cast<float>(height);
            bottom = std::max(bottom, c.rect.top() + dy + height);
        } else {
            const auto fits = std::max<qsizetype>(
                1, static_cast<qsizetype>(c.rect.height() / lineHeight + kEpsilon));
            lines = lines.mid(0, fits);
        }
        item.lineHeight = static_cast<float>(lineHeight);
        addText(lines.join(QLatin1Char('\n')));
        break;
    }
    case ComponentKind::Line:
        item.kind = PrimitiveKind::Line;
        item.style = pages_.styleIndex(Style{ReportFont(), c.color, QColor(), c.penWidth});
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

double Paginator::limit() const {
    const Layout& root = *frames_.front()->layout;
    const double footer = root.pageFooter.visible ? root.pageFooter.height : 0;
    return root.page.pageSize().height() - root.page.marginBottom - footer;
}

void Paginator::ensureSpace(double height) {
    if (inPageBand_) {
        return;
    }
    while (y_ + height > limit() + kEpsilon && y_ > bodyTop_ + kEpsilon) {
        newPage();
    }
}

Paginator::OpenGroup* Paginator::keepTogetherCandidate() {
    for (Frame* frame : frames_) {
        for (OpenGroup& open : frame->open) {
            if (open.group->keepTogether && !open.moved && open.page == pageIndex_ &&
                open.top > bodyTop_ + kEpsilon) {
                return &open;
            }
        }
    }
    return nullptr;
}

void Paginator::newPage() {
    // A kept-together group that started on this page below its top moves whole to the next
    // page: its output so far is cut here and placed after the next page's headers.
    OpenGroup* kept = keepTogetherCandidate();
    std::vector<Pending> moved;
    double movedTop = 0;
    double movedHeight = 0;
    std::size_t movedFirst = 0;
    if (kept) {
        Page& page = currentPage();
        movedFirst = kept->firstItem;
        for (std::size_t i = movedFirst; i < page.items.size(); ++i) {
            moved.push_back(Pending{page.items[i], page.textOf(page.items[i]).toString()});
        }
        if (!moved.empty()) {
            page.text.truncate(moved.front().item.textStart);
        }
        page.items.resize(movedFirst);
        movedTop = kept->top;
        movedHeight = y_ - kept->top;
    }
    finishPage();
    startPage(kept);
    if (!kept) {
        return;
    }
    const double dy = y_ - movedTop;
    const std::size_t base = currentPage().items.size();
    commit(moved, 0, dy);
    bool after = false;
    for (Frame* frame : frames_) {
        for (OpenGroup& open : frame->open) {
            after = after || &open == kept;
            if (after) {
                open.page = pageIndex_;
                open.top += dy;
                open.firstItem = base + (open.firstItem - movedFirst);
            }
        }
    }
    kept->moved = true;
    y_ += movedHeight;
}

void Paginator::startPage(const OpenGroup* stopAt) {
    Frame& root = *frames_.front();
    pages_.addPage();
    ++pageIndex_;
    inPageBand_ = true;
    y_ = root.layout->page.marginTop;
    y_ += printFixedBand(root, root.layout->pageHeader, y_);
    reprintHeaders(stopAt);
    inPageBand_ = false;
    bodyTop_ = y_;
}

void Paginator::reprintHeaders(const OpenGroup* stopAt) {
    for (Frame* frame : frames_) {
        for (OpenGroup& open : frame->open) {
            if (&open == stopAt) {
                return;
            }
            if (open.group->reprintHeader) {
                printBand(*frame, open.group->header);
            }
        }
    }
}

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
    // A cancel asked on the last page comes too late to matter: the report is complete.
    if (observer_ && !observer_(pages_) && pages_.state() != PageList::State::Finished) {
        throw Cancelled{};
    }
}

} // namespace report

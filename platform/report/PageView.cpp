/*
 * Shows one page of a report in a scrollable viewport, and can drive the report's production while
 * staying responsive. The zoom mode gives a scale in pixels per millimetre, from which the page
 * size, scroll ranges, page origin, marks and painting all follow. The shown page is held 0-based,
 * while callers and signals use 1-based numbers. Whatever changes the scale or the paper must
 * update the scroll bars and repaint.
 */
#include "platform/report/PageView.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PrintDialogService.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>

namespace report {

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void PageView::setPages(std::shared_ptr<PageList> pages) {
    pages_ = std::move(pages);
    page_ = 0;
    // Marks carry a 1-based page number, so 0 matches no page.
    markedPage_ = 0;
    marks_.clear();
    updateScrollBars();
    scrollToTop();
    viewport()->update();
    updatePageStatus();
    emit pageChanged(currentPage());
}

void PageView::generate(Report& report) {
    // Events run between pages: the view may be closed and deleted meanwhile, which cancels.
    const QPointer<PageView> self(this);
    // This pointer keeps the list alive to the end of the function, even if the view is deleted or
    // given other pages while events run.
    auto pages = std::make_shared<PageList>(report.layout().page);
    setPages(pages);
    cancelRequested_ = false;
    generating_ = true;
    setStatus(tr("Gerando página 1"));
    try {
        // Called between pages; returning false stops the production. The guard is tested before
        // any member is touched, and again after the events, which may have deleted the view.
        report.produceInto(*pages, [this, &self](const PageList& done) {
            if (!self) {
                return false;
            }
            if (done.finishedPages() == 1) {
                updateScrollBars();
                emit pageChanged(currentPage());
            }
            // The page just finished has index finishedPages() - 1; a repaint is needed only if it
            // is the one on view.
            if (done.finishedPages() - 1 == page_) {
                viewport()->update();
            }
            emit progress(done.finishedPages());
            setStatus(tr("Gerando página %1").arg(done.finishedPages() + 1));
            QCoreApplication::processEvents();
            return self && !cancelRequested_;
        });
    } catch (...) {
        // The exception goes on to the caller either way, but the members may be touched only
        // while the view exists.
        if (self) {
            generating_ = false;
            setStatus(tr("Falha ao gerar o relatório"));
        }
        throw;
    }
    if (!self) {
        return;
    }
    // Must be cleared before updatePageStatus, which does nothing while it is set.
    generating_ = false;
    updateScrollBars();
    viewport()->update();
    if (pages->state() == PageList::State::Cancelled) {
        setStatus(tr("Cancelado na página %1").arg(pages->pageCount()));
    } else {
        updatePageStatus();
    }
}

// Counts the pages a user may go to: until the report is finished, the page still filling is left
// out.
int PageView::pageCount() const {
    if (!pages_) {
        return 0;
    }
    return pages_->isComplete() ? pages_->pageCount() : pages_->finishedPages();
}

void PageView::goToPage(int page) {
    const int count = pageCount();
    if (count == 0) {
        return;
    }
    // Out of range numbers go to the nearest end: with 12 pages, 40 becomes page 12, index 11.
    const int index = std::clamp(page, 1, count) - 1;
    if (index == page_) {
        return;
    }
    page_ = index;
    viewport()->update();
    updatePageStatus();
    emit pageChanged(currentPage());
}

void PageView::setZoomMode(ZoomMode mode) {
    zoomMode_ = mode;
    updateScrollBars();
    viewport()->update();
}

void PageView::setZoomPercent(int percent) {
    zoomPercent_ = std::clamp(percent, 1, 1000);
    setZoomMode(ZoomMode::Percentage);
}

void PageView::setDeadSpace(int pixels) {
    deadSpace_ = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

// The two fitting modes divide the room left inside the margins by the paper size: a viewport 820
// pixels wide with 10 on each side gives 800 / 210, about 3.8 pixels per mm. The room is kept at 1
// pixel or more, so the scale stays positive in a tiny window. A percentage takes the screen's
// resolution as 100%, about 3.78 at 96 dpi.
double PageView::pixelsPerMm() const {
    const QSizeF paper = pages_ ? pages_->pageSize() : QSizeF(210, 297);
    const double free = std::max(1, viewport()->width() - 2 * deadSpace_);
    const double freeHeight = std::max(1, viewport()->height() - 2 * deadSpace_);
    switch (zoomMode_) {
    case ZoomMode::PageWidth:
        return free / paper.width();
    case ZoomMode::WholePage:
        return std::min(free / paper.width(), freeHeight / paper.height());
    case ZoomMode::Percentage:
        break;
    }
    return zoomPercent_ / 100.0 * logicalDpiX() / 25.4;
}

double PageView::effectivePercent() const {
    return pixelsPerMm() * 25.4 / logicalDpiX() * 100.0;
}

QSize PageView::pagePixels() const {
    const QSizeF paper = pages_ ? pages_->pageSize() : QSizeF(210, 297);
    const double scale = pixelsPerMm();
    return QSize(qRound(paper.width() * scale), qRound(paper.height() * scale));
}

// The range is the part of the page and its margins that does not fit, so a page that fits has
// range 0. Qt pulls the current value back into a range that shrinks.
void PageView::updateScrollBars() {
    const QSize page = pagePixels();
    const QSize area = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * deadSpace_ - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, page.height() + 2 * deadSpace_ - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// A page narrower than the viewport is centred: 1000 pixels of room, a page of 800 and margins of
// 10 leave 180, so 90 more go on the left and the page starts at 100. Vertically it stays at the
// top margin.
QPoint PageView::pageOrigin() const {
    const int extra = std::max(0, viewport()->width() - pagePixels().width() - 2 * deadSpace_) / 2;
    return QPoint(deadSpace_ + extra - horizontalScrollBar()->value(),
                  deadSpace_ - verticalScrollBar()->value());
}

QPointF PageView::toViewport(const QPointF& millimetres) const {
    return QPointF(pageOrigin()) + millimetres * pixelsPerMm();
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // The first page is drawn even while it is filling, so that something shows early; a later
    // page must be finished first.
    if (!pages_ || page_ >= pages_->pageCount() || page_ >= std::max(1, pageCount())) {
        return;
    }
    const QPoint origin = pageOrigin();
    painter.fillRect(QRect(origin, pagePixels()), palette().color(QPalette::Base));
    PageRenderer renderer(*pages_);
    renderer.draw(painter, page_, pixelsPerMm(), origin);
    if (markedPage_ == page_ + 1 && !marks_.empty()) {
        // Multiplied over the page: the text stays black on the marker's colour.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        const double scale = pixelsPerMm();
        for (const Mark& mark : marks_) {
            const QRectF area(QPointF(origin) + mark.area.topLeft() * scale,
                              mark.area.size() * scale);
            // One pixel more on each side, so that the mark does not end exactly at the letters.
            painter.fillRect(area.adjusted(-1, 0, 1, 0),
                             mark.current ? QColor(255, 160, 40) : QColor(255, 240, 110));
        }
    }
}

void PageView::setMarks(int page, std::vector<Mark> marks) {
    markedPage_ = page;
    marks_ = std::move(marks);
    viewport()->update();
}

// Scrolls only in a direction where the area is partly out of view, so stepping between visible
// hits does not move the page.
void PageView::showArea(const QRectF& area) {
    const double scale = pixelsPerMm();
    // The area's place on the page in pixels, from the page's top left corner.
    const QRectF pixels(area.topLeft() * scale, area.size() * scale);
    const QSize room = viewport()->size();
    QScrollBar* vertical = verticalScrollBar();
    const double top = deadSpace_ + pixels.top() - vertical->value();
    if (top < 0 || top + pixels.height() > room.height()) {
        // A third down the view, so that the lines around it show too.
        vertical->setValue(qRound(deadSpace_ + pixels.top() - room.height() / 3.0));
    }
    QScrollBar* horizontal = horizontalScrollBar();
    const QPointF origin = pageOrigin();
    const double left = origin.x() + pixels.left();
    if (left < 0 || left + pixels.width() > room.width()) {
        // Centres the area: one 100 pixels wide at 700 in a view of 600, scrolled to 0, gives 700
        // - 250 = 450, which puts it at 250. The scroll bar limits the value to its range.
        horizontal->setValue(
            qRound(horizontal->value() + left - (room.width() - pixels.width()) / 2.0));
    }
}

void PageView::scrollVertically(int increments) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + increments * bar->singleStep());
}

void PageView::scrollHorizontally(int increments) {
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + increments * bar->singleStep());
}

bool PageView::isAtTop() const {
    return verticalScrollBar()->value() <= 0;
}

// For a page that fits the view both ends are 0, so this and isAtTop are true together.
bool PageView::isAtBottom() const {
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void PageView::scrollToTop() {
    verticalScrollBar()->setValue(0);
}

void PageView::scrollToBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// The printer is given the page setup before the dialog opens, so choices made there come
// afterwards. False means that there was nothing to print or the dialog was not accepted.
bool PageView::print(QPrinter& printer, bool showDialog, bool allowPrintToFile) {
    if (!pages_ || pages_->pageCount() == 0) {
        return false;
    }
    PrinterDevice::prepare(printer, pages_->pageSetup());
    if (showDialog) {
        PrintRequest request;
        request.pageCount = pages_->pageCount();
        request.currentPage = currentPage();
        request.allowPrintToFile = allowPrintToFile;
        if (!PrintDialogService::instance().exec(printer, request, this)) {
            return false;
        }
    }
    PrinterDevice::print(*pages_, printer, currentPage());
    return true;
}

void PageView::setStatus(const QString& text) {
    if (text != status_) {
        status_ = text;
        emit statusChanged(status_);
    }
}

// Silent during production, so that turning pages does not replace the progress message.
void PageView::updatePageStatus() {
    if (generating_) {
        return;
    }
    setStatus(pageCount() > 0 ? tr("Página %1 de %2").arg(currentPage()).arg(pageCount())
                              : QString());
}

} // namespace report

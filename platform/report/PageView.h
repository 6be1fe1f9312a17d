#pragma once
// The "Screen" device: a scrollable view of one page at a time of a PageList, with zoom
// modes, navigation by absolute page number, a status text, and incremental production (the
// first page shows while later pages are still being produced; production can be cancelled).
#include "platform/report/PageList.h"

#include <QAbstractScrollArea>
#include <QRectF>
#include <memory>
#include <vector>

class QPrinter;

namespace report {

class Report;

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percentage };

    explicit PageView(QWidget* parent = nullptr);

    void setPages(std::shared_ptr<PageList> pages);
    std::shared_ptr<PageList> pages() const { return pages_; }

    // Produces the report into this view, processing events after every page so that the
    // pages done are shown and cancel() can stop it. Failures of the report propagate.
    void generate(Report& report);
    void cancel() { cancelRequested_ = true; }
    bool isGenerating() const { return generating_; }

    int pageCount() const;
    int currentPage() const { return pageCount() > 0 ? page_ + 1 : 0; } // 1-based
    // Shows an absolute page number, clamped to the pages there are.
    void goToPage(int page);
    void firstPage() { goToPage(1); }
    void priorPage() { goToPage(currentPage() - 1); }
    void nextPage() { goToPage(currentPage() + 1); }
    void lastPage() { goToPage(pageCount()); }

    ZoomMode zoomMode() const { return zoomMode_; }
    void setZoomMode(ZoomMode mode);
    int zoomPercent() const { return zoomPercent_; } // used by the percentage mode
    void setZoomPercent(int percent);                // switches to the percentage mode
    // The scale in use, as a percentage of the paper's real size.
    double effectivePercent() const;
    int deadSpace() const { return deadSpace_; }
    void setDeadSpace(int pixels);

    QString statusText() const { return status_; }

    // Scrolling within the page, in the scroll bars' single steps.
    void scrollVertically(int increments);
    void scrollHorizontally(int increments);
    bool isAtTop() const;
    bool isAtBottom() const;
    void scrollToTop();
    void scrollToBottom();

    // Marks over one page (1-based), such as the hits of a search: areas in millimetres of the
    // page, the current ones drawn stronger. Setting another list of pages clears them.
    struct Mark {
        QRectF area;
        bool current = false;
    };
    void setMarks(int page, std::vector<Mark> marks);
    void clearMarks() { setMarks(0, {}); }
    const std::vector<Mark>& marks() const { return marks_; }
    int markedPage() const { return markedPage_; }
    // Scrolls the page shown so that `area` (millimetres of the page) is in sight.
    void showArea(const QRectF& area);
    // Where a point of the page (millimetres) is on the viewport, in pixels.
    QPointF toViewport(const QPointF& millimetres) const;

    // Prints the pages shown, through PrintDialogService when `showDialog` (which then offers the
    // current page too); false when the user cancelled the dialog or there is nothing.
    bool print(QPrinter& printer, bool showDialog, bool allowPrintToFile = true);

signals:
    void pageChanged(int page);
    void statusChanged(const QString& text);
    void progress(int pagesDone);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double pixelsPerMm() const;
    QSize pagePixels() const;
    void updateScrollBars();
    void setStatus(const QString& text);
    void updatePageStatus();
    QPoint pageOrigin() const;

    std::shared_ptr<PageList> pages_;
    int page_ = 0;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    int zoomPercent_ = 100;
    int deadSpace_ = 30;
    bool generating_ = false;
    bool cancelRequested_ = false;
    QString status_;
    int markedPage_ = 0;
    std::vector<Mark> marks_;
};

} // namespace report

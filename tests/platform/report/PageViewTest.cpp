// The page view: incremental production, navigation, zoom modes, keys and cancelling.
#include "platform/report/PageView.h"

#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/report/Report.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// Drives one PageView with a report of 300 in-memory rows and checks what it shows, how it moves
// and zooms, and how it stops. print() reaches the view through setViewer(), while generate() is
// called on the view directly; both return once production has ended. What happens in between is
// observed from slots on progress, which run inside that call.
class PageViewTest : public testing::Test {
protected:
    void SetUp() override {
        source = makeSource(makeRows(300));
        report = std::make_unique<Report>(groupedLayout());
        report->setPipeline("BDERelatorio", source.get());
        report->setViewer(&view);
        view.resize(900, 700);
        view.show();
    }

    // Members are destroyed in reverse order: the view, the report, the source the report points
    // to, and last the format settings.
    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    std::unique_ptr<MemoryDataSource> source;
    std::unique_ptr<Report> report;
    PageView view;
};

TEST_F(PageViewTest, ShowsTheFirstPageWhileLaterPagesAreProduced) {
    int seenAtFirstPage = -1;
    bool producingAtFirstPage = false;
    QImage firstPaint;
    // The slot runs during print() below. If page 1 were never reported, the -1 above would stay
    // and fail the check.
    QObject::connect(&view, &PageView::progress, [&](int done) {
        if (done == 1) {
            seenAtFirstPage = view.currentPage();
            producingAtFirstPage =
                view.isGenerating() && view.pages()->state() == PageList::State::Producing;
            // grab() paints the viewport at once, so the picture shows page 1 without waiting for
            // a paint event.
            firstPaint = view.viewport()->grab().toImage();
        }
    });
    QSignalSpy status(&view, &PageView::statusChanged);
    report->setDeviceType(DeviceType::Screen);
    report->print();

    EXPECT_EQ(seenAtFirstPage, 1);
    EXPECT_TRUE(producingAtFirstPage);
    // Something dark (text, rules) was already painted on the first page.
    int dark = 0;
    // Every second pixel in both directions is sampled, a quarter of the picture. A picture that
    // was never taken has height 0, gives no dark samples and fails.
    for (int y = 0; y < firstPaint.height(); y += 2) {
        for (int x = 0; x < firstPaint.width(); x += 2) {
            dark += firstPaint.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 50);
    const int count = view.pageCount();
    EXPECT_GT(count, 3);
    EXPECT_EQ(view.statusText(), QStringLiteral("Página 1 de %1").arg(count));
    EXPECT_GT(status.count(), count); // one progress text per page, then the page text
    EXPECT_FALSE(source->isActive());
}

TEST_F(PageViewTest, NavigatesByAbsolutePageNumber) {
    view.generate(*report);
    QSignalSpy changed(&view, &PageView::pageChanged);
    view.goToPage(3);
    EXPECT_EQ(view.currentPage(), 3);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 3);
    EXPECT_EQ(view.statusText(), QStringLiteral("Página 3 de %1").arg(view.pageCount()));
    // Numbers out of range are clamped: 10000 goes to the last page, 0 to page 1.
    view.goToPage(10000);
    EXPECT_EQ(view.currentPage(), view.pageCount());
    view.goToPage(0);
    EXPECT_EQ(view.currentPage(), 1);
    view.nextPage();
    view.nextPage();
    view.priorPage();
    EXPECT_EQ(view.currentPage(), 2);
    view.lastPage();
    EXPECT_EQ(view.currentPage(), view.pageCount());
}

TEST_F(PageViewTest, ZoomModesScaleThePage) {
    view.generate(*report);
    view.setZoomMode(PageView::ZoomMode::PageWidth);
    const double width = view.effectivePercent();
    // The paper is 297 x 210 mm. At 100 % and 96 dpi its width is 297 / 25.4 * 96, about 1122.5
    // pixels. The dead space is left on both sides.
    const double paperPixels = 297.0 * width / 100.0 * view.logicalDpiX() / 25.4;
    EXPECT_NEAR(paperPixels, view.viewport()->width() - 2 * view.deadSpace(), 1.0);

    view.setZoomMode(PageView::ZoomMode::WholePage);
    const double whole = view.effectivePercent();
    // Only an upper bound is checked, because the width may be the side that limits the zoom.
    const double height = 210.0 * whole / 100.0 * view.logicalDpiX() / 25.4;
    EXPECT_LE(height, view.viewport()->height() - 2 * view.deadSpace() + 1.0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);

    view.setZoomPercent(100);
    EXPECT_DOUBLE_EQ(view.effectivePercent(), 100.0);
    const int range100 = view.verticalScrollBar()->maximum();
    view.setZoomPercent(150);
    EXPECT_DOUBLE_EQ(view.effectivePercent(), 150.0);
    EXPECT_GT(view.verticalScrollBar()->maximum(), range100);

    // The fixed percentages replaced the page-width mode, so it is set again for the narrower
    // window.
    view.resize(600, 700);
    view.setZoomMode(PageView::ZoomMode::PageWidth);
    EXPECT_LT(view.effectivePercent(), width);
}

TEST_F(PageViewTest, KeysScrollWithinThePage) {
    view.generate(*report);
    // At 150 % and 96 dpi the page is about 1190 pixels high, more than the 700 of the window, so
    // there is something to scroll.
    view.setZoomPercent(150);
    view.setFocus();
    ASSERT_TRUE(view.isAtTop());
    QTest::keyClick(&view, Qt::Key_Down);
    const int afterDown = view.verticalScrollBar()->value();
    EXPECT_GT(afterDown, 0);
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_GT(view.verticalScrollBar()->value(), afterDown);
    view.scrollToBottom();
    EXPECT_TRUE(view.isAtBottom());
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    // Negative steps move up, each by the scroll bar's single step.
    view.scrollVertically(-10);
    EXPECT_EQ(view.verticalScrollBar()->value(),
              view.verticalScrollBar()->maximum() - 10 * view.verticalScrollBar()->singleStep());
    view.scrollToTop();
    EXPECT_TRUE(view.isAtTop());
}

TEST_F(PageViewTest, CancellingKeepsThePagesDoneAndClosesTheQuery) {
    bool cancel = true;
    // The connection outlives the first run, so the flag keeps the second one from being cancelled
    // at page 2 as well.
    QObject::connect(&view, &PageView::progress, [&](int done) {
        if (done == 2 && cancel) {
            view.cancel();
        }
    });
    view.generate(*report);
    EXPECT_EQ(view.pages()->state(), PageList::State::Cancelled);
    EXPECT_EQ(view.pageCount(), 2);
    EXPECT_FALSE(source->isActive());
    EXPECT_FALSE(view.isGenerating());
    // Produced again from the start, the report runs to its end.
    cancel = false;
    view.generate(*report);
    EXPECT_EQ(view.pages()->state(), PageList::State::Finished);
    EXPECT_GT(view.pageCount(), 2);
}

TEST(PageViewLifetimeTest, DeletingTheViewWhileItProducesCancelsSafely) {
    db::FormatSettingsGuard settings(db::FormatSettings::brazilian());
    auto source = makeSource(makeRows(300));
    Report report(groupedLayout());
    report.setPipeline("BDERelatorio", source.get());
    auto* view = new PageView;
    view->show();
    QObject::connect(view, &PageView::progress, [&](int done) {
        // The zero timer deletes the view from the event loop while generate() is still running,
        // not inside the signal being emitted.
        if (done == 2) {
            QTimer::singleShot(0, [&] { delete view; });
        }
    });
    view->generate(report);
    // The view is gone by now, so only the source and the report may be asked.
    EXPECT_FALSE(source->isActive());
    EXPECT_FALSE(report.isProducing());
}

} // namespace

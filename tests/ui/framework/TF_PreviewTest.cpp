// The preview window: generation at first focus, page keys across page boundaries, go to page,
// zoom items, status line, printing, menu shortcuts, closing while pages are produced, and the
// search through the pages with the keyboard and the search buttons.
#include "ui/framework/TF_Preview.h"

#include "platform/db/Formatting.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageSearch.h"
#include "platform/report/PageView.h"
#include "platform/report/PrintDialogService.h"
#include "platform/report/Report.h"
#include "tests/support/DialogoImpressao.h"
#include "tests/support/Espera.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/TempDir.h"
#include "tests/ui/framework/FormTestSupport.h"
#include "ui/framework/TF_Print_Form5.h"
#include "ui/framework/TNumEdit.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using report::PageView;

// One line of text per row, 10 mm high: about 27 rows on an A4 page.
std::unique_ptr<report::MemoryDataSource> makeRows(int count) {
    // The only column is NOME, the field the layout prints. The caller owns the rows and must keep
    // them alive while a report points to them.
    auto source = std::make_unique<report::MemoryDataSource>(
        std::vector<report::MemoryDataSource::Column>{{"NOME", db::FieldType::String}});
    // Counts from 1 so that the number in the text is the row's position: "Titulo 14" is the
    // fourteenth row, which the search tests rely on to work out pages and heights.
    for (int i = 1; i <= count; ++i) {
        source->addRow({db::Variant::text(QStringLiteral("Titulo %1").arg(i))});
    }
    return source;
}

// Builds a report with just a detail band. An A4 page is 297 mm high and loses 10 mm at the top
// and 10 at the bottom; the remaining 277 mm hold 27 bands of 10 mm, so 150 rows need 6 pages. The
// names given to the pipeline and to beforePrint must be the ones PreviewTest binds, since they
// are joined by text alone.
report::Layout makeLayout() {
    report::Layout layout;
    layout.name = QStringLiteral("ppRelatorioTeste");
    layout.page = report::PageSetup::a4(false, 10, 10, 10, 10);
    layout.pipeline = QStringLiteral("BDERelatorio");
    layout.detail.name = QStringLiteral("ppDetailBand1");
    layout.detail.height = 10;
    layout.detail.beforePrint = QStringLiteral("ppDetailBand1BeforePrint");
    layout.detail.add(report::Component::dbText(QStringLiteral("ppDBText1"), QStringLiteral("NOME"),
                                                {0, 0, 120, 8}, report::ReportFont::arial(10)));
    return layout;
}

class PreviewTest : public ::testing::Test {
protected:
    // Tests may replace window, and source too if they call setPipeline again, because the report
    // only receives a plain pointer to the rows. The number of rows decides how long production
    // takes: 150 for the ordinary tests, 3000 where something must happen before it ends.
    explicit PreviewTest(int rows = 150) : source(makeRows(rows)), report(makeLayout()) {
        report.setPipeline(QStringLiteral("BDERelatorio"), source.get());
        report.bindHandler(QStringLiteral("ppDetailBand1BeforePrint"), [this] {
            ++printedRows;
            // Both counters are read when the band is printed, so a test can set failAtRow after
            // construction. With 40, the first 39 bands pass and the next one throws.
            if (failAtRow > 0 && printedRows == failAtRow) {
                throw std::runtime_error("falha na banda");
            }
        });
        window = std::make_unique<TF_Preview>();
    }

    // Shows the preview and runs `script` once the pages are produced; closes the window if
    // the script leaves it open. Fails the test if the pages never come.
    void Run(const std::function<void(TF_Preview&)>& script) {
        // Execute only returns once the window has closed, so the script cannot simply follow it.
        // A timer running inside the window's event loop looks every 5 ms whether the pages are
        // there and then calls the script from within.
        bool ran = false;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The script handles events itself, so this keeps a timeout delivered meanwhile from
            // starting it a second time.
            if (ran) {
                return;
            }
            // Can still be null while production has not begun, hence the test for it below.
            const auto pages = window->ppViewer1->pages();
            // A failed or cancelled production counts as ready as well, since only Producing is
            // excluded; the failure test depends on that. The window must also be active, because
            // the scripts send keys to the widget that has the focus.
            const bool ready = window->Executed && pages &&
                               pages->state() != report::PageList::State::Producing &&
                               !window->ppViewer1->isGenerating() && window->isActiveWindow();
            // Keeps waiting for up to 20 seconds; after that the failure is recorded and the
            // window closed, so the test cannot hang.
            if (!ready && clock.elapsed() < 20000) {
                return;
            }
            ran = true;
            poll.stop();
            if (ready) {
                script(*window);
            } else {
                ADD_FAILURE() << "the preview did not produce its pages";
            }
            if (window->isVisible()) {
                window->close();
            }
        });
        // Has to run before Execute, which blocks from here to the closing of the window.
        poll.start();
        window->Execute(report);
        // Catches a window that closed before its pages were ready, in which case the script and
        // its checks would have been skipped unnoticed.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(window->isVisible());
    }

    // Types a page number into the page field the way a user does: clear it, type, Enter.
    static void TypePage(TF_Preview& w, const std::string& digits) {
        // Six presses clear a number of up to six digits, far more than the page counts reached
        // here.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(w.NumEdit1, Qt::Key_Backspace);
        }
        // Type turns the final '\r' into Enter, which makes the viewer go to the page.
        testsupport::Type(w.NumEdit1, digits + "\r");
    }

    // Null when no widget has the focus. Sending keys here instead of to a fixed control also
    // tests where the window has put the focus.
    static QWidget* Focused() { return QApplication::focusWidget(); }

    // Opens the search with Ctrl+F from wherever the focus is and types `text` (ASCII).
    static void Localiza(TF_Preview& w, const QString& text) {
        QTest::keyClick(Focused(), Qt::Key_F, Qt::ControlModifier);
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_EQ(Focused(), w.E_Localizar);
        // Typing replaces the text if it is selected, as it is when the search is opened again.
        QTest::keyClicks(w.E_Localizar, text);
    }

    // The one hit marked as the current one: its area on the page (millimetres).
    static QRectF CurrentMark(const PageView& view) {
        // Stays an empty rectangle when no mark is current; the count below then reports the
        // failure.
        QRectF area;
        int current = 0;
        for (const PageView::Mark& mark : view.marks()) {
            if (mark.current) {
                area = mark.area;
                ++current;
            }
        }
        EXPECT_EQ(current, 1);
        // The marks belong to one page, which must be the page on display for the area to mean
        // anything.
        EXPECT_EQ(view.markedPage(), view.currentPage());
        return area;
    }

    // Declared first, so the Brazilian formats are in force before the report and the window are
    // built and until both are gone.
    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    // Collects the exceptions that reach the application object, so a test can check afterwards
    // that there were none, or exactly one.
    testsupport::RecordingApplication application;
    // Stands before report and window, which therefore are destroyed while the rows still exist.
    std::unique_ptr<report::MemoryDataSource> source;
    report::Report report;
    // Held by pointer so that a test can put a new window in place of one that has already been
    // closed.
    std::unique_ptr<TF_Preview> window;
    int printedRows = 0;
    // Zero, the initial value, means that no band fails.
    int failAtRow = 0;
};

TEST_F(PreviewTest, OpensOnTheFirstPageAtPageWidthAndGeneratesOnce) {
    Run([&](TF_Preview& w) {
        EXPECT_EQ(Focused(), w.NumEdit1);
        EXPECT_EQ(w.NumEdit1->Value(), 1);
        EXPECT_EQ(w.ppViewer1->currentPage(), 1);
        // The 150 rows take 6 pages at 27 a page; asking for 5 leaves room for small differences
        // in the layout.
        EXPECT_GE(w.ppViewer1->pageCount(), 5);
        EXPECT_EQ(w.ppViewer1->zoomMode(), PageView::ZoomMode::PageWidth);
        EXPECT_EQ(w.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(w.L_Status->text(),
                  QStringLiteral("Página 1 de %1").arg(w.ppViewer1->pageCount()));
        // The focus leaves the page field and comes back: no second production.
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Focused(), w.AdrockComboBox1);
        QTest::keyClick(Focused(), Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(Focused(), w.NumEdit1);
        // A second production would start from the event loop: run what is pending first.
        QCoreApplication::processEvents();
        EXPECT_EQ(source->timesOpened(), 1);
    });
    // One call for each row: a second production would have brought the count to 300.
    EXPECT_EQ(printedRows, 150);
    EXPECT_FALSE(source->isActive());
    // The report no longer points at the window's viewer.
    EXPECT_EQ(report.viewer(), nullptr);
}

TEST_F(PreviewTest, PageKeysMoveAcrossPageBoundaries) {
    Run([&](TF_Preview& w) {
        PageView& view = *w.ppViewer1;
        QScrollBar* bar = view.verticalScrollBar();
        // One PgDn moves ten single steps. If the page had less room than that, the cases meant to
        // stay inside the page would already reach its edge.
        ASSERT_GT(bar->maximum(), 10 * bar->singleStep())
            << "the page must be taller than the view";
        const int last = view.pageCount();
        enum Scroll { Top, Bottom, Middle };
        struct Case {
            const char* what;
            int fromPage;
            Scroll from;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int toPage;
            std::function<int()> toScroll; // -1: wherever the viewer leaves it
        };
        const int step = bar->singleStep();
        const int middle = bar->maximum() / 2;
        const int max = bar->maximum();
        // PgDn and PgUp scroll ten steps but stop at the edge, and turn the page only when the
        // view already stands there. With a step of 20 and a maximum of 300, PgDn from the middle
        // goes from 150 to 300, not to 350; the next PgDn would show the top of the following
        // page. Going back, PgUp lands at the bottom of the page before. On the first and last
        // page the view stays where it is.
        const Case cases[] = {
            {"PgDn at the bottom of page 3", 3, Bottom, Qt::Key_PageDown, {}, 4, [] { return 0; }},
            {"PgDn inside the page", 3, Top, Qt::Key_PageDown, {}, 3, [&] { return 10 * step; }},
            {"PgDn near the bottom stops there",
             3,
             Middle,
             Qt::Key_PageDown,
             {},
             3,
             [&] { return std::min(max, middle + 10 * step); }},
            {"PgUp at the top of page 4", 4, Top, Qt::Key_PageUp, {}, 3, [&] { return max; }},
            {"PgUp inside the page",
             4,
             Middle,
             Qt::Key_PageUp,
             {},
             4,
             [&] { return std::max(0, middle - 10 * step); }},
            {"PgUp at the top of page 1", 1, Top, Qt::Key_PageUp, {}, 1, [] { return 0; }},
            {"PgDn at the bottom of the last page",
             last,
             Bottom,
             Qt::Key_PageDown,
             {},
             last,
             [&] { return max; }},
            {"Ctrl+Home", 4, Middle, Qt::Key_Home, Qt::ControlModifier, 1, [] { return -1; }},
            {"Ctrl+End", 2, Middle, Qt::Key_End, Qt::ControlModifier, last, [] { return -1; }},
            {"Home", 3, Middle, Qt::Key_Home, {}, 3, [] { return 0; }},
            {"End", 3, Middle, Qt::Key_End, {}, 3, [&] { return max; }},
            {"Ctrl+Shift+Home scrolls only", 3, Middle, Qt::Key_Home,
             Qt::ControlModifier | Qt::ShiftModifier, 3, [] { return 0; }},
            {"Ctrl+Shift+End scrolls only", 3, Middle, Qt::Key_End,
             Qt::ControlModifier | Qt::ShiftModifier, 3, [&] { return max; }},
            {"Down", 3, Middle, Qt::Key_Down, {}, 3, [&] { return middle + step; }},
            {"Up", 3, Middle, Qt::Key_Up, {}, 3, [&] { return middle - step; }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each case sets its own start and so does not depend on the one before. The page
            // comes first, because a page change may scroll the view and undo the position.
            view.goToPage(c.fromPage);
            bar->setValue(c.from == Top ? 0 : c.from == Bottom ? max : middle);
            // The key goes to the page field, which keeps the focus in this window; the window has
            // to pass it on to the viewer.
            QTest::keyClick(w.NumEdit1, c.key, c.modifiers);
            EXPECT_EQ(view.currentPage(), c.toPage);
            if (c.toScroll() >= 0) {
                EXPECT_EQ(bar->value(), c.toScroll());
            }
            // The page field and the status line follow the page shown.
            EXPECT_EQ(w.NumEdit1->Value(), c.toPage);
            EXPECT_EQ(w.L_Status->text(),
                      QStringLiteral("Página %1 de %2").arg(c.toPage).arg(last));
        }
    });
}

TEST_F(PreviewTest, LeftAndRightScrollAcrossAnEnlargedPage) {
    Run([&](TF_Preview& w) {
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Focused(), Qt::Key_End); // last item: "150%"
        ASSERT_EQ(w.AdrockComboBox1->currentText(), QStringLiteral("150%"));
        ASSERT_EQ(Focused(), w.NumEdit1);
        QScrollBar* bar = w.ppViewer1->horizontalScrollBar();
        // Two steps must fit, otherwise the second Right would stop at the edge and the exact
        // position below would be wrong.
        ASSERT_GT(bar->maximum(), 2 * bar->singleStep());
        QTest::keyClick(w.NumEdit1, Qt::Key_Right);
        QTest::keyClick(w.NumEdit1, Qt::Key_Right);
        EXPECT_EQ(bar->value(), 2 * bar->singleStep());
        QTest::keyClick(w.NumEdit1, Qt::Key_Left);
        EXPECT_EQ(bar->value(), bar->singleStep());
        // The arrows move the view, not the caret or the text of the page field.
        EXPECT_EQ(w.NumEdit1->text(), QStringLiteral("1"));
    });
}

TEST_F(PreviewTest, GoToPageTakesWhatIsTypedAndClampsWhatIsOutOfRange) {
    Run([&](TF_Preview& w) {
        const int last = w.ppViewer1->pageCount();
        struct Case {
            std::string typed;
            int page;
        };
        // Numbers beyond the end go to the last page and 0 to the first. An empty field gives page
        // 1, and so does "4-", which is not read as 4. "2" comes just before the empty entry so
        // that reaching page 1 there is a real move.
        const Case cases[] = {
            {"3", 3}, {"999", last}, {"0", 1}, {"2", 2}, {"", 1}, {"4-", 1}, {"5", 5},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            TypePage(w, c.typed);
            EXPECT_EQ(w.ppViewer1->currentPage(), c.page);
            // The field shows the page the viewer went to, not what could not be shown.
            EXPECT_EQ(w.NumEdit1->Value(), c.page);
            // Enter leaves the focus in the field, so the next number can be typed at once.
            EXPECT_EQ(Focused(), w.NumEdit1);
        }
        // Leaving the field goes to the page typed as well.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(w.NumEdit1, Qt::Key_Backspace);
        }
        // Typed without TypePage, because its Enter would already change the page and hide what
        // leaving the field does.
        testsupport::Type(w.NumEdit1, "4");
        QTest::keyClick(w.NumEdit1, Qt::Key_Tab);
        EXPECT_EQ(w.ppViewer1->currentPage(), 4);
        EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página 4 de %1").arg(last));
    });
}

TEST_F(PreviewTest, TypingThreeThenPageDownAtItsBottomShowsTheTopOfPageFour) {
    Run([&](TF_Preview& w) {
        TypePage(w, "3");
        ASSERT_EQ(w.ppViewer1->currentPage(), 3);
        // End scrolls the view to the bottom of page 3 although the field has the focus; only from
        // there does PgDn turn the page.
        QTest::keyClick(w.NumEdit1, Qt::Key_End);
        QTest::keyClick(w.NumEdit1, Qt::Key_PageDown);
        EXPECT_EQ(w.ppViewer1->currentPage(), 4);
        EXPECT_TRUE(w.ppViewer1->isAtTop());
        // The text is compared, not the value, so a digit left from the number typed before would
        // show.
        EXPECT_EQ(w.NumEdit1->text(), QStringLiteral("4"));
    });
}

TEST_F(PreviewTest, NavigationButtonsGoToFirstPriorNextAndLastPage) {
    Run([&](TF_Preview& w) {
        const int last = w.ppViewer1->pageCount();
        // Starts with the last page because the preview opens on page 1, where going back would
        // have nothing to show.
        QTest::mouseClick(w.SpeedButton6, Qt::LeftButton);
        EXPECT_EQ(w.ppViewer1->currentPage(), last);
        QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
        EXPECT_EQ(w.ppViewer1->currentPage(), last - 1);
        QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
        EXPECT_EQ(w.ppViewer1->currentPage(), 1);
        // Pressed once more on page 1: there is no page before it, so the view must stay.
        QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
        EXPECT_EQ(w.ppViewer1->currentPage(), 1);
        QTest::mouseClick(w.SpeedButton5, Qt::LeftButton);
        EXPECT_EQ(w.ppViewer1->currentPage(), 2);
        EXPECT_EQ(w.NumEdit1->Value(), 2);
    });
}

TEST_F(PreviewTest, ZoomItemsSetTheViewerByTheirText) {
    Run([&](TF_Preview& w) {
        PageView& view = *w.ppViewer1;
        // Kept for the end of the walk: choosing page width again must give the same scale as at
        // the start.
        const double pageWidth = view.effectivePercent();
        // Each item is reached from the one before it, as the user walks down the list.
        struct Case {
            Qt::Key key;
            const char* text;
            PageView::ZoomMode mode;
            double percent; // 0: a fitting mode
        };
        // The order is that of the list itself. The walk starts on "Largura da Página", the entry
        // selected on opening, so the first Down gives "Página Inteira"; Home in the last row
        // returns to the start. Moving a row would make those after it fail.
        const Case cases[] = {
            {Qt::Key_Down, "Página Inteira", PageView::ZoomMode::WholePage, 0},
            {Qt::Key_Down, "Tamanho Normal", PageView::ZoomMode::Percentage, 100},
            {Qt::Key_Down, "10%", PageView::ZoomMode::Percentage, 10},
            {Qt::Key_Down, "25%", PageView::ZoomMode::Percentage, 25},
            {Qt::Key_Down, "50%", PageView::ZoomMode::Percentage, 50},
            {Qt::Key_Down, "75%", PageView::ZoomMode::Percentage, 75},
            {Qt::Key_Down, "100%", PageView::ZoomMode::Percentage, 100},
            {Qt::Key_Down, "150%", PageView::ZoomMode::Percentage, 150},
            {Qt::Key_Home, "Largura da Página", PageView::ZoomMode::PageWidth, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // Needed in each pass, since choosing an item sends the focus back to the page field.
            QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(Focused(), w.AdrockComboBox1);
            QTest::keyClick(Focused(), c.key);
            EXPECT_EQ(w.AdrockComboBox1->currentText(), QString::fromUtf8(c.text));
            EXPECT_EQ(view.zoomMode(), c.mode);
            // The fitting modes have no fixed percentage, as theirs depends on the size of the
            // view.
            if (c.percent > 0) {
                EXPECT_NEAR(view.effectivePercent(), c.percent, 0.01);
            }
            // The focus goes back to the page field.
            EXPECT_EQ(Focused(), w.NumEdit1);
        }
        EXPECT_NEAR(view.effectivePercent(), pageWidth, 0.01);
    });
}

TEST_F(PreviewTest, WholePageFitsTheViewAnd150PercentEnlargesIt) {
    Run([&](TF_Preview& w) {
        PageView& view = *w.ppViewer1;
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Focused(), Qt::Key_Down);
        EXPECT_EQ(view.verticalScrollBar()->maximum(), 0); // the whole page is in sight
        const double whole = view.effectivePercent();
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Focused(), Qt::Key_End);
        // Compared with the whole-page scale, not with a number, because that scale changes with
        // the window.
        EXPECT_GT(view.effectivePercent(), whole);
        EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
        EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    });
}

// Pages of a PDF file, as poppler's pdfinfo reads them.
int pdfPages(const QString& file, QString* size = nullptr) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    // Covers a program that does not start, takes over 20 seconds or fails. The -1 returned then
    // cannot equal a real page count, so the caller's comparison fails too.
    if (!info.waitForFinished(20000) || info.exitCode() != 0) {
        ADD_FAILURE() << "pdfinfo failed on " << file.toStdString();
        return -1;
    }
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    if (size) {
        *size = QRegularExpression(QStringLiteral("Page size:\\s*(.*)")).match(out).captured(1);
    }
    // Gives 0 when the output has no such line, because the empty capture does not convert to a
    // number.
    return QRegularExpression(QStringLiteral("Pages:\\s*(\\d+)")).match(out).captured(1).toInt();
}

TEST_F(PreviewTest, PrintingSendsTheShownReportToThePrinter) {
    testsupport::TempDir dir;
    struct Case {
        const char* how;
        std::function<void(TF_Preview&)> press;
    };
    const Case cases[] = {
        {"Ctrl+P", [](TF_Preview&) { QTest::keyClick(Focused(), Qt::Key_P, Qt::ControlModifier); }},
        {"B_Imprime", [](TF_Preview& w) { QTest::mouseClick(w.B_Imprime, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const QString file = dir.file(QString::fromUtf8(c.how) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // A new window for each way of printing, since Run has closed the one before.
        window = std::make_unique<TF_Preview>();
        // The window gets a pointer to this pass's printer, so the printing has to happen inside
        // Run, while the printer exists.
        window->SetPrinter(&printer);
        // Filled inside the script and compared after Run, when the PDF is complete.
        int pages = 0;
        Run([&](TF_Preview& w) {
            pages = w.ppViewer1->pageCount();
            TypePage(w, "3"); // printing covers the whole report, not the page shown
            c.press(w);
            EXPECT_TRUE(w.isVisible()); // printing leaves the preview open
        });
        QString size;
        EXPECT_EQ(pdfPages(file, &size), pages);
        EXPECT_TRUE(size.contains(QStringLiteral("A4"))) << size.toStdString();
        // The report was produced once: printing draws the pages already made.
        EXPECT_EQ(source->timesOpened(), 1);
        // New rows start with an open count of zero, so the check above holds in the next pass as
        // well. The assignment frees the old rows while the report still points to them, which is
        // why setPipeline has to follow directly.
        source->close();
        source = makeRows(150);
        report.setPipeline(QStringLiteral("BDERelatorio"), source.get());
    }
    EXPECT_TRUE(application.failures.empty());
}

TEST_F(PreviewTest, WithTheReportsPrintDialogOnPrintingAsksItAndCanPrintThePageShown) {
    testsupport::TempDir dir;
    testsupport::DialogoImpressao dialog;
    // Turned on at the report, not at the window; the printing test above leaves it alone and
    // prints without a question.
    report.setShowPrintDialog(true);
    QPrinter printer(QPrinter::HighResolution);
    window->SetPrinter(&printer);
    const QString whole = dir.file(QStringLiteral("inteiro.pdf"));
    const QString shown = dir.file(QStringLiteral("atual.pdf"));
    int pages = 0;
    Run([&](TF_Preview& w) {
        pages = w.ppViewer1->pageCount();
        TypePage(w, "3");
        // The reply is prepared before the key is pressed. A cancelled dialog must leave the
        // preview open and still count as asked once.
        dialog.Cancela();
        QTest::keyClick(Focused(), Qt::Key_P, Qt::ControlModifier);
        ASSERT_EQ(dialog.Vezes(), 1);
        EXPECT_EQ(dialog.Ultimo().pageCount, pages);
        // The request carries the page on display, so that the dialog can offer to print it alone.
        EXPECT_EQ(dialog.Ultimo().currentPage, 3);
        EXPECT_TRUE(w.isVisible());

        dialog.ImprimeEmPdf(whole);
        QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
        // Replaces the helper's reply with one that also picks the page range: the CurrentPage
        // setting made here must lead to a file with just page 3.
        report::PrintDialogService::instance().setResponder(
            [&](QPrinter& p, const report::PrintRequest&) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(shown);
                p.setPrintRange(QPrinter::CurrentPage);
                // True means that the user confirmed the dialog.
                return true;
            });
        QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
    });
    EXPECT_EQ(pdfPages(whole), pages);
    EXPECT_EQ(pdfPages(shown), 1);
    // pdftotext ends each page with a form feed, so entry 2 is the text of page 3. It must equal
    // the first entry of the file that holds only the page shown.
    const QStringList wholeText = testsupport::TextoPdf(whole).split(QLatin1Char('\f'));
    ASSERT_GE(wholeText.size(), 3);
    EXPECT_EQ(testsupport::TextoPdf(shown).split(QLatin1Char('\f')).value(0), wholeText[2]);
    EXPECT_TRUE(application.failures.empty());
}

TEST_F(PreviewTest, MenuShortcutsWorkFromEveryControlAndTheMenuPopsUpOnTheViewer) {
    Run([&](TF_Preview& w) {
        // Ctrl+Z is the page field's own undo key; the menu's shortcut wins in this window.
        QTest::keyClick(w.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Focused(), w.AdrockComboBox1);
        QTest::keyClick(w.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(Focused(), w.NumEdit1);
        // The shortcuts moved the focus to the list and back without changing its choice.
        EXPECT_EQ(w.AdrockComboBox1->currentIndex(), 0);

        QWidget* viewport = w.ppViewer1->viewport();
        const QPoint at = viewport->rect().center();
        // Sent directly to the viewport, with the point in the viewport's own coordinates and in
        // those of the screen.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menu);
        EXPECT_TRUE(w.PopupMenu1->isVisible());
        // Closed again first, so that the Escape that follows meets the window and not an open
        // menu.
        w.PopupMenu1->close();

        QTest::keyClick(Focused(), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
}

TEST_F(PreviewTest, FailedGenerationIsReportedOnceAndClosesThePipeline) {
    // Set before Run, because production starts once the window is shown. Row 40 lies on the
    // second page, so one page is already complete when the band throws.
    failAtRow = 40;
    Run([&](TF_Preview& w) {
        EXPECT_EQ(w.L_Status->text(), QStringLiteral("Falha ao gerar o relatório"));
        // Leaves the page field and comes back to it, since the first focus of that field is what
        // starts production.
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(Focused(), Qt::Key_G, Qt::ControlModifier);
        // A second production, and a second report, would start from the event loop.
        QCoreApplication::processEvents();
    });
    // Stops the test if nothing was recorded, because the first entry is read next.
    ASSERT_EQ(application.failures.size(), 1u);
    EXPECT_EQ(application.failures[0], "falha na banda");
    EXPECT_EQ(source->timesOpened(), 1);
    EXPECT_FALSE(source->isActive());
}

// At 27 rows a page the 3000 rows fill 112 pages, which gives the tests time to act while
// production is still running.
class LongPreviewTest : public PreviewTest {
protected:
    LongPreviewTest() : PreviewTest(3000) {}
};

// Does not use Run, which waits until production is over. The actions hang on the viewer's
// progress signal instead, so they happen at a known page: printing is tried after the first and
// the window closed after the second.
TEST_F(LongPreviewTest, ClosingWhilePagesAreProducedCancelsAndClosesThePipeline) {
    testsupport::TempDir dir;
    struct Case {
        const char* how;
        std::function<void(TF_Preview&)> close;
    };
    const Case cases[] = {
        {"Esc", [](TF_Preview&) { QTest::keyClick(Focused(), Qt::Key_Escape); }},
        {"B_Sair", [](TF_Preview& w) { QTest::mouseClick(w.B_Sair, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        window = std::make_unique<TF_Preview>();
        const QString file = dir.file(QString::fromUtf8(c.how) + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        window->SetPrinter(&printer);
        // The fixture's counter lives through both cases and would otherwise add them up.
        printedRows = 0;
        bool closed = false;
        // The window is the context object, so the connection ends when the next case replaces it.
        QObject::connect(window->ppViewer1, &PageView::progress, window.get(), [&](int done) {
            if (done == 1) {
                // A report still being produced is not printed.
                QTest::keyClick(Focused(), Qt::Key_P, Qt::ControlModifier);
            }
            // The flag keeps the closing action from being repeated, and shows afterwards that the
            // second page was reached.
            if (done == 2 && !closed) {
                closed = true;
                EXPECT_TRUE(window->ppViewer1->isGenerating());
                c.close(*window);
            }
        });
        QTimer guard;
        guard.setSingleShot(true);
        // Closes the window after 30 seconds if the key or button did not, because Execute would
        // not return otherwise.
        QObject::connect(&guard, &QTimer::timeout, [&] { window->close(); });
        guard.start(30000);
        window->Execute(report);
        ASSERT_TRUE(closed);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->ppViewer1->pages()->state(), report::PageList::State::Cancelled);
        // Fewer bands than rows: production stopped on the way and did not run on behind the
        // closed window.
        EXPECT_LT(printedRows, 3000);
        EXPECT_FALSE(source->isActive());
        EXPECT_TRUE(window->L_Status->text().startsWith(QStringLiteral("Cancelado na página")))
            << window->L_Status->text().toStdString();
        EXPECT_EQ(report.viewer(), nullptr);
        // No file means that the Ctrl+P pressed after the first page printed nothing.
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_TRUE(application.failures.empty());
}

TEST_F(PreviewTest, TheReportWindowPreviewOpensThePreviewWindowAndReleasesIt) {
    // Becomes null by itself when the window is deleted, which is how the release is noticed after
    // Preview returns.
    QPointer<TF_Preview> seen;
    int pages = 0;
    // Preview blocks until its window closes, so the checks run from a timer, as in Run.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // F_Preview is null until Preview has created the window, so it has to be tested before
        // anything is read through it.
        if (F_Preview && F_Preview->Executed && !F_Preview->ppViewer1->isGenerating() &&
            F_Preview->ppViewer1->pageCount() > 0) {
            poll.stop();
            seen = F_Preview;
            // The application object owns the window, although a form is passed to Preview.
            EXPECT_TRUE(application.app.Owns(F_Preview));
            pages = F_Preview->ppViewer1->pageCount();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    });
    poll.start();
    std::unique_ptr<TF_Print_Form5> form(TF_Print_Form5::Create<TF_Print_Form5>());
    form->Preview(form.get(), report);
    // Also shows that the timer reached the window, since pages starts at 0.
    EXPECT_GT(pages, 1);
    EXPECT_TRUE(seen.isNull()); // released as soon as it closed
    EXPECT_EQ(F_Preview, nullptr);
    EXPECT_EQ(report.viewer(), nullptr);
}

} // namespace

namespace {

TEST_F(PreviewTest, SearchGoesFromHitToHitAcrossPagesWrapsAndCountsWhatThePdfHas) {
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("relatorio.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    window->SetPrinter(&printer);
    int total = 0;
    Run([&](TF_Preview& w) {
        PageView& view = *w.ppViewer1;
        // Each band prints one text, so the number of texts on the first page is the number of
        // rows a page holds. Pages are counted from 0 here but from 1 in currentPage.
        const int rowsPerPage = static_cast<int>(view.pages()->pageTexts(0).size());
        ASSERT_GT(rowsPerPage, 10);
        // "Titulo 14" is row 14 and rows 140 to 149: hit n (from 2 on) is row 138 + n.
        auto place = [&](int hit) {
            // With 27 rows a page, hit 1 is row 14: page 1, at 10 + 13 * 10 = 140 mm. Hit 2 is row
            // 140: 139 / 27 is 5, so page 6, and the remainder 4 puts it at 50 mm. Hit 11 is row
            // 149, still on page 6.
            const int row = hit == 1 ? 14 : 138 + hit;
            return std::make_pair((row - 1) / rowsPerPage + 1, 10.0 + (row - 1) % rowsPerPage * 10);
        };
        TypePage(w, "3");
        // From the page shown on: the first hit after page 3 is the second of the report.
        Localiza(w, QStringLiteral("titulo 14"));
        // The count arrives after the typing, so it is waited for. The small "t" finds "Titulo",
        // which shows that the search ignores case.
        QUIRA_TRY_EXPECT_EQ(w.L_Ocorrencias->text(), QStringLiteral("2 de 11"));
        total = w.Busca()->total();

        struct Case {
            const char* what;
            std::function<void()> press;
            int hit;
            const char* status; // nullptr: the page status
        };
        // Returns the key press as an action to run later, so key and modifiers are copied into
        // it. If nothing has the focus, the key goes to the search box.
        auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
            return [&w, k, m] { QTest::keyClick(Focused() ? Focused() : w.E_Localizar, k, m); };
        };
        const char* fim = "Fim do relatório: a busca continuou do início";
        const char* inicio = "Início do relatório: a busca continuou do fim";
        // The steps form one walk that starts at hit 2: Enter goes to 3, eight times F3 to 11, the
        // next wraps to 1. Shift+F3 then wraps back to 11, Shift+Enter gives 10, the up button 9
        // and the down button 10. A step put in between would shift the ones after it.
        std::vector<Case> cases = {{"Enter", key(Qt::Key_Return), 3, nullptr}};
        for (int hit = 4; hit <= 11; ++hit) {
            cases.push_back({"F3", key(Qt::Key_F3), hit, nullptr});
        }
        // Only the two steps that wrap expect a search message; the one after them expects the
        // page status again, so the message must not stay.
        cases.push_back({"F3 past the last hit", key(Qt::Key_F3), 1, fim});
        cases.push_back(
            {"Shift+F3 before the first", key(Qt::Key_F3, Qt::ShiftModifier), 11, inicio});
        cases.push_back({"Shift+Enter", key(Qt::Key_Return, Qt::ShiftModifier), 10, nullptr});
        cases.push_back({"up button",
                         [&] { QTest::mouseClick(w.B_OcorrenciaAnterior, Qt::LeftButton); }, 9,
                         nullptr});
        cases.push_back({"down button",
                         [&] { QTest::mouseClick(w.B_ProximaOcorrencia, Qt::LeftButton); }, 10,
                         nullptr});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " to hit " + std::to_string(c.hit));
            c.press();
            EXPECT_EQ(w.L_Ocorrencias->text(), QStringLiteral("%1 de 11").arg(c.hit));
            const auto [page, top] = place(c.hit);
            EXPECT_EQ(view.currentPage(), page);
            EXPECT_EQ(w.NumEdit1->Value(), page);
            // The hit is marked where its row is printed, and scrolled into sight.
            const QRectF mark = CurrentMark(view);
            EXPECT_NEAR(mark.top(), top, 0.5);
            EXPECT_NEAR(mark.left(), 10, 0.5);
            // Turns the area from millimetres on the page into viewport pixels, so that the next
            // check can ask whether the whole hit is in sight.
            const QRectF shown(view.toViewport(mark.topLeft()),
                               view.toViewport(mark.bottomRight()));
            EXPECT_TRUE(QRectF(view.viewport()->rect()).contains(shown)) << c.what;
            EXPECT_EQ(w.L_Status->text(),
                      c.status ? QString::fromUtf8(c.status)
                               : QStringLiteral("Página %1 de %2").arg(page).arg(view.pageCount()));
        }
        // Other hits of the page shown are marked too: all ten on page 6.
        EXPECT_EQ(view.marks().size(), 10u);
        // The menu's shortcuts work from the search box.
        ASSERT_EQ(Focused(), w.E_Localizar);
        // This prints the file whose occurrences are counted after Run, so that the search total
        // is compared with the text really printed.
        QTest::keyClick(Focused(), Qt::Key_P, Qt::ControlModifier);

        // Esc closes the search and leaves the window open; another Esc closes the window.
        QTest::keyClick(Focused(), Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Busca(), nullptr);
        EXPECT_TRUE(view.marks().empty());
        EXPECT_EQ(w.L_Ocorrencias->text(), QString());
        EXPECT_EQ(Focused(), w.NumEdit1);
        EXPECT_EQ(w.E_Localizar->text(), QStringLiteral("titulo 14"));

        // Ctrl+F opens it again on the same text, from the page shown.
        QTest::keyClick(Focused(), Qt::Key_F, Qt::ControlModifier);
        // Page 6 is still on display and its first hit is row 140, so the search starts at hit 2
        // again and not at hit 10, where it was before.
        QUIRA_TRY_EXPECT_EQ(w.L_Ocorrencias->text(), QStringLiteral("2 de 11"));
        // With the whole text selected, the typing that follows replaces it instead of adding to
        // it.
        EXPECT_EQ(w.E_Localizar->selectedText(), QStringLiteral("titulo 14"));

        // A text the report does not have.
        QTest::keyClicks(w.E_Localizar, QStringLiteral("titulo 1400"));
        QUIRA_TRY_EXPECT_EQ(w.L_Ocorrencias->text(), QStringLiteral("Não encontrado"));
        const int page = view.currentPage();
        // With no hit to go to, F3 must neither change the page nor leave a mark.
        QTest::keyClick(w.E_Localizar, Qt::Key_F3);
        QCoreApplication::processEvents();
        EXPECT_EQ(view.currentPage(), page);
        EXPECT_TRUE(view.marks().empty());

        QTest::keyClick(Focused(), Qt::Key_Escape);
        // The first Escape only closed the search; this one closes the window.
        QTest::keyClick(Focused(), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(total, 11);
    // The text is made lower case because the search ignores case, while the words looked for are
    // given in small letters.
    EXPECT_EQ(testsupport::Ocorrencias(testsupport::TextoPdf(file).toLower(),
                                       QStringLiteral("titulo 14")),
              total);
    EXPECT_TRUE(application.failures.empty());
}

TEST_F(LongPreviewTest, SearchWhileThePagesAreProducedShowsHitsAtOnceAndKeepsCounting) {
    // "Titulo 29": row 29 (page 2), rows 290 to 299 (page 11) and 2900 to 2999 (the last pages).
    QStringList countsWhileProducing;
    int firstHitAtPage = 0;
    bool hitWhileProducing = false;
    bool movedWhileProducing = false;
    // Connected before Run shows the window, so no page is missed. The page count sets the
    // timetable: the search is typed after page 2, F3 pressed after page 40, and the result looked
    // at after page 41.
    QObject::connect(window->ppViewer1, &PageView::progress, window.get(), [&](int done) {
        TF_Preview& w = *window;
        if (done == 2) {
            Localiza(w, QStringLiteral("titulo 29"));
        }
        if (done > 2 && w.ppViewer1->isGenerating()) {
            countsWhileProducing << w.L_Ocorrencias->text();
            // Taken only once, when a hit first becomes current, so that later moves do not
            // overwrite the page.
            if (!hitWhileProducing && w.Busca() && w.Busca()->hasCurrent()) {
                hitWhileProducing = true;
                firstHitAtPage = w.ppViewer1->currentPage();
            }
        }
        // By page 40 the search has met row 29 and rows 290 to 299, 11 hits in all; row 2900 comes
        // only on page 108. F3 therefore leads to "2 de 11…", the ellipsis showing that counting
        // goes on.
        if (done == 40) {
            QTest::keyClick(w.E_Localizar, Qt::Key_F3);
        }
        if (done == 41) {
            movedWhileProducing = w.ppViewer1->currentPage() == 11;
        }
    });
    Run([&](TF_Preview& w) {
        // The final count is 1 + 10 + 100 = 111, now without the ellipsis. The current hit is
        // still the one F3 chose during production.
        QUIRA_TRY_EXPECT_EQ(w.L_Ocorrencias->text(), QStringLiteral("2 de 111"));
        EXPECT_EQ(w.ppViewer1->currentPage(), 11);
        // Two steps back from hit 2: the first reaches hit 1, the second wraps to hit 111, row
        // 2999 on the last page.
        QTest::keyClick(w.E_Localizar, Qt::Key_F3, Qt::ShiftModifier);
        QTest::keyClick(w.E_Localizar, Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(w.L_Ocorrencias->text(), QStringLiteral("111 de 111"));
        EXPECT_EQ(w.ppViewer1->currentPage(), w.ppViewer1->pageCount());
    });
    // Checked after Run, because the progress handler only notes what it sees; had it not been
    // called at the right pages, these flags would still be false.
    EXPECT_TRUE(hitWhileProducing);
    EXPECT_EQ(firstHitAtPage, 2);
    EXPECT_TRUE(movedWhileProducing);
    // While pages came, the count grew and said it was still counting.
    ASSERT_FALSE(countsWhileProducing.isEmpty());
    EXPECT_TRUE(countsWhileProducing.contains(QStringLiteral("1 de 1…")))
        << countsWhileProducing.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(countsWhileProducing.contains(QStringLiteral("2 de 11…")))
        << countsWhileProducing.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(application.failures.empty());
}

} // namespace

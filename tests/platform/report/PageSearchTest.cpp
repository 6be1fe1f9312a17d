// The search through a report's pages: every occurrence the PDF text has, also while the pages
// are produced and spooled; steps from hit to hit across pages with wrapping; the hits of a page
// in reading order and where they are drawn.
#include "platform/report/PageSearch.h"

#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/TempDir.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

using namespace report;
using namespace reporttest;
using namespace std::chrono_literals;

namespace {

// Tests the search on two kinds of page list. The fixture produces a report of 2500 rows with its
// pages spooled to a file, and compares the number of hits with the occurrences in the text
// extracted from the PDF. The other tests build tiny lists with handmade(), where each text, its
// place and the number of finished pages are chosen, so that steps and areas can be stated
// exactly. In both, a PageSearch shares the page list and gets a TextFinder made from the query
// and the number marks; scan() has to read the finished pages before totals, steps or areas mean
// anything.
const NumberMarks kBrazilian{QLatin1Char(','), QLatin1Char('.')};
// Used both for the handmade pages and for measuring the expected widths, so the two agree.
const ReportFont kFont = ReportFont::arial(8);

// Reads every page there is to read now.
void scanAll(PageSearch& search) {
    // The argument is a time allowance, here far more than a scan needs. Pages not finished yet
    // are still left out, so the search can remain incomplete afterwards.
    search.scan(std::chrono::hours(1));
}

// The amount printed most often in a text, and one printed with a group mark.
QString mostFrequent(const QString& text, const QString& pattern) {
    std::map<QString, int> seen;
    const QRegularExpression amount(pattern);
    for (auto it = amount.globalMatch(text); it.hasNext();) {
        ++seen[it.next().captured(0)];
    }
    auto best = seen.begin();
    for (auto it = seen.begin(); it != seen.end(); ++it) {
        // Only a strictly higher count replaces the best one, so among equals the first in the
        // map's sorted order wins and the choice does not vary between runs. With no match the map
        // is empty and the result is an empty string.
        if (it->second > best->second) {
            best = it;
        }
    }
    return best == seen.end() ? QString() : best->first;
}

class PageSearchReportTest : public testing::Test {
protected:
    void SetUp() override {
        source = makeSource(makeRows(2500));
        report = std::make_unique<Report>(groupedLayout());
        report->setPipeline("BDERelatorio", source.get());
        pages = std::make_shared<PageList>();
        pages->setSpoolLimit(0); // every finished page goes to the temporary file
        pages->setSpoolFolder(folder.path());
    }

    // Counts with a new search from the first page on, which also makes it an independent check on
    // a search that grew along with the pages. Call it only when production has ended, as it
    // expects a complete scan.
    int countAll(const QString& query) {
        PageSearch search(pages, TextFinder(query, kBrazilian));
        scanAll(search);
        EXPECT_TRUE(search.isComplete());
        return search.total();
    }

    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    testsupport::TempDir dir;
    // Declared before the page list, so the list and its spool file are gone before the folder is
    // removed.
    testsupport::TempDir folder;
    std::unique_ptr<MemoryDataSource> source;
    std::unique_ptr<Report> report;
    std::shared_ptr<PageList> pages;
};

TEST_F(PageSearchReportTest, CountsEveryOccurrenceThePdfTextHas) {
    report->produceInto(*pages);
    ASSERT_GT(pages->pageCount(), 20);
    // With every page spooled, the search can get its texts only by reading them back from the
    // file.
    ASSERT_EQ(pages->spooledPages(), pages->pageCount());
    const QString file = dir.file("relatorio.pdf");
    PdfDevice::write(*pages, file);
    const QString pdf = testsupport::TextoPdf(file);

    // The lookbehind keeps out the tail of a longer number: in "1.234,56" the part "234,56"
    // follows a point and is not taken.
    const QString amount = mostFrequent(pdf, QStringLiteral("(?<![\\d.,])\\d{2,3},\\d\\d"));
    const QString grouped = mostFrequent(pdf, QStringLiteral("\\d{1,3}\\.\\d{3},\\d\\d"));
    ASSERT_GT(testsupport::Ocorrencias(pdf, amount), 3) << amount.toStdString();
    ASSERT_FALSE(grouped.isEmpty());
    // Both placeholders take the page count, so with 60 pages this is "Página 60 de 60", the text
    // of the last page.
    const QString lastPage = QStringLiteral("Página %1 de %1").arg(pages->pageCount());
    // The amount as typed with the other marks: "1,234.56" for "1.234,56".
    auto otherMarks = [](QString text) {
        // The "#" holds the place of the points during the swap: "1.234,56" becomes "1#234,56",
        // then "1#234.56", then "1,234.56". Without it the two marks would end up the same.
        return text.replace(QLatin1Char('.'), QLatin1Char('#'))
            .replace(QLatin1Char(','), QLatin1Char('.'))
            .replace(QLatin1Char('#'), QLatin1Char(','));
    };
    struct Case {
        QString query;
        QString printed; // as pdftotext gives it, in lower case
    };
    // Each query is typed differently from the print in one way: other case, no accent, swapped
    // marks or no group mark. It must still count exactly the printed form.
    const Case cases[] = {
        {QStringLiteral("cliente"), QStringLiteral("cliente")},
        {QStringLiteral("SUBTOTAL"), QStringLiteral("subtotal")},
        {QStringLiteral("titulos"), QStringLiteral("títulos")},
        {amount, amount},
        {otherMarks(amount), amount},
        {QString(grouped).remove(QLatin1Char('.')), grouped},
        {otherMarks(grouped), grouped},
        {lastPage, lastPage.toLower()},
    };
    const QString lowered = pdf.toLower();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const int inPdf = testsupport::Ocorrencias(lowered, c.printed);
        // Keeps a case from passing because both counts are zero.
        EXPECT_GT(inPdf, 0);
        EXPECT_EQ(countAll(c.query), inPdf);
    }
}

TEST_F(PageSearchReportTest, SearchingWhileThePagesAreProducedCountsAsPagesArrive) {
    // This first run only supplies the page count, needed for the "de N" query below; the source
    // is closed before the report reads it again.
    const int total = report->produce()->pageCount();
    source->close();
    // Page numbers read while produced show "Página 3 de ?": they count once the total is known.
    const QStringList queries = {QStringLiteral("cliente 00"), QStringLiteral("de %1").arg(total),
                                 QStringLiteral("-12,5")};
    std::vector<std::unique_ptr<PageSearch>> searches;
    for (const QString& query : queries) {
        // The searches are created while the list is still empty, so they have to follow it as it
        // grows.
        searches.push_back(std::make_unique<PageSearch>(pages, TextFinder(query, kBrazilian)));
    }
    int completeWhileProducing = 0;
    int scannedWhileProducing = 0;
    // Called repeatedly during production; returning true lets it go on.
    report->produceInto(*pages, [&](const PageList& done) {
        for (auto& search : searches) {
            // A slice of one millisecond may end before all waiting pages are read, so the
            // searches can lag behind. What is left is read after production.
            search->scan(1ms);
            // More pages may still come in this state, so a search that calls itself complete now
            // would be wrong. The counter is checked to be 0 below.
            if (done.state() == PageList::State::Producing && search->isComplete()) {
                ++completeWhileProducing;
            }
        }
        if (done.state() == PageList::State::Producing) {
            // Overwritten at each call, so it ends as the number of pages read by the last call
            // during production.
            scannedWhileProducing = searches.front()->scannedPages();
        }
        return true;
    });
    ASSERT_EQ(pages->pageCount(), total);
    EXPECT_EQ(completeWhileProducing, 0);
    // Shows that the reading really went on alongside production and was not left to the final
    // scan.
    EXPECT_GT(scannedWhileProducing, total / 2);

    for (std::size_t i = 0; i < searches.size(); ++i) {
        SCOPED_TRACE(queries[i].toStdString());
        scanAll(*searches[i]);
        EXPECT_TRUE(searches[i]->isComplete());
        EXPECT_GT(searches[i]->total(), 0);
        // The total gathered piece by piece must equal that of a new search over the finished
        // list: no page missed, none counted twice.
        EXPECT_EQ(searches[i]->total(), countAll(queries[i]));
        EXPECT_EQ(searches[i]->scannedPages(), total);
    }
    // The query "de N" occurs once in each page's numbering, so its hits equal the pages.
    EXPECT_EQ(searches[1]->total(), total);
}

// A page list made by hand: pages of texts at given places.
struct Item {
    const char* text;
    float x = 0;
    float y = 0;
    float w = 40;
    Qt::Alignment align = Qt::AlignLeft;
    // Above zero it makes a text of several lines, and handmade() gives it a frame two lines high;
    // at zero the frame is 4 high.
    float lineHeight = 0;
    PrimitiveKind kind = PrimitiveKind::Text;
};

// Builds a list without running a report. By default all pages count as finished; a smaller
// `finished` leaves the later pages in the list but out of the search's reach, as during
// production.
std::shared_ptr<PageList> handmade(const std::vector<std::vector<Item>>& texts,
                                   PageList::State state = PageList::State::Finished,
                                   int finished = -1) {
    auto pages = std::make_shared<PageList>(PageSetup::a4(false, 10, 10, 10, 10));
    Style text;
    text.font = kFont;
    // The style is registered once, and each primitive refers to it by index.
    const quint32 style = pages->styleIndex(text);
    for (const auto& page : texts) {
        Page& filled = pages->addPage();
        for (const Item& item : page) {
            Primitive p;
            p.kind = item.kind;
            p.x = item.x;
            p.y = item.y;
            p.w = item.w;
            p.h = item.lineHeight > 0 ? 2 * item.lineHeight : 4;
            p.lineHeight = item.lineHeight;
            p.alignment = Primitive::alignmentCode(item.align);
            p.style = style;
            filled.add(p, QString::fromUtf8(item.text));
        }
    }
    pages->setFinishedPages(finished < 0 ? pages->pageCount() : finished);
    pages->setState(state);
    return pages;
}

using Step = PageSearch::Step;
using Position = PageSearch::Position;

TEST(PageSearchTest, StepsGoFromHitToHitAcrossPagesAndWrapAtTheEnds) {
    // "alfa" on pages 1 (once), 2 (twice), 4 (once); page 3 has none.
    const auto pages = handmade({{{"beta", 0, 10}, {"alfa gama", 0, 5}},
                                 {{"ALFA", 50, 20}, {"Álfa", 0, 20}},
                                 {{"gama"}},
                                 {{"beta alfa", 0, 30}}});
    PageSearch search(pages, TextFinder(QStringLiteral("alfa"), kBrazilian));
    scanAll(search);
    ASSERT_TRUE(search.isComplete());
    EXPECT_EQ(search.total(), 4);
    EXPECT_EQ(search.countOn(1), 2);
    // Pages count from 0 here: those before index 3 have 1 + 2 + 0 hits.
    EXPECT_EQ(search.countBefore(3), 3);

    struct Case {
        const char* what;
        std::function<Step()> step;
        Step outcome;
        // Page index and index of the hit on that page, both from 0, while `number` counts from 1
        // over the whole list. Position {3, 0} is number 4, as three hits come before that page.
        Position at;
        int number;
    };
    // The rows are one continuous walk: each step starts where the row before it stopped, so they
    // cannot be reordered or run alone.
    const Case cases[] = {
        {"first from page 3", [&] { return search.first(2); }, Step::Moved, {3, 0}, 4},
        {"next wraps to the beginning", [&] { return search.next(); }, Step::Wrapped, {0, 0}, 1},
        {"next to the next page", [&] { return search.next(); }, Step::Moved, {1, 0}, 2},
        {"next on the same page", [&] { return search.next(); }, Step::Moved, {1, 1}, 3},
        {"next skips a page without hits", [&] { return search.next(); }, Step::Moved, {3, 0}, 4},
        {"prior skips it back", [&] { return search.prior(); }, Step::Moved, {1, 1}, 3},
        {"prior on the same page", [&] { return search.prior(); }, Step::Moved, {1, 0}, 2},
        {"prior to the page before", [&] { return search.prior(); }, Step::Moved, {0, 0}, 1},
        {"prior wraps to the end", [&] { return search.prior(); }, Step::Wrapped, {3, 0}, 4},
        {"first from the first page", [&] { return search.first(0); }, Step::Moved, {0, 0}, 1},
        {"first past the last hit wraps",
         [&] { return search.first(4); },
         Step::Wrapped,
         {0, 0},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calling the step moves the search, so it must come before the two checks of the current
        // hit.
        EXPECT_EQ(c.step(), c.outcome);
        EXPECT_EQ(search.current(), c.at);
        EXPECT_EQ(search.currentNumber(), c.number);
    }
    // In reading order: the text at the left of the line comes first.
    const auto hits = search.hitsOn(1);
    ASSERT_EQ(hits.size(), 2u);
    // `item` is the index in the order the texts were added: "Álfa" at x = 0 was added second but
    // is read first.
    EXPECT_EQ(hits[0].item, 1u);
    EXPECT_EQ(hits[1].item, 0u);

    PageSearch none(pages, TextFinder(QStringLiteral("delta"), kBrazilian));
    scanAll(none);
    // With all pages read and no hit, the answer is NotFound and neither Pending nor Wrapped.
    EXPECT_EQ(none.first(0), Step::NotFound);
    EXPECT_EQ(none.next(), Step::NotFound);
    EXPECT_EQ(none.prior(), Step::NotFound);
    EXPECT_FALSE(none.hasCurrent());
}

TEST(PageSearchTest, StepsWaitForPagesNotReadYet) {
    // Two of four pages finished: what lies beyond them is not known yet.
    const auto pages =
        handmade({{{"alfa"}}, {{"beta"}}, {{"alfa"}}, {{"beta"}}}, PageList::State::Producing, 2);
    PageSearch search(pages, TextFinder(QStringLiteral("beta"), kBrazilian));
    scanAll(search);
    EXPECT_EQ(search.scannedPages(), 2);
    EXPECT_FALSE(search.isComplete());
    // Index 2 is the third page, not finished yet. The answer is Pending, because a hit may still
    // turn up there, and no hit becomes current.
    EXPECT_EQ(search.first(2), Step::Pending);
    EXPECT_FALSE(search.hasCurrent());
    EXPECT_EQ(search.prior(), Step::Moved); // the last hit before page 3 is known
    EXPECT_EQ(search.current(), (Position{1, 0}));
    // Going on from page 2 needs page 3. A pending step leaves the current hit where it was, as
    // checked below.
    EXPECT_EQ(search.next(), Step::Pending);
    EXPECT_EQ(search.prior(), Step::Pending); // wrapping needs the last page
    EXPECT_EQ(search.current(), (Position{1, 0}));

    pages->setFinishedPages(4);
    pages->setState(PageList::State::Finished);
    // The same search goes on with the two pages it had not read; its current hit on page 2 stays
    // the starting point for next().
    scanAll(search);
    EXPECT_TRUE(search.isComplete());
    EXPECT_EQ(search.next(), Step::Moved);
    EXPECT_EQ(search.current(), (Position{3, 0}));
    EXPECT_EQ(search.currentNumber(), 2);
    EXPECT_EQ(search.next(), Step::Wrapped);
    EXPECT_EQ(search.current(), (Position{1, 0}));

    // An empty query reads nothing and finds nothing.
    PageSearch empty(pages, TextFinder(QStringLiteral("  "), kBrazilian));
    scanAll(empty);
    EXPECT_EQ(empty.total(), 0);
    EXPECT_TRUE(empty.hitsOn(0).empty());
}

TEST(PageSearchTest, TheAreaOfAHitIsWhereItsTextIsDrawn) {
    TextMetrics metrics;
    const float line = static_cast<float>(metrics.lineHeight(kFont));
    const auto pages = handmade({{
        {"Cliente: alfa", 10, 10, 60, Qt::AlignLeft},
        {"1.234,56", 100, 10, 30, Qt::AlignRight},
        {"alfa", 150, 10, 30, Qt::AlignHCenter},
        {"beta alfa\nalfa gama", 10, 30, 60, Qt::AlignLeft, line},
        {"alfa", 100, 30, 4, Qt::AlignLeft, 0, PrimitiveKind::CheckBox},
    }});
    PageSearch search(pages, TextFinder(QStringLiteral("alfa"), kBrazilian));
    scanAll(search);
    const auto hits = search.hitsOn(0);
    // Four of the five texts contain the word, and the memo has it twice.
    ASSERT_EQ(hits.size(), 5u);
    const double alfa = metrics.width(QStringLiteral("alfa"), kFont);
    struct Case {
        const char* what;
        QRectF area;
    };
    // Listed in the order of the hits. The memo and the check box share the same top, and both
    // lines of the memo come before the caption to its right. The caption starts 1 mm after the 4
    // mm box, at x = 105, and is centred in the height of 4: a line height of 3 would put it at y
    // = 30.5.
    const Case cases[] = {
        {"after a label", {10 + metrics.width(QStringLiteral("Cliente: "), kFont), 10, alfa, line}},
        {"centred", {150 + (30 - alfa) / 2, 10, alfa, line}},
        {"memo, first line", {10 + metrics.width(QStringLiteral("beta "), kFont), 30, alfa, line}},
        {"memo, second line", {10, 30 + line, alfa, line}},
        {"check box caption", {100 + 4 + 1, 30 + (4 - line) / 2, alfa, line}},
    };
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto area = search.areaOf(hits[i]);
        // One rectangle for each line the hit touches, hence one here and two for the phrase
        // below.
        ASSERT_EQ(area.size(), 1u);
        EXPECT_NEAR(area[0].x(), cases[i].area.x(), 0.01);
        EXPECT_NEAR(area[0].y(), cases[i].area.y(), 0.01);
        EXPECT_NEAR(area[0].width(), cases[i].area.width(), 0.01);
        EXPECT_NEAR(area[0].height(), cases[i].area.height(), 0.01);
    }

    // A right-aligned amount ends at the frame's right edge; a phrase over two lines of a memo
    // covers a piece of each.
    PageSearch amount(pages, TextFinder(QStringLiteral("234.56"), kBrazilian));
    scanAll(amount);
    const auto amountArea = amount.areaOf(amount.hitsOn(0).at(0));
    ASSERT_EQ(amountArea.size(), 1u);
    // The frame starts at 100 and is 30 wide, so its right edge is 130.
    EXPECT_NEAR(amountArea[0].right(), 130, 0.01);
    // The width is that of the printed "234,56", although the query was typed with a point.
    EXPECT_NEAR(amountArea[0].width(), metrics.width(QStringLiteral("234,56"), kFont), 0.01);
    PageSearch phrase(pages, TextFinder(QStringLiteral("alfa alfa"), kBrazilian));
    scanAll(phrase);
    // The line break in the memo counts as the space between the two words.
    ASSERT_EQ(phrase.total(), 1);
    const auto phraseArea = phrase.areaOf(phrase.hitsOn(0).at(0));
    ASSERT_EQ(phraseArea.size(), 2u);
    EXPECT_NEAR(phraseArea[0].y(), 30, 0.01);
    EXPECT_NEAR(phraseArea[1].y(), 30 + line, 0.01);
}

} // namespace

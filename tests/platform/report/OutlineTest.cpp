// The report's outline: the entries the marked bands make while the pages are produced, found
// again on the pages they name (also after output moved to the next page), read while the report
// is produced, cut to a range of pages, and written as the bookmarks and title of PDF files.
#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "tests/support/DialogoImpressao.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/TempDir.h"

#include <QPrinter>
#include <cmath>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// The fixture's layout with its cost object and client headers and its summary marked.
Layout markedLayout(bool keepTogether, bool costHeaderShown = true) {
    Layout layout = groupedLayout();
    layout.groups[0].keepTogether = keepTogether;
    layout.groups[0].header.visible = costHeaderShown;
    layout.groups[0].header.outline = {QStringLiteral("lbCusto"), QStringLiteral("dbCusto")};
    layout.groups[1].header.outline = {QStringLiteral("dbCliente")};
    layout.summary.outline = {QStringLiteral("lbTotalGeral")};
    return layout;
}

// Every field of the entries but their tops, one a line.
QString described(const std::vector<OutlineEntry>& entries) {
    QString text;
    for (const OutlineEntry& e : entries) {
        text += QStringLiteral("%1|%2|%3|%4|%5\n")
                    .arg(e.level)
                    .arg(e.parent)
                    .arg(e.page)
                    .arg(e.endPage)
                    .arg(e.title);
    }
    return text;
}

// The entries' tops against the expected ones (primitives keep their places as floats).
void expectTops(const std::vector<OutlineEntry>& entries,
                const std::vector<OutlineEntry>& expected) {
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_NEAR(entries[i].top, expected[i].top, 1e-3) << entries[i].title.toStdString();
    }
}

// A place in the production order of the pages: page, then item.
struct Cursor {
    int page = 0;
    std::size_t item = 0;
};

// The next text equal to `text` from `at` on; `at` moves past it. -1 page when there is none.
Cursor find(const PageList& pages, Cursor& at, const QString& text, double* top = nullptr) {
    for (; at.page < pages.pageCount(); ++at.page, at.item = 0) {
        const Page& page = pages.page(at.page);
        for (; at.item < page.items.size(); ++at.item) {
            const Primitive& item = page.items[at.item];
            if (item.kind == PrimitiveKind::Text && pages.textOf(item, at.page) == text) {
                if (top) {
                    *top = item.y;
                }
                const Cursor found = at;
                ++at.item;
                return found;
            }
        }
    }
    return Cursor{-1, 0};
}

// The entries the rows call for, each with the page and place where its header's texts are
// printed and the page of its footer: read from the pages, not from the paginator.
std::vector<OutlineEntry> expectedEntries(const std::vector<FixtureRow>& rows,
                                          const PageList& pages, bool costHeaderShown) {
    std::vector<OutlineEntry> expected;
    Cursor at;
    int cost = -1;
    int costEntry = -1;
    QString client;
    for (const FixtureRow& row : rows) {
        if (row.costObject != cost) {
            cost = row.costObject;
            client.clear();
            if (costHeaderShown) {
                OutlineEntry e;
                double top = 0;
                const Cursor label = find(pages, at, QStringLiteral("Objeto de Custo:"), &top);
                e.title = QStringLiteral("Objeto de Custo: %1").arg(cost);
                e.page = label.page;
                e.top = top - 1; // the label's place in its band
                Cursor footer = at;
                e.endPage = find(pages, footer, QStringLiteral("Total Custo")).page;
                costEntry = static_cast<int>(expected.size());
                expected.push_back(e);
            }
        }
        if (row.client != client) {
            client = row.client;
            OutlineEntry e;
            double top = 0;
            const Cursor name = find(pages, at, client, &top);
            e.level = costHeaderShown ? 1 : 0;
            e.parent = costHeaderShown ? costEntry : -1;
            e.title = client;
            e.page = name.page;
            e.top = top - 0.5;
            Cursor footer = at;
            e.endPage = find(pages, footer, QStringLiteral("SubTotal")).page;
            expected.push_back(e);
        }
    }
    OutlineEntry total;
    double top = 0;
    total.title = QStringLiteral("Total Geral");
    total.page = total.endPage = find(pages, at, total.title, &top).page;
    total.top = top - 1;
    expected.push_back(total);
    return expected;
}

TEST(OutlineTest, EntriesNameTheGroupsOnThePagesAndPlacesTheirHeadersArePrintedOn) {
    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    const std::vector<FixtureRow> rows = makeRows(400);
    const struct {
        const char* name;
        bool keepTogether;
        bool costHeaderShown;
    } cases[] = {
        {"groups break where the page ends", false, true},
        {"cost objects kept together move to the next page with their clients", true, true},
        {"a hidden cost object header makes no entry: clients are outermost", false, false},
    };
    std::vector<int> pagesOf[2];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = makeSource(rows);
        Report report(markedLayout(c.keepTogether, c.costHeaderShown));
        report.setPipeline("BDERelatorio", source.get());
        const auto pages = report.produce();
        ASSERT_GE(pages->pageCount(), 8);
        const std::vector<OutlineEntry> entries = pages->outline().entries();
        const std::vector<OutlineEntry> expected = expectedEntries(rows, *pages, c.costHeaderShown);
        EXPECT_EQ(described(entries).toStdString(), described(expected).toStdString());
        expectTops(entries, expected);
        if (c.costHeaderShown) {
            for (const OutlineEntry& e : entries) {
                pagesOf[c.keepTogether ? 1 : 0].push_back(e.page);
            }
        }
    }
    // Kept-together groups did move: their entries went along to other pages.
    EXPECT_NE(pagesOf[0], pagesOf[1]);
}

TEST(OutlineTest, AReaderDuringProductionGetsEveryEntryOnceAndItsPageNeverChangesAfterwards) {
    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    const auto source = makeSource(makeRows(400));
    Report report(markedLayout(true));
    report.setPipeline("BDERelatorio", source.get());
    std::vector<OutlineEntry> read;
    int calls = 0;
    const auto pages = report.produce([&](const PageList& done) {
        ++calls;
        for (OutlineEntry& e : done.outline().settled(static_cast<int>(read.size()))) {
            EXPECT_LT(e.page, done.finishedPages()) << e.title.toStdString();
            read.push_back(std::move(e));
        }
        return true;
    });
    ASSERT_EQ(calls, pages->pageCount());
    for (OutlineEntry& e : pages->outline().settled(static_cast<int>(read.size()))) {
        read.push_back(std::move(e));
    }
    std::vector<OutlineEntry> final = pages->outline().entries();
    ASSERT_EQ(read.size(), final.size());
    // Pages and places settle; the end of a group still open grows until it closes.
    for (std::vector<OutlineEntry>* list : {&read, &final}) {
        for (OutlineEntry& e : *list) {
            e.endPage = 0;
        }
    }
    EXPECT_EQ(described(read).toStdString(), described(final).toStdString());
    expectTops(read, final);
}

TEST(OutlineTest, APageRangeKeepsTheGroupsThatReachIntoItRenumbered) {
    Outline outline;
    auto add = [&](int level, int parent, const char* title, int page, double top, int end) {
        return outline.add(OutlineEntry{level, QString::fromLatin1(title), parent, page, top, end});
    };
    const int a = add(0, -1, "A", 0, 20, 5);
    add(1, a, "A1", 0, 30, 1);
    add(1, a, "A2", 2, 40, 5);
    const int b = add(0, -1, "B", 6, 20, 8);
    add(1, b, "B1", 6, 30, 8);
    add(0, -1, "Total", 8, 90, 8);
    const struct {
        int first, last;
        const char* expected;
        std::vector<double> tops;
    } cases[] = {
        {0,
         8,
         "0|-1|0|5|A\n1|0|0|1|A1\n1|0|2|5|A2\n0|-1|6|8|B\n1|3|6|8|B1\n0|-1|8|8|Total\n",
         {20, 30, 40, 20, 30, 90}},
        // A group that began earlier points at the top of the first page.
        {1, 3, "0|-1|0|2|A\n1|0|0|0|A1\n1|0|1|2|A2\n", {0, 0, 40}},
        {3, 3, "0|-1|0|0|A\n1|0|0|0|A2\n", {0, 0}},
        {6, 8, "0|-1|0|2|B\n1|0|0|2|B1\n0|-1|2|2|Total\n", {20, 30, 90}},
        {7, 7, "0|-1|0|0|B\n1|0|0|0|B1\n", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        const std::vector<OutlineEntry> kept = outline.forPages(c.first, c.last);
        EXPECT_EQ(described(kept).toStdString(), c.expected);
        std::vector<double> tops;
        for (const OutlineEntry& e : kept) {
            tops.push_back(e.top);
        }
        EXPECT_EQ(tops, c.tops);
    }
}

// The bookmarks of a PDF file, with their places in millimetres, against the outline's.
void expectBookmarks(const testsupport::MarcadoresPdf& pdf,
                     const std::vector<OutlineEntry>& entries) {
    EXPECT_EQ(testsupport::TextoMarcadores(pdf.marcadores).toStdString(),
              testsupport::TextoMarcadores(entries).toStdString());
    for (std::size_t i = 0; i < std::min(entries.size(), pdf.marcadores.size()); ++i) {
        EXPECT_NEAR(pdf.marcadores[i].topo, entries[i].top * kPointsPerMillimetre, 0.5)
            << entries[i].title.toStdString();
    }
}

class OutlinePdfTest : public testing::Test {
protected:
    void SetUp() override {
        report.setPipeline("BDERelatorio", source.get());
        report.setDocumentTitle(title);
    }

    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    testsupport::TempDir dir;
    std::unique_ptr<MemoryDataSource> source = makeSource(makeRows(400));
    Report report{markedLayout(true)};
    const QString title = QStringLiteral(
        "Títulos Receber - Período Vencimento: 01/01/2026 a 31/12/2026 - Data Base: 15/12/2026");
};

TEST_F(OutlinePdfTest, APdfFileCarriesTheOutlineAsBookmarksAndTheReportsTitle) {
    const auto pages = report.produce();
    const QString written = dir.file(QStringLiteral("escrito.pdf"));
    PdfDevice::write(*pages, written);
    const testsupport::MarcadoresPdf pdf = testsupport::LeMarcadoresPdf(written);
    EXPECT_EQ(pdf.titulo, title);
    EXPECT_EQ(pdf.paginas, pages->pageCount());
    expectBookmarks(pdf, pages->outline().entries());

    // The report's own PDF device does the same.
    const QString printed = dir.file(QStringLiteral("impresso.pdf"));
    report.setDeviceType(DeviceType::PDFFile);
    report.setTextFileName(printed);
    report.print();
    const testsupport::MarcadoresPdf again = testsupport::LeMarcadoresPdf(printed);
    EXPECT_EQ(again.titulo, title);
    expectBookmarks(again, pages->outline().entries());
}

TEST_F(OutlinePdfTest, PrintingPagesToAFileKeepsTheirBookmarksOnTheFirstCopy) {
    const auto whole = report.produce();
    ASSERT_GE(whole->pageCount(), 6);
    const struct {
        const char* name;
        int from, to, copies;
        bool collate;
        int step; // file pages between two pages of the report's range
    } cases[] = {
        {"every page", 0, 0, 1, true, 1},
        {"pages 3 to 5", 3, 5, 1, true, 1},
        {"pages 3 to 5, two collated copies", 3, 5, 2, true, 1},
        {"pages 3 to 5, two copies page by page", 3, 5, 2, false, 2},
    };
    testsupport::DialogoImpressao dialog;
    QPrinter printer(QPrinter::HighResolution);
    report.setDeviceType(DeviceType::Printer);
    report.setShowPrintDialog(true);
    report.setPrinter(&printer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.file(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        dialog.ImprimeEmPdf(file, c.from, c.to, c.copies, c.collate);
        ASSERT_TRUE(report.print());
        const int first = c.from > 0 ? c.from - 1 : 0;
        const int last = c.from > 0 ? c.to - 1 : whole->pageCount() - 1;
        std::vector<OutlineEntry> expected = whole->outline().forPages(first, last);
        for (OutlineEntry& e : expected) {
            e.page *= c.step;
        }
        const testsupport::MarcadoresPdf pdf = testsupport::LeMarcadoresPdf(file);
        EXPECT_EQ(pdf.titulo, title);
        EXPECT_EQ(pdf.paginas, (last - first + 1) * c.copies);
        expectBookmarks(pdf, expected);
        ASSERT_FALSE(expected.empty());
        // The group that the range begins in is there, at the top of the file's first page.
        EXPECT_EQ(pdf.marcadores.front().pagina, 0);
    }
}

} // namespace

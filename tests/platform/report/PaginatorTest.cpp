// Pagination on a fixture of a few hundred rows: groups, sums, page breaks, keep-together,
// reprinted headers, sub-reports, page numbers, visibility, stretching memos, failures.
#include "ReportFixture.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMetrics.h"
#include "tests/support/PaginasVerificadas.h"

#include <QRegularExpression>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace report;
using namespace reporttest;
using testing::HasSubstr;

namespace {

// The texts following each occurrence of `marker`, `count` of them, over all pages.
std::vector<QStringList> after(const PageList& pages, const QString& marker, int count) {
    // The marker must equal the whole text. A page "SubTotal", "X", "1,00" gives {"X", "1,00"} for
    // a count of 2. Near the end of a page mid() returns fewer than `count` texts, and nothing is
    // taken from the next page.
    std::vector<QStringList> found;
    for (const QStringList& page : allTexts(pages)) {
        for (qsizetype i = 0; i < page.size(); ++i) {
            if (page[i] == marker) {
                found.push_back(page.mid(i + 1, count));
            }
        }
    }
    return found;
}

// Starts each test with 300 rows, a source filled from them and the grouped report on top. Tests
// change the layout or bind handlers first and then call produce(). The rows stay at hand so that
// expected sums, names and orders are computed from the data, independently of the report.
class PaginatorTest : public testing::Test {
protected:
    void SetUp() override {
        rows = makeRows(300);
        source = makeSource(rows);
        report = std::make_unique<Report>(groupedLayout());
        report->setPipeline("BDERelatorio", source.get());
    }

    // Same settings as the report's output: 5.1234 becomes "5,12".
    QString money(double value) const { return db::FormatFloat("#,0.00;-#,0.00", value); }

    // Declared first, so the Brazilian settings are built before the source and the report and
    // destroyed after them.
    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    std::vector<FixtureRow> rows;
    std::unique_ptr<MemoryDataSource> source;
    std::unique_ptr<Report> report;
};

TEST_F(PaginatorTest, GroupFootersCarryTheSumsOfTheirRowsAndTheSummaryTheGrandSum) {
    // Clients are collected as runs, a new entry whenever the name differs from the previous row,
    // which keeps them in printing order. Cost objects are summed in a map, so their order is by
    // number; the comparison below needs the rows sorted by cost object.
    std::vector<std::pair<QString, double>> byClient;
    std::map<int, double> byCost;
    double grand = 0;
    for (const FixtureRow& row : rows) {
        if (byClient.empty() || byClient.back().first != row.client) {
            byClient.emplace_back(row.client, 0.0);
        }
        byClient.back().second += row.amount;
        byCost[row.costObject] += row.amount;
        grand += row.amount;
    }
    // Enough groups of both kinds that the sums have to be reset many times.
    ASSERT_GT(byClient.size(), 20u);
    ASSERT_GT(byCost.size(), 2u);

    const auto pages = report->produce();
    ASSERT_EQ(pages->state(), PageList::State::Finished);
    EXPECT_GT(pages->pageCount(), 3);

    const auto subtotals = after(*pages, "SubTotal", 2);
    // Fatal on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(subtotals.size(), byClient.size());
    for (std::size_t i = 0; i < byClient.size(); ++i) {
        EXPECT_EQ(subtotals[i], QStringList({byClient[i].first, money(byClient[i].second)}))
            << "client " << i;
    }
    const auto costTotals = after(*pages, "Total Custo", 1);
    ASSERT_EQ(costTotals.size(), byCost.size());
    // Walks the printed totals in step with the map's ascending keys.
    std::size_t i = 0;
    for (const auto& [cost, total] : byCost) {
        EXPECT_EQ(costTotals[i++], QStringList(money(total))) << "cost object " << cost;
    }
    EXPECT_EQ(after(*pages, "Total Geral", 1), std::vector<QStringList>{{money(grand)}});
    // Every row printed once, in order, with its display formats.
    QStringList keys;
    // Titles are recognised by shape only: four characters starting with '1'. Any other printed
    // text of that shape, such as an amount "1,50", would be counted too, so the fixture's values
    // must not take it.
    for (const QStringList& page : allTexts(*pages)) {
        for (const QString& text : page) {
            if (text.size() == 4 && text.startsWith('1')) {
                keys << text;
            }
        }
    }
    QStringList expected;
    for (const FixtureRow& row : rows) {
        expected << QString::number(row.title);
    }
    EXPECT_EQ(keys, expected);
    EXPECT_FALSE(pagesWith(*pages, rows.front().due.toString("dd/MM/yyyy")).empty());
}

TEST_F(PaginatorTest, HeadersSeeTheGroupsFirstRowAndFootersItsLastRow) {
    std::vector<int> headerRows;
    std::vector<int> footerRows;
    // The handlers read the source itself, so they record the row it stands on at the moment the
    // band runs.
    const int key = source->fieldIndex("SEQUENCIAL_TITULO_RECEBER");
    // A band only carries the handler's name; bindHandler() below supplies the function for it. A
    // name left unbound makes produce() fail.
    report->layout().findGroup("cliente")->header.beforePrint = "ClienteHeaderBeforePrint";
    report->layout().findGroup("cliente")->footer.beforePrint = "ClienteFooterBeforePrint";
    report->bindHandler("ClienteHeaderBeforePrint",
                        [&] { headerRows.push_back(source->value(key).toInteger()); });
    report->bindHandler("ClienteFooterBeforePrint",
                        [&] { footerRows.push_back(source->value(key).toInteger()); });
    report->produce();

    std::vector<int> firsts;
    std::vector<int> lasts;
    // A row opens a group when it is the first or its client differs from the row before, and
    // closes one when it is the last or the next row differs. The index tests come first and keep
    // i - 1 and i + 1 within the vector. The end of a group shows only in the row after it, yet
    // the footer's handler must still find the source on the group's last row.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || rows[i].client != rows[i - 1].client) {
            firsts.push_back(rows[i].title);
        }
        if (i + 1 == rows.size() || rows[i].client != rows[i + 1].client) {
            lasts.push_back(rows[i].title);
        }
    }
    EXPECT_EQ(headerRows, firsts);
    EXPECT_EQ(footerRows, lasts);
}

TEST_F(PaginatorTest, PageHeadersReadTheRowInPrint) {
    // Added to the page header after the title, so it is text 1 of every page.
    report->layout().pageHeader.add(
        Component::dbText("dbClienteCabecalho", "SACADO", at(0, 8, 60, 4), kSmall));
    QStringList seen;
    const int client = source->fieldIndex("SACADO");
    report->layout().pageHeader.beforePrint = "HeaderBeforePrint";
    // One entry per page header, in page order; seen[i] below relies on that.
    report->bindHandler("HeaderBeforePrint", [&] { seen << source->value(client).toString(); });
    const auto pages = report->produce();
    ASSERT_GT(pages->pageCount(), 1);
    EXPECT_EQ(seen.front(), rows.front().client);
    for (int i = 0; i < pages->pageCount(); ++i) {
        // Title first, then the client of the row in print when the page began.
        EXPECT_EQ(pages->pageTexts(i).at(1), seen[i]) << "page " << i;
    }
    // Rules out a header that keeps showing the first client.
    EXPECT_NE(seen.front(), seen.back());
}

TEST_F(PaginatorTest, EveryPageShowsItsNumberOfTheWholeCount) {
    int headerCalls = 0;
    report->layout().pageHeader.beforePrint = "HeaderBeforePrint";
    report->bindHandler("HeaderBeforePrint", [&] { ++headerCalls; });
    const auto pages = report->produce();
    const int count = pages->pageCount();
    ASSERT_GT(count, 3);
    // The whole count is known only when the last page is done, yet the header's handler must have
    // run just once per page: filling in the count may not print the headers again.
    EXPECT_EQ(headerCalls, count);
    // The number's text must end at 293.81 mm from the left edge of the page.
    const double right = 3.81 + 230 + 60;
    for (int i = 0; i < count; ++i) {
        // Pages are indexed from 0 but numbered from 1: with five pages, index 0 shows "Página 1
        // de 5". The text must be found on that page and on no other.
        const QString expected = QStringLiteral("Página %1 de %2").arg(i + 1).arg(count);
        EXPECT_EQ(pagesWith(*pages, expected), std::vector<int>{i});
        EXPECT_EQ(pages->pageTexts(i).front(), "Títulos Receber");
        // The footer sits at the bottom margin, right-aligned in its frame.
        for (const Primitive& item : pages->page(i).items) {
            if (pages->textOf(item, i) == expected) {
                // 210 - 11.684 - 5 puts the top of the footer band at 193.316 mm; the text starts
                // 1 mm below it, at 194.316.
                EXPECT_NEAR(item.y, 210 - 11.684 - 5 + 1, 1e-3);
                EXPECT_NEAR(item.x + item.w, right, 1e-3);
                EXPECT_EQ(item.horizontalAlignment(), Qt::AlignRight);
            }
        }
        // No body output runs into the page footer.
        for (const Primitive& item : pages->page(i).items) {
            // Only texts are held to the 193.316 mm limit; other kinds of primitive are not looked
            // at.
            if (item.kind == PrimitiveKind::Text && pages->textOf(item, i) != expected) {
                EXPECT_LE(item.y + item.h, 210 - 11.684 - 5 + 1e-3);
            }
        }
    }
}

TEST_F(PaginatorTest, ReprintedHeadersRepeatOnEveryPageTheGroupReaches) {
    // One client only, long enough for several pages.
    auto longRows = makeRows(300);
    // With one client and one cost object no group ends before the last row, so a second header
    // can only come from reprinting.
    for (FixtureRow& row : longRows) {
        row.client = "CLIENTE UNICO";
        row.costObject = 1;
    }
    auto single = makeSource(longRows);
    // Setting a pipeline under a name already in use replaces the source, here the fixture's own.
    report->setPipeline("BDERelatorio", single.get());
    report->layout().findGroup("cliente")->reprintHeader = true;
    auto pages = report->produce();
    ASSERT_GT(pages->pageCount(), 2);
    for (int i = 0; i < pages->pageCount(); ++i) {
        const QStringList texts = pages->pageTexts(i);
        // Page 1 opens with the cost object's header, which is not reprinted.
        const int first = i == 0 ? 3 : 1;
        // On page 1 the title is text 0, the cost object's header is texts 1 and 2, and the
        // client's header starts at 3. On later pages it follows the title directly, at 1.
        ASSERT_GE(texts.size(), first + 2);
        EXPECT_EQ(texts.mid(first, 2), QStringList({"Cliente:", "CLIENTE UNICO"})) << "page " << i;
    }

    // The same report is produced again with a changed layout. The header now comes out once, on
    // the first page, however many pages the group covers.
    report->layout().findGroup("cliente")->reprintHeader = false;
    pages = report->produce();
    EXPECT_EQ(pagesWith(*pages, "CLIENTE UNICO").front(), 0);
    EXPECT_EQ(after(*pages, "Cliente:", 1).size(), 1u);
}

TEST_F(PaginatorTest, KeptCostObjectsStartOnTheirPageAndReprintTheirHeader) {
    Group& cost = *report->layout().findGroup("custo");
    // Keeping a group together moves it to a new page when it doesn't fit, and reprinting covers
    // the groups that are longer than a page.
    cost.keepTogether = true;
    cost.reprintHeader = true;
    const auto pages = report->produce();
    ASSERT_GT(pages->pageCount(), 3);
    int totals = 0;
    for (int i = 0; i < pages->pageCount(); ++i) {
        const QStringList texts = pages->pageTexts(i);
        // Every page is inside some cost object: its header opens the body.
        EXPECT_EQ(texts.at(1), "Objeto de Custo:") << "page " << i;
        // A cost object that starts below the top of a page ends on that page.
        for (qsizetype at = texts.indexOf("Objeto de Custo:", 2); at >= 0;
             at = texts.indexOf("Objeto de Custo:", at + 1)) {
            // The search starts at index 2, past the header that opens the page. Each later header
            // must have a total after it on the same page.
            EXPECT_GE(texts.indexOf("Total Custo", at), 0) << "page " << i;
        }
        // Summed over all pages and compared with the distinct cost objects, this shows that each
        // one printed its footer once, moved or not.
        totals += static_cast<int>(texts.count("Total Custo"));
    }
    std::set<int> costs;
    for (const FixtureRow& row : rows) {
        costs.insert(row.costObject);
    }
    EXPECT_EQ(totals, static_cast<int>(costs.size()));
    std::set<QString> clients;
    for (const FixtureRow& row : rows) {
        clients.insert(row.client);
    }
    // Moving whole groups loses and repeats no client.
    EXPECT_EQ(after(*pages, "SubTotal", 1).size(), clients.size());
}

TEST_F(PaginatorTest, SubReportBandsInsideSubReportsRunTheirHandlers) {
    // A general summary at the end whose own summary band holds a quotation list, like the
    // detailed receivables layouts.
    MemoryDataSource general({{"INDICE", db::FieldType::String}});
    general.addRow({db::Variant::text("1 - REAL")});
    general.addRow({db::Variant::text("2 - DOLAR")});
    // Starts without rows; the handler below fills it while the report is printing.
    MemoryDataSource quotes({{"INDICE", db::FieldType::String}, {"VALOR", db::FieldType::Float}});
    auto quoteLayout = std::make_shared<Layout>();
    quoteLayout->pipeline = "COTACAO";
    quoteLayout->title.height = 4;
    quoteLayout->title.add(
        Component::label("lbCotacao", "Cotação Índices -", at(0, 0, 40, 4), kSmall));
    quoteLayout->detail.height = 3;
    quoteLayout->detail.add(Component::dbText("dbIndice", "INDICE", at(0, 0, 40, 3), kSmall));
    quoteLayout->detail.add(Component::dbText("dbValorCotacao", "VALOR", at(50, 0, 20, 3), kSmall,
                                              Qt::AlignRight, "#,0.00;-#,0.00"));
    auto generalLayout = std::make_shared<Layout>();
    generalLayout->pipeline = "RESUMO_GERAL";
    generalLayout->title.height = 4;
    generalLayout->title.add(
        Component::label("lbResumoGeral", "Resumo Geral", at(0, 0, 40, 4), kSmall));
    generalLayout->detail.height = 3;
    generalLayout->detail.add(
        Component::dbText("dbIndiceGeral", "INDICE", at(0, 0, 40, 3), kSmall));
    generalLayout->summary.name = "ppSummaryBand4";
    generalLayout->summary.height = 2;
    generalLayout->summary.beforePrint = "ppSummaryBand4BeforePrint";
    // A sub-report in the summary band of a layout that is itself a sub-report: two levels below
    // the main report.
    generalLayout->summary.add(Component::subReportOf("srCotacao", quoteLayout, at(0, 0, 100, 1)));
    report->layout().summary.add(
        Component::subReportOf("srResumoGeral", generalLayout, at(0, 7, 200, 1)));
    // Sources and handlers of nested layouts are all registered on the main report and found there
    // by name.
    report->setPipeline("RESUMO_GERAL", &general);
    report->setPipeline("COTACAO", &quotes);
    int quotationCalls = 0;
    // The handler runs before its band prints, so the rows it loads and the visibility it sets
    // apply to that same band. The old rows are dropped while the source is closed, and it is
    // opened again only when filled. component() also finds components inside nested sub-reports.
    report->bindHandler("ppSummaryBand4BeforePrint", [&] {
        ++quotationCalls;
        quotes.close();
        quotes.clearRows();
        quotes.addRow({db::Variant::text("2 - DOLAR"), db::Variant::number(5.1234)});
        quotes.open();
        report->component("srCotacao").visible = quotes.recordCount() > 0;
    });
    const auto pages = report->produce();
    EXPECT_EQ(quotationCalls, 1);
    const QStringList last = pages->pageTexts(pages->pageCount() - 1);
    // The grand total's amount follows its label, so the sub-report's texts begin two places
    // further on. The value 5.1234 prints as "5,12".
    const qsizetype total = last.indexOf("Total Geral");
    ASSERT_GE(total, 0);
    EXPECT_EQ(last.mid(total + 2, 6), QStringList({"Resumo Geral", "1 - REAL", "2 - DOLAR",
                                                   "Cotação Índices -", "2 - DOLAR", "5,12"}));
    EXPECT_FALSE(general.isActive());
    EXPECT_FALSE(quotes.isActive());

    // Without rows, the quotation list is hidden by its handler and prints nothing.
    report->bindHandler("ppSummaryBand4BeforePrint", [&] {
        // Binding the name again replaces the first handler. An opened source without rows has a
        // record count of 0, which hides the list together with its title.
        quotes.close();
        quotes.clearRows();
        quotes.open();
        report->component("srCotacao").visible = quotes.recordCount() > 0;
    });
    EXPECT_TRUE(pagesWith(*report->produce(), "Cotação Índices -").empty());
}

TEST(PaginatorEventsTest, EventsRunInPrintingOrder) {
    // All bands are 5 mm high. Title, page header, two group headers, three rows, two group
    // footers, summary and page footer make 55 mm, so everything fits one page and page events
    // occur once.
    Layout layout;
    layout.page = PageSetup{QSizeF(100, 100), false, 0, 0, 0, 0};
    layout.pipeline = "P";
    layout.beforePrint = "report.before";
    layout.afterPrint = "report.after";
    std::vector<Band*> bands{&layout.title, &layout.pageHeader, &layout.detail, &layout.summary,
                             &layout.pageFooter};
    Group& group = layout.addGroup("g", "G");
    bands.push_back(&group.header);
    bands.push_back(&group.footer);
    for (Band* band : bands) {
        band->height = 5;
        // Handler names are built from the band names the layout assigns, so "Title" gives
        // "Title.before" and group "g" gives "gHeader.before".
        band->beforePrint = band->name + ".before";
        band->afterPrint = band->name + ".after";
    }
    MemoryDataSource source({{"G", db::FieldType::String}, {"N", db::FieldType::Integer}});
    // Two groups: "a" with rows 1 and 2, "b" with row 3.
    for (const auto& [g, n] : std::vector<std::pair<QString, int>>{{"a", 1}, {"a", 2}, {"b", 3}}) {
        source.addRow({db::Variant::text(g), db::Variant::integer(n)});
    }
    Report report(layout);
    report.setPipeline("P", &source);
    QStringList events;
    const int n = source.fieldIndex("N");
    for (const QString& name :
         QStringList{"report.before", "report.after", "Title.before", "Title.after",
                     "PageHeader.before", "PageHeader.after", "Detail.before", "Detail.after",
                     "Summary.before", "Summary.after", "PageFooter.before", "PageFooter.after",
                     "gHeader.before", "gHeader.after", "gFooter.before", "gFooter.after"}) {
        // The name is captured by value because the loop variable is gone by the time the handler
        // runs.
        report.bindHandler(name, [&events, &source, n, name] {
            // Events of the report itself are logged without a row; isActive() also avoids reading
            // a source that isn't open.
            const bool onRow = source.isActive() && !name.startsWith("report");
            events << (onRow ? name + "@" + QString::number(source.value(n).toInteger()) : name);
        });
    }
    report.produce();
    // The page header comes before the title. The footer of "a" still sees row 2, the header of
    // "b" sees row 3, and the summary and the page footer stay on row 3 after the data has ended.
    EXPECT_EQ(events,
              QStringList({"report.before",       "PageHeader.before@1", "PageHeader.after@1",
                           "Title.before@1",      "Title.after@1",       "gHeader.before@1",
                           "gHeader.after@1",     "Detail.before@1",     "Detail.after@1",
                           "Detail.before@2",     "Detail.after@2",      "gFooter.before@2",
                           "gFooter.after@2",     "gHeader.before@3",    "gHeader.after@3",
                           "Detail.before@3",     "Detail.after@3",      "gFooter.before@3",
                           "gFooter.after@3",     "Summary.before@3",    "Summary.after@3",
                           "PageFooter.before@3", "PageFooter.after@3",  "report.after"}));
}

// Pages of 100 mm with no margins and 10 mm rows make the arithmetic of breaks visible.
class KeepTogetherTest : public testing::Test {
protected:
    // A group of n rows takes 5 + 10 * n mm: there is no group footer, and the header is not
    // reprinted on following pages.
    Layout layout(bool keep) {
        Layout l;
        l.page = PageSetup{QSizeF(100, 100), false, 0, 0, 0, 0};
        l.pipeline = "P";
        Group& g = l.addGroup("grupo", "G");
        g.keepTogether = keep;
        g.header.height = 5;
        g.header.add(Component::dbText("dbGrupo", "G", at(0, 0, 50, 5), kSmall));
        l.detail.height = 10;
        l.detail.beforePrint = "DetailBeforePrint";
        l.detail.add(Component::dbText("dbLinha", "N", at(0, 0, 50, 5), kSmall));
        return l;
    }
    // Rows are added group by group in the given order, since a group is a run of equal names.
    // {"A", 2} gives the rows "A-0" and "A-1".
    std::unique_ptr<MemoryDataSource> groups(const std::vector<std::pair<QString, int>>& sizes) {
        auto s = std::make_unique<MemoryDataSource>(std::vector<MemoryDataSource::Column>{
            {"G", db::FieldType::String}, {"N", db::FieldType::String}});
        for (const auto& [name, count] : sizes) {
            for (int i = 0; i < count; ++i) {
                s->addRow({db::Variant::text(name),
                           db::Variant::text(QStringLiteral("%1-%2").arg(name).arg(i))});
            }
        }
        return s;
    }
    // The report is gone on return, while the page list lives on in the shared pointer.
    // detailCalls is not reset here, so it adds up over several runs in one test.
    std::shared_ptr<PageList> run(bool keep, const std::vector<std::pair<QString, int>>& sizes) {
        source = groups(sizes);
        Report r(layout(keep));
        r.setPipeline("P", source.get());
        r.bindHandler("DetailBeforePrint", [this] { ++detailCalls; });
        return r.produce();
    }
    std::unique_ptr<MemoryDataSource> source;
    int detailCalls = 0;
};

TEST_F(KeepTogetherTest, AGroupMovesToANewPageOnlyWhenItDoesNotFit) {
    // A: 5 + 50 mm, B: 5 + 30 = 90 mm in all, fits; C: 5 + 20 does not fit in the last 10 mm.
    const auto kept = run(true, {{"A", 5}, {"B", 3}, {"C", 2}});
    EXPECT_EQ(kept->pageCount(), 2);
    EXPECT_EQ(pagesWith(*kept, "B"), std::vector<int>{0});
    EXPECT_EQ(pagesWith(*kept, "C"), std::vector<int>{1});
    EXPECT_EQ(pagesWith(*kept, "C-0"), std::vector<int>{1});
    // C opens page 2 at 0 mm. Its 5 mm header and first 10 mm row put "C-1" at 15 mm.
    EXPECT_DOUBLE_EQ(topOf(*kept, 1, "C"), 0);
    EXPECT_DOUBLE_EQ(topOf(*kept, 1, "C-1"), 15);
    // 5 + 3 + 2 rows: deciding whether a group fits, and moving it, must not run a row's handler a
    // second time.
    EXPECT_EQ(detailCalls, 10);

    // Without keep-together C's header would fit in the last 10 mm but its first row would
    // not: the header goes to page 2 with it, never alone at the foot of page 1.
    const auto loose = run(false, {{"A", 5}, {"B", 3}, {"C", 2}});
    EXPECT_EQ(pagesWith(*loose, "C"), std::vector<int>{1});
    EXPECT_EQ(pagesWith(*loose, "C-0"), std::vector<int>{1});
    EXPECT_DOUBLE_EQ(topOf(*loose, 1, "C"), 0);
}

TEST_F(KeepTogetherTest, AGroupLongerThanAPageMovesOnceAndThenBreaks) {
    const auto pages = run(true, {{"A", 2}, {"B", 15}, {"C", 1}});
    // B starts on page 2 and fills it (5 + 9 rows), then continues on page 3.
    EXPECT_EQ(pagesWith(*pages, "B"), std::vector<int>{1});
    // A takes 25 mm and B needs 155, so B moves to page 2. There 5 + 9 * 10 = 95 mm fit, which is
    // B-0 to B-8; the remaining six rows take 60 mm of page 3.
    EXPECT_EQ(pagesWith(*pages, "B-8"), std::vector<int>{1});
    EXPECT_EQ(pagesWith(*pages, "B-9"), std::vector<int>{2});
    EXPECT_EQ(pagesWith(*pages, "B-14"), std::vector<int>{2});
    // C needs 15 mm after B's 60, so it stays on page 3.
    EXPECT_EQ(pagesWith(*pages, "C"), std::vector<int>{2});
    EXPECT_EQ(detailCalls, 18);
    // Only row texts contain a hyphen, so this counts printed rows and would show one lost or
    // printed twice.
    int lines = 0;
    for (const QStringList& page : allTexts(*pages)) {
        lines += static_cast<int>(page.filter("-").size());
    }
    EXPECT_EQ(lines, 18);
}

TEST_F(KeepTogetherTest, AGroupAtTheTopOfAPageIsNotMoved) {
    // 5 + 12 * 10 = 125 mm never fits a page. Moving the group would only leave page 1 empty, so
    // it breaks where it stands: nine rows on page 1, three on page 2.
    const auto pages = run(true, {{"A", 12}});
    EXPECT_EQ(pages->pageCount(), 2);
    EXPECT_EQ(pagesWith(*pages, "A"), std::vector<int>{0});
}

// Pages of 100 mm with no margins: a 10 mm page header, outer group "O" and inner group "I"
// with 5 mm headers reprinted on every page, 10 mm rows, 10 mm inner footers and a summary.
class CleanPagesTest : public testing::Test {
protected:
    // The order of addGroup() sets the nesting: groups[0] is the outer group, groups[1] the inner
    // one. Tests change the returned layout before passing it to run().
    Layout layout() {
        Layout l;
        l.page = PageSetup{QSizeF(100, 100), false, 0, 0, 0, 0};
        l.pipeline = "P";
        l.pageHeader.height = 10;
        l.pageHeader.add(Component::label("lbPagina", "Cabeçalho", at(0, 0, 50, 5), kSmall));
        Group& outer = l.addGroup("O", "O");
        outer.reprintHeader = true;
        outer.header.height = 5;
        outer.header.add(Component::dbText("dbO", "O", at(0, 0, 50, 5), kSmall));
        Group& inner = l.addGroup("I", "I");
        inner.reprintHeader = true;
        inner.header.height = 5;
        inner.header.add(Component::dbText("dbI", "I", at(10, 0, 50, 5), kSmall));
        inner.footer.height = 10;
        // The label and the group's value print as a pair, "Total" and "I1", so a page that ends
        // with I1's footer has "I1" as its last text.
        inner.footer.add(Component::label("lbTotal", "Total", at(0, 0, 20, 5), kSmall));
        inner.footer.add(Component::dbText("dbTotal", "I", at(30, 0, 20, 5), kSmall));
        l.detail.height = 10;
        l.detail.add(Component::dbText("dbLinha", "N", at(20, 0, 50, 5), kSmall));
        return l;
    }
    // Rows "<inner>-<n>" of groups given as (outer, inner, rows).
    std::shared_ptr<PageList> run(const Layout& l,
                                  const std::vector<std::tuple<QString, QString, int>>& groups) {
        source = std::make_unique<MemoryDataSource>(
            std::vector<MemoryDataSource::Column>{{"O", db::FieldType::String},
                                                  {"I", db::FieldType::String},
                                                  {"N", db::FieldType::String}});
        for (const auto& [o, i, count] : groups) {
            for (int n = 0; n < count; ++n) {
                source->addRow({db::Variant::text(o), db::Variant::text(i),
                                db::Variant::text(QStringLiteral("%1-%2").arg(i).arg(n))});
            }
        }
        // A new report for each run, so a test can compare several layouts or row sets. Report and
        // source stay in the fixture after the call.
        report = std::make_unique<Report>(l);
        report->setPipeline("P", source.get());
        // Sub-report sources made by summaryList() are registered again on every run. They are
        // held as plain pointers, so the test that owns them must keep them alive until its last
        // run.
        for (const auto& [name, rows] : extraSources) {
            report->setPipeline(name, rows);
        }
        return report->produce();
    }
    // Lines of a summary sub-report: a 5 mm title "<title>" and `count` 5 mm rows.
    std::shared_ptr<Layout> summaryList(const QString& pipeline, const QString& title, int count,
                                        std::unique_ptr<MemoryDataSource>& rows) {
        // The caller receives ownership through `rows` and can change the rows between two runs,
        // because the pointer noted below stays the same.
        rows = std::make_unique<MemoryDataSource>(
            std::vector<MemoryDataSource::Column>{{"L", db::FieldType::String}});
        for (int n = 0; n < count; ++n) {
            rows->addRow({db::Variant::text(QStringLiteral("%1 linha %2").arg(title).arg(n))});
        }
        extraSources.emplace_back(pipeline, rows.get());
        auto child = std::make_shared<Layout>();
        child->pipeline = pipeline;
        child->title.height = 5;
        child->title.add(Component::label("lb" + pipeline, title, at(0, 0, 50, 5), kSmall));
        child->detail.height = 5;
        child->detail.add(Component::dbText("db" + pipeline, "L", at(5, 0, 50, 5), kSmall));
        return child;
    }
    static QStringList body(const PageList& pages, int page) {
        return pages.pageTexts(page).mid(1); // without the page header
    }

    std::unique_ptr<MemoryDataSource> source;
    std::vector<std::pair<QString, MemoryDataSource*>> extraSources;
    std::unique_ptr<Report> report;
};

TEST_F(CleanPagesTest, HeadersOpeningAtTheFootOfAPageGoWithTheirFirstRow) {
    // Page 1: O1, I1, 6 rows, Total = 10 + 5 + 5 + 60 + 10 = 90 mm; I2's header would fit in
    // the last 10 mm, its first row would not.
    const auto pages = run(layout(), {{"O1", "I1", 6}, {"O1", "I2", 2}});
    // A second page must exist before its texts are read.
    ASSERT_EQ(pages->pageCount(), 2);
    EXPECT_EQ(body(*pages, 0).back(), "I1");
    // O1 did not end on page 1, so its reprinted header stands above I2's own.
    EXPECT_EQ(body(*pages, 1), QStringList({"O1", "I2", "I2-0", "I2-1", "Total", "I2"}));
    // A new outer group: both headers go together with the row.
    const auto two = run(layout(), {{"O1", "I1", 6}, {"O2", "I3", 1}});
    EXPECT_EQ(body(*two, 0).back(), "I1");
    EXPECT_EQ(body(*two, 1), QStringList({"O2", "I3", "I3-0", "Total", "I3"}));
}

TEST_F(CleanPagesTest, AFooterThatDoesNotFitTakesTheLastRowWithItUnderTheReprintedHeaders) {
    // O1, I1 and 8 rows fill page 1: the 10 mm Total would start page 2 alone.
    const auto pages = run(layout(), {{"O1", "I1", 8}});
    ASSERT_EQ(pages->pageCount(), 2);
    // 10 + 5 + 5 + 8 * 10 = 100 mm leave no room for the Total. The eighth row, I1-7, gives up its
    // place on page 1 and prints above the Total on page 2, so page 1 ends with I1-6.
    EXPECT_EQ(body(*pages, 0).back(), "I1-6");
    EXPECT_EQ(body(*pages, 1), QStringList({"O1", "I1", "I1-7", "Total", "I1"}));
    // A group of one row moves with its header: no header stays behind.
    const auto single = run(layout(), {{"O1", "I1", 5}, {"O1", "I2", 1}});
    // I1's part ends at 80 mm; I2's header and row would reach 95, and the 10 mm Total does not
    // fit after them. Taking the row along would strand the header, so it goes too.
    EXPECT_EQ(body(*single, 0).back(), "I1");
    EXPECT_EQ(body(*single, 1), QStringList({"O1", "I2", "I2-0", "Total", "I2"}));
}

TEST_F(CleanPagesTest, HeadersAreReprintedOnlyOverRows) {
    // Every inner footer holds a list longer than the rest of the page: I1's continuation on
    // page 2 repeats the list's title, and O1 and I1 are not reprinted over it. O1's header
    // comes back over I2's rows. I2's list goes on to page 3, where only footers follow: no
    // group header there.
    Layout l = layout();
    std::unique_ptr<MemoryDataSource> lines;
    // The list is placed 5 mm down in the 10 mm footer with no height of its own. It takes 5 mm
    // for its title and 14 * 5 for its rows, 75 mm in all.
    l.groups[1].footer.add(Component::subReportOf(
        "srLista", summaryList("LISTA", "Lista", 14, lines), at(0, 5, 90, 0)));
    const auto pages = run(l, {{"O1", "I1", 2}, {"O1", "I2", 1}});
    ASSERT_EQ(pages->pageCount(), 3);
    const QStringList second = body(*pages, 1);
    ASSERT_GE(second.size(), 2);
    // On page 1 the footer starts at 40 mm and the list at 45; the title and rows 0 to 9 fill it
    // to 100. Page 2 therefore opens with the title again and row 10.
    EXPECT_EQ(second.mid(0, 2), QStringList({"Lista", "Lista linha 10"}));
    EXPECT_EQ(second.indexOf("I1"), -1);
    // Found only further down the page, after the list: O1 comes back when the first row of I2
    // needs it.
    const qsizetype o1 = second.indexOf("O1");
    ASSERT_GT(o1, 0);
    EXPECT_EQ(second.mid(o1, 3), QStringList({"O1", "I2", "I2-0"}));
    // On page 2 I1's footer ends at 40 mm: the list stops at 35 and the 5 mm that lay below it in
    // the band follow. O1, I2 and the row reach 60, and the list starts at 65. After its title six
    // rows fit, 0 to 5, which leaves 6 to 13 for page 3.
    QStringList third{"Lista"};
    for (int n = 6; n < 14; ++n) {
        third << QStringLiteral("Lista linha %1").arg(n);
    }
    EXPECT_EQ(body(*pages, 2), third);
    EXPECT_TRUE(testsupport::TextosCortados(*pages).isEmpty());

    // Only footers follow on the last page: nothing is reprinted there.
    const auto last = run(l, {{"O1", "I1", 2}});
    // With no second inner group, page 2 holds just the repeated title and rows 10 to 13.
    ASSERT_EQ(last->pageCount(), 2);
    EXPECT_EQ(body(*last, 1).indexOf("O1"), -1);
    EXPECT_EQ(body(*last, 1).front(), "Lista");
}

TEST_F(CleanPagesTest, ASummaryThatFitsAPageMovesWholeAndALongerOneRepeatsItsTitle) {
    Layout l = layout();
    std::unique_ptr<MemoryDataSource> general;
    std::unique_ptr<MemoryDataSource> quotes;
    // The general list takes 5 + 4 * 5 = 25 mm, its summary band 1 mm and the quotation list 5 + 3
    // * 5 = 20 mm. With the 1 mm above it in the report's own summary this makes 47 mm.
    auto generalList = summaryList("GERAL", "Resumo Geral", 4, general);
    generalList->summary.height = 1;
    generalList->summary.add(Component::subReportOf(
        "srCotacoes", summaryList("COTACAO", "Cotações", 3, quotes), at(0, 1, 90, 0)));
    l.summary.height = 1;
    l.summary.add(Component::subReportOf("srGeral", generalList, at(0, 1, 90, 0)));
    // Page 1 ends at 80 mm: the 47 mm summary moves whole to page 2.
    const auto kept = run(l, {{"O1", "I1", 5}});
    ASSERT_EQ(kept->pageCount(), 2);
    EXPECT_EQ(body(*kept, 0).back(), "I1");
    EXPECT_EQ(body(*kept, 1).front(), "Resumo Geral");
    EXPECT_EQ(pagesWith(*kept, "Cotações"), std::vector<int>{1});

    // Longer than a page: moved once, it then breaks; the rows carried over repeat the title
    // and the quotation list, which fits a page, is kept whole.
    general->clearRows();
    for (int n = 0; n < 30; ++n) {
        general->addRow({db::Variant::text(QStringLiteral("Resumo Geral linha %1").arg(n))});
    }
    const auto split = run(l, {{"O1", "I1", 5}});
    // After the 10 mm header and 1 mm of summary, page 2 has room for the title and 16 rows, 0 to
    // 15, up to 96 mm. Page 3 takes the title and the other 14 rows, up to 85 mm. The quotation
    // list with its 1 mm band needs 21 mm more, so it opens page 4.
    ASSERT_EQ(split->pageCount(), 4);
    EXPECT_EQ(pagesWith(*split, "Resumo Geral"), std::vector<int>({1, 2}));
    EXPECT_EQ(body(*split, 1).at(1), "Resumo Geral linha 0");
    EXPECT_EQ(body(*split, 2).mid(0, 2), QStringList({"Resumo Geral", "Resumo Geral linha 16"}));
    EXPECT_EQ(pagesWith(*split, "Cotações"), std::vector<int>{3});
    // The general list has no rows left for this page, so its title is not repeated above the
    // quotation list.
    EXPECT_EQ(body(*split, 3), QStringList({"Cotações", "Cotações linha 0", "Cotações linha 1",
                                            "Cotações linha 2"}));
}

TEST_F(PaginatorTest, HiddenComponentsAndBandsTakeNoOutput) {
    // The title columns of a title's second and later rows are hidden by the detail handler.
    int previous = 0;
    const int key = source->fieldIndex("SEQUENCIAL_TITULO_RECEBER");
    report->layout().detail.beforePrint = "DetailBeforePrint";
    // The handler sets the visibility before each row prints and compares with the row before, so
    // only adjacent rows of one title are merged. The start value 0 is no title, so the first row
    // shows its key.
    report->bindHandler("DetailBeforePrint", [&] {
        const int current = static_cast<int>(source->value(key).toInteger());
        report->component("dbChave").visible = current != previous;
        previous = current;
    });
    report->component("lbTotalGeral").visible = false;
    // Hiding the band removes all it contains, while hiding lbTotalGeral above removes a single
    // label.
    report->layout().findGroup("custo")->footer.visible = false;
    const auto pages = report->produce();

    int printedKeys = 0;
    for (const QStringList& page : allTexts(*pages)) {
        for (const QString& text : page) {
            printedKeys += text.size() == 4 && text.startsWith('1') ? 1 : 0;
        }
    }
    std::set<int> titles;
    for (const FixtureRow& row : rows) {
        titles.insert(row.title);
    }
    EXPECT_EQ(printedKeys, static_cast<int>(titles.size()));
    // Some title must cover several rows, or the hiding would never have been put to use.
    EXPECT_LT(titles.size(), rows.size());
    EXPECT_TRUE(pagesWith(*pages, "Total Geral").empty());
    EXPECT_TRUE(pagesWith(*pages, "Total Custo").empty());
    // A hidden band takes no space: the next cost object's header follows the last client
    // footer directly.
    const int page = pagesWith(*pages, "CLIENTE 012").front();
    // The distance below can be measured only if the last text of client 011 and the first of
    // client 012 are on the same page.
    ASSERT_EQ(page, pagesWith(*pages, "CLIENTE 011").back());
    double footerTop = -1;
    double costTop = -1;
    for (const Primitive& item : pages->page(page).items) {
        const QString text = pages->textOf(item, page);
        // The name appears in the client's header and again in its footer; the largest y picks the
        // footer.
        footerTop = text == "CLIENTE 011" ? std::max<double>(footerTop, item.y) : footerTop;
        costTop = text == "Objeto de Custo:" && costTop < 0 ? item.y : costTop;
    }
    // The 6 mm are the distance with nothing in between; a hidden footer that still took space
    // would add its height.
    EXPECT_NEAR(costTop, footerTop + 5 + 1, 1e-3);
}

TEST_F(PaginatorTest, AStretchingMemoGrowsItsBand) {
    const QString text = QStringLiteral(
        "Instrução de abatimento com texto longo que não cabe numa linha da coluna e por isso "
        "quebra nas palavras em várias linhas sucessivas da faixa de detalhe");
    Layout layout;
    layout.page = PageSetup::a4(false, 10, 10, 10, 10);
    layout.pipeline = "P";
    layout.detail.height = 4;
    layout.detail.add(Component::dbText("dbN", "N", at(0, 0, 10, 4), kSmall));
    // The memo may grow below its 4 mm frame, while its 40 mm width stays fixed and decides where
    // the lines break.
    layout.detail.add(Component::dbMemo("mmTexto", "T", at(20, 0, 40, 4), kSmall));
    MemoryDataSource memoSource({{"N", db::FieldType::String}, {"T", db::FieldType::String}});
    memoSource.addRow({db::Variant::text("um"), db::Variant::text(text)});
    memoSource.addRow({db::Variant::text("dois"), db::Variant::text("curto")});
    memoSource.addRow({db::Variant::text("tres"), db::Variant::text("curto")});
    Report r(layout);
    r.setPipeline("P", &memoSource);
    const auto pages = r.produce();

    TextMetrics metrics;
    // Wrapping the text here with the same font and width gives the line breaks the report must
    // have used.
    const QStringList lines = metrics.wrap(text, kSmall, 40);
    ASSERT_GT(lines.size(), 3);
    for (const QString& line : lines) {
        EXPECT_LE(metrics.width(line, kSmall), 40);
    }
    // Joining the lines with spaces restores the text, so breaks replace single spaces and no word
    // is cut or lost.
    EXPECT_EQ(lines.join(' '), text);
    const double grown = lines.size() * metrics.lineHeight(kSmall);
    // The distance between two row tops is the height of the upper row: the long memo sets it for
    // "um", and "dois" keeps the 4 mm of the layout. The third row is there so that the second can
    // be measured.
    EXPECT_NEAR(topOf(*pages, 0, "dois") - topOf(*pages, 0, "um"), grown, 1e-3);
    EXPECT_NEAR(topOf(*pages, 0, "tres") - topOf(*pages, 0, "dois"), 4, 1e-3);
    // The memo is one text with its lines joined by line feeds, level with the fixed text beside
    // it.
    EXPECT_EQ(topOf(*pages, 0, lines.join('\n')), topOf(*pages, 0, "um"));
}

TEST_F(PaginatorTest, AMemoTallerThanAPageContinuesOnTheNextPages) {
    QStringList words;
    // Numbered words are all different, so one lost, repeated or out of order at a page break
    // shows in the comparison.
    for (int i = 0; i < 900; ++i) {
        words << QStringLiteral("palavra%1").arg(i);
    }
    Layout layout;
    // 60 mm less the 5 mm margins and the 5 mm footer leave 45 mm of body on each page.
    layout.page = PageSetup{QSizeF(100, 60), false, 5, 5, 5, 5};
    layout.pipeline = "P";
    layout.pageFooter.height = 5;
    layout.pageFooter.add(Component::label("lbRodape", "rodape", at(0, 0, 40, 4), kSmall));
    layout.detail.height = 4;
    layout.detail.add(Component::dbText("dbN", "N", at(0, 0, 10, 4), kSmall));
    layout.detail.add(Component::dbMemo("mmTexto", "T", at(20, 0, 60, 4), kSmall));
    MemoryDataSource memoSource({{"N", db::FieldType::String}, {"T", db::FieldType::String}});
    memoSource.addRow({db::Variant::text("um"), db::Variant::text("curto")});
    memoSource.addRow({db::Variant::text("dois"), db::Variant::text(words.join(' '))});
    memoSource.addRow({db::Variant::text("tres"), db::Variant::text("curto")});
    Report r(layout);
    r.setPipeline("P", &memoSource);
    const auto pages = r.produce();
    ASSERT_GT(pages->pageCount(), 3);

    QStringList printed;
    for (int i = 0; i < pages->pageCount(); ++i) {
        for (const Primitive& item : pages->page(i).items) {
            const QString text = pages->textOf(item, i);
            if (text.startsWith("palavra")) {
                // Each page's part of the memo is a text of several lines, so line feeds separate
                // words just as spaces do.
                printed << text.split(QRegularExpression("\\s+"));
                // Nothing runs into the page footer.
                EXPECT_LE(item.y + item.h, 60 - 5 - 5 + 1e-3) << "page " << i;
            }
        }
        // The footer must be on every page, including those holding nothing but memo text: entry i
        // of the list has to be page i.
        EXPECT_EQ(pagesWith(*pages, "rodape").at(static_cast<std::size_t>(i)), i);
    }
    EXPECT_EQ(printed, words);
    // The memo starts beside "dois" on page 1, after "um"; "tres" follows its last line on
    // the last page.
    EXPECT_EQ(pagesWith(*pages, "dois"), std::vector<int>{0});
    const int last = pages->pageCount() - 1;
    EXPECT_EQ(pagesWith(*pages, "tres"), std::vector<int>{last});
    double memoBottom = 0;
    for (const Primitive& item : pages->page(last).items) {
        if (pages->textOf(item, last).startsWith("palavra")) {
            memoBottom = item.y + item.h;
        }
    }
    // The row ends where its last part ends on this page; the next one starts there, without the
    // height used on earlier pages.
    EXPECT_NEAR(topOf(*pages, last, "tres"), memoBottom, 1e-3);
}

TEST_F(PaginatorTest, ComponentsBelowASubReportFollowIt) {
    MemoryDataSource lines({{"L", db::FieldType::String}});
    for (const char* text : {"linha 1", "linha 2", "linha 3"}) {
        lines.addRow({db::Variant::text(text)});
    }
    auto child = std::make_shared<Layout>();
    child->pipeline = "LINHAS";
    child->detail.height = 3;
    child->detail.add(Component::dbText("dbLinha", "L", at(0, 0, 30, 3), kSmall));
    Band& summary = report->layout().summary;
    // High enough for the label at 12 mm.
    summary.height = 20;
    // The frame runs from 8 to 10 mm, but the three 3 mm rows reach down to 17, past the place of
    // the label at 12.
    summary.add(Component::subReportOf("srLinhas", child, at(0, 8, 100, 2)));
    summary.add(Component::label("lbDepois", "depois", at(0, 12, 30, 4), kSmall));
    report->setPipeline("LINHAS", &lines);
    const auto pages = report->produce();
    const int last = pages->pageCount() - 1;
    const double totalTop = topOf(*pages, last, "Total Geral") - 1; // band top
    // The first row starts at the top of the frame, 8 mm into the band; the third starts two rows
    // of 3 mm later, at 14.
    EXPECT_NEAR(topOf(*pages, last, "linha 1"), totalTop + 8, 1e-3);
    EXPECT_NEAR(topOf(*pages, last, "linha 3"), totalTop + 14, 1e-3);
    // 2 mm below the sub-report's frame in the layout: 2 mm below its last line.
    EXPECT_NEAR(topOf(*pages, last, "depois"), totalTop + 8 + 9 + 2, 1e-3);
}

TEST_F(PaginatorTest, ASubReportPerGroupPrintsItsOwnRowsAndGrowsTheFooter) {
    // Per-client summary: the footer handler fills the summary source with the client's
    // rows counted by due year, like a per-group query reopened for the group.
    MemoryDataSource summary({{"ANO", db::FieldType::Integer}, {"QTD", db::FieldType::Integer}});
    auto child = std::make_shared<Layout>();
    child->pipeline = "RESUMO";
    child->title.height = 4;
    child->title.add(Component::label("lbResumo", "Resumo do Cliente", at(0, 0, 40, 4), kSmall));
    child->detail.height = 3;
    child->detail.add(Component::dbText("dbAno", "ANO", at(0, 0, 15, 3), kSmall));
    child->detail.add(Component::dbText("dbQtd", "QTD", at(20, 0, 15, 3), kSmall));
    Group& client = *report->layout().findGroup("cliente");
    // Placed 5 mm down, below the subtotal line, with a 1 mm frame that has to grow with its rows.
    client.footer.add(Component::subReportOf("srResumo", child, at(10, 5, 200, 1)));
    client.footer.beforePrint = "ClienteFooterBeforePrint";
    const int nameField = source->fieldIndex("SACADO");
    // Rows counted by client and due year. A missing entry starts at 0, and the inner map keeps
    // the years ascending, the order in which the handler adds them.
    std::map<QString, std::map<int, int>> expected;
    for (const FixtureRow& row : rows) {
        ++expected[row.client][row.due.year()];
    }
    // With false the report leaves this source open when it finishes; the handler alone closes and
    // reopens it.
    report->setPipeline("RESUMO", &summary, false);
    // When the footer's handler runs, the source still stands on the client's last row, so the
    // name read here is that of the group being closed. The new rows have to be in place before
    // the band prints its sub-report.
    report->bindHandler("ClienteFooterBeforePrint", [&] {
        const QString name = source->value(nameField).toString();
        summary.close();
        summary.clearRows();
        for (const auto& [year, count] : expected[name]) {
            summary.addRow({db::Variant::integer(year), db::Variant::integer(count)});
        }
        summary.open();
        // Only clients with more than one year print their summary.
        report->component("srResumo").visible = expected[name].size() > 1;
    });
    const auto pages = report->produce();

    int shown = 0;
    for (const auto& [name, years] : expected) {
        shown += years.size() > 1 ? 1 : 0;
    }
    ASSERT_GT(shown, 0);
    // Four texts are two years with a count each.
    const auto summaries = after(*pages, "Resumo do Cliente", 4);
    ASSERT_EQ(static_cast<int>(summaries.size()), shown);
    // Each summary follows its client's subtotal line and lists that client's years.
    for (const QStringList& page : allTexts(*pages)) {
        for (qsizetype i = 0; i < page.size(); ++i) {
            if (page[i] != "Resumo do Cliente") {
                continue;
            }
            // "SubTotal", the client and the amount come before the title, so i - 3 has to exist.
            ASSERT_GE(i, 3);
            ASSERT_EQ(page[i - 3], "SubTotal");
            const auto& years = expected[page[i - 2]];
            auto it = years.begin();
            // Reading a second entry is possible because only clients with more than one year
            // print a summary. The client's name, two places before the title, selects the
            // expected years.
            EXPECT_EQ(page.mid(i + 1, 4),
                      QStringList({QString::number(it->first), QString::number(it->second),
                                   QString::number(std::next(it)->first),
                                   QString::number(std::next(it)->second)}));
        }
    }
    // The footer grew by the summary: the next header starts below its last line.
    const auto firstWithSummary = pagesWith(*pages, "Resumo do Cliente").front();
    const QStringList texts = pages->pageTexts(firstWithSummary);
    const qsizetype title = texts.indexOf("Resumo do Cliente");
    const qsizetype nextHeader = texts.indexOf("Cliente:", title);
    // When no client header follows on this page there is no distance to measure, and the check is
    // left out.
    if (nextHeader > 0) {
        const double summaryTop = topOf(*pages, firstWithSummary, "Resumo do Cliente");
        const int years = static_cast<int>(expected[texts[title - 2]].size());
        double headerTop = -1;
        for (const Primitive& item : pages->page(firstWithSummary).items) {
            if (pages->textOf(item, firstWithSummary) == "Cliente:" && item.y > summaryTop) {
                headerTop = item.y;
                break;
            }
        }
        // 4 mm for the title, 3 mm for each year and 0.5 mm to the header's text: 10.5 mm with two
        // years.
        EXPECT_NEAR(headerTop, summaryTop + 4 + 3 * years + 0.5, 1e-3);
    }
    EXPECT_TRUE(summary.isActive()) << "a pipeline that does not close its query";
    EXPECT_FALSE(source->isActive());
}

TEST_F(PaginatorTest, UnboundHandlersAndUnknownNamesFailBeforeAnyRowIsRead) {
    report->layout().detail.afterPrint = "ppDetailBand1AfterPrint";
    try {
        // The name is set on the band but never bound, so produce() throws; reaching the next line
        // is the failure.
        report->produce();
        FAIL() << "expected EReportError";
    } catch (const EReportError& e) {
        EXPECT_THAT(e.what(), HasSubstr("ppDetailBand1AfterPrint"));
    }
    // The names are checked before the source is opened, so a missing handler costs no query.
    EXPECT_EQ(source->timesOpened(), 0);
    EXPECT_THROW(report->component("nope"), EReportError);
    EXPECT_THROW(report->band("nope"), EReportError);
}

TEST_F(PaginatorTest, FailuresWhilePrintingCloseEveryPipelineAndPropagate) {
    // Unlike an unbound handler, the unknown field is reported while printing, and the source has
    // to be closed again.
    report->component("dbValor").field = "VALOR_INEXISTENTE";
    try {
        report->produce();
        FAIL() << "expected EReportError";
    } catch (const EReportError& e) {
        EXPECT_THAT(e.what(), HasSubstr("VALOR_INEXISTENTE"));
    }
    EXPECT_FALSE(source->isActive());

    report->component("dbValor").field = "VALOR";
    MemoryDataSource other({{"X", db::FieldType::String}});
    // Registered to stay open after a finished report; a failure must close it all the same.
    report->setPipeline("OUTRO", &other, false);
    report->layout().detail.beforePrint = "Falha";
    int calls = 0;
    // Opens the second source from inside the production and fails at the 40th row, with both
    // sources open and rows already printed.
    report->bindHandler("Falha", [&] {
        other.open();
        if (++calls == 40) {
            throw db::EDatabaseError("ORA-00942: table or view does not exist");
        }
    });
    // The handler's own exception type comes out of produce(), not wrapped in an EReportError.
    EXPECT_THROW(report->produce(), db::EDatabaseError);
    EXPECT_FALSE(source->isActive());
    EXPECT_FALSE(other.isActive());
    EXPECT_FALSE(report->isProducing());

    // The body's source closed under the production (its connection went away): the failure
    // says so rather than naming a field as missing.
    calls = 0;
    // The source is closed before the 40th row prints, so the band's fields then have nothing to
    // read from.
    report->bindHandler("Falha", [&] {
        if (++calls == 40) {
            source->close();
        }
    });
    try {
        report->produce();
        FAIL() << "expected EReportError";
    } catch (const EReportError& e) {
        EXPECT_THAT(e.what(), HasSubstr("foi encerrada durante a impressão"));
        EXPECT_THAT(e.what(), testing::Not(HasSubstr("not found")));
    }
    EXPECT_FALSE(report->isProducing());
}

TEST_F(PaginatorTest, CancellingStopsAfterThePageAndLeavesNoQueryOpen) {
    MemoryDataSource abatement({{"X", db::FieldType::String}});
    report->setPipeline("Abatimento", &abatement, false);
    report->layout().detail.beforePrint = "AbreAbatimento";
    report->bindHandler("AbreAbatimento", [&] { abatement.open(); });
    // The callback is asked after each finished page and goes on while it returns true: 1 < 2
    // continues after page 1, 2 < 2 stops after page 2. No part of a third page is kept.
    const auto pages =
        report->produce([](const PageList& done) { return done.finishedPages() < 2; });
    EXPECT_EQ(pages->state(), PageList::State::Cancelled);
    EXPECT_EQ(pages->pageCount(), 2);
    EXPECT_FALSE(source->isActive());
    // Cancelling closes this source too, although it was registered to stay open.
    EXPECT_FALSE(abatement.isActive());

    // A finished report closes only the pipelines that close their queries.
    const auto whole = report->produce();
    EXPECT_EQ(whole->state(), PageList::State::Finished);
    EXPECT_FALSE(source->isActive());
    EXPECT_TRUE(abatement.isActive());
}

TEST_F(PaginatorTest, PrintDateAndFormatsFollowTheFormatSettings) {
    report->layout().pageFooter.add(
        Component::systemVariable("sysEmissao", SystemVariableKind::PrintDateTime,
                                  at(100, 1, 40, 4), kSmall, Qt::AlignLeft, "dd/mm/yyyy hh:mm"));
    const auto pages = report->produce();
    // Built from the report's own print time rather than the clock, so a minute that passes during
    // the test changes nothing. All pages must show this one moment.
    const QString stamp =
        db::FormatDateTime("dd/mm/yyyy hh:mm", db::toDays(report->printDateTime()));
    EXPECT_EQ(pagesWith(*pages, stamp).size(), static_cast<std::size_t>(pages->pageCount()));
    EXPECT_TRUE(stamp.contains('/') && stamp.contains(':'));
    // Brazilian separators in the amounts.
    const auto firstValue = db::FormatFloat(",0.00", rows.front().amount);
    // The comma comes from the settings as decimal separator; the pattern itself writes the
    // decimals with a point.
    EXPECT_TRUE(firstValue.contains(','));
    EXPECT_FALSE(pagesWith(*pages, firstValue).empty());
}

} // namespace

// Layout files: fragments shared by a family of layouts, derived layouts, strict reading.
#include "platform/report/LayoutReader.h"

#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;
using testing::HasSubstr;

namespace {

// Reads report layouts from JSON, either a family file on disk or texts written in the tests, and
// checks the result at three levels: the fields of the Layout objects, the pages a Report produces
// from them, and the messages of rejected input. LayoutReader gives a list of layouts, take()
// picks one by name, and a Report built from it resolves components by name or role.
// REPORT_TEST_DIR has to be defined by the build as a string literal, since it is joined to the
// path at compile time.
const QString kFamily = QStringLiteral(REPORT_TEST_DIR "/layouts/family.json");

TEST(LayoutReaderTest, AFamilySharesItsFragmentsAndDerivedLayoutsChangeOnlyWhatTheyName) {
    const std::vector<Layout> layouts = LayoutReader::readFile(kFamily);
    ASSERT_EQ(layouts.size(), 2u);
    Layout client = LayoutReader::take(layouts, "ppRelatorioCliente");
    Layout due = LayoutReader::take(layouts, "ppRelatorioVencimento");

    EXPECT_TRUE(client.page.landscape);
    EXPECT_DOUBLE_EQ(client.page.marginBottom, 11.684);
    EXPECT_DOUBLE_EQ(client.page.printable().width(), 291.92);
    EXPECT_EQ(client.pageFooter.name, "ppFooterBand1");
    ASSERT_EQ(client.pageFooter.components.size(), 4u);
    EXPECT_DOUBLE_EQ(client.pageFooter.height, 4.2);
    // The heights differ while the four components below match by name and place: a layout can
    // change one value of a shared band and keep the rest.
    EXPECT_DOUBLE_EQ(due.pageFooter.height, 5.6);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(due.pageFooter.components[i].name, client.pageFooter.components[i].name);
        EXPECT_EQ(due.pageFooter.components[i].rect, client.pageFooter.components[i].rect);
    }
    // The filter captions fragment is placed 17 mm down in the header.
    const Component* bank = client.findComponent("lbBanco");
    ASSERT_NE(bank, nullptr);
    // With the fragment 17 mm down, a top of 21 means the caption lies 4 mm from the fragment's
    // own top.
    EXPECT_EQ(bank->rect, QRectF(0, 21, 25, 3));
    EXPECT_TRUE(bank->font.bold && bank->font.italic);
    EXPECT_DOUBLE_EQ(bank->font.pointSize, 7);
    EXPECT_EQ(bank->alignment, Qt::AlignRight);

    EXPECT_EQ(client.findComponent("lbTitulo")->text, "Títulos Receber");
    EXPECT_EQ(due.findComponent("lbTitulo")->text, "Títulos Receber por Vencimento");
    // Only the title's text differs between the two layouts; its place is still the shared one.
    EXPECT_EQ(due.findComponent("lbTitulo")->rect, client.findComponent("lbTitulo")->rect);
    EXPECT_DOUBLE_EQ(due.pageHeader.height, 35.6);
    EXPECT_NE(due.findComponent("lbBanco"), nullptr);
    // Handlers are read as plain names; code is attached to them later through
    // Report::bindHandler.
    EXPECT_EQ(due.beforePrint, "ppRelatorioVencimentoBeforePrint");
    EXPECT_EQ(due.detail.beforePrint, "ppDetailBand1BeforePrint");
    EXPECT_EQ(due.findComponent("dbAgente"), nullptr);
    EXPECT_NE(client.findComponent("dbAgente"), nullptr);
    ASSERT_EQ(due.groups.size(), 1u);
    EXPECT_EQ(due.groups[0].breakField, "DATA_VENCIMENTO");
    EXPECT_TRUE(due.groups[0].reprintHeader);
    EXPECT_EQ(due.findComponent("dbCliente")->displayFormat, "dd/mm/yyyy");
    EXPECT_EQ(due.findComponent("shFaixa")->fill, QColor(233, 233, 233));
    EXPECT_DOUBLE_EQ(due.findComponent("shFaixa")->penWidth, 0);
    EXPECT_DOUBLE_EQ(due.findComponent("lnRodape")->penWidth, 0.2);
    EXPECT_EQ(due.findComponent("sumValor")->resetGroup, "ppGroup1");
}

TEST(LayoutReaderTest, ALayoutReadFromAFilePrints) {
    db::FormatSettingsGuard settings(db::FormatSettings::brazilian());
    const auto rows = makeRows(120);
    // The report gets only a raw pointer to the source, so the source is declared first and
    // outlives it.
    auto source = makeSource(rows);
    Report report(LayoutReader::take(LayoutReader::readFile(kFamily), "ppRelatorioCliente"));
    report.setPipeline("BDERelatorio", source.get());
    int details = 0;
    // Runs before the pages are made, which is why the user's name set here is expected on every
    // page. The lambdas capture by reference, so the report and the counter must exist until
    // produce() returns.
    report.bindHandler("ppRelatorioClienteBeforePrint", [&] {
        report.component("lbUsuario").text = "Usuário: QUIRA";
        report.component("chkPendentes").checked = true;
    });
    // Called once for each detail row, hence 120 calls for 120 rows.
    report.bindHandler("ppDetailBand1BeforePrint", [&] { ++details; });
    const auto pages = report.produce();
    EXPECT_EQ(details, 120);
    const int count = pages->pageCount();
    ASSERT_GT(count, 1);
    for (int i = 0; i < count; ++i) {
        const QStringList texts = pages->pageTexts(i);
        EXPECT_TRUE(texts.contains("Usuário: QUIRA"));
        // Pages are indexed from 0 but numbered from 1. Even the first page must show the final
        // page count, which is known only when the last page has been laid out.
        EXPECT_TRUE(texts.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(count)));
        EXPECT_TRUE(texts.contains("Banco:"));
    }
    double total = 0;
    for (const FixtureRow& row : rows) {
        // Adds up the amounts of all rows whose client is the first row's. This equals the printed
        // subtotal only while those rows form a single group, and that group has to close on the
        // first page for the text to be found there; changes to the fixture's rows or to the band
        // heights can break either condition.
        total += row.client == rows.front().client ? row.amount : 0;
    }
    EXPECT_TRUE(pages->pageTexts(0).contains(db::FormatFloat("#,0.00;-#,0.00", total)));
}

// A role set on a shared fragment reaches every component made from it, whatever each layout
// names it, also through a derived layout that changes the component.
TEST(LayoutReaderTest, ComponentsAreFoundByTheRoleOfTheirFragment) {
    // Layout "a" holds a decoy: a label named lbBanco without the role, next to the fragment's
    // component renamed ppLabel42. Layout "b" inherits from "a" and picks the component by name to
    // change its text. "nenhum" has only the decoy, so no role at all, and "dois" uses the
    // fragment twice, so the role is ambiguous.
    const QByteArray json = R"({
      "fragments": { "vBanco": { "role": "banco", "kind": "label", "rect": [0, 0, 10, 3] } },
      "layouts": [
        { "name": "a", "pageHeader": { "height": 5, "components": [
            { "use": "vBanco", "name": "ppLabel42" },
            { "kind": "label", "name": "lbBanco", "rect": [0, 0, 5, 3] } ] } },
        { "use": "a", "name": "b", "pageHeader": { "components": [
            { "name": "ppLabel42", "text": "b" } ] } },
        { "name": "c", "pageHeader": { "height": 5, "components": [
            { "use": "vBanco", "name": "ppLabel99" } ] } },
        { "name": "nenhum", "pageHeader": { "height": 5, "components": [
            { "kind": "label", "name": "lbBanco", "rect": [0, 0, 5, 3] } ] } },
        { "name": "dois", "pageHeader": { "height": 5, "components": [
            { "use": "vBanco", "name": "x1" }, { "use": "vBanco", "name": "x2" } ] } } ] })";
    const std::vector<Layout> layouts = LayoutReader::read(json);
    for (const auto& [layout, name] :
         {std::pair{"a", "ppLabel42"}, std::pair{"b", "ppLabel42"}, std::pair{"c", "ppLabel99"}}) {
        Report report(LayoutReader::take(layouts, layout));
        EXPECT_EQ(report.componentWithRole("banco").name, name) << layout;
        // Compares addresses, not values: both lookups must return the report's own component, so
        // that a change made through the role is the one that prints.
        EXPECT_EQ(&report.componentWithRole("banco"), &report.component(name)) << layout;
    }
    EXPECT_EQ(Report(LayoutReader::take(layouts, "b")).componentWithRole("banco").text, "b");
    // A role lookup needs exactly one match; none and two both throw, with the role named in the
    // message.
    for (const char* layout : {"nenhum", "dois"}) {
        Report report(LayoutReader::take(layouts, layout));
        try {
            report.componentWithRole("banco");
            ADD_FAILURE() << layout << ": no failure";
        } catch (const EReportError& e) {
            EXPECT_THAT(e.what(), HasSubstr("role banco")) << layout;
        }
    }
}

TEST(LayoutReaderTest, BadFilesGiveMessagesThatSayWhere) {
    // Each message is a fragment to be found in the error text, not the whole of it. Some include
    // the path to the fault, such as layouts[0].detail.components[0], where indexes count from 0.
    // The fragment "x" that uses itself must end in an error instead of endless expansion.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"{\"layouts\": [", "not valid JSON"},
        {"{\"layout\": []}", "unknown key \"layout\""},
        {R"({"layouts": [{"name": "a", "detail": {"components": [{"kind": "lable", "rect": [0,0,1,1]}]}}]})",
         "layouts[0].detail.components[0]: kind \"lable\" is none of"},
        {R"({"layouts": [{"name": "a", "detail": {"components": [{"kind": "label", "rect": [0,0,1,1], "colour": "red"}]}}]})",
         "unknown key \"colour\""},
        {R"({"layouts": [{"name": "a", "detail": {"components": [{"kind": "label", "rect": [0,0,1]}]}}]})",
         "rect is [left, top, width, height]"},
        {R"({"layouts": [{"name": "a", "detail": {"components": [{"kind": "dbText", "rect": [0,0,1,1]}]}}]})",
         "a dbText needs a field"},
        {R"({"layouts": [{"name": "a", "pageFooter": {"use": "rodape"}}]})",
         "no fragment or layout \"rodape\""},
        {R"({"fragments": {"x": {"use": "x"}}, "layouts": [{"name": "a", "title": {"use": "x"}}]})",
         "cycle"},
        {R"({"layouts": [{"name": "a", "detail": {"include": ["nada"]}}]})",
         "no component list fragment \"nada\""},
        {R"({"layouts": [{"name": "a", "page": {"orientation": "sideways"}}]})", "orientation is"},
        {R"({"layouts": [{"name": "a", "groups": [{"name": "g"}]}]})", "needs a breakField"},
        {R"({"layouts": [{"name": "a", "detail": {"components": [{"kind": "shape", "rect": [0,0,1,1], "fill": "notacolour"}]}}]})",
         "fill is"},
        {R"({"layouts": [{"name": "a", "summary": {"outline": ["lbTotal"], "components": [{"kind": "label", "name": "lbSoma", "rect": [0,0,1,1]}]}}]})",
         "layouts[0].summary.outline: \"lbTotal\" is no component of the band"},
        {R"({"layouts": [{"name": "a", "summary": {"outline": "lbTotal"}}]})",
         "outline is a list of the band's component names"},
    };
    for (const auto& c : cases) {
        try {
            // The second argument is the name the messages give to the source; the last check in
            // the loop requires it in each of them.
            LayoutReader::read(QByteArray(c.json), "teste.json");
            // Reached only when read() accepts the text. ADD_FAILURE records that without leaving
            // the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const EReportError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.json;
            EXPECT_THAT(e.what(), HasSubstr("teste.json")) << c.json;
        }
    }
    // A file that cannot be opened and a layout name absent from the list, here an empty one,
    // raise the same exception type as bad content, so callers need a single catch.
    EXPECT_THROW(LayoutReader::readFile("/nonexistent/layouts.json"), EReportError);
    EXPECT_THROW(LayoutReader::take({}, "ppRelatorioCliente"), EReportError);
}

} // namespace

// The controls over a query: drop-down list by key, data grid, check-box grid.
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TQueryModel.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/controls/TDBGrid.h"
#include "platform/toolkit/controls/TDBLookupComboBox.h"
#include "platform/toolkit/controls/TcxGridSite.h"
#include "tests/platform/db/FakeConnection.h"

#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using db::FieldType;
using db::Variant;
using testsupport::column;

// Two queries run over a fake connection with scripted results: `empresas` feeds the lookup list,
// `linhas` the grids. Nothing is opened here, so each test chooses whether a control is set up
// before or after the rows arrive.
class DataControlsTest : public ::testing::Test {
protected:
    DataControlsTest() {
        database.SetHandle(&connection);
        testsupport::FakeResult companies;
        companies.columns = {column("CODIGO_EMPRESA", FieldType::Float),
                             column("RAZAO_SOCIAL", FieldType::String)};
        companies.rows = {{Variant::number(0), Variant::text("< Todas >")},
                          {Variant::number(1), Variant::text("Matriz")},
                          {Variant::number(2), Variant::text("Filial")}};
        connection.script("select codigo_empresa, razao_social from empresa", companies);
        // The SQL repeats the scripted text word for word; change both together.
        empresas.SQL().SetText("select codigo_empresa, razao_social from empresa");

        testsupport::FakeResult marks;
        marks.columns = {column("SEL", FieldType::Float), column("CODIGO", FieldType::Integer),
                         column("ATIVO", FieldType::String)};
        // Only the middle row starts marked (SEL 1), and it is also the only inactive one (ATIVO
        // "0"). The check-box and colour tests rely on this.
        marks.rows = {{Variant::number(0), Variant::integer(10), Variant::text("1")},
                      {Variant::number(1), Variant::integer(20), Variant::text("0")},
                      {Variant::number(0), Variant::integer(30), Variant::text("1")}};
        connection.script("select sel, codigo, ativo from t", marks);
        linhas.SQL().SetText("select sel, codigo, ativo from t");
    }

    db::FormatSettingsGuard pin{db::FormatSettings::brazilian()};
    // Declared before the database and the queries, so it is destroyed after them; the database
    // holds its address.
    testsupport::FakeConnection connection;
    db::TDatabase database{"Data_Base"};
    db::TQuery empresas{"Data_Base"};
    db::TQuery linhas{"Data_Base"};
};

TEST_F(DataControlsTest, LookupListShowsListFieldAndAnswersTheKey) {
    controls::TDBLookupComboBox combo;
    combo.SetKeyField("CODIGO_EMPRESA");
    combo.SetListField("RAZAO_SOCIAL");
    combo.SetListSource(&empresas);
    // The key is set while the list is still empty. It is kept, and it selects "< Todas >" as soon
    // as the query opens.
    combo.SetKeyValue(Variant::number(0));
    EXPECT_EQ(combo.count(), 0);
    empresas.Open();
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.Text(), "< Todas >");
    // An integer key finds a row whose key column is a float, so keys are matched by value and not
    // by type.
    combo.SetKeyValue(Variant::integer(2));
    EXPECT_EQ(combo.Text(), "Filial");

    int clicks = 0;
    combo.OnClick = [&](QObject*) { ++clicks; };
    combo.show();
    combo.setFocus();
    // Up moves from row 2, "Filial", to row 1, "Matriz"; the key follows and the user's change
    // raises OnClick once.
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(combo.KeyValue().toDouble(), 1.0);
    EXPECT_EQ(combo.Text(), "Matriz");
    EXPECT_EQ(clicks, 1);

    // A key no row has shows nothing and is kept.
    combo.SetKeyValue(Variant::number(99));
    EXPECT_EQ(combo.Text(), "");
    EXPECT_EQ(combo.KeyValue().toDouble(), 99.0);

    // Closing empties the list; reopening shows the kept key's row again.
    combo.SetKeyValue(Variant::number(1));
    empresas.Close();
    EXPECT_EQ(combo.count(), 0);
    empresas.Open();
    EXPECT_EQ(combo.Text(), "Matriz");
}

TEST_F(DataControlsTest, GridFollowsTheQueryCursorAndHidesFieldsAcrossReopenings) {
    controls::TDBGrid grid;
    grid.SetDataSet(&linhas);
    // The field is named in lower case and before the query is open: names ignore case, and the
    // choice waits for the columns to exist.
    grid.SetFieldVisible("ativo", false);
    linhas.Open();
    grid.show();
    ASSERT_EQ(grid.FieldCount(), 2);
    // Column numbers count visible fields only: with ATIVO hidden, 0 is SEL and 1 is CODIGO.
    EXPECT_EQ(grid.Columns(1).FieldName(), "CODIGO");
    // The result is dropped, so the call matters for its effect: the index of row 2 below needs
    // that row in the model.
    linhas.RecordCount();
    grid.setCurrentIndex(grid.model()->index(2, 1));
    // Model rows count from 0 and RecNo from 1, so row 2 is record 3.
    EXPECT_EQ(linhas.RecNo(), 3);
    // This is the opposite direction: moving the query must move the grid's current row.
    linhas.First();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    linhas.Close();
    linhas.Open();
    // Still 2 after closing and opening again, so the hidden field is remembered by the grid and
    // not by the columns it rebuilds.
    EXPECT_EQ(grid.FieldCount(), 2);
    grid.SetFieldVisible("ATIVO", true);
    EXPECT_EQ(grid.FieldCount(), 3);
    EXPECT_TRUE(grid.ReadOnly());
}

TEST_F(DataControlsTest, TitleClickAndDoubleClickAreEvents) {
    controls::TDBGrid grid;
    grid.SetDataSet(&linhas);
    linhas.Open();
    grid.resize(400, 200);
    grid.show();
    QString clicked;
    int doubleClicks = 0;
    grid.OnTitleClick = [&](controls::TColumn c) { clicked = c.FieldName(); };
    grid.OnDblClick = [&](QObject*) { ++doubleClicks; };
    QHeaderView* header = grid.horizontalHeader();
    // Four pixels into the second section, to stay clear of the resize handle on its edge. Mouse
    // events go to the viewport, the widget that receives them in Qt's item views.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 4, header->height() / 2));
    EXPECT_EQ(clicked, "CODIGO");
    QRect cell = grid.visualRect(grid.model()->index(0, 1));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(DataControlsTest, CheckGridMarksRowsLocallyAndNeverWritesToTheDatabase) {
    controls::TcxGridSite grid;
    grid.SetDataSet(&linhas);
    grid.SetCheckField("SEL");
    linhas.Open();
    linhas.RecordCount();
    grid.resize(400, 200);
    grid.show();
    ASSERT_EQ(grid.CheckColumn(), 0);
    EXPECT_FALSE(grid.IsChecked(0));
    EXPECT_TRUE(grid.IsChecked(1));
    // Taken after the query has opened and loaded, so any later execution could only come from
    // marking.
    const std::size_t executions = connection.log()->executions.size();

    QRect box = grid.visualRect(grid.model()->index(0, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(grid.IsChecked(0));
    // A second click on the same box takes the mark off again.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(grid.IsChecked(0));
    // Space marks the current row.
    grid.setFocus();
    // The current cell is in CODIGO, not in the check column: Space acts on the row wherever the
    // cursor stands in it.
    grid.setCurrentIndex(grid.model()->index(2, 1));
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_TRUE(grid.IsChecked(2));
    // The mark lands in the query's own copy of the row, where other code can read it, while the
    // number of executions stays the same.
    EXPECT_EQ(linhas.Value(2, 0).toDouble(), 1.0);
    EXPECT_EQ(connection.log()->executions.size(), executions);
}

TEST_F(DataControlsTest, CheckGridCellsTakeTheColoursOfTheDrawingEvent) {
    controls::TcxGridSite grid;
    grid.SetDataSet(&linhas);
    grid.SetCheckField("SEL");
    linhas.Open();
    linhas.RecordCount();
    grid.resize(400, 200);
    grid.show();
    // The event receives the colours by reference, and what it leaves unset keeps the grid's
    // default. Selection is tested first, so a selected inactive row would get white text and not
    // red.
    grid.OnCustomDrawCell = [&](int row, int, bool selected, controls::TCellColors& colors) {
        if (selected) {
            colors.Background = QColor(10, 36, 106);
            colors.Text = Qt::white;
        } else if (linhas.Value(row, 2).toString() != "1") {
            colors.Text = Qt::red;
        }
    };
    grid.setCurrentIndex(grid.model()->index(0, 1));
    const QImage image = grid.grab().toImage();
    auto background = [&](int row) {
        QRect cell = grid.visualRect(grid.model()->index(row, 1));
        // visualRect answers in viewport coordinates but the image covers the whole grid, header
        // included, so the cell is shifted by the viewport's position.
        cell.translate(grid.viewport()->pos());
        // Samples near the top right corner, inside the cell border and away from the middle,
        // where the text would disturb the colour.
        return image.pixelColor(cell.right() - 2, cell.top() + 2);
    };
    EXPECT_EQ(background(0), QColor(10, 36, 106));
    // Row 1 only had its text colour changed, so its background must still be the palette's.
    EXPECT_EQ(background(1), grid.palette().color(QPalette::Base));
    // Row 1 is inactive: its text pixels are red.
    QRect cell = grid.visualRect(grid.model()->index(1, 1));
    cell.translate(grid.viewport()->pos());
    bool red = false;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            QColor c = image.pixelColor(x, y);
            // Smoothed glyph edges blend red with the background, so a range is accepted and one
            // clearly red pixel is enough.
            red = red || (c.red() > 150 && c.green() < 100 && c.blue() < 100);
        }
    }
    EXPECT_TRUE(red);
}

TEST_F(DataControlsTest, ALookupListOverAMissingFieldReportsItAndStaysEmpty) {
    toolkit::TApplication app;
    std::vector<std::string> failures;
    // The failure arises inside Open, but it is reported here and does not reach the caller of
    // Open.
    app.OnException = [&](QObject*, const std::exception& e) { failures.push_back(e.what()); };
    controls::TDBLookupComboBox combo;
    combo.SetListSource(&empresas);
    combo.SetKeyField("CODIGO_EMPRESA");
    combo.SetListField("NOME");
    empresas.Open();
    // Naming the missing field raises nothing while the query is closed; the single report comes
    // when it opens.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("NOME"), std::string::npos);
    EXPECT_EQ(combo.count(), 0);
    // The fault is the control's alone: the query stays open for its other users.
    EXPECT_TRUE(empresas.Active());
}

} // namespace

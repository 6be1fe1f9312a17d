// The table model over a query, checked with Qt's model tester.
#include "platform/db/TQueryModel.h"

#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "tests/platform/db/FakeConnection.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace db;
using testsupport::column;

// The constructor body runs after the members are built, so the tester watches the model from its
// empty, closed state through opening, fetching, editing and closing in each test.
class QueryModelTest : public ::testing::Test {
protected:
    QueryModelTest() {
        database.SetHandle(&connection);
        testsupport::FakeResult result;
        result.columns = {column("ID", FieldType::Integer), column("VALOR", FieldType::Float),
                          column("OCULTO", FieldType::String),
                          column("MARCADO", FieldType::Boolean)};
        // Row i holds ID i and VALOR i * 1000.5, so expected texts can be worked out: the tenth
        // row, model row 9, gives 10005.
        for (int i = 1; i <= 600; ++i) {
            result.rows.push_back({Variant::integer(i), Variant::number(i * 1000.5),
                                   Variant::text("x"), Variant::boolean(false)});
        }
        connection.script("select id, valor, oculto, marcado from t", result);
        query.SQL().SetText("select id, valor, oculto, marcado from t");
    }

    // Declaration order matters, since destruction runs backwards: the tester goes before the
    // model it watches, the model before the query it points to, and the connection outlives the
    // database using its handle.
    FormatSettingsGuard pin{FormatSettings::brazilian()};
    testsupport::FakeConnection connection;
    TDatabase database{"Data_Base"};
    TQuery query{"Data_Base"};
    TQueryModel model{&query};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(QueryModelTest, ShowsVisibleFieldsWithTheirLabelsAndDisplayTexts) {
    EXPECT_EQ(model.columnCount(), 0);
    query.Open();
    EXPECT_EQ(model.columnCount(), 4);
    query.FieldByName("OCULTO").SetVisible(false);
    query.FieldByName("VALOR").SetDisplayLabel("Valor");
    query.FieldByName("VALOR").SetDisplayFormat(",0.00");
    // The field settings were changed directly on the query, so the model is refreshed before its
    // columns are read again. Hiding OCULTO moves MARCADO from column 3 to 2, while VALOR stays at
    // 1.
    model.Refresh();
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Valor");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "ID");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "1.000,50");
    // Reading cells through the model must leave the query's own cursor where it was.
    EXPECT_EQ(query.RecNo(), 1);
}

TEST_F(QueryModelTest, RowsGrowAsTheyAreFetchedAndClearOnClose) {
    query.Open();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    EXPECT_GT(model.rowCount(), 1);
    // Here the query fetches the remaining rows without being asked by the model, and the model's
    // row count must still follow.
    query.Last();
    EXPECT_EQ(model.rowCount(), 600);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    EXPECT_EQ(model.data(model.index(599, 0)).toString(), "600");
    // Another row's text does not depend on the current row.
    EXPECT_EQ(model.data(model.index(9, 1)).toString(), "10005");

    query.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(QueryModelTest, LocalEditsRefreshTheRow) {
    query.Open();
    // Attached after Open, so the spy counts only what the edit and Post cause.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    query.Edit();
    query.FieldByName("ID").SetAsInteger(99);
    query.Post();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "99");
}

TEST_F(QueryModelTest, AnEditableModelChangesOnlyTheQueryRows) {
    query.Open();
    model.fetchMore(QModelIndex());
    // Only the first row exists after Open, so these indexes are meaningful only because fetchMore
    // ran before.
    const QModelIndex check = model.index(2, 3);
    const QModelIndex valor = model.index(1, 1);
    EXPECT_FALSE(model.setData(check, Qt::Checked, Qt::CheckStateRole)); // read-only by default
    EXPECT_FALSE(model.flags(valor).testFlag(Qt::ItemIsEditable));

    model.SetEditable(true);
    EXPECT_TRUE(model.flags(check).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_TRUE(model.flags(valor).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.setData(check, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.data(check, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model.setData(valor, "7,25"));
    EXPECT_EQ(model.data(valor).toString(), "7,25");

    QSignalSpy refused(&model, &TQueryModel::editFailed);
    EXPECT_FALSE(model.setData(valor, "sete"));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), "'sete' is not a valid floating point value");
    EXPECT_EQ(model.data(valor).toString(), "7,25");
    // A refused text must not leave the query in edit state.
    EXPECT_EQ(query.State(), TDataSetState::dsBrowse);

    // RecNo counts from 1, so record 3 is model row 2, the one checked above.
    query.SetRecNo(3);
    EXPECT_TRUE(query.FieldByName("MARCADO").AsBoolean());
    // The single execution is the Open; the edits sent nothing to the driver.
    EXPECT_EQ(connection.log()->executions.size(), 1u);
}

} // namespace

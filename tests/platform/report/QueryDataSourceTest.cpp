// A report over a real query of the database layer, on a scripted connection: handlers read
// the query itself and see the row in print; the query is closed when the report ends.
#include "platform/report/QueryDataSource.h"

#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// Hands out the connection's rows one at a time. It refers to the connection's own vectors instead
// of copying them, so the connection must outlive it and its rows must not change while it is
// being read. Each cursor has its own position and starts at the first row.
class RowsCursor : public db::Cursor {
public:
    RowsCursor(const std::vector<db::ColumnInfo>& columns,
               const std::vector<std::vector<db::Variant>>& rows)
        : columns_(columns), rows_(rows) {}
    const std::vector<db::ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<db::Variant>& row) override {
        // At the end the caller's row is left as it was and false is returned, also on every later
        // call. With no rows the first call already returns false.
        if (next_ >= rows_.size()) {
            return false;
        }
        row = rows_[next_++];
        return true;
    }
    qint64 rowsAffected() const override { return 0; }

private:
    const std::vector<db::ColumnInfo>& columns_;
    const std::vector<std::vector<db::Variant>>& rows_;
    std::size_t next_ = 0;
};

// Every statement answers the same rows.
class RowsConnection : public db::Connection {
public:
    class RowsStatement : public db::Statement {
    public:
        explicit RowsStatement(RowsConnection& owner) : owner_(owner) {}
        int parameterCount() const override { return 0; }
        std::unique_ptr<db::Cursor> execute(const std::vector<db::Variant>&) override {
            // Counted here so that the test can tell whether the report ran the query more than
            // once.
            ++owner_.executions;
            return std::make_unique<RowsCursor>(owner_.columns, owner_.rows);
        }

    private:
        RowsConnection& owner_;
    };

    // The SQL text is ignored. What a query returns is decided by the public columns and rows
    // below, which the test replaces to imitate another statement.
    std::unique_ptr<db::Statement> prepare(const QString&) override {
        return std::make_unique<RowsStatement>(*this);
    }
    bool isOpen() const override { return true; }
    void close() override {}
    QString userName() const override { return QStringLiteral("QUIRA"); }

    std::vector<db::ColumnInfo> columns;
    std::vector<std::vector<db::Variant>> rows;
    int executions = 0;
};

TEST(QueryDataSourceTest, HandlersReadTheQueryOnTheRowInPrintAndTheQueryClosesAtTheEnd) {
    db::FormatSettingsGuard settings(db::FormatSettings::brazilian());
    const auto rows = makeRows(250);
    auto memory = makeSource(rows);
    RowsConnection connection;
    memory->open();
    for (int i = 0; i < 5; ++i) {
        // The five names follow the column order of makeSource, since each type is taken by the
        // same index. The query then has the same columns as the memory source.
        connection.columns.push_back(
            {QStringList{"COD_OBJ_CUSTO", "SACADO", "SEQUENCIAL_TITULO_RECEBER", "VALOR",
                         "DATA_VENCIMENTO"}[i],
             memory->fieldType(i)});
    }
    // Reading the rows back through the memory source yields them as variants, the form in which a
    // cursor delivers them.
    for (memory->first(); !memory->eof(); memory->next()) {
        std::vector<db::Variant> row;
        for (int i = 0; i < 5; ++i) {
            row.push_back(memory->value(i));
        }
        connection.rows.push_back(row);
    }
    db::TDatabase database("ReportQueryDb");
    database.SetHandle(&connection);
    // The query finds its connection through the database name, so this must match the name given
    // to the TDatabase above.
    db::TQuery query("ReportQueryDb");
    query.SQL().Add("select * from titulos");
    QueryDataSource source(query);

    Report report(groupedLayout());
    report.setPipeline("BDERelatorio", &source);
    // The layout holds just the name of a handler. It takes effect because bindHandler below
    // registers a function under exactly the same name.
    report.layout().detail.beforePrint = "ppDetailBand1BeforePrint";
    report.layout().findGroup("cliente")->footer.beforePrint = "ppGroupFooterBand1BeforePrint";
    QStringList detailKeys;
    QStringList footerClients;
    int recordCount = 0;
    report.bindHandler("ppDetailBand1BeforePrint", [&] {
        // The field is asked for in lower case while the column is in upper case: names are
        // matched without regard to case.
        detailKeys << query.FieldByName("sequencial_titulo_receber").AsString();
        // Taken while the query is open, because it is closed once produce() returns. The value of
        // the last detail line remains.
        recordCount = query.RecordCount();
    });
    // A group's end shows only when the next row differs, yet the footer's handler must still see
    // the last row of the client that ended.
    report.bindHandler("ppGroupFooterBand1BeforePrint",
                       [&] { footerClients << query.FieldByName("SACADO").AsString(); });
    const auto pages = report.produce();

    ASSERT_EQ(pages->state(), PageList::State::Finished);
    QStringList expectedKeys;
    QStringList expectedClients;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        expectedKeys << QString::number(rows[i].title);
        // A client ends at the last row or where the next name differs. The first test also keeps
        // rows[i + 1] within bounds. A change of cost object needs no check, because it comes with
        // a new client name.
        if (i + 1 == rows.size() || rows[i + 1].client != rows[i].client) {
            expectedClients << rows[i].client;
        }
    }
    EXPECT_EQ(detailKeys, expectedKeys);
    EXPECT_EQ(footerClients, expectedClients);
    EXPECT_EQ(recordCount, 250);
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(connection.executions, 1);
    const QString lastAmount = db::FormatFloat(",0.00", rows.back().amount);
    EXPECT_TRUE(pages->pageTexts(pages->pageCount() - 1).contains(lastAmount));

    // A query opened with another text brings other columns: the field cache follows.
    query.SQL().Clear();
    query.SQL().Add("select valor from titulos");
    connection.columns = {{"VALOR", db::FieldType::Float}};
    for (auto& row : connection.rows) {
        // VALOR is at index 3. The braces copy that value before the row's old contents are
        // replaced, so reading from the row being assigned is well defined.
        row = {row[3]};
    }
    source.open();
    // VALOR was at index 3 in the first run and is now at 0, and SACADO is gone. Indexes kept from
    // the first run would give 3 and 1.
    EXPECT_EQ(source.fieldIndex("valor"), 0);
    EXPECT_EQ(source.fieldIndex("SACADO"), -1);
    source.close();
    // The connection is a local of this test, so the database lets go of it before both are
    // destroyed.
    database.SetHandle(nullptr);
}

} // namespace

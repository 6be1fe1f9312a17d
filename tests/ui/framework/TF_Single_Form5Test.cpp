// The base windows: Esc through the close button, Enter navigation with its exemptions, the
// search button's exit handling and sorting by a click on a column title.
#include "ui/framework/TF_Single_Form5.h"

#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/controls/TDBGrid.h"
#include "platform/toolkit/controls/TMemo.h"
#include "platform/toolkit/controls/TcxGridSite.h"
#include "tests/platform/db/FakeConnection.h"
#include "tests/ui/framework/FormTestSupport.h"
#include "ui/framework/TF_Consult_Form5.h"
#include "ui/framework/TNumEdit.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>

namespace {

// A derived window that attaches extra work to its close button.
class TF_TestSingle : public TF_Single_Form5 {
public:
    // Creation order matters: Qt's default tab order follows it, and the Enter tests expect Edit1,
    // Memo1, Site1, Edit2. ClientArea is the parent of all four and deletes them.
    TF_TestSingle() {
        auto* layout = new QVBoxLayout(ClientArea);
        Edit1 = new QLineEdit(ClientArea);
        Memo1 = new controls::TMemo(ClientArea);
        Site1 = new controls::TcxGridSite(ClientArea);
        Edit2 = new QLineEdit(ClientArea);
        // The casts give the list a single element type; without them the loop over different
        // widget classes would not compile.
        for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Memo1),
                           static_cast<QWidget*>(Site1), static_cast<QWidget*>(Edit2)}) {
            layout->addWidget(w);
        }
    }
    // Records the sender before calling the base handler, so the entry exists even though the base
    // call closes the window.
    void B_SairClick(QObject* Sender) override {
        savedOnClose.push_back(Sender);
        TF_Single_Form5::B_SairClick(Sender);
    }
    // Counts after the base call, so a base handler that throws leaves the counter unchanged.
    void FormCreate(QObject* Sender) override {
        TF_Single_Form5::FormCreate(Sender);
        ++creates;
    }
    void FormShow(QObject* Sender) override {
        TF_Single_Form5::FormShow(Sender);
        ++shows;
    }
    // Plain pointers without ownership, valid as long as the form lives.
    QLineEdit* Edit1;
    controls::TMemo* Memo1;
    controls::TcxGridSite* Site1;
    QLineEdit* Edit2;
    std::vector<QObject*> savedOnClose;
    int creates = 0;
    int shows = 0;
};

// Supplies a shown, active TF_TestSingle. The application object is declared before the form and
// therefore outlives it.
class SingleFormTest : public ::testing::Test {
protected:
    SingleFormTest() {
        // Goes through Create and not a plain new; the layout test relies on FormCreate having run
        // exactly once by the time the fixture is ready.
        form.reset(TF_Single_Form5::Create<TF_TestSingle>());
        testsupport::ShowActive(form.get());
    }
    testsupport::RecordingApplication application;
    std::unique_ptr<TF_TestSingle> form;
};

TEST_F(SingleFormTest, LayoutOfTheBaseWindows) {
    EXPECT_EQ(form->B_Sair->text(), "&Sair");
    EXPECT_EQ(form->B_Sair->toolTip(), "Fechar a tela");
    EXPECT_EQ(form->B_Sair->x(), 1); // after the 1-pixel separator panel
    EXPECT_EQ(form->Panel_Separator_1->width(), 1);
    EXPECT_EQ(form->Panel_ToolBar->height(), 37);
    EXPECT_EQ(form->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    // One creation and one showing must call each hook once; a 2 would mean that derived setup
    // work runs twice.
    EXPECT_EQ(form->creates, 1);
    EXPECT_EQ(form->shows, 1);
    // Built directly and never shown, so these are the title and size that the constructor alone
    // leaves.
    TF_Global_Form5 global;
    EXPECT_EQ(global.windowTitle(), "<Inserir um Título>");
    EXPECT_EQ(global.size(), QSize(398, 210));
}

// Esc is pressed inside an edit, not on the window, so the shortcut has to work while a child has
// the focus.
TEST_F(SingleFormTest, EscDoesWhatTheCloseButtonDoes) {
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_Escape);
    ASSERT_EQ(form->savedOnClose.size(), 1u);
    // The handler must see the button as its sender, not the Sair1 action that carries the
    // shortcut, so derived code cannot tell a key from a click.
    EXPECT_EQ(form->savedOnClose[0], form->B_Sair);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SingleFormTest, CloseButtonClickRunsTheDerivedHandler) {
    QTest::mouseClick(form->B_Sair, Qt::LeftButton);
    EXPECT_EQ(form->savedOnClose.size(), 1u);
    EXPECT_FALSE(form->isVisible());
}

// Enter acts as navigation in a line edit, as a line break in the memo, and leaves the focus where
// it is in the check grid.
TEST_F(SingleFormTest, EnterMovesOnExceptInAMemoAndTheCheckGrid) {
    form->Edit1->setFocus();
    QTest::keyClicks(form->Edit1, "12");
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_TRUE(form->Memo1->hasFocus());
    // The text must still be "12": the key that moved the focus may not alter the field it left.
    EXPECT_EQ(form->Edit1->text(), "12");
    QTest::keyClicks(form->Memo1, "a");
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    EXPECT_TRUE(form->Memo1->hasFocus());
    // The typed "a" plus the line break shows that the memo received Enter itself, besides keeping
    // the focus.
    EXPECT_EQ(form->Memo1->toPlainText(), "a\n");
    form->Site1->setFocus();
    QTest::keyClick(form->Site1, Qt::Key_Return);
    EXPECT_TRUE(form->Site1->hasFocus());
}

// Memo1 is disabled and Site1 hidden, so one Enter has to go from Edit1 past both to Edit2.
TEST_F(SingleFormTest, EnterSkipsHiddenAndDisabledControls) {
    form->Memo1->setEnabled(false);
    form->Site1->hide();
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_TRUE(form->Edit2->hasFocus());
}

// Joins a consultation window, a grid and a query over a scripted connection, so a title click
// runs the whole path: header, OnTitleClick, CliqueTitulo, new SQL text, reopened query.
class ConsultFormTest : public ::testing::Test {
protected:
    ConsultFormTest() {
        database.SetHandle(&connection);
        testsupport::FakeResult result;
        result.columns = {testsupport::column("CODIGO", db::FieldType::Integer),
                          testsupport::column("NOME", db::FieldType::String),
                          testsupport::column("RAZAO \"SOCIAL\"", db::FieldType::String)};
        result.rows = {{db::Variant::integer(1), db::Variant::text("b"), db::Variant::text("c")}};
        // Scripts four statements: the unsorted base and one for each column's sort. A text that
        // differs from these has no result, so wrongly built SQL makes the reopening fail.
        for (const QString& text :
             {base, base + "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"CODIGO\"",
              base + "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"NOME\"",
              base + "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"RAZAO "
                     "\"\"SOCIAL\"\"\""}) {
            connection.script(text, result);
        }
        query.SQL().SetText(base);
        form.reset(TF_Single_Form5::Create<TF_Consult_Form5>());
        auto* layout = new QVBoxLayout(form->ClientArea);
        edit = new TNumEdit(form->ClientArea);
        grid = new controls::TDBGrid(form->ClientArea);
        layout->addWidget(edit);
        layout->addWidget(grid);
        grid->SetDataSet(&query);
        // The grid does not sort by itself; this hook hands the clicked column to the form.
        grid->OnTitleClick = [this](controls::TColumn column) { form->CliqueTitulo(column); };
        // Opened before the window is shown, so the grid already has its three columns when a test
        // clicks a title.
        query.Open();
        testsupport::ShowActive(form.get());
    }

    // Clicks the header's viewport, which is the widget that receives the mouse, 5 pixels inside
    // the section and at half its height.
    void ClickTitle(int column) {
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

    int OrderByLines() const {
        int count = 0;
        for (const QString& line : query.SQL().Lines()) {
            count += line.startsWith("ORDER BY ") ? 1 : 0;
        }
        return count;
    }

    // Ends with a line break so that the markers can be appended directly. The third name is RAZAO
    // "SOCIAL", with its quotes doubled as SQL requires inside a quoted identifier.
    const QString base = "select codigo, nome, \"RAZAO \"\"SOCIAL\"\"\" from t\n";
    db::FormatSettingsGuard pin{db::FormatSettings::brazilian()};
    testsupport::RecordingApplication application;
    // Connection, database, query and form are declared in order of dependence, so destruction
    // runs from the form back to the connection.
    testsupport::FakeConnection connection;
    db::TDatabase database{"Data_Base"};
    db::TQuery query{"Data_Base"};
    std::unique_ptr<TF_Consult_Form5> form;
    // The edit and the grid belong to the form's ClientArea; the fixture must not delete them.
    TNumEdit* edit;
    controls::TDBGrid* grid;
};

TEST_F(ConsultFormTest, ToolbarOfTheConsultationWindow) {
    EXPECT_EQ(form->B_Sair->toolTip(), "Fechar a janela");
    EXPECT_EQ(form->B_Localiza->text(), "&Localizar");
    EXPECT_EQ(form->B_Localiza->toolTip(), "Localiza um registro");
    EXPECT_EQ(form->b_detalhe->toolTip(), "Exibir detalhes do item selecionado");
    EXPECT_EQ(form->b_imprime->toolTip(), "Imprimir os dados da consulta");
    EXPECT_TRUE(form->b_grafico->isHidden());
    EXPECT_EQ(form->ToolButton1->width(), 8);
    EXPECT_LT(form->B_Sair->x(), form->ToolButton1->x());
    // Together with the line above, this fixes the order from left to right: Sair, the 8-pixel
    // gap, Localizar.
    EXPECT_LT(form->ToolButton1->x(), form->B_Localiza->x());
}

TEST_F(ConsultFormTest, TitleClicksReplaceTheSortAndKeepOneWhereMarker) {
    ClickTitle(0);
    EXPECT_EQ(
        query.SQL().Lines(),
        (QStringList{"select codigo, nome, \"RAZAO \"\"SOCIAL\"\"\" from t", "/* Clausula WHERE */",
                     "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    EXPECT_TRUE(query.Active());
    // Clicking the same title twice must give the same text again: no second ORDER BY, no second
    // marker and no switch to descending order.
    ClickTitle(1);
    ClickTitle(1);
    EXPECT_EQ(OrderByLines(), 1);
    EXPECT_EQ(query.SQL().Lines().count("/* Clausula WHERE */"), 1);
    EXPECT_EQ(query.SQL().Lines().last(), "ORDER BY \"NOME\"");
    EXPECT_TRUE(query.Active());
    EXPECT_TRUE(application.failures.empty());
}

TEST_F(ConsultFormTest, AFieldNameWithADoubleQuoteIsQuotedWithTheQuoteDoubled) {
    ClickTitle(2);
    EXPECT_EQ(query.SQL().Lines().last(), "ORDER BY \"RAZAO \"\"SOCIAL\"\"\"");
    EXPECT_TRUE(query.Active());
    // Checks what reached the connection, not just the query's own text. Both sides are trimmed,
    // so a line break at the end makes no difference.
    EXPECT_EQ(
        connection.log()->prepared.last().trimmed(),
        (base + "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"RAZAO \"\"SOCIAL\"\"\"")
            .trimmed());
}

// The sort marker here shares the first line with the select. Cutting from that marker would
// remove the whole statement, so the line must survive and the new clauses follow it.
TEST_F(ConsultFormTest, AMarkerOnTheFirstLineIsNotCut) {
    const QString first = "/* Clausula ORDER BY */ " + base;
    testsupport::FakeResult result;
    result.columns = {testsupport::column("NOME", db::FieldType::String)};
    connection.script(first, result);
    connection.script(first + "/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY \"NOME\"",
                      result);
    query.SQL().SetText(first);
    query.Open();
    // Column 0 is NOME here, because this result has a single column. The handler is called
    // directly, without a header click.
    form->CliqueTitulo(grid->Columns(0));
    EXPECT_EQ(query.SQL().Lines(), (QStringList{first.trimmed(), "/* Clausula WHERE */",
                                                "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    EXPECT_TRUE(query.Active());
}

TEST_F(ConsultFormTest, LocalizaMakesTheFocusedControlFinishAndPassesOnItsFailure) {
    int exits = 0;
    // Throws from the exit handler, as a failed lookup would, and counts the calls to show how
    // often the exit ran.
    edit->OnExit = [&](QObject*) {
        ++exits;
        throw std::runtime_error("código não encontrado");
    };
    edit->setFocus();
    // Called directly, the handler must let the exception through to its caller and not swallow
    // it.
    EXPECT_THROW(form->B_LocalizaClick(form->B_Localiza), std::runtime_error);
    EXPECT_EQ(exits, 1);
    // Through the button, the failure reaches the application's handling.
    edit->setFocus();
    QTest::mouseClick(form->B_Localiza, Qt::LeftButton);
    // Exactly one more exit, so the click did not run the exit handler twice.
    EXPECT_EQ(exits, 2);
    ASSERT_EQ(application.failures.size(), 1u);
    EXPECT_EQ(application.failures[0], "código não encontrado");
}

TEST_F(ConsultFormTest, AFailingSortReachesTheApplicationAndRestoresTheCursor) {
    // The sorted text of this column is unknown to the database: opening it fails.
    query.SQL().SetText("select codigo, nome from outra\n");
    connection.script(
        "select codigo, nome from outra",
        testsupport::FakeResult{{testsupport::column("CODIGO", db::FieldType::Integer),
                                 testsupport::column("NOME", db::FieldType::String)},
                                {},
                                {},
                                0});
    query.Open();
    // Column 1 is NOME. Its sort appends the markers and ORDER BY "NOME" to a text that was
    // scripted without them, so the reopening throws.
    ClickTitle(1);
    ASSERT_EQ(application.failures.size(), 1u);
    // A null override cursor means that none is left on the application's stack after the failure.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The failed reopening leaves the query closed; it does not fall back to the unsorted result.
    EXPECT_FALSE(query.Active());
}

} // namespace

// The report window base: tool bar, guarded preview and print, Enter navigation, print set-up,
// preview seam, and translations following the language dispatcher.
#include "ui/framework/TF_Print_Form5.h"

#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/report/Report.h"
#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/TMessageService.h"
#include "platform/toolkit/TsiLangDispatcher.h"
#include "platform/toolkit/controls/TDBGrid.h"
#include "platform/toolkit/controls/TMemo.h"
#include "platform/toolkit/controls/TcxGridSite.h"
#include "tests/platform/db/FakeConnection.h"
#include "tests/ui/framework/FormTestSupport.h"
#include "ui/framework/TNumEdit.h"

#include <QLineEdit>
#include <QPrintDialog>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace {

using toolkit::TsiLangDispatcher;

// A report window as the receivables window is one: its own preview and print handlers,
// bound the way a derived window binds them, and a few controls.
class TF_TestReport : public TF_Print_Form5 {
public:
    // The two line edits sit on either side of the numeric box, and this creation order is also
    // Qt's default tab order. The Enter tests count on it: Edit1, then NumEdit1, then Edit2.
    TF_TestReport(TsiLangDispatcher* dispatcher) : TF_Print_Form5(nullptr, dispatcher) {
        auto* layout = new QVBoxLayout(ClientArea);
        Edit1 = new QLineEdit(ClientArea);
        Edit1->setObjectName("Edit1");
        NumEdit1 = new TNumEdit(ClientArea);
        NumEdit1->setObjectName("NumEdit1");
        Edit2 = new QLineEdit(ClientArea);
        Edit2->setObjectName("Edit2");
        for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(NumEdit1),
                           static_cast<QWidget*>(Edit2)}) {
            layout->addWidget(w);
        }
        // Print is bound to the same handler as preview, so both buttons end in the override below
        // and only Sender tells them apart. That lets a single senders list record the runs of
        // either button.
        B_Imprime->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    }

    // The base handler runs first, so what is recorded afterwards shows the state in which a
    // derived window does its own work. The sender is stored before the hook and before the throw,
    // so a run that fails still counts as one entry.
    void B_VisualizaClick(QObject* Sender) override {
        TF_Print_Form5::B_VisualizaClick(Sender);
        senders.push_back(Sender);
        flagDuringRun = BotaoClicado;
        if (whileRunning) {
            // The hook is moved into a local before it is called, so it can assign whileRunning
            // again without destroying the callable that is executing.
            auto action = std::move(whileRunning);
            action();
        }
        if (fail) {
            throw std::runtime_error("falha na preparação");
        }
    }

    QLineEdit* Edit1;
    TNumEdit* NumEdit1;
    QLineEdit* Edit2;
    // One entry per run that got past the base handler, in order. A refused or stopped click
    // leaves none, which is how the tests tell refusal from execution.
    std::vector<QObject*> senders;
    // Called in the middle of a run, while BotaoClicado is expected to be set. Tests use it to
    // send further clicks or to note when the action took place.
    std::function<void()> whileRunning;
    // Copy of BotaoClicado taken inside the handler, because by the time the click returns the
    // flag has been cleared again.
    bool flagDuringRun = false;
    bool fail = false;
};

// Each test gets a fresh window, shown and active, since Qt gives a widget keyboard focus only
// inside an active window. The members are destroyed in reverse order, so the form goes before the
// dispatcher it was built with.
class PrintFormTest : public ::testing::Test {
protected:
    PrintFormTest() {
        // The order fixes the language numbers the tests use, counted from 1: Portuguese is 1,
        // Spanish 2, English 3.
        dispatcher.setLangNames({"Portuguese", "Spanish", "English"});
        form.reset(TF_Print_Form5::Create<TF_TestReport>(&dispatcher));
        testsupport::ShowActive(form.get());
    }
    // The message service is one instance shared by all tests, so responders and records must not
    // leak into the next one. The reset happens in the destructor body, while the dispatcher that
    // a translator may have captured still exists.
    ~PrintFormTest() override { toolkit::TMessageService::instance().reset(); }

    db::FormatSettingsGuard pin{db::FormatSettings::brazilian()};
    testsupport::RecordingApplication application;
    TsiLangDispatcher dispatcher;
    std::unique_ptr<TF_TestReport> form;
};

// Left() is the position in the design, where hidden buttons keep their slot, while x() is where
// the button really lands. B_Sair shows the difference: it is designed at 260, but two hidden
// buttons of 65 pixels precede it, so it appears at 260 - 130 = 130.
TEST_F(PrintFormTest, ToolbarButtonsHavePositionsHintsAndHiddenStateOfTheLayout) {
    struct Expected {
        controls::TSpeedButton* button;
        int left;
        const char* caption;
        const char* hint;
        bool hidden;
    };
    const Expected buttons[] = {
        {form->B_Visualiza, 0, "&Visualiza", "Exibir o relatório em vídeo", false},
        {form->B_Imprime, 65, "&Imprime", "Imprimir o relatório", false},
        {form->B_Exportar, 130, "E&xportar", "Exportar", true},
        {form->B_Envia, 195, "&Envia", "Enviar E-mail", true},
        {form->B_Sair, 260, "&Sair", "Fechar a janela", false},
    };
    for (const Expected& e : buttons) {
        SCOPED_TRACE(e.caption);
        EXPECT_EQ(e.button->Left(), e.left);
        EXPECT_EQ(e.button->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(e.button->toolTip(), QString::fromUtf8(e.hint));
        EXPECT_EQ(e.button->isHidden(), e.hidden);
        EXPECT_EQ(e.button->size(), QSize(65, 26));
    }
    // Hidden buttons take no room: the visible ones follow each other.
    EXPECT_EQ(form->B_Visualiza->x(), 0);
    EXPECT_EQ(form->B_Imprime->x(), 65);
    EXPECT_EQ(form->B_Sair->x(), 130);
    EXPECT_EQ(form->ToolButton1->width(), 8);
    EXPECT_EQ(form->windowTitle(), "Relatorio");
    EXPECT_EQ(form->size(), QSize(481, 199));
    EXPECT_EQ(form->Panel_ToolBar->height(), 37);
    EXPECT_EQ(form->ToolBar1->y(), 5);
}

TEST_F(PrintFormTest, ASecondClickDeliveredWhileThePreviewRunsIsSilentlyRefused) {
    bool delivered = false;
    form->whileRunning = [this, &delivered] {
        // A zero timer fires only when events are processed, so the second click arrives as a
        // queued event during the first run and not as a plain nested call.
        QTimer::singleShot(0, form->B_Visualiza, [this, &delivered] {
            QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
            delivered = true;
        });
        // Waiting spins the event loop while the first handler is still on the stack. The flag is
        // set after the inner click returns, so a true result proves that the click was delivered
        // and did not block.
        EXPECT_TRUE(QTest::qWaitFor([&delivered] { return delivered; }));
    };
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(form->senders.size(), 1u);
    EXPECT_TRUE(form->flagDuringRun);
    EXPECT_FALSE(form->BotaoClicado);
    // Neither an error nor a message box may come out of the refused click: it has to vanish
    // without the user noticing.
    EXPECT_TRUE(application.failures.empty());
    EXPECT_TRUE(toolkit::TMessageService::instance().messages().empty());
    // Once it ended, a click runs it again.
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(form->senders.size(), 2u);
}

TEST_F(PrintFormTest, PrintWhilePreviewRunsIsRefusedToo) {
    // Here the other button is clicked directly from within the handler, with no event loop in
    // between. The guard is therefore shared by both buttons, and the only entry left is that of
    // the outer preview click.
    form->whileRunning = [this] { QTest::mouseClick(form->B_Imprime, Qt::LeftButton); };
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    ASSERT_EQ(form->senders.size(), 1u);
    EXPECT_EQ(form->senders[0], form->B_Visualiza);
}

TEST_F(PrintFormTest, TheClickedButtonIsTheSender) {
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    ASSERT_EQ(form->senders.size(), 1u);
    EXPECT_EQ(form->senders[0], form->B_Imprime);
    EXPECT_FALSE(form->BotaoClicado);
}

// The flag must be cleared on the exception path too, or the window would refuse every later
// click. The second click proves it: the failed run was recorded before it threw, so the
// successful one brings the count to 2.
TEST_F(PrintFormTest, AFailingHandlerClearsTheFlagAndReachesTheApplication) {
    form->fail = true;
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_FALSE(form->BotaoClicado);
    ASSERT_EQ(application.failures.size(), 1u);
    EXPECT_EQ(application.failures[0], "falha na preparação");
    form->fail = false;
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(form->senders.size(), 2u);
}

// A click on a tool button must first make the focused control run its exit handler, so that a
// value being edited is checked before the report uses it. If the exit aborts, the action does not
// start and the flag stays clear.
TEST_F(PrintFormTest, TheFocusedControlFinishesFirstAndItsFailureStopsTheAction) {
    std::vector<std::string> order;
    form->NumEdit1->OnExit = [&](QObject*) {
        order.push_back("exit");
        toolkit::MessageDlg("Código inválido", toolkit::TMsgDlgType::mtWarning,
                            {toolkit::TMsgDlgBtn::mbOK});
        // Abort ends the action silently: the user has already seen the warning, so nothing is
        // expected in application.failures.
        toolkit::Abort();
    };
    // Answers the warning at once, so the test does not wait for a user.
    toolkit::TMessageService::instance().setResponder([](const auto&) { return toolkit::mrOk; });
    form->NumEdit1->setFocus();
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    EXPECT_EQ(order, std::vector<std::string>{"exit"});
    EXPECT_TRUE(form->senders.empty());
    EXPECT_FALSE(form->BotaoClicado);
    EXPECT_TRUE(application.failures.empty());
    ASSERT_EQ(toolkit::TMessageService::instance().messages().size(), 1u);

    // A control whose exit succeeds lets the action run, after the exit.
    form->NumEdit1->OnExit = [&](QObject*) { order.push_back("exit ok"); };
    form->whileRunning = [&] { order.push_back("preview"); };
    form->NumEdit1->setFocus();
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    // The list was not cleared, so the first "exit" is from the aborted attempt. The other two
    // show the order within the second click: exit first, then the preview.
    EXPECT_EQ(order, (std::vector<std::string>{"exit", "exit ok", "preview"}));
}

// The box's OnKeyDown gets Enter before the window turns it into a focus move, but OnKeyPress does
// not see that Enter. An ordinary character such as 7 goes through both handlers.
TEST_F(PrintFormTest, TheBoxSeesAKeyGoingDownBeforeTheWindowTakesItsEnter) {
    std::vector<std::string> order;
    form->NumEdit1->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
        order.push_back(key == Qt::Key_Return ? "down enter" : "down other");
        if (key == Qt::Key_F3) {
            // Setting the key to 0 marks it as handled, so F3 yields a "down other" but no
            // "press".
            key = 0;
        }
    };
    form->NumEdit1->OnKeyPress = [&](QObject*, QChar&) { order.push_back("press"); };
    form->NumEdit1->setFocus();
    QTest::keyClick(form->NumEdit1, Qt::Key_Return);
    EXPECT_TRUE(form->Edit2->hasFocus());
    EXPECT_EQ(order, std::vector<std::string>{"down enter"});
    order.clear();
    // The Enter above moved the focus to Edit2, so the box needs it back before the next keys.
    form->NumEdit1->setFocus();
    QTest::keyClick(form->NumEdit1, Qt::Key_F3);
    QTest::keyClick(form->NumEdit1, '7');
    EXPECT_EQ(order, (std::vector<std::string>{"down other", "down other", "press"}));
    EXPECT_EQ(form->NumEdit1->text(), "7");
}

TEST_F(PrintFormTest, EnterMovesToTheNextControlWithoutTypingOrBeeping) {
    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_TRUE(form->NumEdit1->hasFocus());
    // The spy has to exist before the Enter pressed in the box, as it counts only signals emitted
    // after its creation.
    QSignalSpy beeps(form->NumEdit1, &TNumEdit::beeped);
    QTest::keyClick(form->NumEdit1, Qt::Key_Return);
    EXPECT_TRUE(form->Edit2->hasFocus());
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(form->Edit1->text(), "");
}

// Enter has two meanings here: a memo keeps it as a line break and holds the focus, while the grid
// site passes the focus on.
TEST_F(PrintFormTest, EnterInAMemoBreaksTheLineAndInTheCheckGridMovesOn) {
    auto* memo = new controls::TMemo(form->ClientArea);
    auto* site = new controls::TcxGridSite(form->ClientArea);
    form->ClientArea->layout()->addWidget(memo);
    form->ClientArea->layout()->addWidget(site);
    // The new controls were created last, so the chain is set explicitly as Edit2, memo, site,
    // Edit1. The final step of the test relies on the link from site to Edit1.
    QWidget::setTabOrder(form->Edit2, memo);
    QWidget::setTabOrder(memo, site);
    QWidget::setTabOrder(site, form->Edit1);
    // Children added to a window that is already visible stay hidden until shown, and a hidden
    // widget cannot take the focus.
    memo->show();
    site->show();
    memo->setFocus();
    QTest::keyClicks(memo, "a");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "b");
    EXPECT_EQ(memo->Lines(), (QStringList{"a", "b"}));
    EXPECT_TRUE(memo->hasFocus());
    site->setFocus();
    QTest::keyClick(site, Qt::Key_Return);
    EXPECT_TRUE(form->Edit1->hasFocus());
}

// Adds an open query with one row and three columns, enough for moving between grid columns. The
// base fixture is built first, so the form is already on screen when the data is prepared.
class PrintFormGridTest : public PrintFormTest {
protected:
    PrintFormGridTest() {
        database.SetHandle(&connection);
        testsupport::FakeResult result;
        result.columns = {testsupport::column("A", db::FieldType::Integer),
                          testsupport::column("B", db::FieldType::String),
                          testsupport::column("C", db::FieldType::String)};
        result.rows = {{db::Variant::integer(1), db::Variant::text("x"), db::Variant::text("y")}};
        // The result is scripted under the same text the query uses, and before Open, which needs
        // an answer ready.
        connection.script("select a, b, c from t", result);
        query.SQL().SetText("select a, b, c from t");
        query.Open();
    }
    // Declared in order of dependence: the database holds the connection's address and the query
    // names the database, so destruction runs from the query back to the connection.
    testsupport::FakeConnection connection;
    db::TDatabase database{"Data_Base"};
    db::TQuery query{"Data_Base"};
};

// Within a grid, Enter walks the columns and leaves the focus where it is. With three columns,
// index 1 goes to 2, and the next Enter wraps from 2 to 0.
TEST_F(PrintFormGridTest, EnterInAGridMovesTheSelectedColumnAndWrapsFromTheLast) {
    auto* grid = new controls::TDBGrid(form->ClientArea);
    form->ClientArea->layout()->addWidget(grid);
    grid->show();
    grid->SetDataSet(&query);
    grid->setFocus();
    ASSERT_EQ(grid->FieldCount(), 3);
    grid->SetSelectedIndex(1);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), 2);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(PrintFormTest, SairClosesTheWindow) {
    QTest::mouseClick(form->B_Sair, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    // Closing only hides the window, so it can be shown again to try the second way of closing it,
    // by calling the handler directly.
    form->show();
    form->ToolButton6Click(form.get());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(PrintFormTest, ConfiguraShowsThePrintDialogWithPageRanges) {
    auto& service = toolkit::TMessageService::instance();
    // Cancels the dialog as soon as it opens, since a modal dialog would otherwise hold up the
    // test.
    service.setModalResponder([](QWidget*) { return toolkit::mrCancel; });
    form->B_ConfiguraClick(form.get());
    ASSERT_EQ(service.modals().size(), 1u);
    EXPECT_EQ(service.modals()[0].objectName, "PrintDialog1");
    EXPECT_TRUE(form->PrintDialog1->testOption(QAbstractPrintDialog::PrintPageRange));
}

TEST_F(PrintFormTest, PreviewHandsTheReportToThePreviewWindow) {
    report::Report shown;
    report::Report* received = nullptr;
    // PreviewWindow() returns a reference to a callable shared by all report windows, so a copy is
    // kept and put back. Otherwise later previews would call a lambda that refers to locals of
    // this test.
    auto saved = TF_Print_Form5::PreviewWindow();
    TF_Print_Form5::PreviewWindow() = [&](report::Report& r) { received = &r; };
    form->Preview(form.get(), shown);
    TF_Print_Form5::PreviewWindow() = saved;
    // Comparing addresses shows that the preview receives the caller's own report and not a copy.
    EXPECT_EQ(received, &shown);
}

// One row per language with the expected window, button and message box texts. The language field
// is the dispatcher's number, counted from 1.
struct LanguageTexts {
    int language;
    const char* caption;
    const char* visualiza;
    const char* imprime;
    const char* envia;
    const char* sair;
    const char* hintVisualiza;
    const char* hintImprime;
    const char* hintEnvia;
    const char* hintSair;
    const char* warning;
    const char* yes;
    const char* no;
};

// Portuguese comes last on purpose of the sequence: the window starts in it, so every row is a
// real change of language, and the last one checks that the original texts come back.
const LanguageTexts kLanguages[] = {
    {2, "Reporte", "&Ver", "&Imprime", "&Envia", "&Salir", "Vea el informe en video",
     "Imprimir el informe", "Enviar correo", "Cierre la ventana", "Advertencia", "&Sí", "&No"},
    {3, "Report", "&View", "&Print", "&Send", "E&xit", "View the report on video",
     "Print the report", "Send E-mail", "Close the window", "Warning", "&Yes", "&No"},
    {1, "Relatorio", "&Visualiza", "&Imprime", "&Envia", "&Sair", "Exibir o relatório em vídeo",
     "Imprimir o relatório", "Enviar E-mail", "Fechar a janela", "Aviso", "&Sim", "&Não"},
};

TEST_F(PrintFormTest, CaptionsHintsAndMessageBoxesFollowTheDispatcher) {
    auto& service = toolkit::TMessageService::instance();
    // Message boxes are not part of the form, so they reach the dispatcher's texts through this
    // translator.
    service.setTranslator(
        [this](const QString& text) { return dispatcher.TranslateMessageText(text); });
    service.setResponder([](const auto&) { return toolkit::mrYes; });
    for (const LanguageTexts& t : kLanguages) {
        SCOPED_TRACE(t.language);
        dispatcher.setActiveLanguage(t.language);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(t.caption));
        EXPECT_EQ(form->B_Visualiza->text(), QString::fromUtf8(t.visualiza));
        EXPECT_EQ(form->B_Imprime->text(), QString::fromUtf8(t.imprime));
        EXPECT_EQ(form->B_Envia->text(), QString::fromUtf8(t.envia));
        EXPECT_EQ(form->B_Sair->text(), QString::fromUtf8(t.sair));
        EXPECT_EQ(form->B_Visualiza->toolTip(), QString::fromUtf8(t.hintVisualiza));
        EXPECT_EQ(form->B_Imprime->toolTip(), QString::fromUtf8(t.hintImprime));
        EXPECT_EQ(form->B_Envia->toolTip(), QString::fromUtf8(t.hintEnvia));
        EXPECT_EQ(form->B_Sair->toolTip(), QString::fromUtf8(t.hintSair));
        // Records pile up across languages, so they are cleared to leave exactly one message to
        // examine in each pass.
        service.clearRecords();
        toolkit::MessageDlg("Confirma?", toolkit::TMsgDlgType::mtWarning,
                            {toolkit::TMsgDlgBtn::mbYes, toolkit::TMsgDlgBtn::mbNo});
        ASSERT_EQ(service.messages().size(), 1u);
        EXPECT_EQ(service.messages()[0].caption, QString::fromUtf8(t.warning));
        EXPECT_EQ(service.messages()[0].buttons,
                  (QStringList{QString::fromUtf8(t.yes), QString::fromUtf8(t.no)}));
    }
}

// The Portuguese texts serve as the lookup keys, and the table covers titles as well as buttons.
// "OK" is the same in both languages and must come back unchanged.
TEST_F(PrintFormTest, AllStandardDialogTextsAreTranslated) {
    dispatcher.setActiveLanguage(3);
    const std::pair<const char*, const char*> english[] = {{"Aviso", "Warning"},
                                                           {"Erro", "Error"},
                                                           {"Informação", "Information"},
                                                           {"Confirmação", "Confirm"},
                                                           {"&Sim", "&Yes"},
                                                           {"&Não", "&No"},
                                                           {"OK", "OK"},
                                                           {"Cancelar", "Cancel"},
                                                           {"&Abortar", "&Abort"},
                                                           {"&Repetir", "&Retry"},
                                                           {"&Ignorar", "&Ignore"},
                                                           {"&Todos", "&All"},
                                                           {"A&juda", "&Help"}};
    for (const auto& [portuguese, translated] : english) {
        EXPECT_EQ(dispatcher.TranslateMessageText(QString::fromUtf8(portuguese)),
                  QString::fromUtf8(translated));
    }
}

// The language is chosen before the window exists, so no change notice reaches it: the window has
// to take up the active language while it is being created.
TEST(PrintFormLanguage, AWindowCreatedUnderAnotherLanguageStartsInIt) {
    TsiLangDispatcher dispatcher;
    dispatcher.setLangNames({"Portuguese", "Spanish", "English"});
    dispatcher.setActiveLanguage(2);
    std::unique_ptr<TF_Print_Form5> form(
        TF_Print_Form5::Create<TF_Print_Form5>(nullptr, &dispatcher));
    EXPECT_EQ(form->windowTitle(), "Reporte");
    EXPECT_EQ(form->B_Sair->text(), "&Salir");
    // Destroying the window must remove it from the dispatcher, which would otherwise keep a
    // pointer to a dead form. The dispatcher is declared first so that it outlives the window.
    form.reset();
    EXPECT_EQ(dispatcher.RegisteredCount(), 0);
}

// The window is constructed directly and not through Create, so showing it has to trigger
// FormCreate. A call from the base constructor would not reach this override, as virtual calls
// there stop at the base class. Hiding and showing again must leave the count at 1.
TEST(PrintFormCreation, FormCreateRunsOnceEvenWhenOnlyShown) {
    struct Counting : TF_Print_Form5 {
        Counting() : TF_Print_Form5(nullptr, nullptr) {}
        void FormCreate(QObject* s) override {
            ++creates;
            TF_Print_Form5::FormCreate(s);
        }
        int creates = 0;
    };
    Counting form;
    form.show();
    form.hide();
    form.show();
    EXPECT_EQ(form.creates, 1);
}

} // namespace

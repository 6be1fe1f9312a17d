// The masked date box: empty is a state of its own; bad dates are refused on exit with the
// text kept and the focus back.
#include "platform/toolkit/controls/TDateEdit.h"

#include "platform/db/DatabaseError.h"
#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TLocalizer.h"
#include "platform/toolkit/TMessageService.h"
#include "platform/toolkit/controls/ExitHandling.h"
#include "tests/support/Espera.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using controls::TDateEdit;

// A window holding the date box and a plain line edit, so that Tab has somewhere to go and a
// refused exit shows as focus that did not move. Messages are answered by code, and exceptions
// reported to the application are gathered in failures.
class DateEditTest : public ::testing::Test {
protected:
    DateEditTest() {
        auto* layout = new QVBoxLayout(window.get());
        edit = new TDateEdit(window.get());
        next = new QLineEdit(window.get());
        layout->addWidget(edit);
        layout->addWidget(next);
        window->show();
        // Keyboard focus exists only in the active window; without this and the wait below, the
        // hasFocus checks would say nothing about the control.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Answers in place of a user, so that a warning cannot hold up the test; the service still
        // records each message for the checks.
        toolkit::TMessageService::instance().setResponder(
            [](const toolkit::TMessageRecord&) { return toolkit::mrOk; });
        app.OnException = [this](QObject*, const std::exception& e) {
            failures.push_back(e.what());
        };
    }
    // The service is one shared instance, so the responder and records set up here must not reach
    // the next test.
    ~DateEditTest() override { toolkit::TMessageService::instance().reset(); }

    // Home comes first because the mask is filled from the cursor onwards: with the cursor
    // elsewhere, "31122024" would not start at the day.
    void TypeDigits(const char* digits) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, digits);
    }

    toolkit::TApplication app;
    std::vector<std::string> failures;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Both controls are children of window, which deletes them; the pointers are not owned here.
    TDateEdit* edit;
    QLineEdit* next;
};

// Date() answers an empty box with nullopt, while DateValue() has no number to give and throws.
// Leaving an empty box is allowed: Tab moves on and no message appears.
TEST_F(DateEditTest, EmptyIsNoDateAndNotADefaultOne) {
    EXPECT_TRUE(edit->IsNull());
    EXPECT_EQ(edit->Date(), std::nullopt);
    EXPECT_THROW(edit->DateValue(), db::EConvertError);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_TRUE(toolkit::TMessageService::instance().messages().empty());
}

// The slashes belong to the mask and are not typed. 45657 is the number of days from 30/12/1899 to
// 31/12/2024.
TEST_F(DateEditTest, TypedDigitsFillTheMask) {
    TypeDigits("31122024");
    ASSERT_FALSE(edit->IsNull());
    EXPECT_EQ(edit->text(), "31/12/2024");
    EXPECT_EQ(edit->Date(), QDate(2024, 12, 31));
    EXPECT_DOUBLE_EQ(edit->DateValue(), 45657.0);
}

TEST_F(DateEditTest, SetAndClear) {
    edit->SetDateValue(45657.0);
    EXPECT_EQ(edit->text(), "31/12/2024");
    edit->SetDate(QDate(2000, 2, 29));
    EXPECT_EQ(edit->Date(), QDate(2000, 2, 29));
    edit->Clear();
    EXPECT_TRUE(edit->IsNull());
}

// The three inputs fail for different reasons: "3112" leaves the year blank, "31022023" is 31
// February, and "00012024" has day zero. Each must give one warning and keep what was typed.
TEST_F(DateEditTest, ABadDateIsRefusedOnExitWithTheTextAndFocusKept) {
    int exits = 0;
    edit->OnExit = [&](QObject*) { ++exits; };
    for (const char* digits : {"3112", "31022023", "00012024"}) {
        SCOPED_TRACE(digits);
        edit->Clear();
        TypeDigits(digits);
        const QString typed = edit->text();
        // Drops the records of the previous pass, so the count of one below belongs to this Tab
        // alone.
        toolkit::TMessageService::instance().clearRecords();
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->text(), typed);
        // Text that is not a date throws here, unlike an empty box, so a caller cannot take a
        // half-typed date for no date.
        EXPECT_THROW(edit->Date(), db::EConvertError);
        const auto& messages = toolkit::TMessageService::instance().messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, toolkit::TMsgDlgType::mtWarning);
        EXPECT_TRUE(messages[0].text.contains("não é uma data válida"));
    }
    // A refused exit is not an exit, so OnExit has not run in any of the three passes, and the
    // refusal did not surface as an application exception either.
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(failures.empty());
    // Completing the date lets the focus go.
    edit->Clear();
    TypeDigits("01012024");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(exits, 1);
}

// Code that acts without moving the focus itself calls LeaveActiveControl to have the current
// entry checked. A refusal comes back as EAbort, which stops the caller's action; with a complete
// date the call returns and the box has lost the focus.
TEST_F(DateEditTest, LeavingTheActiveControlPassesTheRefusalOn) {
    TypeDigits("3113");
    EXPECT_THROW(controls::LeaveActiveControl(window.get()), toolkit::EAbort);
    EXPECT_TRUE(edit->hasFocus());
    edit->Clear();
    TypeDigits("31012024");
    EXPECT_NO_THROW(controls::LeaveActiveControl(window.get()));
    EXPECT_FALSE(edit->hasFocus());
}

// F4 and Alt+Down both open the calendar. Picking from it changes the date while the user is still
// in the box, so OnExit must not run.
TEST_F(DateEditTest, TheCalendarSetsTodayOrClearsWithoutAnExit) {
    int exits = 0;
    edit->OnExit = [&](QObject*) { ++exits; };
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F4);
    ASSERT_NE(edit->Popup(), nullptr);
    auto* today = edit->Popup()->findChild<QPushButton*>("Today");
    auto* clear = edit->Popup()->findChild<QPushButton*>("Clear");
    ASSERT_TRUE(today && clear);
    EXPECT_EQ(today->text(), "Hoje");
    EXPECT_EQ(clear->text(), "Limpar");
    QTest::mouseClick(today, Qt::LeftButton);
    EXPECT_EQ(edit->Date(), QDate::currentDate());
    // The popup may go away only after the click has been handled, so the check waits before
    // opening it again.
    QUIRA_TRY_ASSERT(edit->Popup() == nullptr);
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(edit->Popup(), nullptr);
    QTest::mouseClick(edit->Popup()->findChild<QPushButton*>("Clear"), Qt::LeftButton);
    EXPECT_TRUE(edit->IsNull());
    EXPECT_EQ(exits, 0);
}

TEST_F(DateEditTest, CalendarButtonsTakeTheirTextsFromTheLocalisationFile) {
    testsupport::TempDir dir;
    QFile file(dir.file("traducao.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[English]\nDateEditToday=Today\nDateEditClear=Clear\n");
    // Closing writes out the buffered text before the localizer reads the file.
    file.close();
    toolkit::TLocalizer localizer;
    localizer.LoadFromFile(dir.file("traducao.ini"));
    localizer.setActive(true);
    toolkit::TLocalizer::setCurrent(&localizer);
    // Opened only after the localizer is current, so that the buttons are built with its texts.
    edit->DropDown();
    ASSERT_NE(edit->Popup(), nullptr);
    EXPECT_EQ(edit->Popup()->findChild<QPushButton*>("Today")->text(), "Today");
    EXPECT_EQ(edit->Popup()->findChild<QPushButton*>("Clear")->text(), "Clear");
    edit->Popup()->close();
    // The localizer is a local variable, so the shared pointer to it is cleared before it goes out
    // of scope.
    toolkit::TLocalizer::setCurrent(nullptr);
}

} // namespace

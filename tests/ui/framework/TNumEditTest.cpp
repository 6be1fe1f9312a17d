// The numeric edit driven by real key and mouse events, with Brazilian separators.
#include "ui/framework/TNumEdit.h"

#include "platform/db/Formatting.h"
#include "tests/ui/framework/FormTestSupport.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <memory>

namespace {

using testsupport::Type;

// Sends synthetic keys, clicks and focus changes to a numeric edit and checks its text, caret,
// selection, beeps and handlers. The fixture shows the edit between two plain line edits, so focus
// has a place to come from and to go to. Tests about typing or leaving first bring the edit into a
// known state through Start, then attach a signal spy, then act, so that only the action is
// counted. Those about values call the setters directly. Range limits are checked when focus
// leaves the edit, and a refused leave puts the focus back.
class NumEditTest : public ::testing::Test {
protected:
    NumEditTest() {
        window->setObjectName("janela");
        auto* layout = new QVBoxLayout(window.get());
        before = new QLineEdit(window.get());
        edit = new TNumEdit(window.get());
        edit->setObjectName("NumEdit1");
        edit->setFixedWidth(220);
        after = new QLineEdit(window.get());
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        testsupport::ShowActive(window.get());
    }

    // Focuses the edit, then puts `text` in it with the caret at `caret` (-1: all selected).
    void Start(const QString& text, int caret, quint8 decimals = 2) {
        // The order matters: SetDecimals rewrites the text already present, and gaining focus
        // reformats and selects it, so the text goes in last to stay exactly as the test wrote it.
        edit->SetDecimals(decimals);
        edit->setFocus(Qt::TabFocusReason);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(edit->hasFocus());
        edit->setText(text);
        if (caret < 0) {
            edit->selectAll();
        } else {
            edit->setCursorPosition(caret);
        }
    }

    // Members are destroyed in reverse order, so the window and its edits go while the application
    // object and the pinned separators still exist.
    db::FormatSettingsGuard pin{db::FormatSettings::brazilian()};
    testsupport::RecordingApplication application;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // These three are owned by the window, their parent, and must not be deleted here.
    QLineEdit* before;
    TNumEdit* edit;
    QLineEdit* after;
};

struct KeyCase {
    const char* name;
    const char* text;
    int caret; // -1: whole text selected
    int decimals;
    std::string keys;
    const char* expectedText;
    // Caret positions count the characters in front of the caret, the minus sign and separator
    // included.
    int expectedCaret;
    int expectedBeeps;
};

// GoogleTest finds this by argument lookup and prints the case name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class NumEditKeys : public NumEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NumEditKeys, TypingGivesTextCaretAndBeeps) {
    const KeyCase& c = GetParam();
    Start(QString::fromUtf8(c.text), c.caret, static_cast<quint8>(c.decimals));
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    Type(edit, c.keys);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.expectedText));
    EXPECT_EQ(edit->cursorPosition(), c.expectedCaret);
    EXPECT_EQ(beeps.count(), c.expectedBeeps);
}

// Three rows traced: in "12,34" with the caret at 4, a typed 5 pushes out the 4 and gives "12,35",
// but at 5 there is no digit behind the caret to give way, so the key beeps. In "-12,50" with the
// caret at 3, the minus key removes the sign and the caret moves to 2, staying between the same
// digits. In "12345" with the caret at 2, the comma goes in there and the tail is cut to two
// decimals, giving "12,34".
const KeyCase kKeyCases[] = {
    // A full decimal part keeps its length: the last digit makes room for the typed one.
    {"DigitInsideFullDecimals", "12,34", 4, 2, "5", "12,35", 5, 0},
    {"DigitAtEndOfFullDecimals", "12,34", 5, 2, "5", "12,34", 5, 1},
    {"BackspaceInFullDecimals", "12,34", 5, 2, "\b", "12,3", 4, 0},
    {"DigitsThenTooManyDecimals", "", 0, 2, "123,456", "123,45", 6, 1},
    {"CommaWithoutDecimals", "12", 2, 0, ",", "12", 2, 1},
    {"PointWithoutDecimals", "12", 2, 0, ".", "12", 2, 1},
    {"PointBecomesDecimalSeparator", "12", 2, 2, ".5", "12,5", 4, 0},
    {"DigitInFrontOfMinus", "-3,00", 0, 2, "7", "-3,00", 0, 1},
    {"BackspaceInFrontOfMinus", "-3,00", 0, 2, "\b", "-3,00", 0, 1},
    {"MinusAtStartOfNegative", "-3,00", 0, 2, "-", "3,00", 0, 0},
    {"MinusInsideNegative", "-12,50", 3, 2, "-", "12,50", 2, 0},
    {"MinusInsidePositive", "12,50", 2, 2, "-", "-12,50", 3, 0},
    {"MinusOnZero", "0,00", 2, 2, "-", "0,00", 2, 0},
    {"MinusTwiceRestores", "7", 1, 2, "--", "7", 1, 0},
    {"MinusReplacesWholeSelection", "12,34", -1, 2, "-5", "-5", 2, 0},
    {"SeparatorCutsToDecimals", "12345", 2, 2, ",", "12,34", 3, 0},
    {"SeparatorAtStartCuts", "12345", 0, 2, ",", ",12", 1, 0},
    {"SeparatorJumpsBehindExisting", "12,34", 1, 2, ",", "12,34", 3, 0},
    {"SeparatorReplacesWholeSelection", "12,34", -1, 2, ",5", ",5", 2, 0},
    {"LettersAndSpacesRefused", "12", 2, 2, "a ", "12", 2, 2},
    {"DigitReplacesWholeSelection", "1234,56", -1, 2, "9", "9", 1, 0},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, NumEditKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumEditTest, CopyWithNothingSelectedLeavesAFullDecimalPartAlone) {
    // The caret stands inside a full decimal part, where a typed character makes the last digit
    // give way. Were Ctrl+C or Ctrl+X taken for typing, the 4 would be lost.
    Start("12,34", 4);
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "12,34");
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(NumEditTest, KeyPressHandlerRunsFirstAndMayChangeTheKey) {
    // The key comes by reference, so the handler can replace it, and a null QChar drops it
    // silently. From "x1x" the edit gets 5, nothing, 5; if the filter ran before the handler, each
    // x would beep.
    edit->OnKeyPress = [](QObject*, QChar& key) {
        if (key == QLatin1Char('x')) {
            key = QLatin1Char('5');
        } else if (key == QLatin1Char('1')) {
            key = QChar();
        }
    };
    Start("", 0);
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    Type(edit, "x1x");
    EXPECT_EQ(edit->text(), "55");
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(NumEditTest, NavigationKeysAreNotFiltered) {
    Start("12,34", 5);
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "2,34");
}

TEST_F(NumEditTest, TextThatWouldNotFitIsRefused) {
    edit->setFixedWidth(60);
    Start("", 0, 0);
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    Type(edit, "12345678901234567890");
    // How many digits fit depends on the font, so only bounds are checked, along with the accepted
    // digits being an unbroken start of the typed ones.
    EXPECT_LT(edit->text().size(), 20);
    EXPECT_GT(edit->text().size(), 0);
    EXPECT_GE(beeps.count(), 1);
    EXPECT_TRUE(QString("12345678901234567890").startsWith(edit->text()));
}

struct ParseCase {
    const char* text;
    double value;
};

// Only a minus in the very first position counts: "12-" gives 12, and " -5" gives 5 because a
// blank stands before it. Points are skipped, and so is a second comma, so "1,2,3" reads as 1.23.
// "NumEdit1", which is also the object name set by the fixture, gives 0 despite its digit.
TEST_F(NumEditTest, ValueParsesDigitsFirstDecimalSeparatorAndLeadingMinus) {
    const ParseCase cases[] = {
        {"1.234,56", 1234.56}, {"-12", -12},    {"12-", 12}, {"", 0},        {"abc", 0},
        {"1,2,3", 1.23},       {"-", 0},        {" -5", 5},  {"-0,5", -0.5}, {",75", 0.75},
        {"12,", 12},           {"NumEdit1", 0},
    };
    for (const ParseCase& c : cases) {
        edit->setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.text;
    }
}

TEST_F(NumEditTest, ValueWriteUsesFixedNotationWithoutSeparators) {
    edit->SetValue(1234567.5);
    EXPECT_EQ(edit->text(), "1234567,50");
    edit->SetDecimals(3);
    EXPECT_EQ(edit->text(), "1234567,500");
    edit->SetDecimals(0);
    edit->SetValue(-42);
    EXPECT_EQ(edit->text(), "-42");
    edit->SetDecimals(2);
    // Rounded to two decimals this is zero, and the sign must go with it: "-0,00" would be wrong.
    edit->SetValue(-0.001);
    EXPECT_EQ(edit->text(), "0,00");
    edit->SetValue(123456789012.25);
    EXPECT_EQ(edit->text(), "123456789012,25");
}

TEST_F(NumEditTest, SeparatorsAreShownOnlyWithoutFocus) {
    edit->SetValue(1234567.5);
    EXPECT_EQ(edit->PaintedText(), "1.234.567,50");
    edit->SetShowSeparator(false);
    EXPECT_EQ(edit->PaintedText(), "1234567,50");
    edit->SetShowSeparator(true);
    // Entering by Tab parses this text and writes it back without points and with the full two
    // decimals, all selected.
    edit->setText("1.234.567,5");
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "1234567,50");
    EXPECT_EQ(edit->selectedText(), "1234567,50");
}

TEST_F(NumEditTest, ValueWriteSelectsAllWhenFocused) {
    Start("1", 1);
    edit->SetValue(8);
    EXPECT_EQ(edit->selectedText(), "8,00");
}

TEST_F(NumEditTest, MouseEntrySelectsAllAndAClickInsideThenPlacesTheCaret) {
    edit->SetValue(1234.5);
    before->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(20, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "1234,50");
    // The edit already has focus, so this click acts as in a plain line edit and drops the
    // selection made on entry.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 8, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, LeavingOutOfRangeRaisesOnOutOfRangeAndKeepsTheFocus) {
    int outOfRange = 0;
    int exits = 0;
    edit->OnOutOfRange = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++outOfRange;
    };
    edit->OnExit = [&](QObject*) { ++exits; };
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    Start("11", 2);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(edit->hasFocus());
    // The refused leave selects the whole text, which is why the single 7 typed next replaces "11"
    // and is not added to it.
    EXPECT_EQ(edit->selectedText(), edit->text());
    // A value in range leaves normally.
    Type(edit, "7");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(outOfRange, 1);
}

TEST_F(NumEditTest, LeavingOutOfRangeWithoutHandlerBeepsAndKeepsTheFocus) {
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    Start("0", 1);
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    // Leaving by mouse goes through the same check as Tab; with no OnOutOfRange assigned, a beep
    // takes its place.
    QTest::mouseClick(after, Qt::LeftButton);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());
}

TEST_F(NumEditTest, MinimumAboveMaximumRefusesEveryValue) {
    edit->SetMinValue(5);
    edit->SetMaxValue(0);
    // One bound other than zero is enough to switch the check on, and the bounds are not swapped:
    // 3 lies between 0 and 5 and is still refused, as is 5, which meets the minimum but exceeds
    // the maximum.
    for (const char* text : {"0", "5", "3", "-1"}) {
        Start(text, 0);
        QSignalSpy beeps(edit, &TNumEdit::beeped);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(beeps.count(), 1) << text;
        EXPECT_TRUE(edit->hasFocus()) << text;
    }
}

TEST_F(NumEditTest, NoRangeWhenBothBoundsAreZero) {
    int exits = 0;
    edit->OnExit = [&](QObject*) { ++exits; };
    // With both bounds at their zero values, zero means no limit, so even this value may leave.
    Start("-99999", 6);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(after->hasFocus());
}

TEST_F(NumEditTest, OutOfRangeNeighbourDoesNotPingPongWithAnother) {
    auto* second = new TNumEdit(window.get());
    window->layout()->addWidget(second);
    second->show();
    second->SetMinValue(1);
    second->SetMaxValue(2);
    second->setText("9");
    edit->SetMinValue(1);
    edit->SetMaxValue(2);
    Start("9", 1);
    QSignalSpy firstBeeps(edit, &TNumEdit::beeped);
    QSignalSpy secondBeeps(second, &TNumEdit::beeped);
    // Both edits hold 9, outside 1 to 2. The first takes the focus back, which makes the second
    // lose it in turn; the second must not run its own check then, or the two would pull the focus
    // back and forth.
    second->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(firstBeeps.count(), 1);
    EXPECT_EQ(secondBeeps.count(), 0);
}

TEST_F(NumEditTest, EnterAndExitHandlersRunOncePerVisit) {
    int enters = 0;
    int exits = 0;
    edit->OnEnter = [&](QObject*) { ++enters; };
    edit->OnExit = [&](QObject*) { ++exits; };
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(enters, 1);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
}

TEST_F(NumEditTest, AnExitHandlerMayMoveTheFocusWithoutRunningTheSkippedBoxsHandlers) {
    // The box after this one checks a range its value is outside of, and counts its handlers.
    auto* skipped = new TNumEdit(window.get());
    auto* target = new QLineEdit(window.get());
    window->layout()->addWidget(skipped);
    window->layout()->addWidget(target);
    skipped->show();
    target->show();
    // Puts the skipped box directly behind the edit, so that Tab heads for it and the exit handler
    // has to redirect the focus.
    QWidget::setTabOrder(edit, skipped);
    skipped->SetMinValue(1);
    skipped->SetMaxValue(2);
    int skippedHandlers = 0;
    skipped->OnEnter = [&](QObject*) { ++skippedHandlers; };
    skipped->OnExit = [&](QObject*) { ++skippedHandlers; };
    QSignalSpy skippedBeeps(skipped, &TNumEdit::beeped);

    edit->OnExit = [&](QObject*) { target->setFocus(); };
    Start("5", 1);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(target->hasFocus());
    EXPECT_EQ(skippedHandlers, 0);
    EXPECT_EQ(skippedBeeps.count(), 0);

    // A handler that takes the focus back keeps it in its own box.
    edit->OnExit = [&](QObject*) { edit->setFocus(); };
    Start("5", 1);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(skippedHandlers, 0);
    EXPECT_EQ(skippedBeeps.count(), 0);
}

TEST_F(NumEditTest, AReadOnlyBoxKeepsItsText) {
    edit->setReadOnly(true);
    Start("12,50", 2);
    // These keys cover the sign change, digit, separator and backspace, each of which alters an
    // editable box in its own way.
    Type(edit, "-9,\b");
    EXPECT_EQ(edit->text(), "12,50");
}

} // namespace

namespace {

// Without a window's key preview the box runs its own key-down event for every key, also for
// a key that follows another one at once.
TEST_F(NumEditTest, KeyDownRunsForEveryKeyWithoutKeyPreview) {
    Start("", 0);
    QList<int> keys;
    edit->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) { keys.append(key); };
    QTest::keyClick(edit, Qt::Key_1);
    QTest::keyClick(edit, Qt::Key_2);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_End);
    // The extra parentheses keep the preprocessor from splitting the list at its commas.
    EXPECT_EQ(keys, (QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_Home, Qt::Key_End}));
}

} // namespace

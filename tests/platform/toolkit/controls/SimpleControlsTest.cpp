// Radio group, check box and memo as the filter windows use them.
#include "platform/toolkit/controls/TCheckBox.h"
#include "platform/toolkit/controls/TMemo.h"
#include "platform/toolkit/controls/TRadioGroup.h"
#include "platform/toolkit/controls/TSpeedButton.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The index can change from code or from a click, and both routes run OnClick: SetItemIndex(2)
// makes the count 1, the click on button 0 makes it 2. Setting 0 again changes nothing, so the
// count stays at 2. Index -1 means no selection and has to uncheck the button that was on.
TEST(RadioGroup, ItemIndexFollowsClicksAndCodeAndRunsOnClickOncePerChange) {
    controls::TRadioGroup group;
    group.SetItems({"Pendentes", "Liquidados", "Todos"});
    int clicks = 0;
    group.OnClick = [&](QObject*) { ++clicks; };
    group.show();
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(2);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(group.Button(0), Qt::LeftButton);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_TRUE(group.Button(0)->isChecked());
    EXPECT_FALSE(group.Button(2)->isChecked());
    EXPECT_EQ(clicks, 2);
    group.SetItemIndex(0);
    EXPECT_EQ(clicks, 2);
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.Button(0)->isChecked());
}

// SetChecked(true) runs the handler once and its repetition does not. The mouse click then
// unchecks the box and brings the count to 2.
TEST(CheckBox, EveryChangeOfStateRunsOnClick) {
    controls::TCheckBox box("Imprimir Resumo de Índices");
    int clicks = 0;
    box.OnClick = [&](QObject*) { ++clicks; };
    box.show();
    box.SetChecked(true);
    EXPECT_EQ(clicks, 1);
    box.SetChecked(true);
    EXPECT_EQ(clicks, 1);
    // Five pixels from the left edge at half height puts the click on the check mark itself.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 2);
}

// The empty middle line has to survive both ways, as a lone line break between "1" and "23".
TEST(Memo, LinesInAndOut) {
    controls::TMemo memo;
    EXPECT_TRUE(memo.Lines().isEmpty());
    memo.SetLines({"1", "", "23"});
    EXPECT_EQ(memo.Lines(), (QStringList{"1", "", "23"}));
    EXPECT_EQ(memo.toPlainText(), "1\n\n23");
}

// Click() called from code lets the handler's exception reach the caller. A mouse click arrives
// through Qt's event handling, which exceptions must not cross, so there it has to stop inside the
// button.
TEST(SpeedButton, ClickRunsTheBoundHandlerAndAMouseClickKeepsFailuresInside) {
    controls::TSpeedButton button;
    std::vector<QObject*> senders;
    button.OnClick = [&](QObject* sender) {
        // Recorded before the throw, so both runs leave their sender even though both fail.
        senders.push_back(sender);
        throw std::runtime_error("falhou");
    };
    EXPECT_THROW(button.Click(), std::runtime_error);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(senders, (std::vector<QObject*>{&button, &button}));
}

} // namespace

// Screenshots of the numeric edit and of the report window base, grabbed offscreen, saved as
// PNG under the build tree and checked by the pixel bounds of what was painted.
#include "platform/db/Formatting.h"
#include "platform/toolkit/TsiLangDispatcher.h"
#include "tests/ui/framework/FormTestSupport.h"
#include "ui/framework/TF_Print_Form5.h"
#include "ui/framework/TNumEdit.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace {

// Bounds of the dark pixels of `image` inside `within`.
std::optional<QRect> inkBounds(const QImage& image, const QRect& within) {
    // Stays empty when no pixel is dark enough, so callers must test the result before using it.
    // Dark pixels at (3,4) and (7,6) give a rectangle at (3,4) that is 5 wide and 3 high.
    std::optional<QRect> bounds;
    // QRect::bottom and right are inclusive, hence the <=. The rectangle must lie inside the
    // image, as pixel() needs valid coordinates.
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            // Grey values run from 0 for black to 255 for white; faint antialiased edges above the
            // limit do not count as ink.
            if (qGray(image.pixel(x, y)) < 110) {
                bounds = bounds ? bounds->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// Returns the grabbed image, not the one read back; reading the file again just proves that it was
// written and can be decoded. Each caller needs its own name, or it overwrites another picture.
QImage saveGrab(QWidget* widget, const QString& name) {
    QImage image = widget->grab().toImage();
    QDir().mkpath(QUIRA_SCREENSHOT_DIR);
    const QString path = QStringLiteral(QUIRA_SCREENSHOT_DIR "/") + name + ".png";
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    QImage reread(path);
    EXPECT_EQ(reread.size(), image.size());
    return image;
}

// Holds a numeric edit of fixed size beside a plain one that takes the focus. Tests compare
// painted ink with positions computed from the font, frame and margins.
class NumEditPaintTest : public ::testing::Test {
protected:
    NumEditPaintTest() {
        auto* layout = new QVBoxLayout(window.get());
        other = new QLineEdit(window.get());
        edit = new TNumEdit(window.get());
        // The tests calculate with these numbers directly: 200 for the width and 24 for the
        // height.
        edit->setFixedSize(200, 24);
        edit->SetValue(1234567.5);
        layout->addWidget(other);
        layout->addWidget(edit);
        testsupport::ShowActive(window.get());
        // Must come after the window is active. Without focus the edit paints the grouped
        // "1.234.567,50"; with focus it paints "1234567,50".
        other->setFocus();
    }

    int frameWidth() const { return edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth); }

    // Ink of `text` drawn in the edit's font with its left edge at x = 0 (glyph bearings).
    QRect referenceInk(const QString& text) const {
        const QFontMetrics metrics(edit->font());
        // The extra 20 pixels leave room for glyphs that reach beyond their advance width.
        QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 4,
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(edit->font());
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, image.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        painter.end();
        // Dereferenced without a test, so the text must contain at least one dark pixel; blank
        // text would not do.
        return *inkBounds(image, image.rect());
    }
    // This is the advance width, which includes the space around the glyphs and so can differ
    // slightly from the ink width.
    int textWidth(const QString& text) const { return edit->fontMetrics().horizontalAdvance(text); }

    // Fixes the separators to point and comma for the fixture's lifetime, whatever the machine's
    // locale.
    db::FormatSettingsGuard pin{db::FormatSettings::brazilian()};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* other;
    TNumEdit* edit;
};

TEST_F(NumEditPaintTest, RightAlignedTextEndsOneAfterTheMarginFromTheRightEdge) {
    ASSERT_FALSE(edit->hasFocus());
    const QImage image = saveGrab(edit, "numedit-right");
    const int fw = frameWidth();
    // Leaves out the frame and one more pixel on each side, so that a dark frame is not taken for
    // text. With a frame of 1 this is x 2 to 197 and y 2 to 21.
    const auto ink = inkBounds(image, QRect(fw + 1, fw + 1, 200 - 2 * fw - 2, 24 - 2 * fw - 2));
    ASSERT_TRUE(ink);
    // Text end: area right (exclusive) minus the left margin (own margin + 1) minus 1.
    const int end = (200 - fw) - (TNumEdit::OwnLeftMargin + 1) - 1;
    const QRect reference = referenceInk("1.234.567,50");
    const int start = end - textWidth("1.234.567,50");
    // The reference was drawn from x = 0, so adding start moves its ink to where the edit should
    // have painted it.
    EXPECT_EQ(ink->right(), start + reference.right());
    EXPECT_EQ(ink->top(), fw + 1 + reference.top());
    // The separators are painted: the ink is as wide as "1.234.567,50", not "1234567,50".
    const int wide = textWidth("1.234.567,50");
    EXPECT_NEAR(ink->width(), wide, 4);
    // Keeps the check above meaningful: if both texts were less than 4 pixels apart, its tolerance
    // would also accept the ungrouped one.
    EXPECT_GT(wide - textWidth("1234567,50"), 4);
}

TEST_F(NumEditPaintTest, LeftAlignedTextStartsAtTheLeftMargin) {
    edit->SetAlignment(TNumEdit::taLeftJustify);
    const QImage image = saveGrab(edit, "numedit-left");
    const int fw = frameWidth();
    const auto ink = inkBounds(image, QRect(fw + 1, fw + 1, 200 - 2 * fw - 2, 24 - 2 * fw - 2));
    ASSERT_TRUE(ink);
    // The frame, then the own margin plus 1: the same margin that the right-aligned case subtracts
    // at the other end.
    const int start = fw + TNumEdit::OwnLeftMargin + 1;
    EXPECT_EQ(ink->left(), start + referenceInk("1.234.567,50").left());
}

TEST_F(NumEditPaintTest, CentredTextSitsInTheMiddleOfTheArea) {
    edit->SetAlignment(TNumEdit::taCenter);
    const QImage image = saveGrab(edit, "numedit-centre");
    const int fw = frameWidth();
    const auto ink = inkBounds(image, QRect(fw + 1, fw + 1, 200 - 2 * fw - 2, 24 - 2 * fw - 2));
    ASSERT_TRUE(ink);
    // Centres over the full width, as the frame is equally wide on both sides. The division rounds
    // down: a text 81 wide starts at 59.
    const int start = (200 - textWidth("1.234.567,50")) / 2;
    EXPECT_EQ(ink->left(), start + referenceInk("1.234.567,50").left());
}

TEST_F(NumEditPaintTest, FlatBorderIsFramedAndShiftsTheMargins) {
    edit->SetCtl3D(false);
    edit->SetAlignment(TNumEdit::taLeftJustify);
    const QImage image = saveGrab(edit, "numedit-flat");
    // Samples the outermost columns, 0 and 199, at half the height, where only the frame can be.
    EXPECT_LT(qGray(image.pixel(0, 12)), 60);
    EXPECT_LT(qGray(image.pixel(199, 12)), 60);
    const auto ink = inkBounds(image, QRect(2, 2, 196, 20));
    ASSERT_TRUE(ink);
    // One pixel of frame, then the own margin plus a flat border's width of 2.
    const int start = 1 + TNumEdit::OwnLeftMargin + 2;
    const QRect reference = referenceInk("1.234.567,50");
    EXPECT_EQ(ink->left(), start + reference.left());
    // Below the one-pixel frame the text starts 2 pixels down, where the normal border leaves 1.
    EXPECT_EQ(ink->top(), 1 + 2 + reference.top());
}

TEST_F(NumEditPaintTest, FocusedEditPaintsItsRawText) {
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // A selection would paint highlight colours behind the text and disturb the ink measurement.
    edit->deselect();
    const QImage image = saveGrab(edit, "numedit-focused");
    const int fw = frameWidth();
    const auto ink = inkBounds(image, QRect(fw + 1, fw + 1, 200 - 2 * fw - 2, 24 - 2 * fw - 2));
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->width(), textWidth("1234567,50"), 5);
}

TEST_F(NumEditPaintTest, DisabledEditPaintsInTheGreyTextColour) {
    edit->setEnabled(false);
    const QImage image = saveGrab(edit, "numedit-disabled");
    const int fw = frameWidth();
    const QRect inside(fw + 1, fw + 1, 200 - 2 * fw - 2, 24 - 2 * fw - 2);
    const QColor grey = edit->palette().color(QPalette::Disabled, QPalette::Text);
    const QColor base = edit->palette().color(QPalette::Base);
    // Starts at the lightest value. inkBounds is not used here, because a grey text may be lighter
    // than its limit.
    int darkest = 255;
    bool painted = false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            darkest = qMin(darkest, qGray(c.rgb()));
            painted = painted || c != base;
        }
    }
    EXPECT_TRUE(painted);
    // Antialiasing only mixes the text colour with the background, so the darkest pixel is the
    // pure text colour. Text painted in black would be darker and fail.
    EXPECT_EQ(darkest, qGray(grey.rgb()));
}

TEST(PrintFormScreenshot, ToolbarStripButtonsAndHiddenButtonsTakeNoRoom) {
    // Declared before the form, which receives its address, so that it is destroyed after it.
    toolkit::TsiLangDispatcher dispatcher;
    dispatcher.setLangNames({"Portuguese", "Spanish", "English"});
    std::unique_ptr<TF_Print_Form5> form(
        TF_Print_Form5::Create<TF_Print_Form5>(nullptr, &dispatcher));
    testsupport::ShowActive(form.get());
    const QImage image = saveGrab(form.get(), "print-form5");
    // The probes below use fixed coordinates, so a different size has to end the test here.
    ASSERT_EQ(image.size(), QSize(481, 199));
    // White strip, 37 high, with its bottom line.
    EXPECT_EQ(image.pixelColor(450, 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(450, 20), QColor(Qt::white));
    bool line = false;
    // Looks through the last four rows of the strip, 33 to 36, and accepts the line in any of
    // them.
    for (int y = 33; y < 37; ++y) {
        line = line || image.pixelColor(450, y) != QColor(Qt::white);
    }
    EXPECT_TRUE(line);
    // Captions of Visualiza, Imprime and Sair side by side from the left; nothing after them.
    for (int left : {0, 65, 130}) {
        // Stays inside one 65-pixel button: for 65 it covers x 67 to 127. Rows 5 to 30 keep clear
        // of the bottom line.
        EXPECT_TRUE(inkBounds(image, QRect(left + 2, 5, 61, 26))) << left;
    }
    // Covers x 205 to 474, right of the third button. Any ink here would mean that a hidden button
    // is painted or that a visible one was pushed to the right.
    EXPECT_FALSE(inkBounds(image, QRect(205, 5, 270, 26)));
}

} // namespace

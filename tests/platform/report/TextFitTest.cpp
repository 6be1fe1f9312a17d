// Texts wider than their single-line frames: drawn smaller down to a floor, then in a frame
// grown into the blank room beside them; never cut, and every case on record.
#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "tests/support/PaginasVerificadas.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <optional>

using namespace report;
using namespace reporttest;
using Resolution = Overflow::Resolution;

namespace {

// A label drawn beside the tested text. Empty text lets a case show that room is judged by what is
// printed, not by the frames that exist.
struct Neighbour {
    QString text;
    QRectF rect;
};

// One row of the case table. `expected` decides which checks run: without a value the text must
// keep its designed font and leave no record, with one a single overflow record must carry that
// resolution.
struct FitCase {
    const char* name;
    QString text;
    QRectF frame;
    Qt::Alignment alignment;
    double size;
    std::vector<Neighbour> neighbours;
    std::optional<Resolution> expected; // none: fits as designed
};

// Returns the first text primitive, in page order, whose whole text equals `text`, or null. The
// pointer leads into `pages`, so it is good only while that list lives; `page` stays as it was
// when nothing matches.
const Primitive* primitiveOf(const PageList& pages, const QString& text, int* page = nullptr) {
    for (int p = 0; p < pages.pageCount(); ++p) {
        for (const Primitive& item : pages.page(p).items) {
            if (item.kind == PrimitiveKind::Text && pages.textOf(item, p) == text) {
                if (page) {
                    *page = p;
                }
                return &item;
            }
        }
    }
    return nullptr;
}

TEST(TextFitTest, ATextWiderThanItsFrameShrinksThenGrowsIntoBlankRoomAndIsNeverCut) {
    TextMetrics metrics;
    const QString amount = QStringLiteral("139.068.287,12");
    const QString negative = QStringLiteral("-999.999.999,99");
    // Frames are given as fractions of this measured width, so the cases hold whatever the font's
    // exact metrics are. At 0.9 of it a 6 point text needs roughly 5.4 points, above the 4.2
    // floor, so shrinking is enough; at 0.5 it would need about 3, so the frame must grow.
    const double amountWidth = metrics.width(amount, ReportFont::arial(6));
    // The neighbours decide how much room there is. One at 60 to 80 leaves 20 mm free before the
    // frame at 100, while one ending at 99.5 leaves only half a millimetre and forces an overlap.
    // The same place taken by an empty text, or by a text at y 6 when the frame ends at 5, counts
    // as free.
    const FitCase cases[] = {
        {"fits", amount, at(100, 2, amountWidth + 1, 3), Qt::AlignRight, 6, {}, std::nullopt},
        {"a little too wide: smaller",
         amount,
         at(100, 2, amountWidth * 0.9, 3),
         Qt::AlignRight,
         6,
         {},
         Resolution::Shrunk},
        {"negative, smaller",
         negative,
         at(100, 2, amountWidth, 3),
         Qt::AlignRight,
         6,
         {},
         Resolution::Shrunk},
        {"past the floor, right-aligned: grows left",
         amount,
         at(100, 2, amountWidth * 0.5, 3),
         Qt::AlignRight,
         6,
         {{"vizinho", at(60, 2, 20, 3)}},
         Resolution::Grown},
        {"negative past the floor",
         negative,
         at(100, 2, 10, 3),
         Qt::AlignRight,
         6,
         {},
         Resolution::Grown},
        {"left-aligned: grows right",
         QStringLiteral("CLIENTE COM RAZÃO SOCIAL MUITO LONGA LTDA"),
         at(20, 2, 25, 3),
         Qt::AlignLeft,
         8,
         {{"Fone:", at(80, 2, 10, 3)}},
         Resolution::Grown},
        {"centred: grows both ways",
         amount,
         at(100, 2, 8, 3),
         Qt::AlignHCenter,
         6,
         {},
         Resolution::Grown},
        {"an empty neighbour leaves its room blank",
         amount,
         at(100, 2, 8, 3),
         Qt::AlignRight,
         6,
         {{QString(), at(90, 2, 9.5, 3)}},
         Resolution::Grown},
        {"a neighbour on another line takes no room",
         amount,
         at(100, 2, 8, 3),
         Qt::AlignRight,
         6,
         {{"acima", at(90, 6, 9.5, 3)}},
         Resolution::Grown},
        {"no blank room: overlaps, on record",
         amount,
         at(100, 2, 8, 3),
         Qt::AlignRight,
         6,
         {{"vizinho", at(90, 2, 9.5, 3)}},
         Resolution::Overlapping},
        {"at the designed floor: grows at once",
         amount,
         at(100, 2, 7, 3),
         Qt::AlignRight,
         4,
         {},
         Resolution::Grown},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout;
        // The zeros matter: positions of the drawn items are compared directly with the label's
        // own frame below, so the page must not shift them.
        layout.page = PageSetup{QSizeF(200, 40), false, 0, 0, 0, 0};
        layout.title.height = 20;
        const ReportFont design = ReportFont::arial(c.size);
        layout.title.add(Component::label("lbTexto", c.text, c.frame, design, c.alignment));
        for (std::size_t i = 0; i < c.neighbours.size(); ++i) {
            layout.title.add(Component::label(QStringLiteral("lbVizinho%1").arg(i),
                                              c.neighbours[i].text, c.neighbours[i].rect, design));
        }
        Report r(layout);
        const auto pages = r.produce();
        const Primitive* item = primitiveOf(*pages, c.text);
        // Must stop the test here, because the pointer is dereferenced from the next line on.
        ASSERT_NE(item, nullptr);
        const ReportFont drawn = pages->style(item->style).font;
        // Never cut: the whole text lies in the room it is drawn in.
        EXPECT_LE(metrics.width(c.text, drawn), item->w + 1e-3);
        EXPECT_TRUE(testsupport::TextosCortados(*pages).isEmpty());
        const bool overlapping = c.expected == Resolution::Overlapping;
        // Only the case without room may have two texts over each other, and then exactly one such
        // finding; for the others, growth must stop short of the neighbour.
        EXPECT_EQ(testsupport::TextosSobrepostos(*pages).size(), overlapping ? 1 : 0);

        if (!c.expected) {
            // A text that fits is left alone. The loop goes on to the next case here because the
            // checks below need both a record and a value in `expected`.
            EXPECT_EQ(drawn, design);
            EXPECT_TRUE(pages->overflows().empty());
            continue;
        }
        // One record and no more: the neighbours are laid out by the same code and must not add
        // their own. front() below also needs the list not to be empty.
        ASSERT_EQ(pages->overflows().size(), 1u);
        const Overflow& o = pages->overflows().front();
        EXPECT_EQ(o.resolution, *c.expected);
        EXPECT_EQ(o.page, 0);
        // Compares addresses, not contents, so the record's page and index must lead to the very
        // primitive found by its text.
        EXPECT_EQ(&pages->page(0).items.at(o.item), item);
        EXPECT_EQ(o.component, "lbTexto");
        EXPECT_EQ(o.text, c.text);
        EXPECT_DOUBLE_EQ(o.designSize, c.size);
        EXPECT_DOUBLE_EQ(o.drawnSize, drawn.pointSize);
        EXPECT_NEAR(o.frameWidth, c.frame.width(), 1e-4);
        EXPECT_GT(o.textWidth, c.frame.width());

        // The floor is 70 percent of the design, at least 4 points, yet not above the design
        // itself. Size 6 gives 4.2, size 8 gives 5.6, and size 4 gives 4, which leaves nothing to
        // shrink.
        const double floor = std::min(c.size, std::max(4.0, 0.7 * c.size));
        EXPECT_GE(drawn.pointSize, floor - 1e-9);
        // The smaller text keeps the designed baseline.
        EXPECT_NEAR(item->y + metrics.ascent(drawn), c.frame.top() + metrics.ascent(design), 1e-3);
        // A shrunk text keeps its frame exactly; only the font differs. Grown and overlapping
        // texts go on to the checks after this block.
        if (c.expected == Resolution::Shrunk) {
            EXPECT_LT(drawn.pointSize, c.size);
            EXPECT_NEAR(item->x, c.frame.left(), 1e-4);
            EXPECT_NEAR(item->w, c.frame.width(), 1e-4);
            // The largest quarter-point step that fits.
            ReportFont larger = drawn;
            // One step up must either reach the design size, already known to be too wide, or
            // overflow the frame. This catches a text made smaller than it had to be.
            larger.pointSize += 0.25;
            EXPECT_TRUE(larger.pointSize >= c.size ||
                        metrics.width(c.text, larger) > c.frame.width());
            continue;
        }
        // The frame may widen only once the font is at its floor. The size is then the floor
        // itself and not a quarter-point step: 6 points end at 4.2, not 4.25.
        EXPECT_DOUBLE_EQ(drawn.pointSize, floor);
        // Holds for the overlapping case too: lacking room, the text is still drawn whole over its
        // neighbour instead of being cut.
        EXPECT_GT(item->w, c.frame.width());
        // The aligned edge stays where the column has it.
        if (c.alignment == Qt::AlignRight) {
            EXPECT_NEAR(item->x + item->w, c.frame.right(), 1e-3);
        } else if (c.alignment == Qt::AlignLeft) {
            EXPECT_NEAR(item->x, c.frame.left(), 1e-3);
        } else {
            // A centred text must widen equally on both sides: a frame from 100 to 108 keeps its
            // middle at 104.
            EXPECT_NEAR(item->x + item->w / 2, c.frame.center().x(), 1e-3);
        }
    }
}

// A record finds its text by page and item index, so moving a group must renew both numbers; a
// stale pair would lead to another text or to none.
TEST(TextFitTest, OverflowRecordsFollowTheirTextWhenAKeptGroupMovesToTheNextPage) {
    Layout layout;
    layout.page = PageSetup{QSizeF(100, 100), false, 0, 0, 0, 0};
    layout.pipeline = "P";
    Group& g = layout.addGroup("grupo", "G");
    // This is what forces the move. Without it B's header and its first rows would still fit in
    // the 45 mm left below A.
    g.keepTogether = true;
    g.header.height = 5;
    g.header.add(Component::dbText("dbGrupo", "G", at(0, 0, 50, 5), kSmall));
    layout.detail.height = 10;
    // The 8 mm frame is wide enough for A's short values such as 1,50 but not for B's long
    // negative ones, so the records can only come from B.
    layout.detail.add(Component::dbText("dbValor", "V", at(60, 0, 8, 5), kSmall, Qt::AlignRight,
                                        "#,0.00;-#,0.00"));
    MemoryDataSource source({{"G", db::FieldType::String}, {"V", db::FieldType::Float}});
    // A: 5 + 50 mm, B: 5 + 50 mm does not fit below A and moves whole to page 2.
    for (int i = 0; i < 5; ++i) {
        source.addRow({db::Variant::text("A"), db::Variant::number(1.5 + i)});
    }
    for (int i = 0; i < 5; ++i) {
        // The values run from -123456789.25 to -123456793.25, so all five begin with -123.456.7
        // once formatted, which is what the loop below looks for.
        source.addRow({db::Variant::text("B"), db::Variant::number(-123456789.25 - i)});
    }
    // Has to be in force while produce() formats the values, since the expected texts use a point
    // between thousands.
    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    Report r(layout);
    r.setPipeline("P", &source);
    const auto pages = r.produce();
    ASSERT_EQ(pages->pageCount(), 2);
    ASSERT_EQ(pagesWith(*pages, "B"), std::vector<int>{1});
    ASSERT_EQ(pages->overflows().size(), 5u);
    for (const Overflow& o : pages->overflows()) {
        EXPECT_EQ(o.page, 1);
        const Primitive& item = pages->page(o.page).items.at(o.item);
        EXPECT_EQ(pages->textOf(item, o.page), o.text);
        EXPECT_TRUE(o.text.startsWith("-123.456.7")) << o.text.toStdString();
        EXPECT_EQ(o.resolution, Resolution::Grown);
    }
    EXPECT_TRUE(testsupport::TextosCortados(*pages).isEmpty());
}

// Checks real pixels rather than layout numbers: 100 by 20 mm at 10 pixels per millimetre fill the
// 1000 by 200 image, so a position in millimetres times ten is a pixel column.
TEST(TextFitTest, TheScreenDrawsAGrownAmountWholeEndingAtItsColumn) {
    Layout layout;
    layout.page = PageSetup{QSizeF(100, 20), false, 0, 0, 0, 0};
    layout.title.height = 20;
    const ReportFont font = ReportFont::arial(10);
    layout.title.add(
        Component::label("lbValor", "-139.068.287,12", at(40, 5, 10, 6), font, Qt::AlignRight));
    layout.title.add(Component::label("lbCurto", "MM", at(70, 5, 20, 6), font));
    Report r(layout);
    const auto pages = r.produce();
    const Primitive& grown = pages->page(0).items.at(0);
    // Without growth to the left of the 40 mm frame edge, the ink checks below would prove
    // nothing.
    ASSERT_LT(grown.x, 40.0f);

    QImage image(1000, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        PageRenderer(*pages).draw(painter, 0, 10.0);
    }
    // Counts dark pixels in columns `from` up to but not including `to`. Rows 40 to 119 cover the
    // labels' band of 5 to 11 mm with a little to spare, and the threshold ignores faint edge
    // smoothing.
    auto darkIn = [&](int from, int to) {
        int dark = 0;
        for (int x = from; x < to; ++x) {
            for (int y = 40; y < 120; ++y) {
                dark += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
            }
        }
        return dark;
    };
    // Ink from the grown left edge up to the column's right edge, none beyond.
    const int left = static_cast<int>(grown.x * 10);
    EXPECT_GT(darkIn(left, left + 30), 20);
    // The two columns next to the text are left out, as smoothing may spill into them.
    EXPECT_EQ(darkIn(left - 40, left - 2), 0);
    EXPECT_GT(darkIn(480, 500), 5);
    // The column ends at 50 mm, pixel 500. Three pixels are allowed for spill, and the range stops
    // before the second label at 700.
    EXPECT_EQ(darkIn(503, 690), 0);
    // The neighbour must still be drawn in its own place.
    EXPECT_GT(darkIn(700, 800), 50);
}

} // namespace

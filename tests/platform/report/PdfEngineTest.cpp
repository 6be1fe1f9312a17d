// The two PDF engines draw one page list alike: every word at the same place (read back with
// pdftotext -bbox), fonts embedded as extractable subsets, the paper and the metadata.
#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "tests/support/LimiteTamanhoArquivo.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

using namespace report;
using namespace reporttest;

namespace {

// Converts the millimetres of the page items to the points that pdftotext and pdfinfo report. At
// 72 points to 25.4 mm, 1 mm is about 2.835 points, so the 0.1 mm tolerance used in the tests is
// about 0.28 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Runs a command-line tool to its end and returns its standard output, read as UTF-8. A tool that
// does not start, runs past 60 seconds or exits with another code than 0 adds a failure but does
// not stop the test, so callers must cope with partial or empty output.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Word {
    QString text;
    // pdftotext measures from the top left corner of the page, so yMax is the lower edge of the
    // word.
    double xMin, yMin, xMax, yMax; // points
    // Set once a word has been paired, so that a text repeated on a page is matched one to one.
    bool used = false;
};

// The words of every page of a PDF, as pdftotext places them.
std::vector<std::vector<Word>> wordsOf(const QString& file) {
    const QString html = run("pdftotext", {"-bbox", file, "-"});
    std::vector<std::vector<Word>> pages;
    // Matches either a page's opening tag or a whole word, so one pass in document order rebuilds
    // the pages. Captures 1 to 4 are the box and 5 is the text, kept as written in the HTML: an
    // ampersand stays an entity.
    static const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Each page opens its own list, even if it has no words, so index p is always page p + 1.
        // The tag comes before the page's words, which is why back() below has a list to add to.
        if (m.captured(0) == "<page ") {
            pages.emplace_back();
            continue;
        }
        pages.back().push_back(Word{m.captured(5), m.captured(1).toDouble(),
                                    m.captured(2).toDouble(), m.captured(3).toDouble(),
                                    m.captured(4).toDouble()});
    }
    return pages;
}

// A report with every kind of component, amounts right-aligned, over several pages.
Layout everyKindLayout() {
    Layout layout = groupedLayout();
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(QColor(20, 60, 140));
    // The picture sits in the page header so that it comes back on every page, which the test of
    // shared images counts on. The 16 by 8 frame keeps the 2:1 ratio of the 8 by 4 pixel image.
    Component picture = Component::pictureFrame("imgLogo", at(0, 0, 16, 8));
    picture.picture = logo;
    layout.pageHeader.add(picture);
    layout.pageHeader.add(
        Component::shape("shFaixa", at(20, 8.5, 100, 3), QColor(230, 230, 230), 0.2));
    Component box = Component::checkBox("chkPendentes", "Somente pendentes", at(20, 8.5, 3, 3),
                                        ReportFont::arial(7));
    box.checked = true;
    layout.pageHeader.add(box);
    layout.pageHeader.add(Component::systemVariable("sysData", SystemVariableKind::PrintDate,
                                                    at(120, 8.5, 25, 3), kSmall));
    // The dash and the accented letters are there for the extraction check, which looks for this
    // exact text on the first page.
    layout.pageHeader.add(Component::label("lbItalico", "Emissão — Cobrança ação", at(60, 0, 60, 4),
                                           ReportFont::arial(9, true, true)));
    layout.detail.add(Component::line("lnDetalhe", at(0, 0, 230, 3), LineEdge::Bottom, 0.1));
    layout.detail.add(
        Component::dbText("dbCentro", "SACADO", at(100, 0, 40, 3), kSmall, Qt::AlignHCenter));
    // Wider than their frames: drawn smaller, then in a frame grown into the blank room.
    layout.pageHeader.add(Component::label("lbValorLargo", "-139.068.287,12", at(250, 8.5, 8, 3),
                                           kSmall, Qt::AlignRight));
    // This text has spaces, so the test of smaller texts, which looks up single words, passes over
    // it.
    layout.detail.add(Component::label("lbCortado", "Observação muito longa para caber",
                                       at(150, 0, 12, 3), kSmall));
    Component memo = Component::memo(
        "mmNota", "Valores em reais, sujeitos a correção monetária conforme contrato firmado.",
        at(30, 0, 40, 4), kSmall);
    memo.stretch = true;
    layout.summary.add(memo);
    auto child = std::make_shared<Layout>();
    child->name = "srResumo";
    // The sub-report names the same pipeline that produce() sets, so it needs no source of its
    // own.
    child->pipeline = "BDERelatorio";
    child->detail.height = 3;
    child->detail.add(Component::dbMemo("dbmNome", "SACADO", at(0, 0, 30, 3), kSmall));
    child->detail.add(Component::dbText("dbValorSub", "VALOR", at(40, 0, 25, 3), kSmall,
                                        Qt::AlignRight, ",0.00"));
    layout.summary.add(Component::subReportOf("srResumo", child, at(0, 8, 100, 1)));
    return layout;
}

class PdfEngineTest : public testing::Test {
protected:
    // The row count must fill more than two pages of the full layout, or the test of the failed
    // write stops at its page count check.
    void SetUp() override {
        rows = makeRows(160);
        source = makeSource(rows);
    }

    // The report borrows the source by raw pointer and ends here, while the fixture keeps the
    // source, so one test can produce several layouts in turn. The page list outlives the report
    // and can be drawn by both engines.
    std::shared_ptr<PageList> produce(const Layout& layout) {
        Report r(layout);
        r.setPipeline("BDERelatorio", source.get());
        return r.produce();
    }

    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    testsupport::TempDir dir;
    // Declared before the source built from them, so the rows are destroyed after it.
    std::vector<FixtureRow> rows;
    std::unique_ptr<MemoryDataSource> source;
};

// Both files come from one page list, so a difference can only come from the drawing. The Qt file
// serves as the reference, and each of its words must claim a word of its own in the Cairo file.
TEST_F(PdfEngineTest, BothEnginesPutEveryWordAtTheSamePlace) {
    const auto pages = produce(everyKindLayout());
    ASSERT_GT(pages->pageCount(), 1);
    const QString qtFile = dir.file("qt.pdf");
    const QString cairoFile = dir.file("cairo.pdf");
    PdfDevice::write(*pages, qtFile, "t", PdfEngine::Qt);
    PdfDevice::write(*pages, cairoFile, "t", PdfEngine::Cairo);

    auto expected = wordsOf(qtFile);
    auto actual = wordsOf(cairoFile);
    ASSERT_EQ(expected.size(), std::size_t(pages->pageCount()));
    ASSERT_EQ(actual.size(), expected.size());
    const double tolerance = 0.1 * kPointsPerMm;
    int compared = 0;
    for (std::size_t p = 0; p < expected.size(); ++p) {
        EXPECT_EQ(actual[p].size(), expected[p].size()) << "page " << p + 1;
        for (const Word& want : expected[p]) {
            // The same word nearest to where the other engine put it.
            Word* best = nullptr;
            // Larger than any distance on a page, so the first free word with the same text is
            // always taken as a candidate.
            double distance = 1e9;
            for (Word& got : actual[p]) {
                // Sums the gaps at the right and lower edges. If an amount is repeated on the next
                // row, a candidate 0.1 points away wins over one 9 points lower.
                const double d = std::abs(got.xMax - want.xMax) + std::abs(got.yMax - want.yMax);
                if (!got.used && got.text == want.text && d < distance) {
                    best = &got;
                    distance = d;
                }
            }
            // Must stop the test, not just record a failure, because best is dereferenced right
            // after.
            ASSERT_NE(best, nullptr) << want.text.toStdString() << " missing on page " << p + 1;
            best->used = true;
            ++compared;
            EXPECT_NEAR(best->xMin, want.xMin, tolerance) << want.text.toStdString();
            EXPECT_NEAR(best->xMax, want.xMax, tolerance) << want.text.toStdString();
            EXPECT_NEAR(best->yMax, want.yMax, tolerance) << want.text.toStdString();
        }
    }
    // Without this floor the test would pass on pages from which no words were read.
    EXPECT_GT(compared, 500);
}

TEST_F(PdfEngineTest, ASmallerTextIsDrawnWholeWhereTheEngineMeasuredIt) {
    const auto pages = produce(everyKindLayout());
    const QString file = dir.file("cairo.pdf");
    PdfDevice::write(*pages, file, {}, PdfEngine::Cairo);
    const auto words = wordsOf(file);
    ASSERT_FALSE(words.empty());
    std::set<QString> seen;
    for (const Overflow& o : pages->overflows()) {
        // Keeps to the first page and to texts without spaces, since pdftotext splits at spaces.
        // The insert comes last so that seen holds only texts that are really checked below, which
        // the final check relies on.
        if (o.page != 0 || o.text.contains(' ') || !seen.insert(o.text).second) {
            continue;
        }
        SCOPED_TRACE(o.text.toStdString());
        EXPECT_LT(o.drawnSize, o.designSize);
        const Primitive& item = pages->page(0).items.at(o.item);
        const Word* word = nullptr;
        for (const Word& w : words.front()) {
            if (w.text == o.text) {
                word = &w;
            }
        }
        ASSERT_NE(word, nullptr) << "not whole in the PDF";
        EXPECT_NEAR(word->xMax, (item.x + item.w) * kPointsPerMm, 0.1 * kPointsPerMm);
        EXPECT_NEAR(word->xMin, item.x * kPointsPerMm, 0.3 * kPointsPerMm);
        // The right edge of the item less the original frame width gives where the frame used to
        // start. For an item at 246 that is 12 wide with a frame of 8, that is 250, and the word
        // must begin left of it, showing that the frame grew.
        EXPECT_LT(word->xMin, (item.x + item.w - o.frameWidth) * kPointsPerMm);
    }
    // Proves that the loop reached the label made for this case; with no overflows it would check
    // nothing.
    EXPECT_TRUE(seen.count("-139.068.287,12"));
}

TEST_F(PdfEngineTest, FontsAreEmbeddedSubsetsWithUnicodeMapsAndThePaperIsTheReports) {
    struct Case {
        bool landscape;
        double width, height; // points
        int fonts;            // the bold title lies beyond a portrait page: no font for it
    };
    // A4 is 297 by 210 mm, or 841.89 by 595.28 points, and portrait swaps the two.
    for (const Case c : {Case{true, 841.89, 595.28, 3}, Case{false, 595.28, 841.89, 2}}) {
        SCOPED_TRACE(c.landscape ? "landscape" : "portrait");
        Layout layout = everyKindLayout();
        layout.page.landscape = c.landscape;
        const auto pages = produce(layout);
        const QString file = dir.file("cairo.pdf");
        PdfDevice::write(*pages, file, QStringLiteral("Títulos a Receber"), PdfEngine::Cairo);

        const QString info = run("pdfinfo", {file});
        EXPECT_THAT(info.toStdString(), testing::ContainsRegex("Title: +Títulos a Receber"));
        EXPECT_THAT(info.toStdString(), testing::ContainsRegex("Creator: +Quira report"));
        EXPECT_THAT(info.toStdString(),
                    testing::ContainsRegex("Pages: +" + std::to_string(pages->pageCount())));
        const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
        ASSERT_TRUE(size.hasMatch());
        EXPECT_NEAR(size.captured(1).toDouble(), c.width, 0.5);
        EXPECT_NEAR(size.captured(2).toDouble(), c.height, 0.5);

        // The first two lines of pdffonts are the column titles and a rule. The final line break
        // leaves an empty entry, skipped in the loop.
        const QStringList fonts = run("pdffonts", {file}).split('\n').mid(2);
        int embedded = 0;
        for (const QString& line : fonts) {
            if (line.trimmed().isEmpty()) {
                continue;
            }
            ++embedded;
            // The layout asks for Arial, and the font embedded in its place must be Liberation
            // Sans.
            EXPECT_THAT(line.toStdString(), testing::HasSubstr("LiberationSans"));
            // The three columns say embedded, subset and with a Unicode map, in that order.
            EXPECT_THAT(line.toStdString(), testing::ContainsRegex(" yes +yes +yes "));
        }
        // An exact count, so a font embedded again for each page would fail too.
        EXPECT_EQ(embedded, c.fonts);

        // Accented and typographic characters come back as typed.
        const QString text = run("pdftotext", {"-f", "1", "-l", "1", file, "-"});
        EXPECT_TRUE(text.contains("Emissão — Cobrança ação")) << text.toStdString();
        EXPECT_TRUE(text.contains("Somente pendentes"));
    }
}

TEST_F(PdfEngineTest, APictureOnEveryPageIsStoredOnce) {
    const auto pages = produce(everyKindLayout());
    const QString file = dir.file("cairo.pdf");
    PdfDevice::write(*pages, file, {}, PdfEngine::Cairo);
    const QStringList lines = run("pdfimages", {"-list", file}).split('\n').mid(2);
    QSet<QString> objects;
    int shown = 0;
    for (const QString& line : lines) {
        const QStringList cols = line.simplified().split(' ');
        // A full row has more than 11 columns, which drops the blank last line and makes index 10
        // valid.
        if (cols.size() > 11) {
            ++shown;
            objects.insert(cols[10]); // object number
        }
    }
    // pdfimages lists an image once for each page that shows it, so the rows must equal the pages
    // while their object numbers collapse to one.
    EXPECT_EQ(shown, pages->pageCount());
    EXPECT_EQ(objects.size(), 1);
}

TEST_F(PdfEngineTest, AFileThatCannotBeWrittenNamesItself) {
    const auto pages = produce(groupedLayout());
    EXPECT_THROW(PdfDevice::write(*pages, {}, {}, PdfEngine::Cairo), EReportError);
    // EXPECT_THROW checks only the type, so the message has to be read in a catch.
    try {
        PdfDevice::write(*pages, "/nonexistent-folder/out.pdf", {}, PdfEngine::Cairo);
        FAIL() << "expected EReportError";
    } catch (const EReportError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("/nonexistent-folder/out.pdf"));
    }
}

// The disk fills while the pages are written: the failure leaves the page loop while cairo still
// holds the picture every page shows, and the file is finished as the failure leaves the device.
// The previous file stays, no temporary is left, and the message names the file and the cause.
TEST_F(PdfEngineTest, AWriteThatFailsMidwayKeepsThePreviousFileAndSaysWhy) {
    const auto pages = produce(everyKindLayout());
    ASSERT_GT(pages->pageCount(), 2);
    const QString file = dir.file("cheio.pdf");
    testsupport::writeBytes(file, "good");
    try {
        // Caps the file at 16384 bytes. The guard is destroyed as the exception leaves the try
        // block, before the checks in the catch run.
        testsupport::LimiteTamanhoArquivo limite(16 * 1024);
        PdfDevice::write(*pages, file, {}, PdfEngine::Cairo);
        FAIL() << "expected EReportError";
    } catch (const EReportError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr(file.toStdString()));
        EXPECT_THAT(e.what(), testing::HasSubstr("tamanho máximo"));
    }
    EXPECT_EQ(testsupport::bytesOf(file), "good");
    // Lists the whole folder, so a leftover temporary file would show up here.
    EXPECT_EQ(testsupport::filesIn(dir.path()), "cheio.pdf");
}

} // namespace

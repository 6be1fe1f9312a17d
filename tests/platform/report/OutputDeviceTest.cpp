// Devices: the PDF file read back with poppler, the printer printing to a file, and the
// shared paint routine drawing fills, pictures and check boxes.
#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;
using testing::HasSubstr;

namespace {

// Checks what the report's devices put out by reading the result back. The file and printer tests
// work on a grouped report of 300 rows: each writes a PDF into a temporary folder, asks poppler's
// command-line tools about pages, size, texts and fonts, and compares the answers with the pages
// that produce() returns for the same report. The tools must therefore be found on the path. The
// error and cancel tests look at the exception or return value and at what happened to the data
// source. The last test needs no fixture: it paints a small layout into an image and probes single
// pixels.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so a tool that is
    // not installed ends up here too. The failure is recorded without stopping, and the caller
    // goes on with whatever output there is.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfInfo {
    int pages = 0;
    double width = 0;
    double height = 0;
};

PdfInfo pdfInfo(const QString& file) {
    const QString out = run("pdfinfo", {file});
    PdfInfo info;
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(out);
    // Matches a line such as "Page size: 841.89 x 595.28 pts"; the numbers are points, 72 to the
    // inch.
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(out);
    // EXPECT and not ASSERT, since an ASSERT cannot return from a function that has a result.
    // Without a match the captured texts are empty and convert to 0.
    EXPECT_TRUE(pages.hasMatch() && size.hasMatch()) << out.toStdString();
    info.pages = pages.captured(1).toInt();
    info.width = size.captured(1).toDouble();
    info.height = size.captured(2).toDouble();
    return info;
}

QString pageText(const QString& file, int page) {
    // Pages count from 1 here. Giving the same number to -f and -l extracts that single page, and
    // the final "-" sends the text to standard output, where run() collects it.
    return run("pdftotext",
               {"-layout", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
}

class OutputDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        rows = makeRows(300);
        source = makeSource(rows);
        report = std::make_unique<Report>(groupedLayout());
        report->setPipeline("BDERelatorio", source.get());
    }

    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    testsupport::TempDir dir;
    // The report holds a plain pointer to the source. Members are destroyed in reverse order, so
    // the report goes first, then the source, then the rows; keep this order.
    std::vector<FixtureRow> rows;
    std::unique_ptr<MemoryDataSource> source;
    std::unique_ptr<Report> report;
};

TEST_F(OutputDeviceTest, PdfFileHasTheReportsPagesSizeAndTextsOnTheirPages) {
    const QString file = dir.file("titulos.pdf");
    report->setDeviceType(DeviceType::PDFFile);
    report->setTextFileName(file);
    ASSERT_TRUE(report->print());
    const auto pages = report->produce();
    const int count = pages->pageCount();
    ASSERT_GT(count, 3);

    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.pages, count);
    // 297 mm / 25.4 x 72 = 841.89 points, and 210 mm gives 595.28.
    EXPECT_NEAR(info.width, 841.89, 0.5); // A4 landscape
    EXPECT_NEAR(info.height, 595.28, 0.5);

    for (int i = 0; i < count; ++i) {
        const QString text = pageText(file, i + 1);
        EXPECT_TRUE(text.contains("Títulos Receber")) << "page " << i + 1;
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(count)))
            << "page " << i + 1;
        // Every client name and amount placed on this page is extractable from it.
        for (const QString& expected : pages->pageTexts(i)) {
            // A comma picks out the amounts, which works because the fixture sets the Brazilian
            // number format.
            if (expected.startsWith("CLIENTE") || expected.contains(',')) {
                EXPECT_TRUE(text.contains(expected))
                    << expected.toStdString() << " on page " << i + 1;
            }
        }
    }
    // Clients of the last page are not on the first.
    const QString lastClient = rows.back().client;
    EXPECT_FALSE(pageText(file, 1).contains(lastClient));
    EXPECT_TRUE(pageText(file, count).contains(lastClient));

    const QString fonts = run("pdffonts", {file});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
    // The first two lines are the table's heading and its rule; the line end after the last font
    // leaves an empty piece, skipped below.
    for (const QString& line : fonts.split('\n').mid(2)) {
        if (!line.trimmed().isEmpty()) {
            // The three columns say embedded, subset and Unicode map. Subsetting may be either,
            // but without the map the texts could not be extracted reliably.
            EXPECT_THAT(line.toStdString(), testing::ContainsRegex(" yes +(yes|no) +yes "))
                << "font not embedded";
        }
    }
}

TEST_F(OutputDeviceTest, PdfFileErrorsNameTheFile) {
    report->setDeviceType(DeviceType::PDFFile);
    // No file name has been set yet, so print() has nothing to write to and must throw.
    EXPECT_THROW(report->print(), EReportError);
    report->setTextFileName("/nonexistent-folder/out.pdf");
    try {
        report->print();
        FAIL() << "expected EReportError";
    } catch (const EReportError& e) {
        EXPECT_THAT(e.what(), HasSubstr("/nonexistent-folder/out.pdf"));
    }
    EXPECT_FALSE(source->isActive());
}

TEST_F(OutputDeviceTest, PrinterPrintsToAFileWhenAskedTo) {
    const QString file = dir.file("impresso.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    // Only the address is handed over, and the fixture's report outlives this local printer, so
    // all printing has to happen inside the test.
    report->setPrinter(&printer);
    report->setDeviceType(DeviceType::Printer);
    ASSERT_TRUE(report->print());
    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.pages, report->produce()->pageCount());
    EXPECT_NEAR(info.width, 841.89, 0.5);
    EXPECT_TRUE(pageText(file, 2).contains("Página 2 de"));
}

TEST_F(OutputDeviceTest, CancellingThePrintDialogPrintsNothing) {
    const QString file = dir.file("cancelado.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    report->setPrinter(&printer);
    report->setDeviceType(DeviceType::Printer);
    report->setShowPrintDialog(true);
    bool dialogShown = false;
    // Has to be queued before print(), which blocks while the dialog is open. The dialog's own
    // event loop then runs this, and Escape rejects the dialog.
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogShown = true;
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    EXPECT_FALSE(report->print());
    EXPECT_TRUE(dialogShown);
    // The dialog comes before any data is read, so a cancelled print leaves the source unopened.
    EXPECT_EQ(source->timesOpened(), 0);
    EXPECT_FALSE(QFile::exists(file));
}

TEST(PageRendererTest, DrawsFillsPicturesAndCheckBoxesWhereTheLayoutPutsThem) {
    Layout layout;
    // The page is 100 x 50 mm and is drawn below at 10 pixels per mm, so a component placed at
    // (10, 20) starts at pixel (100, 200).
    layout.page = PageSetup{QSizeF(100, 50), false, 0, 0, 0, 0};
    layout.title.height = 50;
    layout.title.add(Component::shape("shFaixa", at(0, 0, 100, 10), QColor(233, 233, 233)));
    QImage logo(4, 2, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    Component picture = Component::pictureFrame("imgLogo", at(10, 20, 40, 20));
    picture.picture = logo;
    layout.title.add(picture);
    Component box = Component::checkBox("chkPendentes", "Pendentes", at(60, 20, 3.2, 4.2),
                                        ReportFont::arial(7));
    box.checked = true;
    layout.title.add(box);
    Report r(layout);
    const auto pages = r.produce();

    QImage image(1000, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        PageRenderer(*pages).draw(painter, 0, 10.0);
    }
    EXPECT_EQ(image.pixelColor(500, 50), QColor(233, 233, 233));
    // The 4 x 2 picture fills its whole 40 x 20 mm frame.
    EXPECT_EQ(image.pixelColor(102, 202), QColor(Qt::blue));
    // The frame covers pixels 100 to 500 across and 200 to 400 down: this point and the one before
    // lie just inside opposite corners, the next just past the right edge.
    EXPECT_EQ(image.pixelColor(497, 397), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(505, 205), QColor(Qt::white));
    // The box's centre carries the tick; its caption is drawn to its right.
    EXPECT_LT(image.pixelColor(616, 221).lightness(), 200);
    // Glyph positions depend on the font, so any dark pixel right of the box will do. The 4.2 mm
    // height gives rows 200 to 241, and the flag in both conditions ends both loops at the first
    // find.
    bool caption = false;
    for (int x = 650; x < 800 && !caption; ++x) {
        for (int y = 200; y < 242 && !caption; ++y) {
            caption = image.pixelColor(x, y).lightness() < 128;
        }
    }
    EXPECT_TRUE(caption);
}

} // namespace

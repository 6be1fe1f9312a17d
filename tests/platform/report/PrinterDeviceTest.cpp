// The printer device through the print dialog's answers: which pages reach the printer (range,
// copies, collation, order), what a cancelled dialog leaves, and the message of every failure.
#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/report/PrintDialogService.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "tests/support/DialogoImpressao.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// The page number each page of a PDF prints in its "Página x de y" footer, in file order.
std::vector<int> printedPageNumbers(const QString& file) {
    std::vector<int> numbers;
    static const QRegularExpression footer(QStringLiteral("Página (\\d+) de"));
    for (const QString& page : testsupport::TextoPdf(file).split(QLatin1Char('\f'))) {
        // Text without the footer, such as an empty piece after a last form feed, adds no number.
        // "Página 3 de 12" adds 3, from the first capture.
        const auto match = footer.match(page);
        if (match.hasMatch()) {
            numbers.push_back(match.captured(1).toInt());
        }
    }
    return numbers;
}

class PrinterDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        source = makeSource(makeRows(300));
        report = std::make_unique<Report>(groupedLayout());
        report->setPipeline("BDERelatorio", source.get());
        report->setDeviceType(DeviceType::Printer);
        report->setShowPrintDialog(true);
        report->setPrinter(&printer);
        // The pages are counted with a second report over a second source, leaving the tested pair
        // unopened, since one test checks how often its source was opened. Both sources hold the
        // same rows because makeRows is deterministic.
        const auto counted = makeSource(makeRows(300));
        Report counting(groupedLayout());
        counting.setPipeline("BDERelatorio", counted.get());
        pageCount = counting.produce()->pageCount();
        // The cases below use pages 1 to 3 and a tail starting at 3. Four pages make each of those
        // ranges smaller than the whole report.
        ASSERT_GE(pageCount, 4);
    }

    // Prints with the dialog answered by `choose`; the printer starts as a new default one.
    bool printChoosing(const std::function<void(QPrinter&)>& choose) {
        // The responder stands in for the dialog: it changes the printer as the user's choices
        // would, and returning true means the user accepted. It refers to `choose`, which stays
        // valid while print() runs below.
        PrintDialogService::instance().setResponder([&](QPrinter& p, const PrintRequest&) {
            choose(p);
            return true;
        });
        return report->print();
    }

    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    testsupport::TempDir dir;
    testsupport::DialogoImpressao dialog;
    // Declared before the report, so the source is still there when the report is destroyed.
    std::unique_ptr<MemoryDataSource> source;
    std::unique_ptr<Report> report;
    QPrinter printer{QPrinter::HighResolution};
    int pageCount = 0;
};

TEST_F(PrinterDeviceTest, TheChosenPagesReachThePrinterOncePerCopyInTheOrderChosen) {
    struct Case {
        const char* name;
        std::function<void(QPrinter&)> choose;
        std::function<std::vector<int>(int)> expected; // from the report's page count
    };
    auto range = [](int from, int to) {
        // The bounds are captured by value because the returned function is called long after
        // range() has returned.
        return [=](QPrinter& p) {
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(from, to);
        };
    };
    const Case cases[] = {
        {"all pages", [](QPrinter&) {},
         [](int n) {
             std::vector<int> all;
             for (int i = 1; i <= n; ++i) {
                 all.push_back(i);
             }
             return all;
         }},
        {"pages 2 to 3", range(2, 3),
         [](int) {
             return std::vector<int>{2, 3};
         }},
        {"a range past the end stops at the last page", range(3, 999),
         [](int n) {
             // Page numbers are 1-based. The requested end, 999, is cut to the page count, so a
             // report of 5 pages would give 3, 4, 5.
             std::vector<int> tail;
             for (int i = 3; i <= n; ++i) {
                 tail.push_back(i);
             }
             return tail;
         }},
        {"two collated copies",
         [&](QPrinter& p) {
             range(2, 3)(p);
             p.setCopyCount(2);
             p.setCollateCopies(true);
         },
         [](int) {
             // Collated copies repeat the whole set: 2, 3 and then 2, 3 again.
             return std::vector<int>{2, 3, 2, 3};
         }},
        {"two copies not collated",
         [&](QPrinter& p) {
             range(2, 3)(p);
             p.setCopyCount(2);
             p.setCollateCopies(false);
         },
         [](int) {
             // Without collation each page is repeated before the next one starts: 2, 2 and then
             // 3, 3.
             return std::vector<int>{2, 2, 3, 3};
         }},
        {"last page first",
         [&](QPrinter& p) {
             range(1, 3)(p);
             p.setPageOrder(QPrinter::LastPageFirst);
         },
         [](int) {
             // The order is reversed within the chosen range, so the first sheet is page 3, not
             // the last page of the report.
             return std::vector<int>{3, 2, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own for each case keeps the pages of an earlier case from being read as
        // this one's result.
        const QString file = dir.file(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        // A QPrinter keeps its settings between jobs. Reusing one would carry a range, copy count
        // or page order over into the next case.
        QPrinter fresh(QPrinter::HighResolution);
        report->setPrinter(&fresh);
        ASSERT_TRUE(printChoosing([&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
            // The case's choices are applied after the output file is set, in the same answer, as
            // a user would leave them on accepting the dialog.
            c.choose(p);
        }));
        EXPECT_EQ(printedPageNumbers(file), c.expected(pageCount));
    }
}

TEST_F(PrinterDeviceTest, TheDialogComesBeforeAnyRowIsReadAndCancellingClosesThePipelines) {
    // The window's run opens the detail before printing, to choose the layout.
    source->open();
    dialog.Cancela();
    // Cancelling is reported by a false result and not by an exception, unlike the failures tested
    // below.
    EXPECT_FALSE(report->print());
    ASSERT_EQ(dialog.Vezes(), 1);
    EXPECT_TRUE(dialog.Ultimo().allowPrintToFile);
    EXPECT_EQ(dialog.Ultimo().pageCount, 0) << "the pages are not produced before the dialog";
    EXPECT_EQ(source->timesOpened(), 1);
    // The source ends up closed although the test, and not the report, had opened it. A caller
    // that opens a pipeline before printing must not expect it to be open after a cancel.
    EXPECT_FALSE(source->isActive());

    // Printing to a file can be left out of the dialog.
    report->setAllowPrintToFile(false);
    // The cancelling answer is still in force, so this second print also ends at the dialog and
    // only its request is looked at.
    EXPECT_FALSE(report->print());
    EXPECT_FALSE(dialog.Ultimo().allowPrintToFile);
}

TEST_F(PrinterDeviceTest, AFailureNamesTheFileOrPrinterAndWhatWentWrongAndWritesNothing) {
    // An empty file that really exists. One case below uses its path as if it were a folder, which
    // must be told apart from a folder that is missing.
    QFile plain(dir.file(QStringLiteral("notas.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = QDir::toNativeSeparators(dir.path());
    struct Case {
        const char* name;
        std::function<void(QPrinter&)> choose;
        QString message;
        QString untouched; // a file that must not appear
    };
    const QString missing = dir.file(QStringLiteral("nao-existe/titulos.pdf"));
    const QString underFile = dir.file(QStringLiteral("notas.txt/titulos.pdf"));
    const QString beyond = dir.file(QStringLiteral("alem.pdf"));
    auto toFile = [](const QString& file) {
        // The path is captured by value, so each case carries its own. An empty one stands for a
        // user who accepted the dialog without choosing a file.
        return [=](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(file);
        };
    };
    const Case cases[] = {
        {"no file chosen", toFile(QString()),
         QStringLiteral("Não foi possível imprimir o relatório em PDF: nenhum arquivo foi "
                        "escolhido."),
         QString()},
        {"missing folder", toFile(missing),
         QStringLiteral("Não foi possível imprimir o relatório no arquivo \"%1\": a pasta \"%2\" "
                        "não existe.")
             .arg(missing, folder + QStringLiteral("/nao-existe")),
         missing},
        {"folder is a file", toFile(underFile),
         QStringLiteral("Não foi possível imprimir o relatório no arquivo \"%1\": \"%2\" não é "
                        "uma pasta.")
             .arg(underFile, folder + QStringLiteral("/notas.txt")),
         underFile},
        {"file is a folder", toFile(dir.path()),
         QStringLiteral("Não foi possível imprimir o relatório no arquivo \"%1\": o caminho é uma "
                        "pasta, não um arquivo.")
             .arg(dir.path()),
         QString()},
        {"range past the last page",
         [&](QPrinter& p) {
             // The destination is a valid one, so the range is the only thing that can fail.
             toFile(beyond)(p);
             p.setPrintRange(QPrinter::PageRange);
             // Both ends lie past the last page: with 5 pages the request is 6 to 8, and the
             // message names all three numbers. A range that starts inside the report, such as 3
             // to 999, is shortened instead and prints.
             p.setFromTo(pageCount + 1, pageCount + 3);
         },
         QStringLiteral("O relatório tem %1 página(s): não há páginas para imprimir de %2 a %3.")
             .arg(pageCount)
             .arg(pageCount + 1)
             .arg(pageCount + 3),
         beyond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter fresh(QPrinter::HighResolution);
        report->setPrinter(&fresh);
        try {
            printChoosing(c.choose);
            // Reached only if printing did not throw. The handler compares the full message, so
            // any change of wording shows up here.
            ADD_FAILURE() << "expected EReportError";
        } catch (const EReportError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), c.message);
        }
        // An empty path marks a case with no file to look for: either no name was given, or the
        // path is the existing test folder.
        if (!c.untouched.isEmpty()) {
            EXPECT_FALSE(QFile::exists(c.untouched));
        }
        // A failed print must leave the pipeline closed too, just as a cancelled one does.
        EXPECT_FALSE(source->isActive());
    }
}

} // namespace

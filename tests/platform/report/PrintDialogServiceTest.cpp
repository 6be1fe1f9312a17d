// The real print dialog, headless, as a user meets it on a machine without a printer: it offers
// a PDF file named after the report, prints the report into the file the user types, and limits
// the page range to the pages a preview holds.
#include "platform/report/PrintDialogService.h"

#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/report/PageView.h"
#include "platform/report/Report.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;

namespace {

// Runs `user` on the print dialog once it is the active modal window.
void whenTheDialogShows(const std::function<void(QPrintDialog&)>& user) {
    // A modal dialog blocks its caller in a nested event loop, so nothing after print() can drive
    // it. The timer is started beforehand and its ticks are delivered inside that nested loop,
    // where `user` then runs. This must therefore be called before the print call it serves.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, user] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            // The timer stops before `user` runs, because the simulated input can process events
            // and another tick would run `user` a second time. deleteLater is used since the timer
            // is still emitting the signal being handled here.
            poll->stop();
            poll->deleteLater();
            user(*dialog);
        }
    });
    poll->start();
}

// Replaces the text of a line edit as a user does: select all, type.
void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    // Ctrl+A selects the name already offered, so the first typed key replaces it. Without it the
    // new path would be mixed into the old one.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Accepting the dialog ends its nested event loop, which lets the blocked print() call go on and
// return to the test.
void pressPrint(QPrintDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

class PrintDialogServiceTest : public testing::Test {
protected:
    void SetUp() override {
        // The service is one shared instance, and a responder set on it by another test would
        // answer in place of the real dialog. It is reset before and after each test for that
        // reason.
        PrintDialogService::instance().reset();
        source = makeSource(makeRows(300));
        report = std::make_unique<Report>(groupedLayout());
        // The name must equal the pipeline named in groupedLayout(). The report receives a plain
        // pointer, and the fixture keeps ownership of the source.
        report->setPipeline("BDERelatorio", source.get());
    }
    void TearDown() override { PrintDialogService::instance().reset(); }

    // Built with the fixture, before SetUp runs, so the Brazilian formats already apply when the
    // report is created and stay until the test ends.
    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    testsupport::TempDir dir;
    // Declared before the report because members are destroyed in reverse order: the report goes
    // first, while the source it points to still exists.
    std::unique_ptr<MemoryDataSource> source;
    std::unique_ptr<Report> report;
};

TEST_F(PrintDialogServiceTest, WithoutAPrinterItOffersAPdfFileAndPrintsTheReportIntoTheOneTyped) {
    // What a QPrinter is on a machine with no printer installed: PDF output, no file yet.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    report->setPrinter(&printer);
    report->setDeviceType(DeviceType::Printer);
    report->setShowPrintDialog(true);
    const QString file = dir.file(QStringLiteral("titulos.pdf"));
    QString offered;
    QString destination;
    // The lambda captures locals by reference. That holds because it runs inside the print() call
    // below, while they are still in scope.
    whenTheDialogShows([&](QPrintDialog& dialog) {
        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(printers && name);
        destination = printers->currentText();
        // Read before retype(), which overwrites the offered name.
        offered = name->text();
        retype(name, file);
        pressPrint(dialog);
    });
    ASSERT_TRUE(report->print());
    EXPECT_TRUE(destination.contains(QStringLiteral("PDF"))) << destination.toStdString();
    // The layout is named "ppTeste", so the offered path has to end in "/ppTeste.pdf". The folder
    // before it depends on the machine and is not checked.
    EXPECT_TRUE(offered.endsWith(QStringLiteral("/%1.pdf").arg(report->layout().name)))
        << offered.toStdString();
    const QString text = testsupport::TextoPdf(file);
    // No range was chosen, so the file must hold as many pages as a fresh run of the same report
    // produces.
    EXPECT_EQ(testsupport::LeInfoPdf(file).paginas, report->produce()->pageCount());
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de"))) << text.left(400).toStdString();
}

TEST_F(PrintDialogServiceTest, FromAPreviewThePageRangeIsLimitedToItsPagesAndPrintsOnlyThose) {
    PageView view;
    report->setViewer(&view);
    view.generate(*report);
    const int pages = view.pageCount();
    // With four pages or more, the range 2 to 3 leaves out a page at both ends, so printing
    // everything could not pass for printing the range.
    ASSERT_GE(pages, 4);
    view.goToPage(3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.file(QStringLiteral("paginas.pdf"));
    printer.setOutputFileName(file);
    int highest = 0;
    bool currentOffered = false;
    whenTheDialogShows([&](QPrintDialog& dialog) {
        auto* range = dialog.findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = dialog.findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = dialog.findChild<QSpinBox*>(QStringLiteral("to"));
        auto* current = dialog.findChild<QRadioButton*>(QStringLiteral("printCurrentPage"));
        ASSERT_TRUE(range && from && to && current);
        // The page choices sit behind the dialog's options button.
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            // The same button folds the choices away again, so it is clicked only while they are
            // hidden.
            if (button->text().contains(QStringLiteral("Options")) && !range->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        ASSERT_TRUE(range->isVisible());
        // The limit is read from the spin box itself, which shows what the dialog lets a user
        // enter rather than what was asked of it.
        highest = to->maximum();
        currentOffered = current->isVisible();
        // A radio button reacts to clicks on its indicator and label, not on its whole width. The
        // click lands near the left edge, at half height, where the indicator is.
        QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(6, range->height() / 2));
        to->setValue(3);
        from->setValue(2);
        pressPrint(dialog);
    });
    ASSERT_TRUE(view.print(printer, true));
    EXPECT_EQ(highest, pages);
    EXPECT_TRUE(currentOffered);
    // The extracted text has a form feed between pages, so each entry is one printed page. The
    // size check protects the two index accesses below.
    const QStringList printed = testsupport::TextoPdf(file).split(QLatin1Char('\f'));
    ASSERT_GE(printed.size(), 2);
    EXPECT_EQ(testsupport::LeInfoPdf(file).paginas, 2);
    // A page keeps its number and total from the whole report: the first sheet in the file reads
    // "Página 2 de" the preview's page count, not "Página 1 de 2".
    EXPECT_TRUE(printed[0].contains(QStringLiteral("Página 2 de %1").arg(pages)));
    EXPECT_TRUE(printed[1].contains(QStringLiteral("Página 3 de %1").arg(pages)));
}

} // namespace

/*
 * Sends a PageList to a printer or into a PDF file, according to the settings the QPrinter
 * carries. print() is the way in: it sets the paper, refuses a job without pages or destination,
 * resolves the chosen range to 1-based bounds and has pageSequence() expand them into 0-based
 * indexes, one for each page sent. That sequence goes either to CairoPdfDevice through a
 * replacement file or, page by page, to a QPainter on the printer. The helpers above it find the
 * cause of a failure and word it for the user in Portuguese, and fail() throws it as EReportError.
 */
#include "platform/report/PrinterDevice.h"

#include "platform/files/ReplacementFile.h"
#include "platform/report/CairoPdfDevice.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <optional>

namespace report {

namespace {

bool printsToFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat;
}

[[noreturn]] void fail(const QString& message) {
    throw EReportError(message.toStdString());
}

// Where the pages were going, as the user chose it.
QString destinationOf(const QPrinter& printer) {
    // The phrase brings its own preposition, so callers can put it straight after "relatório" for
    // a file and a printer alike.
    if (printsToFile(printer)) {
        return QStringLiteral("no arquivo \"%1\"")
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    }
    return QStringLiteral("na impressora \"%1\"").arg(printer.printerName());
}

// Why a file cannot be written, found from the file system; `otherwise` when it shows nothing.
QString whyFileFails(const QString& fileName, const QString& otherwise) {
    const QFileInfo file(fileName);
    if (file.isDir()) {
        return QStringLiteral("o caminho é uma pasta, não um arquivo");
    }
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    const QFileInfo parent(file.absolutePath());
    // A missing folder also answers false to isDir(), so existence is tested first; otherwise the
    // user would read that the path is not a folder.
    if (!parent.exists()) {
        return QStringLiteral("a pasta \"%1\" não existe").arg(folder);
    }
    if (!parent.isDir()) {
        return QStringLiteral("\"%1\" não é uma pasta").arg(folder);
    }
    if (file.exists() && !file.isWritable()) {
        return QStringLiteral("não há permissão para gravar o arquivo");
    }
    if (!file.exists() && !parent.isWritable()) {
        return QStringLiteral("não há permissão para criar arquivos na pasta \"%1\"").arg(folder);
    }
    return otherwise;
}

QString whyPrinterFails(const QPrinter& printer) {
    // A null QPrinterInfo means that the system knows no printer of this name, as when it was
    // removed after being chosen.
    if (QPrinterInfo::printerInfo(printer.printerName()).isNull()) {
        return QStringLiteral("a impressora não está instalada neste computador");
    }
    return QStringLiteral("a impressora não aceitou o trabalho de impressão");
}

// The 1-based pages the printer's range asks for.
std::pair<int, int> chosenPages(const QPrinter& printer, int pageCount, int currentPage) {
    // Each case that breaks out ends at the whole report: a range without a start page, a current
    // page outside 1 to pageCount (such as the default 0), or no page restriction.
    switch (printer.printRange()) {
    case QPrinter::PageRange: {
        if (printer.fromPage() <= 0) {
            break;
        }
        const int from = printer.fromPage();
        // An end of 0 means up to the last page. In a report of 10 pages, 8 to 0 and 8 to 20 both
        // give {8, 10}, while 12 to 15 and 5 to 3 are refused. Only the end is clamped, so the
        // result keeps from <= to.
        const int to = printer.toPage() > 0 ? printer.toPage() : pageCount;
        if (from > pageCount || to < from) {
            fail(QStringLiteral("O relatório tem %1 página(s): não há páginas para imprimir de %2 "
                                "a %3.")
                     .arg(pageCount)
                     .arg(from)
                     .arg(to));
        }
        return {from, std::min(to, pageCount)};
    }
    case QPrinter::CurrentPage:
        if (currentPage >= 1 && currentPage <= pageCount) {
            return {currentPage, currentPage};
        }
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    return {1, pageCount};
}

// A PDF file chosen in the print dialog is written by the PDF device's writer, with the
// report's title and bookmarks, beside its target and put in place when complete.
void printToFile(const PageList& pages, const QPrinter& printer, const std::vector<int>& sequence) {
    const QString fileName = printer.outputFileName();
    std::optional<files::ReplacementFile> file;
    try {
        // The optional lets the file be opened inside this try and still live on for the writing
        // and for Commit().
        file.emplace(fileName);
    } catch (const files::FileError& error) {
        fail(QStringLiteral("Não foi possível imprimir o relatório %1: %2.")
                 .arg(destinationOf(printer), whyFileFails(fileName, error.Cause())));
    }
    // An exception from the writer passes through unchanged and skips Commit(), so an incomplete
    // file is not put in place.
    CairoPdfDevice::write(pages, *file, {}, sequence);
    try {
        file->Commit();
    } catch (const files::FileError& error) {
        fail(QStringLiteral("A impressão do relatório %1 não foi concluída: %2.")
                 .arg(destinationOf(printer), error.Cause()));
    }
}

} // namespace

QPageLayout pageLayoutOf(const PageSetup& setup) {
    // The paper size is given as it is before turning: 210 x 297 mm with landscape set yields a
    // layout 297 mm wide and 210 mm high.
    return QPageLayout(QPageSize(setup.paper, QPageSize::Millimeter),
                       setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PrinterDevice::prepare(QPrinter& printer, const PageSetup& setup) {
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(setup));
}

// Pages 2 to 4 in 2 copies give 1,2,3,1,2,3 when collated and 1,1,2,2,3,3 when not. With
// lastPageFirst the pages are reversed before they are copied, so the collated result is
// 3,2,1,3,2,1.
std::vector<int> PrinterDevice::pageSequence(int first, int last, int copies, bool collate,
                                             bool lastPageFirst) {
    std::vector<int> pages;
    for (int page = first; page <= last; ++page) {
        pages.push_back(page - 1);
    }
    if (lastPageFirst) {
        std::reverse(pages.begin(), pages.end());
    }
    std::vector<int> sequence;
    // A count of 0 or less still prints one copy. It also keeps a negative number from reaching
    // insert() below, where it would convert to a huge unsigned count.
    copies = std::max(1, copies);
    if (collate) {
        for (int copy = 0; copy < copies; ++copy) {
            sequence.insert(sequence.end(), pages.begin(), pages.end());
        }
    } else {
        for (int page : pages) {
            sequence.insert(sequence.end(), copies, page);
        }
    }
    return sequence;
}

void PrinterDevice::print(const PageList& pages, QPrinter& printer, int currentPage) {
    // Repeated here even if the caller has already prepared the printer, because a print dialog
    // may have changed the paper since, and the pages were laid out for their own setup.
    prepare(printer, pages.pageSetup());
    // Without this check an empty report could give the range {1, 0}, hence an empty sequence, and
    // the job would end without drawing anything.
    if (pages.pageCount() == 0) {
        fail(QStringLiteral("O relatório não tem páginas para imprimir."));
    }
    if (printsToFile(printer) && printer.outputFileName().isEmpty()) {
        fail(QStringLiteral("Não foi possível imprimir o relatório em PDF: nenhum arquivo foi "
                            "escolhido."));
    }
    if (!printsToFile(printer) && printer.printerName().isEmpty()) {
        fail(QStringLiteral("Não foi possível imprimir o relatório: não há impressora instalada "
                            "neste computador. Escolha imprimir em um arquivo PDF."));
    }
    const auto [from, to] = chosenPages(printer, pages.pageCount(), currentPage);
    // A printer that makes copies itself (a print server) also collates and orders them; for
    // one that does not (a PDF file), the pages are sent once per copy, in the order chosen.
    const bool ownCopies = !printer.supportsMultipleCopies();
    // Copies are multiplied in one place only: if 3 copies were expanded here and the printer also
    // made 3, 9 would come out. The same goes for the order, which would be reversed twice.
    const std::vector<int> sequence =
        ownCopies ? pageSequence(from, to, printer.copyCount(), printer.collateCopies(),
                                 printer.pageOrder() == QPrinter::LastPageFirst)
                  : pageSequence(from, to, 1, true, false);
    if (printsToFile(printer)) {
        printToFile(pages, printer, sequence);
        return;
    }

    QPainter painter;
    if (!painter.begin(&printer)) {
        fail(QStringLiteral("Não foi possível imprimir o relatório %1: %2.")
                 .arg(destinationOf(printer), whyPrinterFails(printer)));
    }
    PageRenderer renderer(pages);
    // Resolution is in dots per inch and an inch is 25.4 mm: at 600 dpi this is about 23.6 pixels
    // per mm, so a 210 mm width spans about 4961 pixels.
    const double pixelsPerMm = printer.resolution() / 25.4;
    bool complete = true;
    for (std::size_t i = 0; i < sequence.size() && complete; ++i) {
        // begin() has already opened the first page, so newPage() is called only before the later
        // ones; calling it for the first would put a blank sheet in front. A failed newPage()
        // stops the loop.
        complete = i == 0 || printer.newPage();
        if (complete) {
            renderer.draw(painter, sequence[i], pixelsPerMm);
        }
    }
    // The painter is ended before the printer's state is read, since closing the job can fail too,
    // and it is ended even when a page could not be started.
    const bool ended = painter.end();
    if (!complete || !ended || printer.printerState() == QPrinter::Error ||
        printer.printerState() == QPrinter::Aborted) {
        fail(QStringLiteral("A impressão do relatório %1 não foi concluída: a impressora "
                            "interrompeu o trabalho.")
                 .arg(destinationOf(printer)));
    }
}

} // namespace report

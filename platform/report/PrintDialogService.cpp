/*
 * Decides how a print request is answered: by an installed responder, or else by the Qt print
 * dialog, which works directly on the caller's printer. Both paths return a bool, which for the
 * dialog means it was accepted. The single shared instance keeps the responder and the recorded
 * requests until reset() clears them.
 */
#include "platform/report/PrintDialogService.h"

#include "platform/report/ReportError.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

PrintDialogService& PrintDialogService::instance() {
    static PrintDialogService service;
    return service;
}

// The request is recorded before it is answered, so it stays in the list even when the answer is
// false or an exception.
bool PrintDialogService::exec(QPrinter& printer, const PrintRequest& request, QWidget* parent) {
    requests_.push_back(request);
    return responder_ ? responder_(printer, request) : showDialog(printer, request, parent);
}

void PrintDialogService::reset() {
    responder_ = nullptr;
    requests_.clear();
}

QString PrintDialogService::defaultPdfFile(const QString& documentName) {
    const QString home = QDir::homePath();
    const QString current = QDir::currentPath();
    // The added slash makes the prefix end at a folder name: with home /home/user, /home/user/docs
    // matches but /home/user2 does not.
    const bool inHome = current == home || current.startsWith(home + QLatin1Char('/'));
    QString name = documentName.trimmed();
    // A slash would be read as a folder: "Sales 01/02" becomes "Sales 01-02.pdf".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Tested after trimming, so a name of blanks gets the fallback too.
    if (name.isEmpty()) {
        name = QStringLiteral("relatorio");
    }
    return QDir(inHome ? current : home).filePath(name + QStringLiteral(".pdf"));
}

bool PrintDialogService::showDialog(QPrinter& printer, const PrintRequest& request,
                                    QWidget* parent) {
    // A dialog needs widgets; a program without them writes its files through the PDF device.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        throw EReportError(QStringLiteral("O diálogo de impressão não pode ser mostrado: este "
                                          "programa não abre janelas.")
                               .toStdString());
    }
    // With no printer installed the printer writes PDF: offer a whole file name, not a folder.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        printer.setOutputFileName(defaultPdfFile(printer.docName()));
    }
    QPrintDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange |
                                                       QAbstractPrintDialog::PrintCollateCopies |
                                                       QAbstractPrintDialog::PrintShowPageSize;
    if (request.allowPrintToFile) {
        options |= QAbstractPrintDialog::PrintToFile;
    }
    // Pages count from 1 here; zero or less leaves the current-page choice out.
    if (request.currentPage > 0) {
        options |= QAbstractPrintDialog::PrintCurrentPage;
    }
    dialog.setOptions(options);
    // Limits the range to the pages that exist, such as 1 to 12; without a positive count Qt's own
    // limits stay.
    if (request.pageCount > 0) {
        dialog.setMinMax(1, request.pageCount);
    }
    return dialog.exec() == QDialog::Accepted;
}

} // namespace report

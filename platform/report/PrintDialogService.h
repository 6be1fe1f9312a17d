#pragma once
// The print dialog of every print from a window: printer, page range, copies, printing to a PDF
// file. One service shows it, so tests answer it instead of a user (a responder) and every
// request is recorded either way. Programs without widgets never reach it: they write their
// files through the PDF device.
#include <QString>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace report {

// What a print dialog offers.
struct PrintRequest {
    int pageCount = 0;   // pages of the report; 0 while they are not produced yet
    int currentPage = 0; // the page on screen; 0 when none is
    bool allowPrintToFile = true;
};

class PrintDialogService {
public:
    // Answers instead of the user: sets the printer as the user would (QPrinter::PdfFormat with
    // an output file name for a file, setPrintRange/setFromTo, setCopyCount) and returns true to
    // print, false to cancel.
    using Responder = std::function<bool(QPrinter& printer, const PrintRequest& request)>;

    static PrintDialogService& instance();

    // Shows the dialog for `printer` over `parent` (else the active window). True when the user
    // chose to print: the printer then carries the choices. Without a printer installed the
    // dialog offers a PDF file named after the printer's document name in the user's folder.
    bool exec(QPrinter& printer, const PrintRequest& request, QWidget* parent = nullptr);

    // Test hooks.
    void setResponder(Responder responder) { responder_ = std::move(responder); }
    const std::vector<PrintRequest>& requests() const { return requests_; }
    // Removes the responder and clears the records.
    void reset();

    // The PDF file offered when the printer has none: the current folder when it lies in the
    // user's home folder, else the home folder, and the document's name.
    static QString defaultPdfFile(const QString& documentName);

private:
    PrintDialogService() = default;
    bool showDialog(QPrinter& printer, const PrintRequest& request, QWidget* parent);

    Responder responder_;
    std::vector<PrintRequest> requests_;
};

} // namespace report

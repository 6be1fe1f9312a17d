#pragma once
// The "Printer" device: sends a PageList to a QPrinter (a real printer, or a PDF file when the
// printer's output format is PDF), with the choices of the print dialog: page range, copies,
// collation, page order. A PDF file is written as the PDF device writes one (CairoPdfDevice:
// the report's title and its bookmarks, put in place only when complete). A failure names the
// printer or the file and what went wrong.
#include "platform/report/PageList.h"

#include <QPageLayout>
#include <vector>

class QPrinter;

namespace report {

// The page layout of the paper: size, orientation, no margins (pages carry their own).
QPageLayout pageLayoutOf(const PageSetup& setup);

class PrinterDevice {
public:
    // Gives the printer the report's paper and orientation, full page.
    static void prepare(QPrinter& printer, const PageSetup& setup);
    // Prints the pages the printer's range asks for (all, from-to, or `currentPage` (1-based)
    // when the current page was chosen). Copies the printer cannot make itself are made here.
    // Throws EReportError with a message for the user when nothing can be printed.
    static void print(const PageList& pages, QPrinter& printer, int currentPage = 0);

    // Which pages go out, in order (0-based): the pages `first` to `last` (1-based), `copies`
    // times, whole copies one after the other when `collate`, else each page `copies` times in a
    // row, last page first when `lastPageFirst`.
    static std::vector<int> pageSequence(int first, int last, int copies, bool collate,
                                         bool lastPageFirst);
};

} // namespace report

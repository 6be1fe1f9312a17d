#pragma once
// The "Printer" device: sends a PageList to a QPrinter (a real printer, or a file when the
// printer's output file name is set).
#include "platform/report/PageList.h"

#include <QPageLayout>

class QPrinter;

namespace report {

// The page layout of the paper: size, orientation, no margins (pages carry their own).
QPageLayout pageLayoutOf(const PageSetup& setup);

class PrinterDevice {
public:
    // Gives the printer the report's paper and orientation, full page.
    static void prepare(QPrinter& printer, const PageSetup& setup);
    // Prints every page, or the printer's from-to range when one was chosen.
    static void print(const PageList& pages, QPrinter& printer);
};

} // namespace report

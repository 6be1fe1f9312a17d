#pragma once
// The "PDFFile" device: writes a PageList to a PDF file with QPdfWriter. Texts stay text
// (fonts embedded, extractable); the page size and orientation are the report's.
#include "platform/report/PageList.h"

namespace report {

class PdfDevice {
public:
    // Throws EReportError when the file cannot be written.
    static void write(const PageList& pages, const QString& fileName, const QString& title = {});
};

} // namespace report

#pragma once
// The "PDFFile" device: writes a PageList to a PDF file. Texts stay text (fonts embedded as
// subsets, extractable); the page size and orientation are the report's. The file is drawn by
// cairo; the QPdfWriter path stays available for comparisons.
#include "platform/report/PageList.h"

namespace report {

enum class PdfEngine { Cairo, Qt };

class PdfDevice {
public:
    // Throws EReportError when the file cannot be written.
    static void write(const PageList& pages, const QString& fileName, const QString& title = {},
                      PdfEngine engine = PdfEngine::Cairo);
};

} // namespace report

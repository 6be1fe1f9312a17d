#pragma once
// The "PDFFile" device: writes a PageList to a PDF file. Texts stay text (fonts embedded as
// subsets, extractable); the page size and orientation are the report's; the title is `title`,
// else the pages' own. The file is drawn by cairo, with the report's outline as bookmarks; the
// QPdfWriter path (no bookmarks) stays available for comparisons.
#include "platform/files/ReplacementFile.h"
#include "platform/report/PageList.h"

namespace report {

enum class PdfEngine { Cairo, Qt };

class PdfDevice {
public:
    // Throws EReportError naming the file and the cause when it cannot be written. The file is
    // written beside the target and renamed into place when complete (files::ReplacementFile).
    static void write(const PageList& pages, const QString& fileName, const QString& title = {},
                      PdfEngine engine = PdfEngine::Cairo);
    // The target opened for writeInto (its checks run now): lets a caller refuse an unusable
    // target before it produces the pages. Throws EReportError naming the file and the cause.
    static files::ReplacementFile open(const QString& fileName);
    // Writes the PDF into `file`'s temporary file and commits it.
    static void writeInto(const PageList& pages, files::ReplacementFile& file,
                          const QString& title = {}, PdfEngine engine = PdfEngine::Cairo);
};

} // namespace report

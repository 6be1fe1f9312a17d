#pragma once
// Writes a PageList to a PDF file through cairo's PDF surface: fonts embedded as subsets with
// a Unicode map (text stays extractable), the same font files Qt measures with (fontconfig), so
// texts end where the engine measured them. Smaller and faster than QPdfWriter on long reports.
#include "platform/report/PageList.h"

namespace files {
class ReplacementFile;
}

namespace report {

class CairoPdfDevice {
public:
    // Writes the PDF into `file`'s temporary file; the caller commits it. Throws EReportError
    // naming the file and the cause when it cannot be written.
    static void write(const PageList& pages, files::ReplacementFile& file,
                      const QString& title = {});
};

} // namespace report

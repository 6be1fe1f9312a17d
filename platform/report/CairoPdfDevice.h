#pragma once
// Writes a PageList to a PDF file through cairo's PDF surface: fonts embedded as subsets with
// a Unicode map (text stays extractable), the same font files Qt measures with (fontconfig), so
// texts end where the engine measured them. Smaller and faster than QPdfWriter on long reports.
#include "platform/report/PageList.h"

namespace report {

class CairoPdfDevice {
public:
    // Throws EReportError naming the file when it cannot be written; an existing file is
    // replaced only when the new one is complete.
    static void write(const PageList& pages, const QString& fileName, const QString& title = {});
};

} // namespace report

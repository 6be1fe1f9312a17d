#pragma once
// Writes a PageList to a PDF file through cairo's PDF surface: fonts embedded as subsets with
// a Unicode map (text stays extractable), the same font files Qt measures with (fontconfig), so
// texts end where the engine measured them. Smaller and faster than QPdfWriter on long reports.
#include "platform/report/PageList.h"

#include <string>
#include <vector>

namespace files {
class ReplacementFile;
}

namespace report {

class CairoPdfDevice {
public:
    // What drawing needs of the fonts of a page list's styles, looked up on the thread that
    // makes it (Qt's metrics, fontconfig's files): the file can then be drawn on another thread.
    class Fonts {
    public:
        struct Face {
            std::string file;
            int index = 0;
            double pointSize = 0;
            double ascent = 0; // millimetres
            double lineHeight = 0;
        };
        explicit Fonts(const PageList& pages);
        const Face& face(quint32 style) const;

    private:
        std::vector<Face> faces_;
    };

    // Writes the PDF into `file`'s temporary file; the caller commits it. Throws EReportError
    // naming the file and the cause when it cannot be written.
    static void write(const PageList& pages, files::ReplacementFile& file,
                      const QString& title = {});
    // The same with the fonts prepared beforehand, safe on a thread of its own: cairo and the
    // font files only, no Qt font.
    static void write(const PageList& pages, const Fonts& fonts, files::ReplacementFile& file,
                      const QString& title = {});
};

} // namespace report

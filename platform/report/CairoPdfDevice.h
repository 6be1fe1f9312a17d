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
    // naming the file and the cause when it cannot be written. `title` is the document's title
    // (empty: the pages' own). `sequence` lists the pages to write, in order (0-based; a page
    // listed twice is written twice: copies); empty writes every page once.
    //
    // The report's outline becomes the file's bookmarks, nested as in the outline, each one
    // pointing at the place its band starts; the outermost ones are shown open. With a sequence,
    // they are the outline of the pages written (Outline::forPages), each pointing at the first
    // time its page is written.
    static void write(const PageList& pages, files::ReplacementFile& file,
                      const QString& title = {}, const std::vector<int>& sequence = {});
    // The same with the fonts prepared beforehand, safe on a thread of its own: cairo and the
    // font files only, no Qt font.
    static void write(const PageList& pages, const Fonts& fonts, files::ReplacementFile& file,
                      const QString& title = {}, const std::vector<int>& sequence = {});
};

} // namespace report

#pragma once
// Finished pages of a long report in a temporary file (files::SpoolFile): each page as its raw
// primitives followed by its text pool.
#include "platform/files/SpoolFile.h"
#include "platform/report/PageList.h"

#include <QString>
#include <cstdint>

namespace report {

class PageSpool {
public:
    // Where a page lies in the file.
    struct Entry {
        std::uint64_t offset = 0;
        quint32 items = 0;
        quint32 textLength = 0;
    };

    // Throws files::FileError naming the folder when no file can be created there.
    explicit PageSpool(const QString& folder);

    // Appends a page; a full disk or any write error throws files::FileError.
    Entry write(const Page& page);
    Page read(const Entry& entry) const;

private:
    files::SpoolFile file_;
};

} // namespace report

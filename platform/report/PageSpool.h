#pragma once
// Finished pages of a long report kept in a temporary file instead of memory. The file has no
// name from the moment it exists (or loses it at once where the system cannot create it
// unnamed), so it is gone when the spool is destroyed or the process ends, whatever the cause.
//
//   PageSpool spool;                 // opens the file in QDir::tempPath()
//   const auto at = spool.write(page);
//   Page back = spool.read(at);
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

    // Throws EReportError naming the folder when no file can be created there.
    explicit PageSpool(const QString& folder);
    ~PageSpool();
    PageSpool(const PageSpool&) = delete;
    PageSpool& operator=(const PageSpool&) = delete;

    // Appends a page; a full disk or any write error throws EReportError.
    Entry write(const Page& page);
    Page read(const Entry& entry) const;
    std::uint64_t size() const { return end_; }

private:
    void writeAll(const void* data, std::size_t bytes, std::uint64_t offset);
    void readAll(void* data, std::size_t bytes, std::uint64_t offset) const;

    QString folder_;
    int fd_ = -1;
    std::uint64_t end_ = 0;
};

} // namespace report

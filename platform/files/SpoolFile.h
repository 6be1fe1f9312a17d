#pragma once
// A temporary file that holds what a long run cannot keep in memory (finished report pages,
// fetched rows). It has no name from the moment it exists, or loses it at once where the file
// system cannot create it unnamed, so nothing is left behind when it is destroyed or the
// process ends, whatever the cause. What is read back comes mostly in the order it was written
// (the rows after the one in print, the next page to draw): reads are served from the few blocks
// of the file read last, one read of the disk for many entries. Not for sharing between threads.
//
//   files::SpoolFile spool(QDir::tempPath(), QStringLiteral("páginas do relatório"));
//   const std::uint64_t at = spool.append(data, size);
//   spool.read(buffer, size, at);
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace files {

class SpoolFile {
public:
    // `what` names the contents in error messages. Throws FileError naming the folder when no
    // file can be created there.
    SpoolFile(const QString& folder, const QString& what);
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    // Appends `bytes` bytes and returns where they start; a full disk throws FileError.
    std::uint64_t append(const void* data, std::size_t bytes);
    void read(void* data, std::size_t bytes, std::uint64_t offset) const;
    std::uint64_t size() const { return end_; }

private:
    [[noreturn]] void fail(int error) const;
    void readFromDisk(char* data, std::size_t bytes, std::uint64_t offset) const;

    QString folder_;
    QString what_;
    int fd_ = -1;
    std::uint64_t end_ = 0;

    // The blocks read last, most recent first.
    struct Block {
        std::uint64_t index = 0;
        std::size_t bytes = 0; // less than a whole block at the file's end
        std::unique_ptr<char[]> data;
    };
    mutable std::vector<Block> blocks_;
};

} // namespace files

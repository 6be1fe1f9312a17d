#pragma once
// A temporary file that holds what a long run cannot keep in memory (finished report pages,
// fetched rows). It has no name from the moment it exists, or loses it at once where the file
// system cannot create it unnamed, so nothing is left behind when it is destroyed or the
// process ends, whatever the cause. Not for sharing between threads.
//
//   files::SpoolFile spool(QDir::tempPath(), QStringLiteral("páginas do relatório"));
//   const std::uint64_t at = spool.append(data, size);
//   spool.read(buffer, size, at);
#include <QString>
#include <cstddef>
#include <cstdint>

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

    QString folder_;
    QString what_;
    int fd_ = -1;
    std::uint64_t end_ = 0;
};

} // namespace files

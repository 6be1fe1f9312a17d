/*
 * Appends bytes to a scratch file and reads them back by offset through a small cache of
 * fixed-size blocks. append writes at the tracked end, moves that end once everything is written,
 * then drops the cached blocks the new bytes may have changed. read serves small requests from the
 * cache and hands large ones, or those reaching past the end, to readFromDisk. Disk access uses
 * explicit offsets, so the descriptor's own file position plays no part.
 */
#include "platform/files/SpoolFile.h"

#include "platform/files/FileError.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace files {

namespace {

// With four blocks of 256 KiB, the cache of one object stays within 1 MiB.
constexpr std::size_t kBlockBytes = std::size_t(256) << 10;
constexpr std::size_t kBlocksKept = 4;

} // namespace

SpoolFile::SpoolFile(const QString& folder, const QString& what) : folder_(folder), what_(what) {
    const QByteArray path = QFile::encodeName(folder);
    fd_ = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // A kernel that does not know O_TMPFILE sees a folder opened for writing and answers EISDIR.
    // Other errors, such as a missing folder, go straight to the failure below.
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: create one and remove its name at once.
        QByteArray name = path + "/.quira-spool-XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0) {
            ::unlink(name.constData());
        }
    }
    if (fd_ < 0) {
        fail(errno);
    }
}

SpoolFile::~SpoolFile() {
    ::close(fd_);
}

void SpoolFile::fail(int error) const {
    throw FileError(QStringLiteral("%1 (%2)").arg(folder_, what_),
                    QString::fromLocal8Bit(std::strerror(error)));
}

std::uint64_t SpoolFile::append(const void* data, std::size_t bytes) {
    const std::uint64_t start = end_;
    const char* p = static_cast<const char*>(data);
    std::uint64_t at = end_;
    while (bytes > 0) {
        const ssize_t n = ::pwrite(fd_, p, bytes, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A return of 0 sets no errno, so it is reported as a full disk.
            fail(n < 0 ? errno : ENOSPC);
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
        at += static_cast<std::uint64_t>(n);
    }
    // The end moves only after the last byte, so an append that throws leaves the size as it was
    // and the next one writes over the partial bytes.
    end_ = at;
    // A block read before this append may end where the file ended.
    const std::uint64_t firstChanged = start / kBlockBytes;
    // With the end at 300000, an append starts in block 1 (300000 / 262144): a cached block 1 is
    // dropped, block 0 stays.
    blocks_.erase(
        std::remove_if(blocks_.begin(), blocks_.end(),
                       [firstChanged](const Block& b) { return b.index >= firstChanged; }),
        blocks_.end());
    return start;
}

void SpoolFile::read(void* data, std::size_t bytes, std::uint64_t offset) const {
    char* p = static_cast<char*>(data);
    if (bytes >= kBlockBytes || offset + bytes > end_) {
        readFromDisk(p, bytes, offset);
        return;
    }
    while (bytes > 0) {
        const std::uint64_t index = offset / kBlockBytes;
        auto found = std::find_if(blocks_.begin(), blocks_.end(),
                                  [index](const Block& b) { return b.index == index; });
        if (found == blocks_.end()) {
            // The least recent block's memory is reused for the new one.
            Block block;
            if (blocks_.size() >= kBlocksKept) {
                block = std::move(blocks_.back());
                blocks_.pop_back();
            } else {
                block.data = std::make_unique<char[]>(kBlockBytes);
            }
            block.index = index;
            block.bytes = 0;
            const auto bytesThere =
                std::size_t(std::min<std::uint64_t>(kBlockBytes, end_ - index * kBlockBytes));
            // The block is outside the list while it is filled, so a read that throws leaves no
            // half-filled block in the cache.
            readFromDisk(block.data.get(), bytesThere, index * kBlockBytes);
            block.bytes = bytesThere;
            blocks_.insert(blocks_.begin(), std::move(block));
            found = blocks_.begin();
        } else if (found != blocks_.begin()) {
            std::rotate(blocks_.begin(), found, found + 1);
            found = blocks_.begin();
        }
        const std::size_t within = std::size_t(offset - index * kBlockBytes);
        // A read may cross blocks: 100 bytes at offset 262100 take 44 from block 0 and 56 from
        // block 1.
        const std::size_t n = std::min(bytes, found->bytes - within);
        std::memcpy(p, found->data.get() + within, n);
        p += n;
        bytes -= n;
        offset += n;
    }
}

void SpoolFile::readFromDisk(char* p, std::size_t bytes, std::uint64_t offset) const {
    while (bytes > 0) {
        const ssize_t n = ::pread(fd_, p, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

} // namespace files

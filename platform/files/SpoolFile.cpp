#include "platform/files/SpoolFile.h"

#include "platform/files/FileError.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace files {

SpoolFile::SpoolFile(const QString& folder, const QString& what) : folder_(folder), what_(what) {
    const QByteArray path = QFile::encodeName(folder);
    fd_ = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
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
            fail(n < 0 ? errno : ENOSPC);
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
        at += static_cast<std::uint64_t>(n);
    }
    end_ = at;
    return start;
}

void SpoolFile::read(void* data, std::size_t bytes, std::uint64_t offset) const {
    char* p = static_cast<char*>(data);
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

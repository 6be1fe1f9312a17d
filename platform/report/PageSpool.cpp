#include "platform/report/PageSpool.h"

#include "platform/report/ReportError.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <type_traits>
#include <unistd.h>

namespace report {

static_assert(std::is_trivially_copyable_v<Primitive>, "pages are written as raw primitives");

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

PageSpool::PageSpool(const QString& folder) : folder_(folder) {
    const QByteArray path = QFile::encodeName(folder);
    fd_ = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: create one and remove its name at once.
        QByteArray name = path + "/quira-paginas-XXXXXX";
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ >= 0) {
            ::unlink(name.constData());
        }
    }
    if (fd_ < 0) {
        const int error = errno;
        throw EReportError(
            QStringLiteral("Não foi possível criar o arquivo temporário das páginas em %1: %2")
                .arg(folder_, systemError(error))
                .toStdString());
    }
}

PageSpool::~PageSpool() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void PageSpool::writeAll(const void* data, std::size_t bytes, std::uint64_t offset) {
    const char* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::pwrite(fd_, p, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            throw EReportError(
                QStringLiteral("Não foi possível gravar as páginas do relatório em %1: %2")
                    .arg(folder_, systemError(error))
                    .toStdString());
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

void PageSpool::readAll(void* data, std::size_t bytes, std::uint64_t offset) const {
    char* p = static_cast<char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::pread(fd_, p, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            throw EReportError(
                QStringLiteral("Não foi possível ler as páginas do relatório em %1: %2")
                    .arg(folder_, systemError(error))
                    .toStdString());
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

PageSpool::Entry PageSpool::write(const Page& page) {
    Entry entry{end_, static_cast<quint32>(page.items.size()),
                static_cast<quint32>(page.text.size())};
    const std::size_t itemBytes = page.items.size() * sizeof(Primitive);
    const std::size_t textBytes = static_cast<std::size_t>(page.text.size()) * sizeof(char16_t);
    writeAll(page.items.data(), itemBytes, end_);
    writeAll(page.text.utf16(), textBytes, end_ + itemBytes);
    end_ += itemBytes + textBytes;
    return entry;
}

Page PageSpool::read(const Entry& entry) const {
    Page page;
    page.items.resize(entry.items);
    const std::size_t itemBytes = page.items.size() * sizeof(Primitive);
    readAll(page.items.data(), itemBytes, entry.offset);
    page.text.resize(static_cast<qsizetype>(entry.textLength));
    readAll(page.text.data(), static_cast<std::size_t>(entry.textLength) * sizeof(char16_t),
            entry.offset + itemBytes);
    return page;
}

} // namespace report

#include "platform/files/ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// A temporary untouched for this long and not locked belongs to a run that ended without
// removing it. The delay covers the moment between creating a temporary and locking it.
constexpr time_t kStaleSeconds = 2;
constexpr int kSuffixLength = 6; // the XXXXXX of mkostemp

QString systemCause(int error, const QString& folder) {
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão de gravação na pasta %1").arg(folder);
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário acabou");
    case EFBIG:
        return QStringLiteral("o arquivo passou do tamanho máximo permitido");
    case EROFS:
        return QStringLiteral("a pasta %1 está num sistema de arquivos somente leitura")
            .arg(folder);
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais");
    case ELOOP:
        return QStringLiteral("há links simbólicos em ciclo no caminho");
    case ENOENT:
        return QStringLiteral("a pasta %1 não existe").arg(folder);
    case ENOTDIR:
        return QStringLiteral("%1 não é uma pasta").arg(folder);
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("o caminho é uma pasta");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("o caminho é um dispositivo, não um arquivo comum");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("o caminho é um FIFO (pipe), não um arquivo comum");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("o caminho é um socket, não um arquivo comum");
    }
    return QStringLiteral("o caminho não é um arquivo comum");
}

// The process's file mode creation mask, read without changing it: setting a mask to read the
// old one would give loose permissions to a file another thread creates in between. When the
// kernel does not show the mask, the strictest one is assumed (a new file only its owner may
// read or write), never a looser one than the user set.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            char* end = nullptr;
            const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
            if (end != line.c_str() + 6 && mask <= 0777) {
                return mode_t(mask);
            }
            break;
        }
    }
    return 077;
}

// The file a write of `target` replaces: the target itself, or the file its symbolic link
// names. Refuses a missing folder and a link that names no file.
QByteArray replacedFile(const QString& target) {
    const QFileInfo info(target);
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    struct stat link {};
    if (::lstat(native.constData(), &link) != 0) {
        const int error = errno;
        if (error != ENOENT) {
            throw FileError(target, systemCause(error, info.absolutePath()));
        }
        struct stat folder {};
        if (::stat(QFile::encodeName(info.absolutePath()).constData(), &folder) != 0) {
            throw FileError(target, systemCause(errno, info.absolutePath()));
        }
        if (!S_ISDIR(folder.st_mode)) {
            throw FileError(target, systemCause(ENOTDIR, info.absolutePath()));
        }
        return native;
    }
    if (!S_ISLNK(link.st_mode)) {
        return native;
    }
    char* real = ::realpath(native.constData(), nullptr);
    if (real == nullptr) {
        throw FileError(target,
                        QStringLiteral("o link simbólico não aponta para um arquivo existente"));
    }
    const QByteArray resolved(real);
    std::free(real);
    return resolved;
}

// Refuses what must not be replaced: anything but a regular file, and a read-only file.
void checkReplaceable(const QString& target, const QByteArray& replaced) {
    struct stat existing {};
    if (::stat(replaced.constData(), &existing) != 0) {
        if (errno == ENOENT) {
            return;
        }
        throw FileError(target, systemCause(errno, QFileInfo(target).absolutePath()));
    }
    if (!S_ISREG(existing.st_mode)) {
        throw FileError(target, kindOf(existing.st_mode));
    }
    // access() lets root write anything; the permission bits say what the owner meant.
    if ((existing.st_mode & 0222) == 0) {
        throw FileError(target, QStringLiteral("o arquivo é somente leitura"));
    }
    if (::access(replaced.constData(), W_OK) != 0) {
        throw FileError(target, errno == EACCES
                                    ? QStringLiteral("o usuário não tem permissão de gravar o "
                                                     "arquivo")
                                    : systemCause(errno, QFileInfo(target).absolutePath()));
    }
}

bool isTemporaryOf(const char* entry, const QByteArray& prefix) {
    return std::strncmp(entry, prefix.constData(), std::size_t(prefix.size())) == 0 &&
           std::strlen(entry) == std::size_t(prefix.size() + kSuffixLength);
}

// Removes `name` in the folder when it is a temporary that no live writer holds.
void removeIfStale(int folderFd, const char* name, time_t now) {
    const int fd =
        ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
        now - opened.st_mtime >= kStaleSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        ::unlinkat(folderFd, name, 0);
    }
    ::close(fd);
}

// Removes the temporaries of the same file that no live writer holds: those of the folder's
// listing, or of `listed` (names taken from one listing of the folder) when given.
void removeStaleTemporaries(const QByteArray& folder, const QByteArray& prefix,
                            const std::vector<QByteArray>* listed) {
    const time_t now = ::time(nullptr);
    if (listed != nullptr) {
        int folderFd = -1;
        for (const QByteArray& name : *listed) {
            if (!isTemporaryOf(name.constData(), prefix)) {
                continue;
            }
            if (folderFd < 0) {
                folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (folderFd < 0) {
                    return;
                }
            }
            removeIfStale(folderFd, name.constData(), now);
        }
        if (folderFd >= 0) {
            ::close(folderFd);
        }
        return;
    }
    DIR* listing = ::opendir(folder.constData());
    if (listing == nullptr) {
        return; // creating the new temporary reports what is wrong with the folder
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (isTemporaryOf(entry->d_name, prefix)) {
            removeIfStale(::dirfd(listing), entry->d_name, now);
        }
    }
    ::closedir(listing);
}

void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // the rename survives a power cut; a folder that cannot sync loses nothing
        ::close(fd);
    }
}

} // namespace

ReplacementFile::ReplacementFile(const QString& target, int newFileMode)
    : ReplacementFile(target, newFileMode, nullptr) {}

ReplacementFile::ReplacementFile(const QString& target, int newFileMode,
                                 const std::vector<QByteArray>* temporaries)
    : target_(target), newFileMode_(newFileMode) {
    if (target.isEmpty() || QFileInfo(target).fileName().isEmpty()) {
        throw FileError(target, QStringLiteral("o caminho não nomeia um arquivo"));
    }
    replaced_ = replacedFile(target);
    checkReplaceable(target, replaced_);
    const QFileInfo replaced(QFile::decodeName(replaced_));
    folder_ = replaced.absolutePath();
    const QByteArray folder = QFile::encodeName(folder_);
    const QByteArray prefix = '.' + QFile::encodeName(replaced.fileName()) + '.';
    removeStaleTemporaries(folder, prefix, temporaries);
    QByteArray pattern = folder + '/' + prefix + QByteArray(kSuffixLength, 'X');
    descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
        throw FileError(target, systemCause(errno, folder_));
    }
    ::flock(descriptor_, LOCK_EX);
    temporary_ = QFile::decodeName(pattern);
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

void ReplacementFile::CheckWritable(const QString& target) {
    ReplacementFile probe(target);
}

void ReplacementFile::Discard() {
    if (!committed_ && !temporary_.isEmpty()) {
        ::unlink(QFile::encodeName(temporary_).constData());
        temporary_.clear();
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

void ReplacementFile::discardAndFail(const QString& cause) {
    Discard();
    throw FileError(target_, cause);
}

void ReplacementFile::Write(const char* data, qint64 size) {
    if (descriptor_ < 0) {
        throw FileError(target_, QStringLiteral("a gravação já falhou"));
    }
    while (size > 0) {
        const ssize_t written = ::write(descriptor_, data, std::size_t(size));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw FileError(target_, systemCause(written < 0 ? errno : ENOSPC, folder_));
        }
        data += written;
        size -= written;
    }
}

void ReplacementFile::Commit() {
    Sync();
    Rename();
    syncFolder(QFile::encodeName(folder_));
}

void ReplacementFile::Sync(bool flush) {
    if (descriptor_ < 0 || temporary_.isEmpty()) {
        throw FileError(target_, QStringLiteral("a gravação já falhou"));
    }
    // The target may have changed while the file was written.
    try {
        checkReplaceable(target_, replaced_);
    } catch (const FileError& error) {
        discardAndFail(error.Cause());
    }
    struct stat existing {};
    const mode_t mode = ::stat(replaced_.constData(), &existing) == 0 ? (existing.st_mode & 07777)
                        : newFileMode_ >= 0                           ? mode_t(newFileMode_)
                                            : mode_t(0666 & ~currentUmask());
    if (::fchmod(descriptor_, mode) != 0 || (flush && ::fsync(descriptor_) != 0)) {
        discardAndFail(systemCause(errno, folder_));
    }
}

void ReplacementFile::SyncFileSystem() {
    if (descriptor_ < 0 || ::syncfs(descriptor_) != 0) {
        throw FileError(target_, descriptor_ < 0 ? QStringLiteral("a gravação já falhou")
                                                 : systemCause(errno, folder_));
    }
}

void ReplacementFile::Rename() {
    if (descriptor_ < 0 || temporary_.isEmpty()) {
        throw FileError(target_, QStringLiteral("a gravação já falhou"));
    }
    if (::rename(QFile::encodeName(temporary_).constData(), replaced_.constData()) != 0) {
        discardAndFail(systemCause(errno, folder_));
    }
    committed_ = true;
    ::close(descriptor_);
    descriptor_ = -1;
}

// Names in `folder` shaped like a temporary of some file (".<name>.XXXXXX").
std::vector<QByteArray> ReplacementFile::ListTemporaries(const QString& folder) {
    std::vector<QByteArray> names;
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (entry->d_name[0] == '.' && length > std::size_t(kSuffixLength) + 2 &&
            entry->d_name[length - kSuffixLength - 1] == '.') {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    return names;
}

void ReplacementFile::SyncFolder(const QString& folder) {
    syncFolder(QFile::encodeName(folder));
}

} // namespace files

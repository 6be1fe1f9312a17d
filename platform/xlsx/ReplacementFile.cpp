/*
 * Reserves a uniquely named temporary file in the target's folder and later renames it over the
 * target. The constructor refuses unusable targets before it creates anything, the caller then
 * fills the temporary file, and Commit sets permissions, syncs and renames, in that order. An
 * empty temporary path marks a write already given up, which Commit refuses.
 */
#include "platform/xlsx/ReplacementFile.h"

#include "platform/xlsx/XlsxError.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xlsx {

namespace {

[[noreturn]] void fail(const QString& file, const QString& cause) {
    throw XlsxError(
        QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(file, cause).toStdString());
}

QString systemCause(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

mode_t currentUmask() {
    // umask has no plain read: the mask is set to 0 to learn the old one, then put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

ReplacementFile::ReplacementFile(const QString& target) : target_(target) {
    const QFileInfo info(target);
    if (target.isEmpty() || info.fileName().isEmpty()) {
        fail(target, QStringLiteral("o caminho não nomeia um arquivo"));
    }
    if (!info.absoluteDir().exists()) {
        fail(target, QStringLiteral("a pasta %1 não existe").arg(info.absolutePath()));
    }
    struct stat existing {};
    const QByteArray native = QFile::encodeName(target);
    if (::stat(native.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            fail(target, QStringLiteral("o caminho é uma pasta"));
        }
        // A file without any write permission is read-only for every user, root included.
        if ((existing.st_mode & 0222) == 0 || ::access(native.constData(), W_OK) != 0) {
            fail(target, QStringLiteral("o arquivo é somente leitura"));
        }
    }
    // Staying in the target's folder keeps the later rename within one directory. For sheet.xlsx
    // the pattern is .sheet.xlsx.XXXXXX, and mkstemp overwrites the X's in this buffer, so the
    // buffer then holds the real name.
    QByteArray pattern = QFile::encodeName(
        info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        fail(target, systemCause(errno));
    }
    ::close(descriptor);
    temporary_ = QFile::decodeName(pattern);
}

ReplacementFile::~ReplacementFile() {
    Discard();
}

void ReplacementFile::Discard() {
    if (!committed_ && !temporary_.isEmpty()) {
        ::unlink(QFile::encodeName(temporary_).constData());
        temporary_.clear();
    }
}

void ReplacementFile::Commit() {
    if (temporary_.isEmpty()) {
        fail(target_, QStringLiteral("a gravação já falhou"));
    }
    const QByteArray temporary = QFile::encodeName(temporary_);
    const QByteArray target = QFile::encodeName(target_);
    const int descriptor = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        fail(target_, systemCause(errno));
    }
    struct stat existing {};
    // mkstemp creates the file for its owner alone, so the final mode must be set here. With a
    // umask of 022 a new file gets 0644.
    const mode_t mode = ::stat(target.constData(), &existing) == 0 ? (existing.st_mode & 07777)
                                                                   : (0666 & ~currentUmask());
    const bool synced = ::fchmod(descriptor, mode) == 0 && ::fsync(descriptor) == 0;
    // Saved before close can overwrite it.
    const int error = errno;
    ::close(descriptor);
    if (!synced) {
        Discard();
        fail(target_, systemCause(error));
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int renameError = errno;
        Discard();
        fail(target_, systemCause(renameError));
    }
    // The temporary name is gone after the rename; the flag keeps Discard from unlinking it.
    committed_ = true;
}

} // namespace xlsx

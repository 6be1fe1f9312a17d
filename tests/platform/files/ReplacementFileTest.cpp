#include "platform/files/ReplacementFile.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Calls of umask() made while a test watches. Setting the mask, even for a moment, gives its
// permissions to every file another thread creates meanwhile.
std::atomic<bool> watchingUmask{false};
std::atomic<int> umaskCalls{0};

mode_t setUmask(mode_t mask) {
    return mode_t(::syscall(SYS_umask, mask));
}

} // namespace

// This program's umask(): it takes the place of the C library's for the code linked in, and
// counts the calls.
extern "C" mode_t umask(mode_t mask) noexcept {
    if (watchingUmask) {
        ++umaskCalls;
    }
    return setUmask(mask);
}

namespace {

using testsupport::bytesOf;
using testsupport::filesIn;
using testsupport::writeBytes;

mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(ReplacementFile, CommitReplacesTheTargetKeepingItsPermissions) {
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("a.csv"));
    writeBytes(target, "old");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    files::ReplacementFile file(target);
    EXPECT_EQ(QFileInfo(file.TemporaryPath()).absolutePath(), QFileInfo(target).absolutePath());
    writeBytes(file.TemporaryPath(), "new");
    EXPECT_EQ(bytesOf(target), "old");
    file.Commit();
    EXPECT_EQ(bytesOf(target), "new");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(filesIn(dir.path()), "a.csv");
}

TEST(ReplacementFile, NewFileGetsTheUmaskPermissionsAndTheMaskIsNeverChanged) {
    testsupport::TempDir dir;
    const struct {
        mode_t mask;
        mode_t mode;
    } cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}};
    const mode_t saved = setUmask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const QString target = dir.file(QStringLiteral("novo-%1.csv").arg(c.mask, 0, 8));
        setUmask(c.mask);
        umaskCalls = 0;
        watchingUmask = true;
        {
            files::ReplacementFile file(target);
            file.Commit();
        }
        watchingUmask = false;
        EXPECT_EQ(modeOf(target), c.mode);
        EXPECT_EQ(umaskCalls, 0);
    }
    setUmask(saved);
}

TEST(ReplacementFile, UncommittedFileIsRemovedAndTheTargetKept) {
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("a.csv"));
    writeBytes(target, "old");
    {
        files::ReplacementFile file(target);
        writeBytes(file.TemporaryPath(), "half");
    }
    EXPECT_EQ(bytesOf(target), "old");
    EXPECT_EQ(filesIn(dir.path()), "a.csv");
}

TEST(ReplacementFile, UnusableTargetsAreRefusedBeforeAnythingIsWritten) {
    testsupport::TempDir dir;
    const QString readOnly = dir.file(QStringLiteral("ro.csv"));
    writeBytes(readOnly, "keep");
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    QDir(dir.path()).mkdir(QStringLiteral("pasta"));
    const QString cases[] = {dir.file(QStringLiteral("falta/a.csv")), readOnly,
                             dir.file(QStringLiteral("pasta")), QString()};
    for (const QString& target : cases) {
        EXPECT_THROW(files::ReplacementFile file(target), files::FileError) << target.toStdString();
    }
    EXPECT_EQ(bytesOf(readOnly), "keep");
    EXPECT_EQ(filesIn(dir.path()), "ro.csv");
}

TEST(ReplacementFile, MessageNamesTheFileAndTheCause) {
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("falta/a.csv"));
    try {
        files::ReplacementFile file(target);
        FAIL() << "no exception";
    } catch (const files::FileError& error) {
        const QString message = QString::fromStdString(error.what());
        EXPECT_TRUE(message.contains(target)) << error.what();
        EXPECT_TRUE(message.contains(QStringLiteral("não existe"))) << error.what();
    }
}

#include "platform/files/ReplacementFile.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(ReplacementFile, NewFileGetsTheUmaskPermissions) {
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("novo.csv"));
    const mode_t mask = ::umask(022);
    {
        files::ReplacementFile file(target);
        file.Commit();
    }
    ::umask(mask);
    EXPECT_EQ(modeOf(target), 0644u);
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

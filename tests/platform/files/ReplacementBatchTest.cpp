// Files of one folder committed in groups: none is in place before its group is on disk, every
// one is after, a file that cannot be put in place is reported without stopping the others, files
// never committed leave their targets alone, and a killed run's temporaries go as the batch opens
// their targets.
#include "platform/files/ReplacementBatch.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <utime.h>

namespace {

using testsupport::bytesOf;
using testsupport::filesIn;
using testsupport::writeBytes;

struct Written {
    std::map<QString, QString> failures; // by file name; empty: in place
};

void write(files::ReplacementBatch& batch, const QString& target, const QByteArray& bytes,
           Written& written) {
    std::unique_ptr<files::ReplacementFile> file = batch.Open(target);
    file->Write(bytes);
    const QString name = QFileInfo(target).fileName();
    batch.Commit(std::move(file),
                 [&written, name](const QString& failure) { written.failures[name] = failure; });
}

TEST(ReplacementBatch, FilesGoInPlaceAGroupAtATime) {
    testsupport::TempDir dir;
    writeBytes(dir.file("b.pdf"), "old b");
    Written written;
    {
        files::ReplacementBatch batch(dir.path(), 3);
        write(batch, dir.file("a.pdf"), "new a", written);
        write(batch, dir.file("b.pdf"), "new b", written);
        // A group not yet full: nothing in place, the old file intact.
        EXPECT_TRUE(written.failures.empty());
        EXPECT_FALSE(QFile::exists(dir.file("a.pdf")));
        EXPECT_EQ(bytesOf(dir.file("b.pdf")), "old b");
        write(batch, dir.file("c.pdf"), "new c", written);
        EXPECT_EQ(written.failures.size(), 3u);
        EXPECT_EQ(filesIn(dir.path()), "a.pdf b.pdf c.pdf");
        write(batch, dir.file("d.pdf"), "new d", written);
        batch.CommitWaiting();
    }
    EXPECT_EQ(filesIn(dir.path()), "a.pdf b.pdf c.pdf d.pdf");
    for (const char* name : {"a", "b", "c", "d"}) {
        EXPECT_EQ(bytesOf(dir.file(QStringLiteral("%1.pdf").arg(name))), QByteArray("new ") + name);
        EXPECT_EQ(written.failures[QStringLiteral("%1.pdf").arg(name)], QString()) << name;
    }
}

TEST(ReplacementBatch, AFileThatCannotGoInPlaceIsNamedAndTheOthersGo) {
    testsupport::TempDir dir;
    Written written;
    files::ReplacementBatch batch(dir.path(), 10);
    write(batch, dir.file("a.pdf"), "a", written);
    write(batch, dir.file("b.pdf"), "b", written);
    write(batch, dir.file("c.pdf"), "c", written);
    // Its target became a folder while the group waited.
    ASSERT_TRUE(QDir(dir.path()).mkdir("b.pdf"));
    batch.CommitWaiting();
    EXPECT_EQ(written.failures["a.pdf"], QString());
    EXPECT_EQ(written.failures["c.pdf"], QString());
    EXPECT_TRUE(written.failures["b.pdf"].contains("b.pdf"))
        << written.failures["b.pdf"].toStdString();
    EXPECT_TRUE(written.failures["b.pdf"].contains("pasta"))
        << written.failures["b.pdf"].toStdString();
    EXPECT_TRUE(QFileInfo(dir.file("b.pdf")).isDir());
    EXPECT_EQ(filesIn(dir.path()), "a.pdf c.pdf"); // and no temporary of b.pdf
}

TEST(ReplacementBatch, FilesNeverCommittedLeaveTheirTargetsAlone) {
    testsupport::TempDir dir;
    writeBytes(dir.file("a.pdf"), "old a");
    Written written;
    {
        files::ReplacementBatch batch(dir.path());
        write(batch, dir.file("a.pdf"), "new a", written);
        std::unique_ptr<files::ReplacementFile> open = batch.Open(dir.file("b.pdf"));
        open->Write("half");
    }
    EXPECT_TRUE(written.failures.empty());
    EXPECT_EQ(filesIn(dir.path()), "a.pdf");
    EXPECT_EQ(bytesOf(dir.file("a.pdf")), "old a");
}

TEST(ReplacementBatch, AKilledRunsTemporariesGoWhenTheirTargetsOpen) {
    testsupport::TempDir dir;
    const QString stale = dir.file(".a.pdf.Ab12Cd");
    const QString other = dir.file(".z.pdf.Ab12Cd"); // a target this batch never writes
    for (const QString& path : {stale, other}) {
        writeBytes(path, "");
        const utimbuf longAgo{0, 0};
        ::utime(QFile::encodeName(path).constData(), &longAgo);
    }
    files::ReplacementBatch batch(dir.path());
    Written written;
    write(batch, dir.file("a.pdf"), "a", written);
    batch.CommitWaiting();
    EXPECT_EQ(filesIn(dir.path()), ".z.pdf.Ab12Cd a.pdf");
}

} // namespace

// PDF files drawn on the queue's threads, one or several at once, are the files the PDF device
// draws on the calling thread, byte for byte but for the creation time, also from pages read back
// from the spool; a file that cannot be drawn is reported and left out while the others go in
// place, and nothing is in place before its group is committed.
#include "platform/report/PdfQueue.h"

#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/files/ReplacementBatch.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "tests/support/TempDir.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

using namespace report;
using namespace reporttest;

namespace {

// Drops the creation date so that files drawn at different moments can be compared. Latin-1 maps
// each byte to one character and back, so the compressed streams survive the round trip, which
// UTF-8 would not ensure.
QByteArray semData(QByteArray pdf) {
    static const QRegularExpression data(QStringLiteral("/CreationDate \\(D:[0-9Z+'-]*\\)"));
    return QString::fromLatin1(pdf).remove(data).toLatin1();
}

std::shared_ptr<PageList> produce(int rows, std::size_t spoolLimit) {
    // Built once and shared by the calls, each of which takes the first rows from it. The same
    // count therefore gives the same data, and rows must not exceed 3000.
    static const std::vector<FixtureRow> fixture = makeRows(3000);
    const std::vector<FixtureRow> some(fixture.begin(), fixture.begin() + rows);
    auto source = makeSource(some);
    Report report(groupedLayout());
    report.setPipeline("BDERelatorio", source.get());
    auto pages = std::make_shared<PageList>();
    // Must be set before the pages are produced. The largest size_t keeps them all in memory,
    // while 0 sends pages to the spool.
    pages->setSpoolLimit(spoolLimit);
    report.produceInto(*pages);
    return pages;
}

class PdfQueueTest : public testing::Test {
protected:
    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    testsupport::TempDir dir;
    // Guards failures, as the callbacks may run on several of the queue's threads at once.
    std::mutex mutex;
    std::map<QString, QString> failures;

    // The callback copies the name but holds a pointer to the fixture, so it must not run after
    // the test ends. An empty text means that the file was drawn.
    PdfQueue::Done remember(const QString& name) {
        return [this, name](const QString& failure) {
            const std::lock_guard<std::mutex> lock(mutex);
            failures[name] = failure;
        };
    }
};

TEST_F(PdfQueueTest, DrawsTheFilesTheDeviceDrawsOnTheCallingThread) {
    struct Case {
        const char* name;
        int rows;
        std::size_t spoolLimit;
    };
    // Mixes short and long lists, in memory and spooled, so that with three drawers a later file
    // can be ready before an earlier one.
    const Case cases[] = {{"curto", 40, std::size_t(-1)},
                          {"longo", 2500, std::size_t(-1)},
                          {"do_disco", 2500, 0},
                          {"outro_curto", 60, std::size_t(-1)},
                          {"outro_do_disco", 1800, 0}};
    for (const std::size_t drawers : {std::size_t(1), std::size_t(3)}) {
        SCOPED_TRACE(drawers);
        // Keeps the two rounds apart, both as files and as keys in failures: the first case gives
        // curto-fila-1.pdf, then curto-fila-3.pdf.
        const QString suffix = QStringLiteral("-%1.pdf").arg(drawers);
        files::ReplacementBatch batch(dir.path(), 2);
        {
            PdfQueue queue(batch, {}, 2, drawers);
            for (const Case& c : cases) {
                const QString name = QString::fromLatin1(c.name);
                // The reference is drawn from pages held in memory even for the spooled cases, so
                // the comparison also covers reading pages back.
                PdfDevice::write(*produce(c.rows, std::size_t(-1)),
                                 dir.file(name + "-direto" + suffix), name);
                const std::shared_ptr<PageList> pages = produce(c.rows, c.spoolLimit);
                // Makes sure that a case meant for the spool really uses it, and that the others
                // do not.
                ASSERT_EQ(pages->spooledPages() > 0, c.spoolLimit == 0) << c.name;
                queue.add(pages, batch.Open(dir.file(name + "-fila" + suffix)), name,
                          remember(name + suffix));
            }
            // Has to come before the checks, which read the files and, without the mutex, the
            // failures.
            queue.finish();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QString name = QString::fromLatin1(c.name);
            EXPECT_EQ(failures[name + suffix], QString());
            const QByteArray direct = testsupport::bytesOf(dir.file(name + "-direto" + suffix));
            // Keeps two empty or stunted files from passing as equal.
            ASSERT_GT(direct.size(), 1000);
            // Comparing inside EXPECT_TRUE keeps the PDF bytes out of the failure message.
            EXPECT_TRUE(semData(testsupport::bytesOf(dir.file(name + "-fila" + suffix))) ==
                        semData(direct));
        }
    }
}

TEST_F(PdfQueueTest, AFileThatCannotBeDrawnIsReportedAndTheOthersGoInPlace) {
    files::ReplacementBatch batch(dir.path(), 100);
    // Stands in for the drawing step and fails for one title only. The text of the exception must
    // reach that file's callback, while the other two are drawn by Cairo as usual.
    PdfQueue queue(batch, [](const PageList& pages, const CairoPdfDevice::Fonts& fonts,
                             files::ReplacementFile& file, const QString& title) {
        if (title == QStringLiteral("b")) {
            throw std::runtime_error("disco cheio");
        }
        CairoPdfDevice::write(pages, fonts, file, title);
    });
    for (const char* name : {"a", "b", "c"}) {
        queue.add(produce(40, std::size_t(-1)), batch.Open(dir.file(QString(name) + ".pdf")), name,
                  remember(name));
    }
    queue.finish();
    EXPECT_EQ(failures["a"], QString());
    EXPECT_EQ(failures["b"], QStringLiteral("disco cheio"));
    EXPECT_EQ(failures["c"], QString());
    // The failed file must leave nothing behind, neither b.pdf nor a temporary.
    EXPECT_EQ(testsupport::filesIn(dir.path()), "a.pdf c.pdf");
}

} // namespace

// Pages of a long report moved to the temporary file: read back equal to the pages kept in
// memory, drawn to the same PDF, never left on disk, and a folder that cannot take them is a
// clear error.
#include "ReportFixture.h"
#include "platform/db/Formatting.h"
#include "platform/files/FileError.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace report;
using namespace reporttest;
using testing::HasSubstr;

namespace {

// Open descriptors of this process on files inside `folder` (named or not).
int descriptorsIn(const QString& folder) {
    int count = 0;
    // The links under /proc hold resolved paths, so the folder must be resolved as well. The
    // closing slash keeps a folder "ab" from matching files in "abc".
    const QByteArray prefix = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
    // QDir::System is needed because the link of an open file without a name leads to no existing
    // path, and Qt lists such broken links only with this filter.
    for (const QString& fd :
         QDir(QStringLiteral("/proc/self/fd"))
             .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const QByteArray link = QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd);
        // readlink does not end the text with a zero byte, so its length comes from n. A
        // descriptor closed since the listing gives -1 and is skipped.
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, n).startsWith(prefix)) {
            ++count;
        }
    }
    return count;
}

bool samePage(const Page& a, const Page& b) {
    // The sizes are compared first, so memcmp does not read past the shorter list. The items are
    // compared byte by byte: coordinates must come back bit for bit, not just nearly equal.
    return a.text == b.text && a.items.size() == b.items.size() &&
           std::memcmp(a.items.data(), b.items.data(), a.items.size() * sizeof(Primitive)) == 0;
}

class PageSpoolTest : public testing::Test {
protected:
    void SetUp() override {
        rows = makeRows(2500);
        source = makeSource(rows);
        report = std::make_unique<Report>(groupedLayout());
        report->setPipeline("BDERelatorio", source.get());
    }

    // The report produced with every finished page spooled into `folder`.
    std::unique_ptr<PageList> spooled(const Report::Observer& observer = {}) {
        // The limit and the folder are set before production starts, so they hold from the first
        // page on.
        auto pages = std::make_unique<PageList>();
        pages->setSpoolLimit(0);
        pages->setSpoolFolder(folder.path());
        report->produceInto(*pages, observer);
        return pages;
    }

    db::FormatSettingsGuard settings{db::FormatSettings::brazilian()};
    // The PDFs go to `dir` and the spool to `folder`. Keeping them apart lets the tests expect
    // `folder` to look empty.
    testsupport::TempDir dir;
    testsupport::TempDir folder;
    std::vector<FixtureRow> rows;
    std::unique_ptr<MemoryDataSource> source;
    std::unique_ptr<Report> report;
};

TEST_F(PageSpoolTest, SpooledPagesReadBackEqualToThePagesKeptInMemory) {
    PageList kept;
    // Converting -1 gives the largest size_t, a limit the pages do not reach, so this list stays
    // in memory as the reference.
    kept.setSpoolLimit(std::size_t(-1));
    report->produceInto(kept);
    const auto pages = spooled();

    ASSERT_GT(kept.pageCount(), 20);
    // Confirms that the two lists really were kept in different ways; otherwise the comparison
    // would prove nothing.
    EXPECT_EQ(kept.spooledPages(), 0);
    ASSERT_EQ(pages->pageCount(), kept.pageCount());
    EXPECT_EQ(pages->spooledPages(), pages->pageCount());
    // Forward, backward and jumping: more pages than are kept read back at once.
    std::vector<int> order;
    for (int i = 0; i < kept.pageCount(); ++i) {
        order.push_back(i);
    }
    for (int i = kept.pageCount() - 1; i >= 0; i -= 7) {
        order.push_back(i);
    }
    for (int i : order) {
        // The loop above visits each page once going forward, then every seventh from the end, so
        // many pages are read back a second time.
        EXPECT_TRUE(samePage(pages->page(i), kept.page(i))) << "page " << i + 1;
    }
    EXPECT_EQ(allTexts(*pages), allTexts(kept));
}

TEST_F(PageSpoolTest, ASpooledReportDrawsTheSamePdf) {
    PageList kept;
    kept.setSpoolLimit(std::size_t(-1));
    report->produceInto(kept);
    const auto pages = spooled();
    PdfDevice::write(kept, dir.file("memoria.pdf"));
    PdfDevice::write(*pages, dir.file("arquivo.pdf"));

    const QString fromMemory = testsupport::TextoPdf(dir.file("memoria.pdf"));
    // Ties the reference file to the real page count, so that two equally incomplete PDFs do not
    // pass the text comparison.
    EXPECT_EQ(testsupport::LeInfoPdf(dir.file("memoria.pdf")).paginas, kept.pageCount());
    EXPECT_EQ(testsupport::TextoPdf(dir.file("arquivo.pdf")), fromMemory);
}

TEST_F(PageSpoolTest, OnlyPagesPastTheLimitMove) {
    PageList pages;
    pages.setSpoolFolder(folder.path());
    // 204800 is small enough for this report to pass during production and large enough for some
    // pages to stay.
    pages.setSpoolLimit(200 * 1024);
    report->produceInto(pages);
    // Pages move in batches once the ones in memory pass the limit; the rest stay.
    EXPECT_GT(pages.spooledPages(), 0);
    EXPECT_LT(pages.spooledPages(), pages.pageCount());
    // The first page has moved to the file and can no longer be handed out for changes, while the
    // last one is still in memory.
    EXPECT_THROW(pages.producingPage(0), EReportError);
    EXPECT_NO_THROW(pages.producingPage(pages.pageCount() - 1));
}

TEST_F(PageSpoolTest, TheFileNeverHasANameAndGoesWithThePages) {
    // One way for production to end. `arrange` runs just before the case and may replace the
    // observer or change the report.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool fails;
    };
    int seen = 0;
    Report::Observer watch = [&](const PageList& done) {
        // While pages are produced: one file open, none to be seen in the folder.
        if (done.spooledPages() > 0 && seen == 0) {
            seen = descriptorsIn(folder.path());
            EXPECT_EQ(testsupport::filesIn(folder.path()), "");
        }
        return true;
    };
    int detailRows = 0;
    // The cases share one report, and the failing handler stays bound to it, so "failed" has to be
    // the last one.
    const std::vector<Case> cases = {{"completed", [] {}, false},
                                     {"cancelled",
                                      [&] {
                                          watch = [&](const PageList& done) {
                                              seen = std::max(seen, descriptorsIn(folder.path()));
                                              // Returns false once five pages are finished, which
                                              // stops production. Cancelling is no error:
                                              // produceInto returns normally.
                                              return done.finishedPages() < 5;
                                          };
                                      },
                                      false},
                                     {"failed",
                                      [&] {
                                          report->layout().detail.beforePrint = "falha";
                                          report->bindHandler("falha", [&] {
                                              // Throws on the 600th detail row of 2500, late
                                              // enough for pages to have been spooled and well
                                              // before the end.
                                              if (++detailRows == 600) {
                                                  throw std::runtime_error(
                                                      "falha no meio do relatório");
                                              }
                                          });
                                          watch = [&](const PageList&) {
                                              seen = std::max(seen, descriptorsIn(folder.path()));
                                              return true;
                                          };
                                      },
                                      true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, since the observers either wait for 0 or keep the maximum.
        seen = 0;
        c.arrange();
        {
            // The list lives only in this inner block, so the checks after it see what remains
            // once the pages are destroyed.
            auto pages = std::make_unique<PageList>();
            pages->setSpoolLimit(0);
            pages->setSpoolFolder(folder.path());
            if (c.fails) {
                EXPECT_THROW(report->produceInto(*pages, watch), std::runtime_error);
            } else {
                report->produceInto(*pages, watch);
            }
            // Also holds after a cancel or a failure: pages moved before the stop still count,
            // which shows that the case did use the file.
            EXPECT_GT(pages->spooledPages(), 0);
            EXPECT_EQ(seen, 1);
        }
        // The descriptor was the file's only trace, so with none open and no name in the folder
        // nothing is left behind.
        EXPECT_EQ(descriptorsIn(folder.path()), 0);
        EXPECT_EQ(testsupport::filesIn(folder.path()), "");
    }
}

TEST_F(PageSpoolTest, AFolderThatCannotTakeThePagesIsAClearError) {
    PageList pages;
    pages.setSpoolLimit(0);
    // A path inside the temporary folder that is not created, so the first page to be moved cannot
    // be stored.
    pages.setSpoolFolder(folder.file("nao-existe"));
    try {
        report->produceInto(pages);
        // FAIL returns from the test and throws nothing the handler below could catch.
        FAIL() << "produced without a spool";
    } catch (const files::FileError& e) {
        // The message must name both the folder and what was to be stored there.
        EXPECT_THAT(e.what(), HasSubstr("nao-existe"));
        EXPECT_THAT(e.what(), HasSubstr("páginas do relatório"));
    }
    // A page that could not be written must not count as spooled.
    EXPECT_EQ(pages.spooledPages(), 0);
}

} // namespace

#pragma once
// PDF files drawn on threads of their own while the calling thread produces the next report's
// pages: a split writes thousands of files, and drawing one (compressing its font subsets) takes
// longer than producing it, so by default there are as many drawing threads as the machine has
// cores. Each file's fonts are prepared on the calling thread (CairoPdfDevice::Fonts: Qt's
// metrics and fontconfig stay on it); a drawing thread draws with cairo and commits the file
// through a files::ReplacementBatch, one commit at a time. At most `waiting` files wait to be
// drawn: add() blocks beyond that, so finished pages do not pile up in memory. Files are drawn
// in the order added but may be finished in another.
//
//   files::ReplacementBatch batch(folder);
//   report::PdfQueue queue(batch);
//   queue.add(report.produce(), batch.Open(path), title, [](const QString& failure) { ... });
//   queue.finish();                                   // every file drawn and in place
#include "platform/files/ReplacementBatch.h"
#include "platform/report/CairoPdfDevice.h"
#include "platform/report/PageList.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace report {

class PdfQueue {
public:
    // Draws the pages into the opened file (by default CairoPdfDevice with the prepared fonts).
    using Draw = std::function<void(const PageList&, const CairoPdfDevice::Fonts&,
                                    files::ReplacementFile&, const QString& title)>;
    // Draw may run on several threads at once, each with its own file.
    // Runs on a drawing thread once the file is in place (empty) or failed (why).
    using Done = std::function<void(const QString& failure)>;

    // `drawers`: the drawing threads; 0 is one per core (std::thread::hardware_concurrency).
    explicit PdfQueue(files::ReplacementBatch& batch, Draw draw = {}, std::size_t waiting = 2,
                      std::size_t drawers = 0);
    // Waits for the files queued and commits them.
    ~PdfQueue();
    PdfQueue(const PdfQueue&) = delete;
    PdfQueue& operator=(const PdfQueue&) = delete;

    // Queues finished pages for `file`; the pages are not touched by the caller afterwards.
    void add(std::shared_ptr<const PageList> pages, std::unique_ptr<files::ReplacementFile> file,
             const QString& title, Done done);
    // Returns once every queued file is drawn and committed (or failed).
    void finish();

private:
    struct Job {
        std::shared_ptr<const PageList> pages;
        std::unique_ptr<CairoPdfDevice::Fonts> fonts;
        std::unique_ptr<files::ReplacementFile> file;
        QString title;
        Done done;
    };
    void run();
    void draw(Job& job);

    files::ReplacementBatch& batch_;
    Draw draw_;
    std::size_t waiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::size_t busy_ = 0; // files being drawn
    bool stopping_ = false;
    std::mutex commitMutex_; // the batch commits one file at a time
    std::vector<std::thread> threads_;
};

} // namespace report

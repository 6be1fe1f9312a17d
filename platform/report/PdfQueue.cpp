/*
 * Jobs go from add() through a bounded queue to the drawing threads, which draw in parallel and
 * hand each file to the batch in turn. mutex_ guards jobs_, busy_ and stopping_, and is released
 * while a job is drawn; commitMutex_ guards the batch alone. One condition variable serves adders,
 * drawers and finish(), so each change wakes all of them and each rechecks its own condition.
 */
#include "platform/report/PdfQueue.h"

#include <algorithm>
#include <exception>

namespace report {

// A `waiting` of 0 becomes 1; with 0, add() would block forever because no queue size is below it.
PdfQueue::PdfQueue(files::ReplacementBatch& batch, Draw draw, std::size_t waiting,
                   std::size_t drawers)
    : batch_(batch), draw_(std::move(draw)), waiting_(std::max<std::size_t>(1, waiting)) {
    if (!draw_) {
        draw_ = [](const PageList& pages, const CairoPdfDevice::Fonts& fonts,
                   files::ReplacementFile& file,
                   const QString& title) { CairoPdfDevice::write(pages, fonts, file, title); };
    }
    // hardware_concurrency() may return 0 when the count is unknown; at least one thread must
    // exist to empty the queue.
    if (drawers == 0) {
        drawers = std::max(1u, std::thread::hardware_concurrency());
    }
    for (std::size_t i = 0; i < drawers; ++i) {
        threads_.emplace_back([this] { run(); });
    }
}

PdfQueue::~PdfQueue() {
    finish();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void PdfQueue::add(std::shared_ptr<const PageList> pages,
                   std::unique_ptr<files::ReplacementFile> file, const QString& title, Done done) {
    // `pages` is copied, not moved, because the next initializer still reads *pages. The fonts are
    // built before the lock, so drawers are not held up.
    Job job{pages, std::make_unique<CairoPdfDevice::Fonts>(*pages), std::move(file), title,
            std::move(done)};
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.size() < waiting_; });
    jobs_.push_back(std::move(job));
    changed_.notify_all();
}

void PdfQueue::finish() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // An empty queue is not enough: a job already taken is counted only in busy_ until its
        // draw and commit return.
        changed_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
    }
    // The drawing threads are idle: the files they drew and queued are committed here.
    const std::lock_guard<std::mutex> commit(commitMutex_);
    batch_.CommitWaiting();
}

void PdfQueue::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Stopping ends a thread only once the queue is empty, so queued jobs are still drawn.
        if (jobs_.empty()) {
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Raised under the same lock as the pop, so finish() cannot see the job in neither place.
        ++busy_;
        changed_.notify_all();
        lock.unlock();
        draw(job);
        lock.lock();
        --busy_;
        changed_.notify_all();
    }
}

void PdfQueue::draw(Job& job) {
    const auto report = [&job](const QString& failure) {
        if (job.done) {
            try {
                job.done(failure);
            } catch (...) {
                // A caller's bookkeeping must not stop the other files.
            }
        }
    };
    try {
        draw_(*job.pages, *job.fonts, *job.file, job.title);
    } catch (const std::exception& e) {
        job.file.reset(); // discarded: the target stays as it was
        report(QString::fromUtf8(e.what()));
        return;
    }
    job.pages.reset(); // the pages (and their spool) go before the file waits for its group
    const std::lock_guard<std::mutex> commit(commitMutex_);
    batch_.Commit(std::move(job.file), std::move(job.done));
}

} // namespace report

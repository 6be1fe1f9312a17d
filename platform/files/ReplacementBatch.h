#pragma once
// Many files written into one folder (a split's thousands of statements), each beside its target
// and put in place only when complete, as ReplacementFile does, at a lower cost per file: the
// folder is listed once for temporaries a killed run left, instead of once per file, and files
// are committed in groups: the files of a group are flushed to disk by one sync of their file
// system, then each is renamed over its target, then the folder is synced once. Until its group is committed a written file is not in
// place; a crash leaves at each name the old file or the new one, complete, never a part.
//
//   files::ReplacementBatch batch(folder);
//   auto file = batch.Open(folder + "/a.pdf");      // the checks of ReplacementFile
//   file->Write(...);
//   batch.Commit(std::move(file), [](const QString& failure) { ... });
//   batch.CommitWaiting();                           // before anything that lists the files
//
// Open may be called on one thread while Commit runs on another; neither concurrently with itself.
#include "platform/files/ReplacementFile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace files {

class ReplacementBatch {
public:
    // A failed file's message (FileError's), empty when the file is in place.
    using Done = std::function<void(const QString& failure)>;

    explicit ReplacementBatch(const QString& folder, std::size_t groupSize = 64);
    // Files not committed are discarded: their targets stay as they were.
    ~ReplacementBatch();
    ReplacementBatch(const ReplacementBatch&) = delete;
    ReplacementBatch& operator=(const ReplacementBatch&) = delete;

    // A file to write in place of `target`, a file of the batch's folder; throws FileError.
    std::unique_ptr<ReplacementFile> Open(const QString& target, int newFileMode = -1) const;
    // Queues a written file; once the group is full, commits the group. `done` runs when the
    // file is in place or failed (on the thread that commits).
    void Commit(std::unique_ptr<ReplacementFile> file, Done done);
    // Commits the files waiting now.
    void CommitWaiting();

private:
    struct Waiting {
        std::unique_ptr<ReplacementFile> file;
        Done done;
    };

    QString folder_;
    std::size_t groupSize_;
    std::vector<QByteArray> temporaries_; // names listed once, read by Open
    std::vector<Waiting> waiting_;
};

} // namespace files

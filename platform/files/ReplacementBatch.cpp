#include "platform/files/ReplacementBatch.h"

#include <algorithm>

namespace files {

ReplacementBatch::ReplacementBatch(const QString& folder, std::size_t groupSize)
    : folder_(folder), groupSize_(std::max<std::size_t>(1, groupSize)),
      temporaries_(ReplacementFile::ListTemporaries(folder)) {}

ReplacementBatch::~ReplacementBatch() = default;

std::unique_ptr<ReplacementFile> ReplacementBatch::Open(const QString& target,
                                                        int newFileMode) const {
    return std::unique_ptr<ReplacementFile>(
        new ReplacementFile(target, newFileMode, &temporaries_));
}

void ReplacementBatch::Commit(std::unique_ptr<ReplacementFile> file, Done done) {
    waiting_.push_back({std::move(file), std::move(done)});
    if (waiting_.size() >= groupSize_) {
        CommitWaiting();
    }
}

void ReplacementBatch::CommitWaiting() {
    std::vector<Waiting> group = std::move(waiting_);
    waiting_.clear();
    std::vector<QString> failures(group.size());
    // Every file on disk before any is renamed: a rename never puts a part of a file in place.
    // The group's files are flushed by one sync of their file system, which waits for (and
    // reports a failure of) every write made before it: one wait for the disk per group instead
    // of one per file, which cost a split of thousands of statements most of its time.
    ReplacementFile* anyFile = nullptr;
    for (std::size_t i = 0; i < group.size(); ++i) {
        try {
            group[i].file->Sync(false);
            anyFile = group[i].file.get();
        } catch (const FileError& e) {
            failures[i] = QString::fromUtf8(e.what());
        }
    }
    if (anyFile) {
        try {
            anyFile->SyncFileSystem();
        } catch (const FileError& e) {
            for (std::size_t i = 0; i < group.size(); ++i) {
                if (failures[i].isEmpty()) {
                    group[i].file->Discard();
                    failures[i] =
                        QString::fromUtf8(FileError(group[i].file->Target(), e.Cause()).what());
                }
            }
        }
    }
    bool renamed = false;
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (!failures[i].isEmpty()) {
            continue;
        }
        try {
            group[i].file->Rename();
            renamed = true;
        } catch (const FileError& e) {
            failures[i] = QString::fromUtf8(e.what());
        }
    }
    if (renamed) {
        ReplacementFile::SyncFolder(folder_);
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        group[i].file.reset();
        if (group[i].done) {
            group[i].done(failures[i]);
        }
    }
}

} // namespace files

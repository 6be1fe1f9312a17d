#pragma once
// Writes a whole file beside its target and puts it in place only when it is complete, so a
// failed or killed write never leaves a half-written file over a good one. Every file the
// programs write goes through here, so every target is treated alike:
//
// - the target must be a regular file or not exist yet; a folder, a device, a FIFO or a socket
//   is refused and left as it is;
// - a symbolic link at the target is followed: the regular file it names is replaced and the
//   link stays; a link that names no file (or names a folder, device ...) is refused;
// - a file without any write permission bit (0444) is refused for every user, root included,
//   and so is a file this user may not write;
// - a missing folder is refused with its name.
//
// The temporary file ".<name>.XXXXXX" is created exclusively in the folder of the file being
// replaced (never through a link planted at its name), with mode 0600, and is locked while this
// object lives. Temporaries of the same target that a killed run left behind (not locked, owned
// by this user, untouched for a few seconds) are removed when the next write of that target
// starts.
//
// Commit() checks the target again, flushes the file to disk, gives it the target's permissions
// (a new file: `newFileMode`, by default 0666 less the umask, which is read without being
// changed) and renames it over the target in one step. A file that was never committed is
// removed by the destructor. Every failure throws FileError naming the target and the cause.
#include "platform/files/FileError.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace files {

class ReplacementBatch;

class ReplacementFile {
public:
    explicit ReplacementFile(const QString& target, int newFileMode = -1);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Refuses `target` exactly as the constructor does, leaving nothing behind: lets a long
    // piece of work find an unusable target before it starts.
    static void CheckWritable(const QString& target);

    const QString& Target() const { return target_; }
    const QString& TemporaryPath() const { return temporary_; }
    // The open temporary file (written from its start); -1 once discarded or committed.
    int Descriptor() const { return descriptor_; }
    // Appends to the temporary file; a short write throws with its cause (disk full ...).
    void Write(const char* data, qint64 size);
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }

    void Commit(); // the target is untouched on failure
    bool Committed() const { return committed_; }
    // Removes the temporary file now (a failed write); the target is untouched.
    void Discard();

private:
    friend class ReplacementBatch;
    // `temporaries`: the names in the target's folder that look like temporaries, listed once
    // by a batch for all its files; null lists the folder now.
    ReplacementFile(const QString& target, int newFileMode,
                    const std::vector<QByteArray>* temporaries);
    // The two halves of Commit, for a batch: the file given the target's permissions and flushed
    // to disk (`flush` false: the batch flushes its group at once), then renamed over the target
    // (the folder is not synced).
    void Sync(bool flush = true);
    // Flushes every file of the temporary's file system to disk; throws FileError on a failed
    // write there since the temporary was opened.
    void SyncFileSystem();
    void Rename();
    // Names in `folder` shaped like a temporary of some file (".<name>.XXXXXX").
    static std::vector<QByteArray> ListTemporaries(const QString& folder);
    static void SyncFolder(const QString& folder);
    [[noreturn]] void discardAndFail(const QString& cause);

    QString target_;
    QByteArray replaced_; // the file the rename replaces (the link's file for a link)
    QString folder_;
    QString temporary_;
    int newFileMode_;
    int descriptor_ = -1;
    bool committed_ = false;
};

} // namespace files

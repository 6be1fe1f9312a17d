#pragma once
// Writes a file beside its target and puts it into place only when it is complete, so a failed
// write never leaves a half-written file over a good one.
//
// The constructor creates an empty temporary file in the target's folder (refused when the
// folder is missing or the target is read-only: no write permission bit, or not writable for
// this user). The caller writes to TemporaryPath(); Commit() flushes it to disk, gives it the
// target's permissions (a new file: 0666 less the umask) and renames it over the target in one
// step. A file that was never committed is removed by the destructor.
#include <QString>

namespace xlsx {

class ReplacementFile {
public:
    explicit ReplacementFile(const QString& target); // throws XlsxError
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    const QString& Target() const { return target_; }
    const QString& TemporaryPath() const { return temporary_; }
    void Commit(); // throws XlsxError; the target is untouched on failure
    bool Committed() const { return committed_; }
    // Removes the temporary file now (a failed write); the target is untouched.
    void Discard();

private:
    QString target_;
    QString temporary_;
    bool committed_ = false;
};

} // namespace xlsx

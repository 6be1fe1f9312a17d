#pragma once
// An exclusive lock for creating a database file: flock on "<file>.lock" beside it. Every program
// that creates or replaces a suite database file holds it, so that two first starts at once make
// the file once and the second waits for the finished file.
#include <QString>

namespace suitedb {

class DatabaseFileLock {
public:
    // Waits until the lock of `databaseFile` is free and takes it. Throws db::EDatabaseError when
    // the lock file cannot be made.
    explicit DatabaseFileLock(const QString& databaseFile);
    ~DatabaseFileLock();
    DatabaseFileLock(const DatabaseFileLock&) = delete;
    DatabaseFileLock& operator=(const DatabaseFileLock&) = delete;

    const QString& databaseFile() const { return databaseFile_; }

private:
    QString databaseFile_;
    int fd_ = -1;
};

} // namespace suitedb

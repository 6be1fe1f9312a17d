#pragma once
// Creating a demo suite database: a new file with the schema and generated data. The file is
// written under a temporary name in the same folder and renamed into place under the file's
// lock, so nobody ever opens a half-written database.
#include "platform/suitedb/suite/DatabaseFileLock.h"

#include <QString>

namespace suitedb {

struct DemoOptions {
    qint64 titles = 2000; // receivable titles, 10 to 10,000,000
    quint64 seed = 1;     // same seed and options: the same file, byte for byte
    QString rolePassword; // password of the role QUIRA_USER; only its salted hash is stored
};

struct DemoSummary {
    qint64 titles = 0;
    qint64 receipts = 0;
    qint64 cheques = 0;
    qint64 clients = 0;
};

// Writes a new demo database at `path`, holding its lock. Refuses an existing file (also one that
// another program finished while this one waited for the lock). Throws db::EDatabaseError.
DemoSummary createDemoDatabase(const QString& path, const DemoOptions& options);

// Writes a demo database at the locked file, replacing what is there only once the new file is
// complete; on failure the old file (or none) stays and the temporary file is removed. Throws
// db::EDatabaseError.
DemoSummary writeDemoDatabase(const DatabaseFileLock& lock, const DemoOptions& options);

} // namespace suitedb

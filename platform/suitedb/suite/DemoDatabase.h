#pragma once
// Creating a demo suite database: a new file with the schema and generated data.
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

// Writes a new demo database at `path`. Refuses an existing file; removes the partial file when
// it fails. Throws db::EDatabaseError.
DemoSummary createDemoDatabase(const QString& path, const DemoOptions& options);

} // namespace suitedb

#pragma once
// Bad database files for the tests of every program that opens one: a truncated suite database,
// random bytes, an SQLite file without the suite's schema and a suite database of a newer schema.
#include <QByteArray>
#include <QString>
#include <vector>

namespace testsupport {

struct BadDatabaseFile {
    QString kind; // for the test's messages
    QString path;
    QString problem; // the part of the message that says what is wrong
};

// Writes the four files into `folder`, made from the good suite database `good`.
std::vector<BadDatabaseFile> writeBadDatabaseFiles(const QString& folder, const QString& good);

// Paths that are no regular file: a folder and a FIFO made in `folder`, and the device
// /dev/zero. Never read them as files: a FIFO waits for a writer, a device never ends.
std::vector<BadDatabaseFile> nonRegularDatabasePaths(const QString& folder);

// A copy of the good suite database `good` in `folder` whose receivable titles' table has a
// damaged page: the file opens and passes the header checks; a query of that table fails.
// Returns its path.
QString writeDamagedPageDatabase(const QString& folder, const QString& good);

// The whole content of `path` (empty when it cannot be read).
QByteArray fileBytes(const QString& path);

} // namespace testsupport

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

// The whole content of `path` (empty when it cannot be read).
QByteArray fileBytes(const QString& path);

} // namespace testsupport

#pragma once
// A fresh folder per test for database files and exports, removed afterwards.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// A file's bytes (empty when it cannot be read).
QByteArray bytesOf(const QString& path);
// Writes `bytes` as the whole file (a failure fails the test).
void writeBytes(const QString& path, const QByteArray& bytes);
// Every file of a folder, hidden ones included, by name and joined by spaces: shows a left-over
// temporary.
std::string filesIn(const QString& folder);

} // namespace testsupport

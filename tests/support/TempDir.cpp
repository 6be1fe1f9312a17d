/*
 * Creates a uniquely named folder under the system's temporary path for a test, and reads, writes
 * and lists the files placed there.
 */
#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() : dir_(QDir::tempPath() + "/quira-test-XXXXXX") {
    if (!dir_.isValid()) {
        throw std::runtime_error("cannot create a temporary folder");
    }
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT_TRUE returns from this helper only: the calling test goes on, already marked as
    // failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

std::string filesIn(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
        .join(QLatin1Char(' '))
        .toStdString();
}

} // namespace testsupport

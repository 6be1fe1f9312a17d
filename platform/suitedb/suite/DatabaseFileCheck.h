#pragma once
// Telling a usable suite database file from a bad one before it is opened, so that the user reads
// which file is wrong and how, not a failure of the first statement run on it.
#include <QString>

namespace suitedb {

// The schema version this program writes (PRAGMA user_version) and reads. A file without the
// mark (0) is taken as version 1, the schema before the mark.
constexpr int kSuiteSchemaVersion = 1;

// Throws db::EDatabaseError naming `file` and what is wrong with it: not a regular file (a
// folder, a FIFO, a device), not a database, damaged (truncated), not a suite database, or a
// newer schema than this program. A missing file passes (the connection reports it). Reads the
// file only; its bytes are never changed.
void checkSuiteDatabaseFile(const QString& file);

} // namespace suitedb

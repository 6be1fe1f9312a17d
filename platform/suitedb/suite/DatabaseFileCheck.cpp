/*
 * Examines a file in stages, from the cheapest to the one that needs SQLite: its kind, its raw
 * header bytes, then two queries over a read-only connection. Each stage relies on the one before,
 * and the first failure throws with the file's name and the reason. A file that passes every stage
 * is closed again, and nothing is returned.
 */
#include "platform/suitedb/suite/DatabaseFileCheck.h"

#include "platform/db/DatabaseError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace suitedb {

namespace {

constexpr qint64 kHeaderSize = 100;
constexpr int kBusyTimeoutMs = 10000;
const char kMagic[] = "SQLite format 3"; // followed by a zero byte

// Reads four bytes, most significant first: 00 00 01 02 gives 258. The cast to quint8 keeps a byte
// of 0x80 or more from being sign-extended over the others. The caller must make sure that at + 3
// lies inside the array.
quint32 bigEndian(const QByteArray& bytes, int at) {
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | quint8(bytes[at + i]);
    }
    return value;
}

// `what` continues the sentence after the file name, so it starts with a verb.
[[noreturn]] void refuse(const QString& file, const QString& what) {
    throw db::EDatabaseError(("the database file " + file + " " + what).toStdString());
}

// The header says how many pages the file has (when its copy of the change counter matches); a
// file shorter than that lost its end.
void checkHeader(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        refuse(file, QStringLiteral("cannot be read: ") + in.errorString());
    }
    const qint64 size = in.size();
    const QByteArray header = in.read(kHeaderSize);
    // sizeof counts the closing zero, so 16 bytes are compared. An empty file or one under 16
    // bytes is therefore "not a database", while one of 16 to 99 bytes with the right start is
    // reported as damaged.
    if (header.size() < qsizetype(sizeof kMagic) ||
        !header.startsWith(QByteArray(kMagic, sizeof kMagic))) {
        refuse(file, QStringLiteral("is not a database"));
    }
    if (header.size() < kHeaderSize) {
        refuse(file, QStringLiteral("is damaged: it ends inside its header"));
    }
    const quint32 rawPageSize = (quint32(quint8(header[16])) << 8) | quint8(header[17]);
    // The two-byte field cannot hold 65536, so the format writes that size as 1. Bytes 10 00 (hex)
    // give 4096.
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, but 1000 & 999 is
    // not. A size of 0 fails the first test, which also keeps the modulo below from dividing by
    // zero.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
        refuse(file, QStringLiteral("is damaged: its header is not valid"));
    }
    const quint32 pages = bigEndian(header, 28);
    // Offset 24 holds the change counter and 92 its value when the page count was written. If they
    // differ, the count at 28 may be stale and is ignored.
    const bool pagesValid = pages > 0 && bigEndian(header, 24) == bigEndian(header, 92);
    // Widened to 64 bits, as the product can exceed 32. With 10 pages of 4096 bytes, a file of
    // 36864 is refused because 40960 are needed; a longer file passes this test.
    if (pagesValid && qint64(pages) * pageSize > size) {
        refuse(
            file,
            QStringLiteral("is damaged: it is shorter than its %1 pages (truncated)").arg(pages));
    }
    // Catches a file cut inside a page even when the page count could not be used.
    if (size % pageSize != 0) {
        refuse(file, QStringLiteral("is damaged: its size is not a whole number of pages"));
    }
}

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

// What a failed read of the catalogue says about the file.
[[noreturn]] void refuseRead(const QString& file, sqlite3* db, int rc) {
    // Extended codes keep the primary code in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB) {
        refuse(file, QStringLiteral("is not a database"));
    }
    if (primary == SQLITE_CORRUPT) {
        refuse(file, QStringLiteral("is damaged: ") + QString::fromUtf8(sqlite3_errmsg(db)));
    }
    refuse(file, QStringLiteral("cannot be read: ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

// One integer from a statement; the file is only read.
qint64 integer(const QString& file, sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK) {
        refuseRead(file, db, sqlite3_extended_errcode(db));
    }
    rc = sqlite3_step(stmt.get());
    // A statement that ends without a row counts as a failed read too, so the SQL passed in must
    // always yield one.
    if (rc != SQLITE_ROW) {
        refuseRead(file, db, sqlite3_extended_errcode(db));
    }
    return sqlite3_column_int64(stmt.get(), 0);
}

} // namespace

void checkSuiteDatabaseFile(const QString& file) {
    struct stat info {};
    // stat follows symbolic links, so a link is judged by the file it points to.
    if (::stat(QFile::encodeName(file).constData(), &info) != 0) {
        if (errno == ENOENT) {
            return; // the connection reports a missing file in its own words
        }
        refuse(file,
               QStringLiteral("cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Reading a FIFO would wait for a writer and a device never ends: only regular files.
    if (S_ISDIR(info.st_mode)) {
        refuse(file, QStringLiteral("is a folder, not a database file"));
    }
    if (S_ISFIFO(info.st_mode)) {
        refuse(file, QStringLiteral("is a FIFO (named pipe), not a database file"));
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        refuse(file, QStringLiteral("is a device, not a database file"));
    }
    if (!S_ISREG(info.st_mode)) {
        refuse(file, QStringLiteral("is not a regular file, so not a database file"));
    }
    checkHeader(file);
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite can hand back a connection even when opening fails, so it is owned before rc is
    // tested; refuseRead still needs it for the message.
    Handle db(raw, &sqlite3_close_v2);
    if (rc != SQLITE_OK) {
        refuseRead(file, raw, rc);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Another program may be opening the file at this moment (switching it to WAL, say).
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // count(*) yields a row even when the table is absent, which integer() needs. This is also the
    // first statement to make SQLite read the catalogue, so damage there surfaces here.
    const qint64 suiteTables = integer(
        file, db.get(),
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'QUIRA__USUARIO'");
    const qint64 version = integer(file, db.get(), "PRAGMA user_version");
    // Tested before the table count, so a newer file lacking that table is reported as newer, not
    // as foreign. Version 0 passes.
    if (version > kSuiteSchemaVersion) {
        refuse(file, QStringLiteral("has schema version %1, newer than this program (version %2)")
                         .arg(version)
                         .arg(kSuiteSchemaVersion));
    }
    if (suiteTables == 0) {
        refuse(file, QStringLiteral("is not a suite database: it has no table QUIRA.USUARIO"));
    }
}

} // namespace suitedb

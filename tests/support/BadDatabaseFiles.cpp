/*
 * Makes the bad inputs a database check has to refuse, most of them derived from the bytes of one
 * good suite database. The good file is only read: each variant is built in memory or written to a
 * copy and then altered there, so one good file serves many tests. Failures while preparing a file
 * throw, so a test does not go on with a half-made one. Each returned entry pairs a path with the
 * words expected in the message about it.
 */
#include "tests/support/BadDatabaseFiles.h"

#include "platform/suitedb/suite/DatabaseFileCheck.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>

namespace testsupport {

namespace {

// A short write counts as a failure too: the count written must equal the size of the array.
void write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

void exec(const QString& path, const char* sql) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a handle even when the open fails, so it is owned before anything
    // is checked and closed on each path, a throw included.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    if (sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db.get()));
    }
}

} // namespace

QByteArray fileBytes(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

std::vector<BadDatabaseFile> writeBadDatabaseFiles(const QString& folder, const QString& good) {
    const QDir dir(folder);
    const QByteArray suite = fileBytes(good);
    // Four pages of 4096 bytes are the least that leaves something worth cutting: 16384 bytes
    // halve to 8192, two whole pages.
    if (suite.size() < 4 * 4096) {
        throw std::runtime_error("too small a suite database: " + good.toStdString());
    }
    std::vector<BadDatabaseFile> files;

    const QString truncated = dir.filePath(QStringLiteral("truncated.db"));
    // The integer division rounds half the size down to a multiple of 4096: 20480 bytes give
    // 10240, then 2 pages, so 8192 are kept. The first page stays whole, so the header is still
    // readable.
    write(truncated, suite.left(suite.size() / 2 / 4096 * 4096));
    files.push_back({QStringLiteral("truncated"), truncated, QStringLiteral("is damaged")});

    const QString random = dir.filePath(QStringLiteral("random.db"));
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 generator(15);
    QByteArray noise(16384, '\0');
    for (char& c : noise) {
        c = char(generator() & 0xff);
    }
    write(random, noise);
    files.push_back({QStringLiteral("random bytes"), random, QStringLiteral("is not a database")});

    const QString other = dir.filePath(QStringLiteral("other.db"));
    exec(other, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
                "INSERT INTO notes (text) VALUES ('not a suite');");
    files.push_back(
        {QStringLiteral("no suite schema"), other, QStringLiteral("is not a suite database")});

    const QString newer = dir.filePath(QStringLiteral("newer.db"));
    write(newer, suite);
    // The copy is complete and differs in its user_version alone, one above kSuiteSchemaVersion,
    // the smallest number that counts as newer.
    exec(newer,
         ("PRAGMA user_version = " + std::to_string(suitedb::kSuiteSchemaVersion + 1)).c_str());
    files.push_back(
        {QStringLiteral("newer schema"), newer, QStringLiteral("newer than this program")});
    return files;
}

std::vector<BadDatabaseFile> nonRegularDatabasePaths(const QString& folder) {
    const QDir dir(folder);
    const QString subfolder = dir.filePath(QStringLiteral("folder.db"));
    if (!dir.mkpath(subfolder)) {
        throw std::runtime_error("cannot create " + subfolder.toStdString());
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo.db"));
    // mkfifo fails when the path already exists, so a second call with the same folder throws,
    // though mkpath accepts a folder that is there.
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0) {
        throw std::runtime_error("cannot create " + fifo.toStdString());
    }
    return {{QStringLiteral("folder"), subfolder, QStringLiteral("is a folder")},
            {QStringLiteral("FIFO"), fifo, QStringLiteral("is a FIFO")},
            {QStringLiteral("device"), QStringLiteral("/dev/zero"), QStringLiteral("is a device")}};
}

QString writeDamagedPageDatabase(const QString& folder, const QString& good) {
    const QString path = QDir(folder).filePath(QStringLiteral("damaged-page.db"));
    QByteArray bytes = fileBytes(good);
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(good).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.get(),
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                       "sqlite_master WHERE name = 'QUIRA_FIN__TITULO_RECEBER'",
                       -1, &stmt, nullptr);
    if (!stmt || sqlite3_step(stmt) != SQLITE_ROW) {
        // Finalizing a null statement does nothing, so this covers both a failed prepare and a
        // query without a row.
        sqlite3_finalize(stmt);
        throw std::runtime_error("no titles table in " + good.toStdString());
    }
    const qint64 page = sqlite3_column_int64(stmt, 0);
    const qint64 pageSize = sqlite3_column_int64(stmt, 1);
    sqlite3_finalize(stmt);
    // Page 1 holds the file header and must stay intact. Pages count from 1: page 5 of 4096 bytes
    // starts at byte 16384 and ends at 20480, which must lie within the file or the replacement
    // would make it longer.
    if (page < 2 || page * pageSize > bytes.size()) {
        throw std::runtime_error("unexpected titles table in " + good.toStdString());
    }
    // 0xEE is no b-tree page type: the page is refused as damaged as soon as it is read.
    bytes.replace((page - 1) * pageSize, pageSize, QByteArray(pageSize, char(0xEE)));
    write(path, bytes);
    return path;
}

} // namespace testsupport

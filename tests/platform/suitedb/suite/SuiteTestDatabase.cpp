/*
 * Builds a small suite database file and opens sessions on it. The constructor lays down the
 * schema through a raw SQLite handle, then stores the role, users and grants; tests add rows by
 * the same raw route, under stored names such as QUIRA__PAPEL. Sessions go through the engine
 * instead and see the file as a logged-on user does. The object keeps just the path, so each raw
 * step opens and closes the file for itself.
 */
#include "tests/platform/suitedb/suite/SuiteTestDatabase.h"

#include "platform/db/DatabaseError.h"
#include "platform/suitedb/suite/RolePassword.h"
#include "platform/suitedb/suite/SuiteConnection.h"
#include "platform/suitedb/suite/SuiteRoutines.h"
#include "platform/suitedb/suite/SuiteSchema.h"

#include <QFile>
#include <memory>
#include <stdexcept>

namespace suitetest {

namespace {

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

Handle openRaw(const QString& path) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    return Handle(raw, &sqlite3_close_v2);
}

} // namespace

SuiteTestDatabase::SuiteTestDatabase(const QString& path) : path_(path) {
    {
        Handle db = openRaw(path_);
        // One transaction spans the whole schema, so SQLite does not commit after each statement.
        // Tables come before indexes because an index needs its table.
        sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
        suitedb::applySchema(db.get(), suitedb::SchemaStatement::Kind::Table);
        suitedb::applySchema(db.get(), suitedb::SchemaStatement::Kind::Index);
        sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    }
    // The salt and the iteration count are stored beside the hash, since a password cannot be
    // checked against it without them.
    const suitedb::RoleHash hash = suitedb::hashRolePassword(password(), 1000);
    // Salt and hash are replaced in one arg call, so a percent sign in the salt cannot be taken
    // for the second marker.
    exec(QStringLiteral(
             "INSERT INTO QUIRA__PAPEL VALUES ('QUIRA_USER', '%1', '%2', %3);"
             "INSERT INTO QUIRA__USUARIO VALUES ('DEMO', 'Demo', 1), ('REGIONAL', 'Regional', 1),"
             " ('SEMPAPEL', 'Sem papel', 1), ('BLOQUEADO', 'Bloqueado', 0);"
             "INSERT INTO QUIRA__USUARIO_PAPEL VALUES ('DEMO', 'QUIRA_USER'),"
             " ('REGIONAL', 'QUIRA_USER'), ('BLOQUEADO', 'QUIRA_USER');"
             "INSERT INTO QUIRA__USUARIO_EMPRESA VALUES ('DEMO', 1), ('DEMO', 2), ('DEMO', 3),"
             " ('REGIONAL', 1), ('REGIONAL', 2);")
             .arg(hash.salt, hash.hash)
             .arg(hash.iterations));
}

void SuiteTestDatabase::exec(const QString& sql) const {
    Handle db = openRaw(path_);
    // Skips the wait for the disk, which a throwaway file can do without.
    sqlite3_exec(db.get(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    char* error = nullptr;
    if (sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The text belongs to SQLite, so it is copied before being freed and thrown. Statements
        // ahead of the failing one may already be committed.
        const std::string message = error ? error : "fixture failed";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void SuiteTestDatabase::execFile(const QString& fileName) const {
    QFile file(QStringLiteral(SUITE_TEST_DIR "/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("missing fixture " + fileName.toStdString());
    }
    exec(QString::fromUtf8(file.readAll()));
}

std::unique_ptr<suitedb::EngineConnection> SuiteTestDatabase::open(const QString& user) const {
    return suitedb::openSuiteDatabase(path_, user, password());
}

std::unique_ptr<suitedb::EngineConnection>
SuiteTestDatabase::openWithoutRole(const QString& user) const {
    // This route bypasses openSuiteDatabase, so the suite is installed here before the engine
    // opens the file.
    suitedb::installSuite();
    return suitedb::EngineConnection::open(path_, user);
}

double day(int year, int month, int dayOfMonth) {
    return db::toDays(QDate(year, month, dayOfMonth));
}

db::Variant scalar(db::Connection& connection, const QString& sql,
                   const std::vector<db::Variant>& params) {
    auto statement = connection.prepare(sql);
    auto cursor = statement->execute(params);
    std::vector<db::Variant> row;
    // An empty result throws, so it cannot be mistaken for a row that holds NULL.
    if (!cursor->fetch(row)) {
        throw std::runtime_error("no row from " + sql.toStdString());
    }
    return row.at(0);
}

void run(db::Connection& connection, const QString& sql, const std::vector<db::Variant>& params) {
    connection.prepare(sql)->execute(params);
}

} // namespace suitetest

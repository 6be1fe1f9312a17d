#pragma once
// A small suite database for tests: the schema, the users DEMO (companies 1-3), REGIONAL
// (companies 1 and 2), SEMPAPEL (no role granted) and BLOQUEADO (inactive), the role QUIRA_USER
// with the password password(), and whatever fixture rows a test adds.
#include "platform/db/Variant.h"
#include "platform/suitedb/engine/EngineConnection.h"

#include <QString>
#include <memory>
#include <vector>

namespace suitetest {

class SuiteTestDatabase {
public:
    explicit SuiteTestDatabase(const QString& path);

    // Runs an SQLite script on the file directly (fixture rows).
    void exec(const QString& sql) const;
    void execFile(const QString& fileName) const; // a script beside the tests

    // A connection as `user` with the role enabled and the NLS settings applied.
    std::unique_ptr<suitedb::EngineConnection> open(const QString& user) const;
    // A connection as `user` as it is right after logon.
    std::unique_ptr<suitedb::EngineConnection> openWithoutRole(const QString& user) const;

    static QString password() { return QStringLiteral("Ts-p4ss word\"x"); }
    const QString& path() const { return path_; }

private:
    QString path_;
};

// The day number of a calendar date.
double day(int year, int month, int dayOfMonth);

// The first column of the first row of `sql` (positional '?' parameters).
db::Variant scalar(db::Connection& connection, const QString& sql,
                   const std::vector<db::Variant>& params = {});
// Runs a statement that returns no rows.
void run(db::Connection& connection, const QString& sql,
         const std::vector<db::Variant>& params = {});

} // namespace suitetest

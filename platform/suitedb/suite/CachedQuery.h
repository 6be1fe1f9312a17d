#pragma once
// One use of a connection's cached statement inside a routine: binds, steps, reads columns and
// resets the statement when it goes out of scope, so a routine never leaves it half-run.
#include <QString>
#include <optional>
#include <sqlite3.h>

namespace suitedb {

class Session;

class CachedQuery {
public:
    CachedQuery(Session& session, const char* sql);
    ~CachedQuery();
    CachedQuery(const CachedQuery&) = delete;
    CachedQuery& operator=(const CachedQuery&) = delete;

    CachedQuery& bind(int index, double value);
    CachedQuery& bind(int index, qint64 value);
    CachedQuery& bind(int index, const QString& value);
    CachedQuery& bindNull(int index);

    // Steps to the next row; false at the end. Throws db::EDatabaseError on failure.
    bool next();
    // Runs a statement that returns no rows.
    void exec();

    bool isNull(int column) const;
    double number(int column) const; // null reads as 0
    std::optional<double> optionalNumber(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

} // namespace suitedb

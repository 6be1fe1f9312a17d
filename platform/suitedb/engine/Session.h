#pragma once
// The state of one engine connection, as the server routines see it.
#include <QHash>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace suitedb {

class Session {
public:
    virtual ~Session() = default;
    virtual sqlite3* handle() = 0;
    // The database user the connection was opened as (what USER returns).
    virtual QString user() const = 0;
    // A statement prepared once per connection and reset on every call; not re-entrant: a
    // routine must finish with it before it calls anything that may use the same text.
    virtual sqlite3_stmt* cached(const char* sql) = 0;
    // Per-connection values the suite keeps (current company, enabled roles, NLS settings...).
    QHash<QString, QVariant>& values() { return values_; }

private:
    QHash<QString, QVariant> values_;
};

} // namespace suitedb

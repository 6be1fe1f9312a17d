#pragma once
// The state of one engine connection, as the server routines see it.
#include <QHash>
#include <QString>
#include <QVariant>
#include <any>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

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
    // Data a family of routines keeps between calls on this connection (a cache, for
    // instance), empty until the family stores something; released with the connection.
    std::any& routineData(const std::string& family) { return routineData_[family]; }

private:
    QHash<QString, QVariant> values_;
    std::unordered_map<std::string, std::any> routineData_;
};

} // namespace suitedb

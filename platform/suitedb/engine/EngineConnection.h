#pragma once
// A connection of the embedded Oracle-dialect engine on an SQLite database file: the driver's
// db::Connection for the data access layer and the Session the suite's routines see.
#include "platform/db/Connection.h"
#include "platform/suitedb/engine/Session.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace suitedb {

class EngineHandle;

class EngineConnection : public db::Connection, public Session {
public:
    enum class OpenMode { Existing, Create };

    // Opens `file` as database user `user`. The file must exist unless `mode` is Create.
    // Failures (missing file, not a database, a connect hook refusing the user) throw
    // db::EDatabaseError.
    static std::unique_ptr<EngineConnection> open(const QString& file, const QString& user,
                                                  OpenMode mode = OpenMode::Existing);
    ~EngineConnection() override;
    EngineConnection(const EngineConnection&) = delete;
    EngineConnection& operator=(const EngineConnection&) = delete;

    // db::Connection
    std::unique_ptr<db::Statement> prepare(const QString& sql) override;
    bool isOpen() const override;
    void close() override;
    QString userName() const override { return user_; }

    // Session
    sqlite3* handle() override;
    QString user() const override { return user_; }
    sqlite3_stmt* cached(const char* sql) override;

    QString fileName() const { return file_; }

private:
    EngineConnection(std::shared_ptr<EngineHandle> handle, QString file, QString user);
    void prepareSession();

    std::shared_ptr<EngineHandle> handle_;
    QString file_;
    QString user_;
    // Cached statements by text, and by the address of the text a routine passes (usually a
    // literal), so that the per-row look-up costs no string copy.
    std::unordered_map<std::string, sqlite3_stmt*> cached_;
    std::unordered_map<const char*, sqlite3_stmt*> cachedByAddress_;
};

} // namespace suitedb

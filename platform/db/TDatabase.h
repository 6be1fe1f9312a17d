#pragma once
// A named database: the connection every query naming it runs on. It either adopts a
// connection handle it does not own (released, never closed) or opens its own connection from
// its Params through the driver registry, then runs AfterConnect. Names are matched without
// regard to case through a process-wide registry.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class TQuery;

class TDatabase {
public:
    TDatabase() = default;
    explicit TDatabase(const QString& databaseName);
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // The database of that name (any letter case), nullptr when none.
    static TDatabase* FindDatabase(const QString& databaseName);

    QString DatabaseName() const { return name_; }
    // Throws EDatabaseError when another database already has the name.
    void SetDatabaseName(const QString& databaseName);
    QString DriverName() const { return driverName_; }
    void SetDriverName(const QString& driverName) { driverName_ = driverName; }
    // Connection parameters as name=value lines, used when the database opens its own connection.
    const QStringList& Params() const { return params_; }
    void SetParams(const QStringList& params) { params_ = params; }
    // The value of the line with that name (any letter case); empty when absent.
    QString ParamValue(const QString& name) const;
    void SetParamValue(const QString& name, const QString& value);
    // Kept for completeness: this layer never asks for credentials.
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool prompt) { loginPrompt_ = prompt; }

    // Runs before the database opens a connection of its own; a failure stops the opening.
    std::function<void(TDatabase&)> BeforeConnect;
    // Runs after the database opened a connection of its own (never when a handle is adopted).
    std::function<void(TDatabase&)> AfterConnect;

    // Adopts a connection owned elsewhere. Another handle or nullptr releases the current one
    // without closing it; a connection of its own is closed first.
    void SetHandle(Connection* handle);
    // The connection in use (adopted or own), nullptr when not connected.
    Connection* Handle() const;
    bool Connected() const { return Handle() != nullptr; }
    // Opens a connection of its own when none is in use; a failure of AfterConnect propagates
    // and leaves the connection open.
    void Open();
    // Closes its own connection, releases an adopted one; open queries on it are closed.
    void Close();
    void SetConnected(bool connected);
    // The connection, opened on demand.
    Connection& Connect();
    // When the connection in use is broken (the server dropped it: isOpen() is false), lets it
    // go (an adopted one is released, never closed) and opens one of its own from Params, with
    // AfterConnect; true when it did. What the old session held (staged rows, the role) went
    // with it, so call this only where a new piece of work starts, never between statements
    // that rely on each other. A failed opening propagates and leaves the database unconnected.
    bool ReopenIfBroken();

private:
    friend class TQuery;
    void attach(TQuery* query);
    void detach(TQuery* query);
    void dropQueries();

    QString name_;
    QString driverName_;
    QStringList params_;
    bool loginPrompt_ = false;
    Connection* adopted_ = nullptr;
    std::unique_ptr<Connection> own_;
    std::vector<TQuery*> queries_; // queries holding statements of the current connection
};

} // namespace db

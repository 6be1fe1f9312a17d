#pragma once
// A connection to a PostgreSQL server (with the orafce extension) behind the driver interface.
// Connection names: "postgresql://host[:port]/database[?param=value...]" (a Unix socket folder
// as "postgresql:///database?host=/folder" or percent-encoded as the host) or libpq's keyword
// form "host=... port=... dbname=...". The user and the password come separately; neither a
// password nor the connection string reaches a message. Every session gets DateStyle ISO,
// client encoding UTF-8 and the search path oracle, pg_catalog, public (orafce's functions
// before the built-in ones of the same name).
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace pgsql {

class PgLink;

class PgConnection : public db::Connection {
public:
    // Opens the server; throws EPgError (08001) with a readable Portuguese message naming the
    // server (host, port, database) when it is unreachable (10 s unless the name sets
    // connect_timeout), refuses the login, or the name is invalid or carries a password.
    static std::unique_ptr<PgConnection> open(const QString& connectionName, const QString& user,
                                              const QString& password);
    ~PgConnection() override;

    std::unique_ptr<db::Statement> prepare(const QString& sql) override;
    bool isOpen() const override;
    void close() override;
    QString userName() const override { return user_; }

    // Loads `data` through a "COPY ... FROM STDIN" statement (sent as written); returns the rows
    // the server copied. Bad data fails the whole copy with the server's message.
    qint64 copyIn(const QString& copyStatement, const QByteArray& data);

    // Runs a script of the server's own dialect as written: no translation, no parameters, any
    // number of statements (the suite's installation files). A failure names the script's first
    // line, so a script must not hold a secret.
    void runScript(const QString& script);

    // Whether a database name names a server rather than a file: "postgresql://",
    // "postgres://" or a keyword string with dbname=.
    static bool isServerName(const QString& name);
    // Whether a server name carries a password ("postgresql://u:pw@h/db", "password=..."): such a
    // name is refused, since it would show in the process list and in messages.
    static bool namesPassword(const QString& connectionName);
    // The server as messages name it ("banco quira em db1:5432"): host, port and database only.
    static QString describeServer(const QString& connectionName);

private:
    PgConnection(std::shared_ptr<PgLink> link, QString user);

    std::shared_ptr<PgLink> link_;
    QString user_;
};

} // namespace pgsql

#pragma once
// One open libpq connection shared by the connection object, its statements and their cursors,
// so that a statement outliving its connection finds it closed instead of dangling. Every
// server round trip goes through `run`, which turns a failed result into EPgError and notices a
// broken connection (server gone, backend terminated): the link then counts as closed.
#include "platform/pgsql/PgHandles.h"

#include <QByteArray>
#include <QString>

namespace pgsql {

class PgLink {
public:
    explicit PgLink(PgConnPtr conn);

    // The open connection; throws EPgError (08003) naming `statement` when it is closed.
    PGconn* require(const QString& statement) const;
    // Whether the session still stands: also notices, without waiting, a session the server
    // ended while it was idle.
    bool isOpen() const;
    void close();

    // Takes the result of a libpq call made on this link and returns it when it succeeded;
    // otherwise throws the statement's failure.
    PgResultPtr run(PGresult* raw, const QString& statement);
    // Runs a text without parameters.
    PgResultPtr exec(const QByteArray& sql, const QString& statement);
    // A name for a server-side object of this connection ("quira_s12").
    QByteArray nextName(const char* prefix);

private:
    PgConnPtr conn_;
    quint64 counter_ = 0;
};

} // namespace pgsql

#pragma once
// One open libpq connection shared by the connection object, its statements and their cursors,
// so that a statement outliving its connection finds it closed instead of dangling. Every
// server round trip goes through `run`, which turns a failed result into EPgError and notices a
// broken connection (server gone, backend terminated): the link then counts as closed.
#include "platform/pgsql/PgHandles.h"
#include "platform/pgsql/PgTranslator.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace pgsql {

// A text as the session prepared it on the server, or found it untypeable before values come.
struct PgPrepared {
    PgTranslation translation;
    QByteArray name;        // the server's prepared statement; empty: typed at each execution
    std::vector<Oid> types; // the placeholders' types as the server inferred them
    // Typed at each execution: the placeholders that nothing in the text types, learned from
    // the server's refusal the first time each was NULL; they travel as text when NULL.
    mutable std::vector<bool> untypedWhenNull;
};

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

    // The session's prepared texts: a statement object made again for the same text (the
    // module makes one per call of its routines) finds the server's statement ready, with no
    // round trip to prepare, describe and deallocate it. At most kPreparedKept are kept; to make
    // room the least recently used one that no statement holds is deallocated.
    static constexpr int kPreparedKept = 256;
    std::shared_ptr<const PgPrepared> findPrepared(const QString& text);
    void keepPrepared(const QString& text, std::shared_ptr<const PgPrepared> prepared);

private:
    struct Kept {
        std::shared_ptr<const PgPrepared> prepared;
        quint64 lastUse = 0;
    };
    void makeRoom();

    PgConnPtr conn_;
    quint64 counter_ = 0;
    quint64 uses_ = 0;
    QHash<QString, Kept> prepared_;
};

} // namespace pgsql

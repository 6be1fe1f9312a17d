#include "platform/pgsql/PgLink.h"

#include "platform/pgsql/PgError.h"

namespace pgsql {

PgLink::PgLink(PgConnPtr conn) : conn_(std::move(conn)) {}

PGconn* PgLink::require(const QString& statement) const {
    if (!conn_) {
        throw EPgError(QStringLiteral("08003: a conexão com o servidor de banco de dados está "
                                      "fechada\n") +
                           statement.trimmed().section(u'\n', 0, 0),
                       QStringLiteral("08003"));
    }
    return conn_.get();
}

bool PgLink::isOpen() const {
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
        return false;
    }
    // Reads what the server sent meanwhile without waiting: a session the server ended (its
    // backend terminated, the server shut down) says so here, before a statement fails on it.
    return PQconsumeInput(conn_.get()) == 1 && PQstatus(conn_.get()) == CONNECTION_OK;
}

void PgLink::close() {
    conn_.reset();
    prepared_.clear();
}

PgResultPtr PgLink::run(PGresult* raw, const QString& statement) {
    PgResultPtr result(raw);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN) {
        return result;
    }
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
        QString text;
        if (result) {
            const char* primary = PQresultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY);
            text = QString::fromUtf8(primary ? primary : PQresultErrorMessage(result.get()));
        } else if (conn_) {
            text = QString::fromUtf8(PQerrorMessage(conn_.get()));
        }
        // The session is gone with its prepared statements and cursors: nothing more to free.
        conn_.reset();
        prepared_.clear();
        throw connectionLost(text, statement);
    }
    if (!result) {
        throw EPgError(QStringLiteral("XX000: ") +
                           QString::fromUtf8(PQerrorMessage(conn_.get())).trimmed(),
                       QStringLiteral("XX000"));
    }
    throw statementError(result.get(), statement);
}

PgResultPtr PgLink::exec(const QByteArray& sql, const QString& statement) {
    PGconn* conn = require(statement);
    return run(PQexec(conn, sql.constData()), statement);
}

QByteArray PgLink::nextName(const char* prefix) {
    return QByteArray(prefix) + QByteArray::number(++counter_);
}

std::shared_ptr<const PgPrepared> PgLink::findPrepared(const QString& text) {
    const auto kept = prepared_.find(text);
    if (kept == prepared_.end()) {
        return nullptr;
    }
    kept->lastUse = ++uses_;
    return kept->prepared;
}

void PgLink::keepPrepared(const QString& text, std::shared_ptr<const PgPrepared> prepared) {
    if (prepared_.size() >= kPreparedKept) {
        makeRoom();
    }
    prepared_.insert(text, {std::move(prepared), ++uses_});
}

void PgLink::makeRoom() {
    auto oldest = prepared_.end();
    for (auto k = prepared_.begin(); k != prepared_.end(); ++k) {
        if (k->prepared.use_count() == 1 &&
            (oldest == prepared_.end() || k->lastUse < oldest->lastUse)) {
            oldest = k;
        }
    }
    if (oldest == prepared_.end()) {
        return; // every one is in use: the session keeps one more for a while
    }
    const QByteArray name = oldest->prepared->name;
    const QString text = oldest.key();
    prepared_.erase(oldest);
    if (!name.isEmpty() && isOpen()) {
        try {
            exec("DEALLOCATE " + name, text);
        } catch (const EPgError&) {
            // A session that broke meanwhile took the statement with it.
        }
    }
}

} // namespace pgsql

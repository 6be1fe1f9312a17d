/*
 * Runs one statement text against the session in two stages. Construction takes the text's shared
 * entry from the link, or translates, prepares and describes the text and leaves a new entry
 * there. Execution settles one type per placeholder, then either declares a cursor for a query or
 * runs the statement directly. Both stages pass their libpq results through the link, so failures
 * arrive as EPgError, and the retry over untyped NULLs depends on the SQLSTATE and message it
 * carries.
 */
#include "platform/pgsql/PgStatement.h"

#include "platform/pgsql/PgCursor.h"
#include "platform/pgsql/PgError.h"
#include "platform/pgsql/PgLink.h"
#include "platform/pgsql/PgValues.h"

#include <QRegularExpression>

namespace pgsql {
namespace {

// Failures of preparing that only mean "the placeholders' types are unknown before values
// come": indeterminate or polymorphic type, ambiguous or unknown function or operator.
bool typesUnknown(const EPgError& e) {
    const QString& s = e.sqlState();
    return s == QLatin1String("42P18") || s == QLatin1String("42804") ||
           s == QLatin1String("42725") || s == QLatin1String("42883");
}

// The placeholder (0-based) of "could not determine data type of parameter $n"; -1 otherwise.
int untypedParameter(const EPgError& e) {
    static const QRegularExpression which(QStringLiteral("parameter \\$(\\d+)"));
    if (e.sqlState() != QLatin1String("42P18")) {
        return -1;
    }
    const QRegularExpressionMatch m = which.match(QString::fromUtf8(e.what()));
    // The server counts from $1 and the vectors from 0: "parameter $2" gives 1.
    return m.hasMatch() ? m.captured(1).toInt() - 1 : -1;
}

} // namespace

PgStatement::PgStatement(std::shared_ptr<PgLink> link, const QString& text)
    : link_(std::move(link)), text_(text) {
    PGconn* conn = link_->require(text_);
    prepared_ = link_->findPrepared(text_);
    if (prepared_) {
        return;
    }
    auto prepared = std::make_shared<PgPrepared>();
    prepared->translation = translateForServer(text);
    const PgTranslation& translation = prepared->translation;
    const QByteArray sql = translation.sql.toUtf8();
    const QByteArray name = link_->nextName("quira_s");
    bool typed = true;
    try {
        link_->run(
            PQprepare(conn, name.constData(), sql.constData(), translation.parameters, nullptr),
            text_);
    } catch (const EPgError& e) {
        // Without placeholders there is no type to wait for, so the failure is final. With them, a
        // function that really does not exist also passes here and is refused again at execution.
        if (translation.parameters == 0 || !typesUnknown(e)) {
            throw;
        }
        typed = false; // typed at each execution
    }
    if (typed) {
        // Set only once the server has accepted the name, because an empty name is what sends
        // execute down the typed-by-values path.
        prepared->name = name;
        PgResultPtr described = link_->run(PQdescribePrepared(conn, name.constData()), text_);
        for (int i = 0; i < PQnparams(described.get()); ++i) {
            prepared->types.push_back(PQparamtype(described.get(), i));
        }
    }
    prepared_ = prepared;
    link_->keepPrepared(text_, prepared_);
}

// Nothing is deallocated on the server here. Letting go of the shared entry is what allows the
// link to evict it later.
PgStatement::~PgStatement() = default;

std::unique_ptr<db::Cursor> PgStatement::execute(const std::vector<db::Variant>& params) {
    link_->require(text_);
    const PgTranslation& translation = prepared_->translation;
    if (int(params.size()) != translation.parameters) {
        throw EPgError(QStringLiteral("08P01: o comando espera %1 parâmetros e recebeu %2\n")
                               .arg(translation.parameters)
                               .arg(params.size()) +
                           text_.trimmed().section(u'\n', 0, 0),
                       QStringLiteral("08P01"));
    }
    // A copy, since retries change it. It starts empty when values decide the types, so the loop
    // below adds exactly one per parameter.
    std::vector<Oid> types = prepared_->types;
    const bool typedByValues = prepared_->name.isEmpty();
    // Refers into the shared entry, so what one statement object learns also serves others holding
    // the same entry.
    std::vector<bool>& untyped = prepared_->untypedWhenNull;
    if (typedByValues) {
        untyped.resize(params.size(), false);
        for (size_t i = 0; i < params.size(); ++i) {
            types.push_back(untyped[i] && params[i].isNull()
                                ? PgParameters::typeForUntypedNull()
                                : PgParameters::typeForValue(params[i]));
        }
    }
    // A NULL placeholder that nothing in the statement types ("$1 IS NULL") travels as text;
    // the text remembers it for its later executions.
    for (int attempt = 0;; ++attempt) {
        try {
            return run(params, types);
        } catch (const EPgError& e) {
            const int which = untypedParameter(e);
            // Only a type still left to the server (0) can be replaced; repeating with one already
            // set would fail the same way. Each retry settles one placeholder, so two placeholders
            // allow at most two retries.
            if (!typedByValues || which < 0 || which >= int(types.size()) || types[which] != 0 ||
                attempt >= int(types.size())) {
                throw;
            }
            types[which] = PgParameters::typeForUntypedNull();
            untyped[which] = true;
        }
    }
}

std::unique_ptr<db::Cursor> PgStatement::run(const std::vector<db::Variant>& params,
                                             const std::vector<Oid>& types) {
    PGconn* conn = link_->require(text_);
    const PgParameters values(params, types);
    const PgTranslation& translation = prepared_->translation;
    if (translation.returnsRows) {
        const QByteArray cursor = link_->nextName("quira_c");
        // DECLARE is a new text to the server, so the prepared statement is not executed here;
        // only its inferred types are reused.
        const QByteArray declare =
            "DECLARE " + cursor + " NO SCROLL CURSOR WITH HOLD FOR " + translation.sql.toUtf8();
        link_->run(PQexecParams(conn, declare.constData(), values.count(), types.data(),
                                values.values(), values.lengths(), values.formats(), 0),
                   text_);
        return std::make_unique<PgCursor>(link_, cursor, text_);
    }
    // A named statement already has its types on the server, so only the unnamed path sends them.
    PGresult* raw =
        prepared_->name.isEmpty()
            ? PQexecParams(conn, translation.sql.toUtf8().constData(), values.count(), types.data(),
                           values.values(), values.lengths(), values.formats(), 0)
            : PQexecPrepared(conn, prepared_->name.constData(), values.count(), values.values(),
                             values.lengths(), values.formats(), 0);
    return std::make_unique<PgCursor>(link_->run(raw, text_));
}

} // namespace pgsql

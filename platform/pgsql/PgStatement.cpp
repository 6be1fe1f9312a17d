#include "platform/pgsql/PgStatement.h"

#include "platform/pgsql/PgCursor.h"
#include "platform/pgsql/PgError.h"
#include "platform/pgsql/PgLink.h"
#include "platform/pgsql/PgValues.h"

namespace pgsql {
namespace {

// Failures of preparing that only mean "the placeholders' types are unknown before values
// come": indeterminate or polymorphic type, ambiguous or unknown function or operator.
bool typesUnknown(const EPgError& e) {
    const QString& s = e.sqlState();
    return s == QLatin1String("42P18") || s == QLatin1String("42804") ||
           s == QLatin1String("42725") || s == QLatin1String("42883");
}

} // namespace

PgStatement::PgStatement(std::shared_ptr<PgLink> link, const QString& text)
    : link_(std::move(link)), text_(text), translation_(translateForServer(text)) {
    PGconn* conn = link_->require(text_);
    const QByteArray sql = translation_.sql.toUtf8();
    const QByteArray name = link_->nextName("quira_s");
    try {
        link_->run(
            PQprepare(conn, name.constData(), sql.constData(), translation_.parameters, nullptr),
            text_);
    } catch (const EPgError& e) {
        if (translation_.parameters == 0 || !typesUnknown(e)) {
            throw;
        }
        return; // typed at each execution
    }
    name_ = name;
    PgResultPtr described = link_->run(PQdescribePrepared(conn, name_.constData()), text_);
    for (int i = 0; i < PQnparams(described.get()); ++i) {
        types_.push_back(PQparamtype(described.get(), i));
    }
}

PgStatement::~PgStatement() {
    if (name_.isEmpty() || !link_->isOpen()) {
        return;
    }
    try {
        link_->exec("DEALLOCATE " + name_, text_);
    } catch (...) {
        // The statement goes with its session anyway.
    }
}

std::unique_ptr<db::Cursor> PgStatement::execute(const std::vector<db::Variant>& params) {
    PGconn* conn = link_->require(text_);
    if (int(params.size()) != translation_.parameters) {
        throw EPgError(QStringLiteral("08P01: o comando espera %1 parâmetros e recebeu %2\n")
                               .arg(translation_.parameters)
                               .arg(params.size()) +
                           text_.trimmed().section(u'\n', 0, 0),
                       QStringLiteral("08P01"));
    }
    std::vector<Oid> types = types_;
    if (name_.isEmpty()) {
        for (const db::Variant& v : params) {
            types.push_back(PgParameters::typeForValue(v));
        }
    }
    const PgParameters values(params, types);
    if (translation_.returnsRows) {
        const QByteArray cursor = link_->nextName("quira_c");
        const QByteArray declare =
            "DECLARE " + cursor + " NO SCROLL CURSOR WITH HOLD FOR " + translation_.sql.toUtf8();
        link_->run(PQexecParams(conn, declare.constData(), values.count(), types.data(),
                                values.values(), values.lengths(), values.formats(), 0),
                   text_);
        return std::make_unique<PgCursor>(link_, cursor, text_);
    }
    PGresult* raw =
        name_.isEmpty()
            ? PQexecParams(conn, translation_.sql.toUtf8().constData(), values.count(),
                           types.data(), values.values(), values.lengths(), values.formats(), 0)
            : PQexecPrepared(conn, name_.constData(), values.count(), values.values(),
                             values.lengths(), values.formats(), 0);
    return std::make_unique<PgCursor>(link_->run(raw, text_));
}

} // namespace pgsql

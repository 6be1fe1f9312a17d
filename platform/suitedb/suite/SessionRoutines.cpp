// Session routines.
//
//  * QUIRA.SET_NLS_PARAMETERS: copies every row of QUIRA.PARAMETRO_NLS into the session's
//    values (NLS_DATE_FORMAT, NLS_NUMERIC_CHARACTERS, ...), which the engine's TO_CHAR, TO_DATE
//    and TO_NUMBER read. Settings missing from the table get NLS_DATE_FORMAT 'DD/MM/YYYY' and
//    NLS_NUMERIC_CHARACTERS ',.'.
//  * QUIRA.PKG_QUIRA.SET_EMPRESA(c): makes c the session's current company; c must be a company
//    the user may see (else ORA-20001). GET_EMPRESA answers it; 1 until set.
//  * QUIRA.PERMISSAO_EMPRESA(c): 1 when the connected user has c in QUIRA.USUARIO_EMPRESA, else
//    0 (also for null).
#include "platform/suitedb/suite/SessionRoutines.h"

#include "platform/suitedb/engine/Session.h"
#include "platform/suitedb/suite/CachedQuery.h"
#include "platform/suitedb/suite/RoutineSupport.h"

#include <array>
#include <cmath>
#include <utility>

namespace suitedb {

namespace {

const char* const kCompanyKey = "EMPRESA";
const char* const kNlsSql = "SELECT PARAMETRO, VALOR FROM QUIRA__PARAMETRO_NLS";
const char* const kPermissionSql =
    "SELECT 1 FROM QUIRA__USUARIO_EMPRESA WHERE USERNAME = ?1 AND CODIGO_EMPRESA = ?2";

const std::array<std::pair<const char*, const char*>, 2> kNlsDefaults = {
    {{"NLS_DATE_FORMAT", "DD/MM/YYYY"}, {"NLS_NUMERIC_CHARACTERS", ",."}}};

bool mayUseCompany(Session& session, double company) {
    CachedQuery q(session, kPermissionSql);
    q.bind(1, session.user().toUpper()).bind(2, company);
    return q.next();
}

} // namespace

int currentCompany(Session& session) {
    return session.values().value(QString::fromLatin1(kCompanyKey), kDefaultCompany).toInt();
}

void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&] {
        Session& session = sessionOf(ctx);
        QHash<QString, QVariant> settings;
        for (const auto& [name, value] : kNlsDefaults) {
            settings.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        }
        CachedQuery q(session, kNlsSql);
        while (q.next()) {
            settings.insert(q.text(0).toUpper(), q.text(1));
        }
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            session.values().insert(it.key(), it.value());
        }
        sqlite3_result_null(ctx);
    });
}

void pkgQuiraSetEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        Session& session = sessionOf(ctx);
        const std::optional<double> company = numberArg(argv[0]);
        if (!company || *company != std::floor(*company) || !mayUseCompany(session, *company)) {
            const QString shown = company ? QString::number(*company) : QStringLiteral("nula");
            throw RoutineError(
                QStringLiteral("ORA-20001: Empresa %1 não permitida para o usuário %2.")
                    .arg(shown, session.user().toUpper())
                    .toStdString());
        }
        session.values().insert(QString::fromLatin1(kCompanyKey), int(*company));
        sqlite3_result_null(ctx);
    });
}

void pkgQuiraGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&] { sqlite3_result_int64(ctx, currentCompany(sessionOf(ctx))); });
}

void permissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const std::optional<double> company = numberArg(argv[0]);
        sqlite3_result_int(ctx, company && mayUseCompany(sessionOf(ctx), *company) ? 1 : 0);
    });
}

} // namespace suitedb

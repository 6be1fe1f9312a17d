// Access rules of a suite connection.
//
//  * Logon: the connection's user must be a row of QUIRA.USUARIO with ATIVO = 1 (names compared
//    in upper case); otherwise the connection is refused with ORA-01017. A database without the
//    suite's user table refuses every user.
//  * Before the role QUIRA_USER is enabled, reading or writing any object of the suite's schemas
//    (QUIRA, QUIRA_FIN, QUIRA_VEN, QUIRA_GER, QUIRA_MAT, QUIRA_FIS, QUIRA_RH) fails with
//    "not authorized" (the engine reports ORA-01031). Allowed without the role: the session
//    table QUIRA.QUIRA_SESSION and every object outside those schemas (DUAL, the engine's own).
//  * The role is enabled by DBMS_SESSION.SET_ROLE('QUIRA_USER IDENTIFIED BY <password>'): the
//    role must be granted to the user (QUIRA.USUARIO_PAPEL) and the password must match the salted
//    hash of QUIRA.PAPEL. A wrong or missing password fails with ORA-01979; no message carries
//    the password.
//  * The schema's session tables (QUIRA.CLAUSULA_IN, QUIRA.QUIRA_SESSION, ...) are created for
//    every connection as TEMP tables: their rows belong to the session.
//  * QUIRA.EMPRESAS_PERMITIDAS is a session view of the user's rows of QUIRA.USUARIO_EMPRESA; the
//    session's user is kept in QUIRA.SESSAO_USUARIO, which no statement may change.
//  * No statement of a session may create, drop or alter an object of the suite's schemas
//    (with or without the role): the schema file and this hook define them.
#include "platform/suitedb/suite/SuiteAccess.h"

#include "platform/db/DatabaseError.h"
#include "platform/suitedb/engine/Session.h"
#include "platform/suitedb/suite/CachedQuery.h"
#include "platform/suitedb/suite/RolePassword.h"
#include "platform/suitedb/suite/RoutineSupport.h"
#include "platform/suitedb/suite/SuiteRoutines.h"
#include "platform/suitedb/suite/SuiteSchema.h"

#include <QByteArray>
#include <array>
#include <memory>

namespace suitedb {

namespace {

const char* const kLogonRefused = "ORA-01017: invalid username/password; logon denied";
const char* const kInternalKey = "suite.internal";
const char* const kRoleKeyPrefix = "suite.role.";

const char* const kUserSql = "SELECT ATIVO FROM QUIRA__USUARIO WHERE USERNAME = ?1";
const char* const kSessionUserTable = "QUIRA__SESSAO_USUARIO";
const std::array<const char*, 3> kSessionObjectsSql = {
    "CREATE TEMP TABLE IF NOT EXISTS QUIRA__SESSAO_USUARIO (USERNAME VARCHAR2(30) NOT NULL)",
    "DELETE FROM temp.QUIRA__SESSAO_USUARIO",
    "CREATE TEMP VIEW IF NOT EXISTS QUIRA__EMPRESAS_PERMITIDAS AS "
    "SELECT UE.CODIGO_EMPRESA AS CODIGO_EMPRESA FROM main.QUIRA__USUARIO_EMPRESA UE "
    "WHERE UE.USERNAME IN (SELECT S.USERNAME FROM temp.QUIRA__SESSAO_USUARIO S)"};
const char* const kInsertSessionUserSql =
    "INSERT INTO temp.QUIRA__SESSAO_USUARIO (USERNAME) VALUES (?1)";
const char* const kRoleSql = "SELECT P.SALT, P.HASH_SENHA, P.ITERACOES FROM QUIRA__PAPEL P "
                             "JOIN QUIRA__USUARIO_PAPEL UP ON UP.PAPEL = P.PAPEL "
                             "WHERE UP.USERNAME = ?1 AND P.PAPEL = ?2";

const std::array<QByteArrayView, 7> kSuitePrefixes = {"QUIRA__",     "QUIRA_FIN__", "QUIRA_VEN__",
                                                      "QUIRA_GER__", "QUIRA_MAT__", "QUIRA_FIS__",
                                                      "QUIRA_RH__"};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {nullptr, &sqlite3_finalize};
    }
    return {stmt, &sqlite3_finalize};
}

bool equalsIgnoringCase(QByteArrayView a, QByteArrayView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isSuiteObject(QByteArrayView name) {
    for (QByteArrayView prefix : kSuitePrefixes) {
        if (name.size() > prefix.size() && equalsIgnoringCase(name.first(prefix.size()), prefix)) {
            return true;
        }
    }
    return false;
}

bool isOpenBeforeRole(QByteArrayView name) {
    for (const char* open : kOpenBeforeRole) {
        if (equalsIgnoringCase(name, sqliteRoutineName(open))) {
            return true;
        }
    }
    return false;
}

enum class Access { Read, Write, Define };

int authorize(void* data, int action, const char* arg1, const char* arg2, const char*,
              const char*) {
    auto& session = *static_cast<Session*>(data);
    const char* object = nullptr;
    Access access = Access::Read;
    switch (action) {
    case SQLITE_PRAGMA:
        // Writing the schema table by hand would bypass every rule below.
        return arg1 && equalsIgnoringCase(arg1, "writable_schema") ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_READ:
        object = arg1;
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        object = arg1;
        access = Access::Write;
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
        object = arg1;
        access = Access::Define;
        break;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_ALTER_TABLE:
        object = arg2;
        access = Access::Define;
        break;
    default:
        return SQLITE_OK;
    }
    if (!object || !isSuiteObject(object)) {
        return SQLITE_OK;
    }
    if (session.values().contains(kInternalKey)) {
        return SQLITE_OK;
    }
    // The suite's objects are defined by its schema file and the connect hook only, and the
    // session's own user is fixed at logon.
    if (access == Access::Define ||
        (access == Access::Write && equalsIgnoringCase(object, kSessionUserTable))) {
        return SQLITE_DENY;
    }
    return roleEnabled(session) || isOpenBeforeRole(object) ? SQLITE_OK : SQLITE_DENY;
}

bool knownActiveUser(sqlite3* db, const QByteArray& user) {
    Statement stmt = prepare(db, kUserSql);
    if (!stmt) {
        return false;
    }
    sqlite3_bind_text(stmt.get(), 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
    return sqlite3_step(stmt.get()) == SQLITE_ROW && sqlite3_column_int(stmt.get(), 0) == 1;
}

void createSessionObjects(sqlite3* db, const QByteArray& user) {
    for (const char* sql : kSessionObjectsSql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw db::EDatabaseError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
        }
    }
    Statement insert = prepare(db, kInsertSessionUserSql);
    if (!insert) {
        throw db::EDatabaseError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
    }
    sqlite3_bind_text(insert.get(), 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        throw db::EDatabaseError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
    }
}

QString roleKey(const QString& role) {
    return QString::fromLatin1(kRoleKeyPrefix) + role;
}

} // namespace

void connectSuiteSession(Session& session) {
    sqlite3* db = session.handle();
    const QByteArray user = session.user().toUpper().toUtf8();
    if (user.isEmpty() || !knownActiveUser(db, user)) {
        throw db::EDatabaseError(kLogonRefused, 1017);
    }
    applySchema(db, SchemaStatement::Kind::SessionTable);
    createSessionObjects(db, user);
    sqlite3_set_authorizer(db, &authorize, &session);
}

bool roleEnabled(Session& session) {
    return session.values().value(roleKey(QString::fromLatin1(kSuiteRole))).toBool();
}

InternalAccess::InternalAccess(Session& session) : session_(session) {
    QVariant& depth = session_.values()[QString::fromLatin1(kInternalKey)];
    depth = depth.toInt() + 1;
}

InternalAccess::~InternalAccess() {
    const QString key = QString::fromLatin1(kInternalKey);
    const int depth = session_.values().value(key).toInt() - 1;
    if (depth > 0) {
        session_.values()[key] = depth;
    } else {
        session_.values().remove(key);
    }
}

void dbmsSessionSetRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        Session& session = sessionOf(ctx);
        const std::optional<RoleRequest> request = parseRoleRequest(textArg(argv[0]));
        if (!request) {
            throw RoutineError("ORA-01919: role does not exist");
        }
        const QString notGranted =
            QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(request->role);
        RoleHash stored;
        {
            InternalAccess internal(session);
            CachedQuery q(session, kRoleSql);
            q.bind(1, session.user().toUpper()).bind(2, request->role);
            if (!q.next()) {
                throw RoutineError(notGranted.toStdString());
            }
            stored = {q.text(0), q.text(1), int(q.integer(2))};
        }
        if (!request->password || !verifyRolePassword(*request->password, stored)) {
            throw RoutineError(
                QStringLiteral("ORA-01979: missing or invalid password for role '%1'")
                    .arg(request->role)
                    .toStdString());
        }
        session.values()[roleKey(request->role)] = true;
        sqlite3_result_null(ctx);
    });
}

} // namespace suitedb

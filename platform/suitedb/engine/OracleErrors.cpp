/*
 * Turns an SQLite failure into a database exception with an Oracle number and text. sqliteError
 * reads the code, message and file name from the connection, mapSqliteError picks the Oracle error
 * and oracleError builds the exception. The mapping goes from the strongest evidence to the
 * weakest: text already in Oracle's form, then the result code, then the wording of the message,
 * and last a catch-all 600. The wording tests depend on SQLite's English messages.
 */
#include "platform/suitedb/engine/OracleErrors.h"

#include <QRegularExpression>
#include <QStringList>

namespace suitedb {
namespace {

// SCHEMA__TABLE.COLUMN -> "SCHEMA"."TABLE"."COLUMN", as Oracle quotes object names.
QString oracleObjectName(QString name) {
    name = name.trimmed();
    // The prefix goes before the split, so ORA_INSTR is shown as "INSTR".
    if (name.startsWith(QLatin1String("ORA_"))) {
        name.remove(0, 4);
    }
    const QStringList parts = name.replace(QLatin1String("__"), QLatin1String(".")).split(u'.');
    return QStringLiteral("\"") + parts.join(QLatin1String("\".\"")).toUpper() +
           QStringLiteral("\"");
}

// Gives the trimmed text behind the first occurrence of the marker, or a null string when the
// marker is absent, so callers can go on without a test.
QString after(const QString& message, const char* marker) {
    const qsizetype at = message.indexOf(QLatin1String(marker));
    return at < 0 ? QString() : message.mid(at + qstrlen(marker)).trimmed();
}

// The comparison is exact and the list is in capitals, so the keyword must arrive in upper case;
// "select" would end as ORA-00900.
bool knownStatement(const QString& firstWord) {
    static const QStringList words = {
        QStringLiteral("SELECT"),    QStringLiteral("INSERT"),   QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),    QStringLiteral("CREATE"),   QStringLiteral("DROP"),
        QStringLiteral("ALTER"),     QStringLiteral("BEGIN"),    QStringLiteral("WITH"),
        QStringLiteral("COMMIT"),    QStringLiteral("ROLLBACK"), QStringLiteral("TRUNCATE"),
        QStringLiteral("SAVEPOINT"), QStringLiteral("MERGE"),    QStringLiteral("GRANT"),
        QStringLiteral("REVOKE")};
    return words.contains(firstWord);
}

OracleErrorText syntaxError(const QString& message, const QString& firstWord) {
    if (!knownStatement(firstWord)) {
        return {900, QStringLiteral("invalid SQL statement")};
    }
    if (message.contains(QLatin1String("incomplete input"))) {
        return {936, QStringLiteral("missing expression")};
    }
    // SQLite names the token where parsing stopped. In SELECT FROM T that is FROM, so an
    // expression was due before it, hence 936. A token outside the list, or a message without a
    // near part, gives 933.
    static const QRegularExpression near(QStringLiteral("near \"([^\"]*)\""));
    const QString token = near.match(message).captured(1).toUpper();
    static const QStringList missingBefore = {QStringLiteral("FROM"),  QStringLiteral("WHERE"),
                                              QStringLiteral(","),     QStringLiteral(")"),
                                              QStringLiteral("AND"),   QStringLiteral("OR"),
                                              QStringLiteral("GROUP"), QStringLiteral("ORDER")};
    if (missingBefore.contains(token)) {
        return {936, QStringLiteral("missing expression")};
    }
    return {933, QStringLiteral("SQL command not properly ended")};
}

OracleErrorText constraintError(int extendedCode, const QString& message,
                                const QString& firstWord) {
    // SQLite lists the columns of a key with commas and only the first is kept: "UNIQUE constraint
    // failed: HR__EMP.ID, HR__EMP.NO" leaves HR__EMP.ID, shown as HR.EMP.ID.
    const QString object = after(message, "failed:").section(u',', 0, 0);
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return {
            1,
            QStringLiteral("unique constraint (%1) violated")
                .arg(QString(object).replace(QLatin1String("__"), QLatin1String(".")).toUpper())};
    case SQLITE_CONSTRAINT_NOTNULL:
        return {1400, QStringLiteral("cannot insert NULL into (%1)").arg(oracleObjectName(object))};
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        // SQLite's foreign key message does not tell which side of the key failed, so the
        // statement's keyword has to decide.
        if (firstWord == QLatin1String("DELETE")) {
            return {2292, QStringLiteral("integrity constraint violated - child record found")};
        }
        return {2291, QStringLiteral("integrity constraint violated - parent key not found")};
    case SQLITE_CONSTRAINT_CHECK:
        return {2290, QStringLiteral("check constraint violated")};
    default:
        return {1, QStringLiteral("unique constraint violated")};
    }
}

// A fault of the database file: which file, and what SQLite found wrong with it.
OracleErrorText fileError(int extendedCode, const QString& message, const QString& file) {
    // Both values go in with one arg call, so a percent sequence in the path is not taken for a
    // placeholder.
    const QString named = QStringLiteral("\"%1\" (%2)").arg(file, message);
    // The low byte is the primary code, so extended variants of a damaged file are caught here
    // too. Read and write faults share one primary code and need the full value in the second
    // switch, where a code not listed counts as a read.
    switch (extendedCode & 0xff) {
    case SQLITE_CORRUPT:
        return {1578, QStringLiteral("ORACLE data block corrupted in file ") + named};
    case SQLITE_NOTADB:
        return {1122, QStringLiteral("database file ") + named +
                          QStringLiteral(" failed verification check")};
    default:
        break;
    }
    switch (extendedCode) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
        return {1114, QStringLiteral("IO error writing block to file ") + named};
    default:
        return {1115, QStringLiteral("IO error reading block from file ") + named};
    }
}

} // namespace

OracleErrorText mapSqliteError(int extendedCode, const QString& message, const QString& firstWord,
                               const QString& file) {
    static const QRegularExpression oracleForm(QStringLiteral("^ORA-(\\d{5}): ?(.*)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    // Tested before the code, since a raised application error would otherwise be classed by the
    // code it came with. "ORA-20001: limite excedido" gives 20001 and the text after the colon;
    // the dot option lets that text span lines.
    if (const QRegularExpressionMatch m = oracleForm.match(message); m.hasMatch()) {
        return {m.captured(1).toInt(), m.captured(2)};
    }
    // An extended code keeps its primary code in the low byte: 2067, a unique violation, & 0xff is
    // 19, SQLITE_CONSTRAINT. constraintError still gets the full code, because the kind of
    // constraint is in the upper bits.
    const int primary = extendedCode & 0xff;
    switch (primary) {
    case SQLITE_AUTH:
        return {1031, QStringLiteral("insufficient privileges")};
    case SQLITE_CONSTRAINT:
        return constraintError(extendedCode, message, firstWord);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {54, QStringLiteral(
                        "resource busy and acquire with NOWAIT specified or timeout expired")};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
        // An in-memory or temporary database has no file name to report.
        if (!file.isEmpty()) {
            return fileError(extendedCode, message, file);
        }
        return {3113, QStringLiteral("end-of-file on communication channel")};
    case SQLITE_CANTOPEN:
        return {3113, QStringLiteral("end-of-file on communication channel")};
    case SQLITE_READONLY:
        return {16000, QStringLiteral("database open for read-only access")};
    case SQLITE_INTERRUPT:
        return {1013, QStringLiteral("user requested cancel of current operation")};
    case SQLITE_RANGE:
        return {1006, QStringLiteral("bind variable does not exist")};
    default:
        break;
    }
    // From here the code says too little: SQLite reports a missing table, an unknown column and
    // bad syntax all as SQLITE_ERROR, so the message has to tell them apart.
    if (message.startsWith(QLatin1String("no such table")) ||
        message.startsWith(QLatin1String("no such view"))) {
        return {942, QStringLiteral("table or view does not exist")};
    }
    // "no such column: e.salary" becomes "E"."SALARY": invalid identifier.
    if (message.startsWith(QLatin1String("no such column")) ||
        message.startsWith(QLatin1String("no such function"))) {
        return {
            904,
            QStringLiteral("%1: invalid identifier").arg(oracleObjectName(after(message, ":")))};
    }
    if (message.startsWith(QLatin1String("wrong number of arguments"))) {
        return {909, QStringLiteral("invalid number of arguments")};
    }
    if (message.contains(QLatin1String("already exists"))) {
        return {955, QStringLiteral("name is already used by an existing object")};
    }
    if (message.contains(QLatin1String("syntax error")) ||
        message.contains(QLatin1String("incomplete input")) ||
        message.contains(QLatin1String("unrecognized token"))) {
        return syntaxError(message, firstWord);
    }
    return {600, QStringLiteral("internal error code, arguments: [%1], [%2]")
                     .arg(extendedCode)
                     .arg(message)};
}

db::EDatabaseError oracleError(int code, const QString& text, const QString& statement) {
    QString firstLine;
    // Blank lines at the start are passed over; a statement of nothing but blanks leaves this part
    // of the message empty.
    for (const QString& line : statement.split(u'\n')) {
        if (!line.trimmed().isEmpty()) {
            firstLine = line.trimmed();
            break;
        }
    }
    // The number is padded to five digits, so 942 reads ORA-00942, while the native code stays
    // 942.
    const QString message =
        QStringLiteral("ORA-%1: %2\n%3").arg(code, 5, 10, QLatin1Char('0')).arg(text, firstLine);
    return db::EDatabaseError(message.toStdString(), code);
}

db::EDatabaseError sqliteError(sqlite3* db, int rc, const QString& statement,
                               const QString& firstWord) {
    // The connection describes just its latest call, so this must run before another SQLite call
    // on it. Without a connection, rc gives both the code and the text.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    const OracleErrorText mapped =
        mapSqliteError(extended, message, firstWord, QString::fromUtf8(file ? file : ""));
    return oracleError(mapped.code, mapped.text, statement);
}

} // namespace suitedb

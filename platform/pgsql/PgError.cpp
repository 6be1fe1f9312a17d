/*
 * Builds EPgError values from failed results and lost connections and returns them, leaving the
 * throw to the caller. Both builders finish through withStatement, which adds the first non-blank
 * line of the statement, or nothing when there is none.
 */
#include "platform/pgsql/PgError.h"

#include <QRegularExpression>
#include <QStringList>

namespace pgsql {
namespace {

QString firstLine(const QString& statement) {
    for (const QString& line : statement.split(u'\n')) {
        if (!line.trimmed().isEmpty()) {
            return line.trimmed();
        }
    }
    return {};
}

QString withStatement(const QString& message, const QString& statement) {
    const QString line = firstLine(statement);
    return line.isEmpty() ? message : message + u'\n' + line;
}

QString field(const PGresult* result, int code) {
    const char* text = PQresultErrorField(result, code);
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

} // namespace

EPgError::EPgError(const QString& message, const QString& sqlState, int nativeCode)
    : db::EDatabaseError(message.toStdString(), nativeCode), sqlState_(sqlState) {}

EPgError statementError(const PGresult* result, const QString& statement) {
    QString state = field(result, PG_DIAG_SQLSTATE);
    QString primary = field(result, PG_DIAG_MESSAGE_PRIMARY);
    // A result that libpq made itself may lack the separate fields. The whole message then serves
    // as the text, and XX000, the state for an internal error, replaces a missing state.
    if (primary.isEmpty()) {
        primary = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    }
    if (state.isEmpty()) {
        state = QStringLiteral("XX000");
    }
    static const QRegularExpression oracleCode(QStringLiteral("^ORA-(\\d{5}):"));
    const QRegularExpressionMatch oracle = oracleCode.match(primary);
    // "ORA-20001: saldo" stays as it is and gives native code 20001; a missing table becomes
    // "42P01: relation ..." with native code 0.
    QString message = oracle.hasMatch() ? primary : state + QStringLiteral(": ") + primary;
    const QString detail = field(result, PG_DIAG_MESSAGE_DETAIL);
    if (!detail.isEmpty()) {
        message += u'\n' + detail;
    }
    return EPgError(withStatement(message, statement), state,
                    oracle.hasMatch() ? oracle.captured(1).toInt() : 0);
}

EPgError connectionLost(const QString& serverText, const QString& statement) {
    QString message = QStringLiteral("08006: conexão com o servidor de banco de dados perdida");
    const QString text = serverText.trimmed();
    if (!text.isEmpty()) {
        // The text is put on one line so that the statement stays on a line of its own.
        message += QStringLiteral(" (") + text.simplified() + u')';
    }
    return EPgError(withStatement(message, statement), QStringLiteral("08006"));
}

} // namespace pgsql

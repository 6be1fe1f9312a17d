#pragma once
// A failure reported by the database server: the server's message as the user reads it, the
// first line of the statement, and the five-character SQLSTATE for callers that tell failures
// apart.
#include "platform/db/DatabaseError.h"

#include <QString>
#include <libpq-fe.h>

namespace pgsql {

class EPgError : public db::EDatabaseError {
public:
    EPgError(const QString& message, const QString& sqlState, int nativeCode = 0);
    const QString& sqlState() const { return sqlState_; }

private:
    QString sqlState_;
};

// The failure of one statement from its result ("42P01: relation ... does not exist", a line
// break, the statement's first non-empty line). A server routine's "ORA-NNNNN: text" passes
// through as it was raised, with NNNNN as the native code.
EPgError statementError(const PGresult* result, const QString& statement);
// The failure of a statement whose connection broke or was closed (SQLSTATE 08006).
EPgError connectionLost(const QString& serverText, const QString& statement);

} // namespace pgsql

#pragma once
// Server routines about failures: the readable message of a raw failure, and the record of an
// online-accounting operation's inconsistencies.
#include <QString>
#include <span>
#include <sqlite3.h>

namespace suitedb {

// A server error the suite explains: its code and the Portuguese text shown for it.
struct KnownError {
    int code;
    const char* text;
};
std::span<const KnownError> knownErrors();

// The Portuguese text shown to a user for a raw failure message.
QString mensagemErro(const QString& raw);

void pkgErroMensagemErro(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void gravaInconsistencia(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void zeraInconsistencia(sqlite3_context* ctx, int argc, sqlite3_value** argv);

} // namespace suitedb

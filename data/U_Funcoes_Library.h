#pragma once
// Shared routines of the module: small queries every window uses, the session parameters the
// host leaves for the module, the switching of named optional blocks in SQL texts and the
// staging of value lists for IN conditions. Every query routine creates its own statement on
// "Data_Base" and releases it before returning.
#include "platform/db/Variant.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class TQuery;
} // namespace db

// Reads the session parameters the host left in quira.quira_session (rows whose name begins
// with "*BDE*", in n_value order), deletes them, and returns them as name=value lines, each
// followed by a line break. Runs on "Data_Base", which must be attached.
QString LeParametrosSessao();

// Name of a company in upper case (only the ASCII letters change); "<Todas>" for a code of 0
// or less, without a query; empty text when no company has the code.
QString RetornaNomeEmpresa(double codigoEmpresa);
// Logo of the session's current company; nullptr when there is none or it cannot be read
// (every failure is swallowed).
std::unique_ptr<QImage> RetornaLogotipoEmpresa();
// The database user of the connection.
QString RetornaUsuarioBanco();
// The field `campo` of the first row of `tabela` whose `campoChave` equals the key value (bound
// as text; null matches no row), with an optional extra condition; null when no row matches.
// Table and field names are the caller's constants: anything but a (schema-qualified) name is
// rejected.
db::Variant RetornaValorCampo(const QString& tabela, const QString& campo,
                              const QString& campoChave, const QString& condicaoExtra,
                              const db::Variant& valorChave);
// The session's current company, as an integer.
db::Variant RetornaEmpresaAtual();
// The database server's date and time (day number).
double RetornaDataHoraServidor();
// The text the suite's server gives a user for a raw failure message; the raw message itself
// when the server cannot be asked (no database, no working connection, a failing routine) or
// gives no text.
QString RetornaMensagemErro(const QString& mensagem);

// Opens "Data_Base" again when the server dropped its connection (TDatabase::ReopenIfBroken):
// called where a run starts, so one lost connection costs one failed run, not the session.
void ReabreConexaoInterrompida();

// Empties the staging list `chave` of QUIRA.CLAUSULA_IN.
void LimpaClausulaIn(int chave);
// Adds one value to the staging list `chave`: numbers to NUMERO, dates to DATA, texts to
// CARACTER, sent as text in the module's formats; any other kind fails with
// "Tipo de dado inválido!" before anything is written.
void InsereClausulaIn(int chave, const db::Variant& valor);

// Replaces every occurrence of `antigo` (case-sensitive, left to right, not overlapping) by
// `novo`; inserted text is never scanned again. An empty `antigo` gives the text unchanged.
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);

// Switches the named optional blocks of an SQL text on (Ativar) or off. A block is on between
// "/*NAME(I)*/" and "/*NAME(F)*/"; off it is one comment from "/*NAME(R)" to "NAME(R)*/" with
// every colon doubled. For a name whose first closing marker comes before its opening marker
// the text is left as it was for that name.
QString AtivaBlocosTexto(const QString& texto, const QStringList& blocos, bool Ativar);

// The same on the SQL text of a query (lines joined, each followed by a line break); the text
// is always written back.
void AtivaBlocosSQL(db::TQuery& query, const QStringList& blocos, bool Ativar);

#pragma once
// Shared routines of the module: small queries every window uses, the session parameters the
// host leaves for the module, the switching of named optional blocks in SQL texts and the
// staging of value lists for IN conditions. Every query routine creates its own statement on
// "Data_Base" and releases it before returning.
#include <QString>
#include <QStringList>

namespace db {
class TQuery;
class Variant;
} // namespace db
class QImage;

#include <memory>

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

// Fuzz target: any text through the translation for the server. It must neither crash nor hang;
// every placeholder of the text is counted once; a rewritten text keeps no '?' placeholder; and a
// block turned into DO is quoted by a tag that occurs only where it opens and closes the body.
#include "platform/pgsql/PgTranslator.h"
#include "platform/sqltext/SqlTokenizer.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void falha(const char* oQue, const QString& texto, const QString& traduzido) {
    std::fprintf(stderr, "%s\n--- text\n%s\n--- translated\n%s\n", oQue, texto.toUtf8().constData(),
                 traduzido.toUtf8().constData());
    std::abort();
}

int marcadores(const QString& texto) {
    int n = 0;
    for (const sqltext::SqlToken& token : sqltext::tokenizeSql(texto)) {
        n += token.kind == sqltext::SqlToken::Kind::Placeholder ? 1 : 0;
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const pgsql::PgTranslation t = pgsql::translateForServer(texto);
    const int esperados = marcadores(texto);
    if (t.parameters != esperados) {
        falha("the placeholders counted differ from the text's", texto, t.sql);
    }
    if (t.sql != texto && t.sql != texto.trimmed() && marcadores(t.sql) != 0) {
        falha("a rewritten text still holds '?' placeholders", texto, t.sql);
    }
    if (t.sql.startsWith(QLatin1String("DO $quira")) &&
        !texto.trimmed().startsWith(QLatin1String("DO"), Qt::CaseInsensitive)) {
        const QString tag = t.sql.section(u' ', 1, 1);
        if (!tag.endsWith(u'$') || !t.sql.endsWith(QStringLiteral(" END ") + tag) ||
            t.sql.count(tag) != 2) {
            falha("the DO block's tag occurs inside its body", texto, t.sql);
        }
    }
    return 0;
}

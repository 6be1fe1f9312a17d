// Fuzz target: the ":name" parameters of any text. Each occurrence becomes exactly one '?', "::"
// one ':', everything else passes unchanged; string literals, quoted names and comments (as the
// engine's tokenizer reads them) come out byte for byte; the distinct names are the occurrences
// without repeats in any case, in order of first occurrence.
#include "platform/db/SqlParameters.h"
#include "platform/sqltext/SqlTokenizer.h"

#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void falha(const char* oQue, const QString& texto) {
    std::fprintf(stderr, "%s\n%s\n", oQue, texto.toUtf8().constData());
    std::abort();
}

bool nomeValido(const QString& nome) {
    if (nome.isEmpty()) {
        return false;
    }
    for (const QChar c : nome) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'$' && c != u'#') {
            return false;
        }
    }
    return true;
}

// The literals, quoted names and comments of a text, in order.
QStringList intocaveis(const QString& texto) {
    QStringList partes;
    for (const sqltext::SqlToken& t : sqltext::tokenizeSql(texto)) {
        if (t.kind == sqltext::SqlToken::Kind::String ||
            t.kind == sqltext::SqlToken::Kind::QuotedName ||
            t.kind == sqltext::SqlToken::Kind::Comment) {
            partes << t.text;
        }
    }
    return partes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString sql =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const db::ParsedSql parsed = db::parseSqlParameters(sql);

    qsizetype tamanhoNomes = 0;
    QStringList distintos;
    for (const QString& nome : parsed.occurrences) {
        if (!nomeValido(nome) || !sql.contains(QLatin1Char(':') + nome)) {
            falha("an occurrence that is no name of the text", sql);
        }
        tamanhoNomes += nome.size();
        if (!distintos.contains(nome, Qt::CaseInsensitive)) {
            distintos << nome;
        }
    }
    if (parsed.names != distintos) {
        falha("the distinct names differ from the occurrences", sql);
    }
    const qsizetype ocorrencias = parsed.occurrences.size();
    if (parsed.driverText.count(QLatin1Char('?')) != sql.count(QLatin1Char('?')) + ocorrencias) {
        falha("an occurrence is not exactly one '?'", sql);
    }
    // ':' lost besides the parameters' own: one per "::" written as ':'.
    const qsizetype dobrados =
        sql.count(QLatin1Char(':')) - ocorrencias - parsed.driverText.count(QLatin1Char(':'));
    if (dobrados < 0 || parsed.driverText.size() != sql.size() - tamanhoNomes - dobrados) {
        falha("text other than the parameters and \"::\" changed", sql);
    }
    if (intocaveis(parsed.driverText) != intocaveis(sql)) {
        falha("a literal, quoted name or comment changed", sql);
    }
    return 0;
}

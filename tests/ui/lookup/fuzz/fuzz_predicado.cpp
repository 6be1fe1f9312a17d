// Fuzz target: the text typed in a search dialog. The first byte picks the comparison and the
// case mode, the rest is the typed text. The statement with the search condition must read (as
// the engine's tokenizer reads it) exactly as the one for a harmless text, but for one string
// literal holding the typed text as the comparison wants it: the text ends up only there.
#include "platform/db/TStrings.h"
#include "platform/sqltext/SqlTokenizer.h"
#include "ui/lookup/PesquisaSql.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void falha(const char* oQue, const QString& texto) {
    std::fprintf(stderr, "%s\n%s\n", oQue, texto.toUtf8().constData());
    std::abort();
}

QString comCondicao(const QString& operador, pesquisa::TModoCaixa modo, const QString& texto) {
    db::TStrings sql;
    sql.Assign({QStringLiteral("SELECT CODIGO, NOME FROM ("),
                QStringLiteral("  SELECT CODIGO, NOME FROM CLIENTES) X"), pesquisa::kMarcadorWhere,
                pesquisa::kMarcadorOrderBy});
    pesquisa::AplicaCondicao(sql, QStringLiteral("NOME"), modo, operador, texto);
    pesquisa::AplicaOrdem(sql, QStringLiteral("NOME"));
    return sql.Text();
}

sqltext::SqlTokens significativos(const QString& texto) {
    sqltext::SqlTokens tokens;
    for (const sqltext::SqlToken& t : sqltext::tokenizeSql(texto)) {
        if (t.significant()) {
            tokens.push_back(t);
        }
    }
    return tokens;
}

// The content of a string literal: without the outer quotes, '' read as one quote.
QString conteudo(const QString& literal) {
    QString dentro = literal.mid(1, literal.size() - 2);
    dentro.replace(QStringLiteral("''"), QStringLiteral("'"));
    return dentro;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const std::array<const char*, 9> operadores = {
        "Contendo", "Iniciado", "Finalizado", "=", "<>", ">", "<", ">=", "<="};
    static const std::array<pesquisa::TModoCaixa, 3> modos = {pesquisa::TModoCaixa::Maiusculas,
                                                              pesquisa::TModoCaixa::Minusculas,
                                                              pesquisa::TModoCaixa::Identico};
    const QString operador = QString::fromLatin1(operadores[data[0] % operadores.size()]);
    const pesquisa::TModoCaixa modo = modos[(data[0] / operadores.size()) % modos.size()];
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                            static_cast<qsizetype>(size - 1));

    const sqltext::SqlTokens obtidos = significativos(comCondicao(operador, modo, texto));
    const sqltext::SqlTokens esperados =
        significativos(comCondicao(operador, modo, QStringLiteral("x")));
    if (obtidos.size() != esperados.size()) {
        falha("the typed text changed the statement's tokens", texto);
    }
    int literais = 0;
    for (std::size_t i = 0; i < obtidos.size(); ++i) {
        if (obtidos[i].kind != esperados[i].kind) {
            falha("the typed text changed the statement's tokens", texto);
        }
        if (obtidos[i].text == esperados[i].text) {
            continue;
        }
        if (obtidos[i].kind != sqltext::SqlToken::Kind::String || ++literais > 1) {
            falha("the typed text landed outside one literal", texto);
        }
        const QString valor = pesquisa::ValorPesquisa(texto, modo).trimmed();
        const QString porcento = QStringLiteral("%");
        const QString esperado = operador == QLatin1String("Contendo") ? porcento + valor + porcento
                                 : operador == QLatin1String("Iniciado")   ? valor + porcento
                                 : operador == QLatin1String("Finalizado") ? porcento + valor
                                                                           : valor;
        if (!obtidos[i].text.endsWith(QLatin1Char('\'')) || obtidos[i].text.size() < 2 ||
            conteudo(obtidos[i].text) != esperado) {
            falha("the literal does not hold the typed text", texto);
        }
    }
    return 0;
}

#include "data/U_Funcoes_Library.h"

#include <algorithm>

namespace {

struct Marcadores {
    QString a, b, c, d;
};

Marcadores marcadoresDe(const QString& nome, bool ativar) {
    const QString aberto = "/*" + nome + "(I)*/";
    const QString fechado = "/*" + nome + "(F)*/";
    const QString inicioComentario = "/*" + nome + "(R)";
    const QString fimComentario = nome + "(R)*/";
    if (ativar) {
        return {inicioComentario, fimComentario, aberto, fechado};
    }
    return {aberto, fechado, inicioComentario, fimComentario};
}

// Switches every block of one name. The search for the next block starts near the end of the
// last region switched (a marker may begin in its last characters): before that no marker of
// the name is left, so the result is the one of searching the whole text. A closing marker
// inside the region just switched ends the name: every round then switches text that was not
// switched before, and the loop always ends.
QString ativaBloco(const QString& texto, const QString& nome, bool ativar) {
    const Marcadores m = marcadoresDe(nome, ativar);
    QString resultado = texto;
    qsizetype inicio = 0;
    qsizetype fimAnterior = 0;
    for (;;) {
        const qsizetype posA = resultado.indexOf(m.a, inicio);
        const qsizetype posB = resultado.indexOf(m.b, inicio);
        if (posA < 0 || posB < 0) {
            return resultado;
        }
        if (posB < posA) {
            return texto;
        }
        const qsizetype fimRegiao = posB + m.b.size();
        if (fimRegiao <= fimAnterior) {
            return resultado;
        }
        QString regiao = resultado.mid(posA, fimRegiao - posA);
        regiao = SubstituiTexto(regiao, m.a, m.c);
        regiao = SubstituiTexto(regiao, m.b, m.d);
        regiao = ativar ? SubstituiTexto(regiao, "::", ":") : SubstituiTexto(regiao, ":", "::");
        resultado = resultado.left(posA) + regiao + resultado.mid(fimRegiao);
        fimAnterior = posA + regiao.size();
        const qsizetype sobreposicao = std::max(m.a.size(), m.b.size()) - 1;
        inicio = std::max(posA + 1, posA + regiao.size() - sobreposicao);
    }
}

} // namespace

QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo) {
    if (antigo.isEmpty()) {
        return texto;
    }
    QString resultado;
    resultado.reserve(texto.size());
    qsizetype inicio = 0;
    for (qsizetype pos = texto.indexOf(antigo); pos >= 0; pos = texto.indexOf(antigo, inicio)) {
        resultado += QStringView(texto).mid(inicio, pos - inicio);
        resultado += novo;
        inicio = pos + antigo.size();
    }
    resultado += QStringView(texto).mid(inicio);
    return resultado;
}

QString AtivaBlocosTexto(const QString& texto, const QStringList& blocos, bool Ativar) {
    QString resultado = texto;
    for (const QString& nome : blocos) {
        resultado = ativaBloco(resultado, nome, Ativar);
    }
    return resultado;
}

#pragma once
// Checks shared by the block-switching tests, the random-input driver and the fuzz targets:
// a literal, independent model of the switching (the whole text searched again on every
// round, with a round limit) and of the text replacement.
#include "data/U_Funcoes_Library.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace blocos {

// Replacement written as plainly as possible on std::u16string.
inline QString substituiModelo(const QString& texto, const QString& antigo, const QString& novo) {
    if (antigo.isEmpty()) {
        return texto;
    }
    std::u16string in = texto.toStdU16String(), old = antigo.toStdU16String(),
                   rep = novo.toStdU16String(), out;
    std::size_t i = 0;
    while (i < in.size()) {
        if (in.compare(i, old.size(), old) == 0) {
            out += rep;
            i += old.size();
        } else {
            out += in[i++];
        }
    }
    return QString::fromStdU16String(out);
}

// The switching of one name as the routine describes it; nullopt for the texts the model does
// not settle: a closing marker before the opening one, an opening marker that starts inside a
// region already switched (formed by the end of a new marker and the text after it: the routine
// switches every region once), or the round limit.
inline std::optional<QString> ativaModelo(QString texto, const QStringList& nomes, bool ativar) {
    for (const QString& nome : nomes) {
        const QString on1 = "/*" + nome + "(I)*/", on2 = "/*" + nome + "(F)*/";
        const QString off1 = "/*" + nome + "(R)", off2 = nome + "(R)*/";
        const QString a = ativar ? off1 : on1, b = ativar ? off2 : on2;
        const QString c = ativar ? on1 : off1, d = ativar ? on2 : off2;
        qsizetype fimAnterior = -1;
        for (int round = 0;; ++round) {
            if (round > 10000) {
                return std::nullopt;
            }
            const qsizetype pa = texto.indexOf(a), pb = texto.indexOf(b);
            if (pa < 0 || pb < 0) {
                break;
            }
            if (pb < pa || pa < fimAnterior) {
                return std::nullopt;
            }
            QString regiao = texto.mid(pa, pb + b.size() - pa);
            regiao = substituiModelo(regiao, a, c);
            regiao = substituiModelo(regiao, b, d);
            regiao =
                ativar ? substituiModelo(regiao, "::", ":") : substituiModelo(regiao, ":", "::");
            texto = texto.left(pa) + regiao + texto.mid(pb + b.size());
            fimAnterior = pa + regiao.size();
        }
    }
    return texto;
}

// Runs the routines on one input and returns a description of the first broken property, or
// an empty text. Properties: SubstituiTexto equals the model; AtivaBlocosTexto equals the model
// wherever the model is settled, leaves a name whose closing marker comes first unchanged, and
// never more than doubles the text per name.
inline std::string verifica(const QString& texto, const QStringList& nomes, bool ativar,
                            const QString& antigo, const QString& novo) {
    if (SubstituiTexto(texto, antigo, novo) != substituiModelo(texto, antigo, novo)) {
        return "SubstituiTexto differs from the model";
    }
    const QString saida = AtivaBlocosTexto(texto, nomes, ativar);
    qsizetype limite = texto.size();
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        limite = limite * 2 + 16;
    }
    if (saida.size() > limite) {
        return "AtivaBlocosTexto grew the text beyond twice per name";
    }
    if (std::optional<QString> modelo = ativaModelo(texto, nomes, ativar)) {
        if (*modelo != saida) {
            return "AtivaBlocosTexto differs from the model";
        }
    }
    if (nomes.size() == 1) {
        const QString& nome = nomes.front();
        const QString a = ativar ? "/*" + nome + "(R)" : "/*" + nome + "(I)*/";
        const QString b = ativar ? nome + "(R)*/" : "/*" + nome + "(F)*/";
        const qsizetype pa = texto.indexOf(a), pb = texto.indexOf(b);
        if (pa >= 0 && pb >= 0 && pb < pa && saida != texto) {
            return "a closing marker before the opening one changed the text";
        }
    }
    return {};
}

} // namespace blocos

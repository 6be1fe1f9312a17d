/*
 * Builds the search and sort parts of an SQL statement held as lines. AplicaCondicao joins the
 * column expression, the operator and the value into one WHERE line, and AplicaOrdem writes the
 * ORDER BY line. Both find their place through marker comments, which they write back so that the
 * next call finds them again.
 */
#include "ui/lookup/PesquisaSql.h"

#include "platform/db/TStrings.h"

namespace pesquisa {

QString Literal(const QString& texto) {
    QString dobrado = texto;
    dobrado.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + dobrado + QLatin1Char('\'');
}

QString Identificador(const QString& nome) {
    QString dobrado = nome;
    dobrado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + dobrado + QLatin1Char('"');
}

QString Predicado(const QString& operador, const QString& valor) {
    const QString v = valor.trimmed();
    const QString percento = QStringLiteral("%");
    // With the value " ana ", Contendo gives LIKE '%ana%', Iniciado LIKE 'ana%' and Finalizado
    // LIKE '%ana'; an operator such as = gives = 'ana'.
    if (operador == QLatin1String("Contendo")) {
        return QStringLiteral("LIKE ") + Literal(percento + v + percento) + QLatin1Char(' ');
    }
    if (operador == QLatin1String("Iniciado")) {
        return QStringLiteral("LIKE ") + Literal(v + percento) + QLatin1Char(' ');
    }
    if (operador == QLatin1String("Finalizado")) {
        return QStringLiteral("LIKE ") + Literal(percento + v) + QLatin1Char(' ');
    }
    return operador + QLatin1Char(' ') + Literal(v) + QLatin1Char(' ');
}

QString ExpressaoColuna(const QString& coluna, TModoCaixa modo) {
    switch (modo) {
    case TModoCaixa::Maiusculas:
        return QStringLiteral("Upper(") + Identificador(coluna) + QLatin1Char(')');
    case TModoCaixa::Minusculas:
        return QStringLiteral("Lower(") + Identificador(coluna) + QLatin1Char(')');
    case TModoCaixa::Identico:
        break;
    }
    return Identificador(coluna);
}

QString ValorPesquisa(const QString& texto, TModoCaixa modo) {
    switch (modo) {
    case TModoCaixa::Maiusculas:
        return texto.toUpper();
    case TModoCaixa::Minusculas:
        return texto.toLower();
    case TModoCaixa::Identico:
        break;
    }
    return texto;
}

int UltimaLinha(const db::TStrings& sql, const QString& marcador) {
    int indice = -1;
    for (int i = 0; i < sql.Count(); ++i) {
        if (sql.Lines()[i].contains(marcador)) {
            indice = i;
        }
    }
    return indice;
}

void AplicaCondicao(db::TStrings& sql, const QString& coluna, TModoCaixa modo,
                    const QString& operador, const QString& texto) {
    sql.BeginUpdate();
    int where = UltimaLinha(sql, kMarcadorWhere);
    const int order = UltimaLinha(sql, kMarcadorOrderBy);
    // Without a where marker the condition goes just before the order marker, or at the end when
    // there is none, so WHERE stays ahead of ORDER BY.
    if (where < 0) {
        where = order < 0 ? sql.Count() : order;
    } else if (order > where) {
        for (int i = where; i < order; ++i) {
            sql.Delete(where);
        }
    } else {
        sql.Delete(where);
    }
    sql.Insert(where, kMarcadorWhere);
    sql.Insert(where + 1, QStringLiteral("WHERE ") + ExpressaoColuna(coluna, modo) +
                              QLatin1Char(' ') + Predicado(operador, ValorPesquisa(texto, modo)));
    sql.EndUpdate();
}

void AplicaOrdem(db::TStrings& sql, const QString& campo) {
    sql.BeginUpdate();
    const int order = UltimaLinha(sql, kMarcadorOrderBy);
    if (order >= 0) {
        // The order part has to be the last of the statement, as whatever follows its marker is
        // deleted here.
        while (sql.Count() > order) {
            sql.Delete(order);
        }
    }
    sql.Add(kMarcadorOrderBy);
    sql.Add(QStringLiteral("ORDER BY ") + Identificador(campo));
    sql.EndUpdate();
}

} // namespace pesquisa

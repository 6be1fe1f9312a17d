#pragma once
// Statement assembly of the search dialogs: the lines around the caller's SELECT, the search
// condition inserted after the where marker and the order line after the order marker. What the
// user types only ever lands inside a string literal; column names only inside a quoted name.
#include <QString>
#include <QStringList>

namespace db {
class TStrings;
}

namespace pesquisa {

inline const QString kMarcadorWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString kMarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Case mode of a search: both sides in upper case, both in lower case, or as typed.
enum class TModoCaixa { Maiusculas, Minusculas, Identico };

// The text as a string literal: single quotes around it, every single quote inside doubled.
QString Literal(const QString& texto);
// The name as a quoted identifier: double quotes around it, every double quote inside doubled.
QString Identificador(const QString& nome);

// The comparison for one operator of the comparison list and a value: the value is trimmed and
// written as a literal; "Contendo", "Iniciado" and "Finalizado" compare with LIKE and percent
// signs around it, any other entry is the operator itself. Ends with a blank.
QString Predicado(const QString& operador, const QString& valor);

// The column expression and the value for a case mode.
QString ExpressaoColuna(const QString& coluna, TModoCaixa modo);
QString ValorPesquisa(const QString& texto, TModoCaixa modo);

// Index of the last line holding `marcador`, -1 when none.
int UltimaLinha(const db::TStrings& sql, const QString& marcador);

// Replaces the search condition: removes the lines from the where marker up to the order marker
// (when the order marker comes after it) and inserts the marker and the new condition line.
void AplicaCondicao(db::TStrings& sql, const QString& coluna, TModoCaixa modo,
                    const QString& operador, const QString& texto);

// Replaces everything from the last order marker to the end by the marker and an ascending
// "ORDER BY" on `campo`.
void AplicaOrdem(db::TStrings& sql, const QString& campo);

} // namespace pesquisa

#pragma once
// The glyphs of the module's buttons, by name: "visualiza", "imprime", "sair", "envia",
// "exportar", "pesquisa" (the lookup buttons), "primeira", "anterior", "proxima", "ultima",
// "acima", "abaixo" (prior and next hit of a search), "grupos" (the outline of a report), "ok",
// "cancela", "tabela", "detalhe", "grafico".
// The desktop's icon theme gives the icon where it has one for the name; otherwise the
// project's own, shipped in the module (drawn in 14, 16, 24 and 32 pixels). An unknown name
// gives a null icon.
#include <QIcon>
#include <QString>

QIcon Glifo(const QString& nome);
// The project's own glyph of that name, without looking at the icon theme.
QIcon GlifoProprio(const QString& nome);

#pragma once
// The glyphs of the module's buttons, by name: "visualiza", "imprime", "sair", "envia",
// "exportar", "pesquisa" (the lookup buttons), "primeira", "anterior", "proxima", "ultima".
// The desktop's icon theme gives the icon where one is installed; otherwise the project's own.
#include <QIcon>
#include <QString>

QIcon Glifo(const QString& nome);

#pragma once
// The drawing of the project's own button glyphs: simple flat pictures on a transparent square,
// drawn on a 32-unit grid and scaled, so every size comes from the same lines. The PNG files
// beside this unit are its output (tool gera_glifos); a test checks that they still match.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace glifos {

// The names of the glyphs, in the order the files are written.
QStringList Nomes();
// The sizes (side in pixels) the files are written in.
QList<int> Lados();
// The glyph `nome` on a transparent `lado` × `lado` square; throws std::invalid_argument for
// an unknown name.
QImage Desenha(const QString& nome, int lado);
// The file name of one glyph size: "<nome>-<lado>.png".
QString Arquivo(const QString& nome, int lado);

} // namespace glifos

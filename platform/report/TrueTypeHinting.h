#pragma once
// TrueType fonts without their hinting programs, for embedding in PDF files. Hinting (the glyph
// instructions, 'fpgm', 'prep', 'cvt ') snaps outlines to a screen's pixels at small sizes;
// PDF viewers and printers draw the outlines themselves, and in the hinted faces of the report's
// fonts it is half of every glyph. A split embeds four font subsets in each of thousands of
// statements, so without it the files are about 40 % smaller and compressing them is cheaper.
// Outlines, advances, character map and names stay as they were.
#include <QByteArray>

namespace report::truetype {

// The font without hinting; empty when `font` is not a single TrueType font (a collection, a
// CFF-based OpenType font) or its tables cannot be read.
QByteArray withoutHinting(const QByteArray& font);

} // namespace report::truetype

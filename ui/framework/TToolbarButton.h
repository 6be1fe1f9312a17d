#pragma once
// A tool-bar speed button that draws its glyph and its caption under it packed in the button's
// own height: the glyph centred at the top, the caption right below in the button's font (its
// capitals start under the glyph, the font's room above them overlaps the glyph's square), the
// mnemonic underlined. Flat: the frame shows only under the mouse or while pressed. Buttons with
// a glyph only or a caption only draw as any speed button.
#include "platform/toolkit/controls/TSpeedButton.h"

class TToolbarButton : public controls::TSpeedButton {
    Q_OBJECT
public:
    explicit TToolbarButton(QWidget* parent = nullptr);

    // The largest glyph side (14, 16, 24 or 32, the sizes the glyphs are drawn in) that leaves
    // room for one caption line of `font` in a button `height` pixels high.
    static int GlyphSide(int height, const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;
};

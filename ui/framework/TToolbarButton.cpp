#include "ui/framework/TToolbarButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

// Pixels kept free above the glyph.
constexpr int kMargem = 1;

// The height a caption line takes under the glyph: the font's line without the room above its
// capitals, which stays free between glyph and caption.
int alturaLegenda(const QFontMetrics& fm) {
    return fm.height() - (fm.ascent() - fm.capHeight());
}

} // namespace

TToolbarButton::TToolbarButton(QWidget* parent) : controls::TSpeedButton(parent) {}

int TToolbarButton::GlyphSide(int height, const QFont& font) {
    const int livre = height - kMargem - alturaLegenda(QFontMetrics(font));
    for (int lado : {32, 24, 16, 14}) {
        if (lado <= livre) {
            return lado;
        }
    }
    return std::max(livre, 0);
}

void TToolbarButton::paintEvent(QPaintEvent* event) {
    if (toolButtonStyle() != Qt::ToolButtonTextUnderIcon || icon().isNull() || text().isEmpty()) {
        controls::TSpeedButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionToolButton opcao;
    initStyleOption(&opcao);
    const bool ativo = isEnabled();
    const bool afundado = opcao.state & (QStyle::State_Sunken | QStyle::State_On);
    if (ativo && (afundado || (opcao.state & QStyle::State_MouseOver))) {
        p.drawPrimitive(QStyle::PE_PanelButtonTool, opcao);
    }
    const QFontMetrics fm(font());
    const QSize glifo = iconSize();
    const int acima = fm.ascent() - fm.capHeight();
    const int bloco = glifo.height() + alturaLegenda(fm);
    QPoint topo((width() - glifo.width()) / 2, std::max(kMargem, (height() - bloco) / 2));
    if (afundado) {
        topo += QPoint(1, 1);
    }
    const QIcon::Mode modo =
        !ativo ? QIcon::Disabled
               : (opcao.state & QStyle::State_MouseOver ? QIcon::Active : QIcon::Normal);
    icon().paint(&p, QRect(topo, glifo), Qt::AlignCenter, modo);
    // The caption's line starts where its capitals begin, right under the glyph.
    const QRect legenda(afundado ? 1 : 0, topo.y() + glifo.height() - acima, width(), fm.height());
    p.drawItemText(legenda, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                   ativo, text(), QPalette::ButtonText);
}

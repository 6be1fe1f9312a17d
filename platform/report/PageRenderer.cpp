/*
 * Paints one page by walking its primitives in stored order, so later items cover earlier ones.
 * Each rectangle is turned from millimetres into device pixels with the same origin and scale, and
 * styles and images are looked up in the page list by index. Fonts are built the first time a
 * style needs one and kept for the current scale. The painter's state is saved before the page and
 * restored after it.
 */
#include "platform/report/PageRenderer.h"

#include "platform/report/TextMetrics.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72.0;
constexpr int kTextFlags = Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine;

// The width has a floor of half a pixel, so a thin line still shows at a small scale: 0.1 mm at 3
// pixels per mm gives 0.3 and becomes 0.5. A zero width also yields a visible pen, so a caller
// that wants no outline must test for it first.
QPen pen(const Style& style, double pixelsPerMm) {
    QPen p(style.color);
    p.setWidthF(std::max(0.5, style.penWidth * pixelsPerMm));
    return p;
}

} // namespace

// The returned reference lasts until the next call, which may empty or reallocate the cache.
const QFont& PageRenderer::font(quint32 style, double pixelsPerMm, double deviceDpi) {
    if (fontScale_ != pixelsPerMm) {
        fonts_.clear();
        fontReady_.clear();
        fontScale_ = pixelsPerMm;
    }
    if (style >= fonts_.size()) {
        fonts_.resize(style + 1);
        fontReady_.resize(style + 1, false);
    }
    if (!fontReady_[style]) {
        const ReportFont& face = pages_.style(style).font;
        QFont f = TextMetrics::qfont(face, 1);
        // Point sizes are device-relative: this size gives the wanted pixels on this device.
        const double pixels = face.pointSize * kMillimetresPerPoint * pixelsPerMm;
        // At 4 pixels per mm, 10 points are about 14.1 pixels; on a 96 dpi device that takes 10.6
        // points. Qt rejects sizes of zero or less, hence the floor.
        f.setPointSizeF(std::max(0.1, pixels * 72.0 / deviceDpi));
        fonts_[style] = f;
        fontReady_[style] = true;
    }
    return fonts_[style];
}

void PageRenderer::draw(QPainter& painter, int index, double pixelsPerMm, QPointF origin) {
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    auto toDevice = [&](double x, double y, double w, double h) {
        return QRectF(origin.x() + x * pixelsPerMm, origin.y() + y * pixelsPerMm, w * pixelsPerMm,
                      h * pixelsPerMm);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Primitive& item : pages_.page(index).items) {
        const Style& style = pages_.style(item.style);
        const QRectF r = toDevice(item.x, item.y, item.w, item.h);
        switch (item.kind) {
        case PrimitiveKind::Text: {
            painter.setFont(font(item.style, pixelsPerMm, dpi));
            painter.setPen(style.color);
            const int flags = kTextFlags | int(item.horizontalAlignment());
            const QString text = pages_.textOf(item, index);
            // Without a line height, or without a line break, the text is painted as a single
            // line.
            if (item.lineHeight <= 0 || !text.contains(QLatin1Char('\n'))) {
                painter.drawText(r, flags, text);
                break;
            }
            const double step = item.lineHeight * pixelsPerMm;
            QRectF line(r.x(), r.y(), r.width(), step);
            for (const QString& part : text.split(QLatin1Char('\n'))) {
                painter.drawText(line, flags, part);
                line.translate(0, step);
            }
            break;
        }
        case PrimitiveKind::Line:
            painter.setPen(pen(style, pixelsPerMm));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case PrimitiveKind::Rect:
            painter.setPen(style.penWidth > 0 ? pen(style, pixelsPerMm) : QPen(Qt::NoPen));
            painter.setBrush(style.fill.isValid() ? QBrush(style.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        case PrimitiveKind::Image:
            painter.drawImage(r, pages_.image(item.image));
            break;
        case PrimitiveKind::CheckBox: {
            QPen boxPen = pen(style, pixelsPerMm);
            painter.setPen(boxPen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            if (item.checked) {
                const QRectF mark = r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2,
                                               -r.height() * 0.2);
                painter.drawLine(mark.topLeft(), mark.bottomRight());
                painter.drawLine(mark.bottomLeft(), mark.topRight());
            }
            if (item.textLength > 0) {
                painter.setFont(font(item.style, pixelsPerMm, dpi));
                painter.setPen(style.color);
                // The 1 mm gap is repeated in PageSearch::areaOf, so both must change together.
                // The 100 mm width is no limit, as the text is not clipped.
                const QRectF caption(r.right() + pixelsPerMm, r.top(), 100 * pixelsPerMm,
                                     r.height());
                painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                                 pages_.textOf(item, index));
            }
            break;
        }
        }
    }
    painter.restore();
}

} // namespace report

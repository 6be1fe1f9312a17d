#pragma once
// Paper and margins of a report, in millimetres. The paper size is given upright; landscape
// swaps width and height.
#include <QRectF>
#include <QSizeF>

namespace report {

struct PageSetup {
    QSizeF paper{210.0, 297.0}; // A4 upright
    bool landscape = false;
    double marginLeft = 6.35;
    double marginTop = 6.35;
    double marginRight = 6.35;
    double marginBottom = 6.35;

    QSizeF pageSize() const { return landscape ? paper.transposed() : paper; }
    QRectF printable() const {
        const QSizeF size = pageSize();
        return QRectF(marginLeft, marginTop, size.width() - marginLeft - marginRight,
                      size.height() - marginTop - marginBottom);
    }

    static PageSetup a4(bool landscape, double left, double top, double right, double bottom) {
        return PageSetup{QSizeF(210.0, 297.0), landscape, left, top, right, bottom};
    }
};

} // namespace report

#pragma once
// The one paint routine of every device: draws a page of a PageList with a QPainter at a
// given scale. Screen, printer and PDF differ only in the painter and the scale.
#include "platform/report/PageList.h"

#include <QFont>
#include <QPointF>
#include <vector>

class QPainter;

namespace report {

class PageRenderer {
public:
    explicit PageRenderer(const PageList& pages) : pages_(pages) {}

    // Draws page `index` (0-based) with the paper's top left corner at `origin` (device
    // pixels), `pixelsPerMm` device pixels to the millimetre.
    void draw(QPainter& painter, int index, double pixelsPerMm, QPointF origin = {});

private:
    const QFont& font(quint32 style, double pixelsPerMm, double deviceDpi);

    const PageList& pages_;
    std::vector<QFont> fonts_;
    std::vector<bool> fontReady_;
    double fontScale_ = 0;
};

} // namespace report

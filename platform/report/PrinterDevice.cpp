#include "platform/report/PrinterDevice.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace report {

QPageLayout pageLayoutOf(const PageSetup& setup) {
    return QPageLayout(QPageSize(setup.paper, QPageSize::Millimeter),
                       setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PrinterDevice::prepare(QPrinter& printer, const PageSetup& setup) {
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(setup));
}

void PrinterDevice::print(const PageList& pages, QPrinter& printer) {
    prepare(printer, pages.pageSetup());
    int from = 1;
    int to = pages.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw EReportError("Cannot start printing on " + printer.printerName().toStdString() +
                           printer.outputFileName().toStdString());
    }
    PageRenderer renderer(pages);
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int page = from; page <= to; ++page) {
        if (page > from) {
            printer.newPage();
        }
        renderer.draw(painter, page - 1, pixelsPerMm);
    }
    painter.end();
}

} // namespace report

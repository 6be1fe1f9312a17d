#include "platform/report/PdfDevice.h"

#include "platform/report/CairoPdfDevice.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/ReportError.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

void PdfDevice::write(const PageList& pages, const QString& fileName, const QString& title,
                      PdfEngine engine) {
    if (engine == PdfEngine::Cairo) {
        CairoPdfDevice::write(pages, fileName, title);
        return;
    }
    QPdfWriter writer(fileName);
    writer.setCreator(QStringLiteral("Quira report"));
    writer.setTitle(title);
    writer.setPageLayout(pageLayoutOf(pages.pageSetup()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        throw EReportError(
            QStringLiteral("Cannot write the PDF file %1").arg(fileName).toStdString());
    }
    PageRenderer renderer(pages);
    const double pixelsPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < pages.pageCount(); ++i) {
        if (i > 0) {
            writer.newPage();
        }
        renderer.draw(painter, i, pixelsPerMm);
    }
    if (!painter.end()) {
        throw EReportError(
            QStringLiteral("Cannot write the PDF file %1").arg(fileName).toStdString());
    }
}

} // namespace report

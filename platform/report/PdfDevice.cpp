/*
 * Turns a PageList into a PDF in three steps that must keep their order: open the target, draw
 * with the chosen engine, commit. Commit runs only after the drawing returned normally, so an
 * exception from either engine leaves before it. Failures of opening and committing arrive as
 * FileError and are rethrown as EReportError, so callers handle one type that names the file.
 */
#include "platform/report/PdfDevice.h"

#include "platform/report/CairoPdfDevice.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/ReportError.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

[[noreturn]] void fail(const QString& fileName, const QString& cause) {
    throw EReportError(QStringLiteral("Não foi possível gravar o arquivo PDF %1: %2")
                           .arg(fileName, cause)
                           .toStdString());
}

void writeWithQt(const PageList& pages, files::ReplacementFile& file, const QString& title) {
    QFile output;
    // The descriptor is only borrowed: DontCloseHandle keeps it open when `output` goes, since the
    // commit still comes after this function.
    if (!output.open(file.Descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        fail(file.Target(), output.errorString());
    }
    QPdfWriter writer(&output);
    writer.setCreator(QStringLiteral("Quira report"));
    writer.setTitle(title.isEmpty() ? pages.title() : title);
    writer.setPageLayout(pageLayoutOf(pages.pageSetup()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        fail(file.Target(), QStringLiteral("o desenho do PDF não pôde começar"));
    }
    PageRenderer renderer(pages);
    // Dots per inch over millimetres per inch: 1200 dpi gives about 47.24 pixels per mm.
    const double pixelsPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < pages.pageCount(); ++i) {
        // begin() already opened the first page, so three pages need two newPage() calls.
        if (i > 0) {
            writer.newPage();
        }
        renderer.draw(painter, i, pixelsPerMm);
    }
    // The order matters: end() writes the PDF's tail into `output`, and flush() then hands the
    // buffered bytes to the descriptor.
    if (!painter.end() || !output.flush() || output.error() != QFileDevice::NoError) {
        fail(file.Target(), output.errorString());
    }
}

} // namespace

void PdfDevice::write(const PageList& pages, const QString& fileName, const QString& title,
                      PdfEngine engine) {
    files::ReplacementFile file = open(fileName);
    writeInto(pages, file, title, engine);
}

files::ReplacementFile PdfDevice::open(const QString& fileName) {
    try {
        return files::ReplacementFile(fileName);
    } catch (const files::FileError& error) {
        fail(fileName, error.Cause());
    }
}

void PdfDevice::writeInto(const PageList& pages, files::ReplacementFile& file, const QString& title,
                          PdfEngine engine) {
    if (engine == PdfEngine::Cairo) {
        CairoPdfDevice::write(pages, file, title);
    } else {
        writeWithQt(pages, file, title);
    }
    try {
        file.Commit();
    } catch (const files::FileError& error) {
        fail(file.Target(), error.Cause());
    }
}

} // namespace report

#pragma once
// A report: a layout plus what it needs at run time — the data sources behind its pipeline
// names, the handlers behind its event names, and the output device. Producing it runs the
// pagination once into a PageList; devices draw that list.
//
//   report::Report r(makeLayout());
//   r.setPipeline("BDERelatorio", &source);
//   r.bindHandler("ppDetailBand1BeforePrint", [&] { ... });
//   r.setDeviceType(report::DeviceType::PDFFile);
//   r.setTextFileName("/tmp/out.pdf");
//   r.print();
#include "platform/report/Layout.h"
#include "platform/report/PageList.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <memory>

class QPrinter;

namespace report {

class DataSource;
class PageView;

enum class DeviceType { Screen, Printer, PDFFile };

class Report {
public:
    using Handler = std::function<void()>;
    // Called after every finished page; returning false cancels the production.
    using Observer = std::function<bool(const PageList&)>;

    explicit Report(Layout layout = {});

    Layout& layout() { return layout_; }
    const Layout& layout() const { return layout_; }

    // A pipeline name of the layout and its data source (not owned). With closeAtEnd the source
    // is closed when the report ends; otherwise whoever opened it closes it.
    void setPipeline(const QString& name, DataSource* source, bool closeAtEnd = true);
    DataSource* pipeline(const QString& name) const;
    bool closesAtEnd(const QString& name) const;
    // Closes the sources of the pipelines (all of them, or only the closing ones).
    void closePipelines(bool all);

    void bindHandler(const QString& name, Handler handler);
    bool isBound(const QString& name) const { return handlers_.contains(name); }
    // Runs a bound handler; an empty name does nothing; an unbound one throws EReportError.
    void callHandler(const QString& name) const;

    // Lookups by name; EReportError when the layout has no such item.
    Component& component(const QString& name);
    Band& band(const QString& name);
    // The one component of that role; EReportError when the layout has none or several.
    Component& componentWithRole(const QString& role);

    // The document's title (a PDF file's title metadata); the layout's name when none is set.
    QString documentTitle() const {
        return documentTitle_.isEmpty() ? layout_.name : documentTitle_;
    }
    void setDocumentTitle(const QString& title) { documentTitle_ = title; }

    DeviceType deviceType() const { return device_; }
    void setDeviceType(DeviceType device) { device_ = device; }
    QString textFileName() const { return textFileName_; }
    void setTextFileName(const QString& fileName) { textFileName_ = fileName; }
    bool allowPrintToFile() const { return allowPrintToFile_; }
    void setAllowPrintToFile(bool allow) { allowPrintToFile_ = allow; }
    // The "Printer" device asks PrintDialogService first (printer, pages, copies, a PDF file).
    bool showPrintDialog() const { return showPrintDialog_; }
    void setShowPrintDialog(bool show) { showPrintDialog_ = show; }
    // The printer used by the "Printer" device; when unset a default QPrinter is made.
    void setPrinter(QPrinter* printer) { printer_ = printer; }
    void setViewer(PageView* viewer) { viewer_ = viewer; }
    PageView* viewer() const { return viewer_; }

    // Checks that every pipeline and handler the layout names is known; throws EReportError.
    void validate();
    // Produces the pages. Failures (a handler's exception, a missing field) close every
    // pipeline and are rethrown; cancelling closes every pipeline and returns the pages done.
    std::shared_ptr<PageList> produce(const Observer& observer = {});
    void produceInto(PageList& pages, const Observer& observer = {});
    // Produces and sends the pages to the device type: the viewer for "Screen", the printer or
    // the PDF file. Returns false when the user cancelled the print dialog: nothing is produced
    // and the pipelines that close at the end are closed.
    bool print();
    bool isProducing() const { return producing_; }
    // The date and time of the current (or last) production: the print date of the footers.
    QDateTime printDateTime() const { return printDateTime_; }

private:
    Layout layout_;
    struct PipelineEntry {
        DataSource* source = nullptr;
        bool closeAtEnd = true;
    };
    QHash<QString, PipelineEntry> pipelines_;
    QHash<QString, Handler> handlers_;
    DeviceType device_ = DeviceType::Screen;
    QString textFileName_;
    QString documentTitle_;
    bool allowPrintToFile_ = true;
    bool showPrintDialog_ = false;
    QPrinter* printer_ = nullptr;
    PageView* viewer_ = nullptr;
    bool producing_ = false;
    QDateTime printDateTime_;
};

} // namespace report

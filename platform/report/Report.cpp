/*
 * Ties a layout to the data sources, handlers and output device it needs, and drives a production
 * from the first check to the output. print() chooses the device: the file and printer branches
 * call produce() and pass the resulting PageList on, while the screen branch hands the whole
 * report to the viewer. A production validates the names, runs a Paginator into the list and then
 * closes pipelines according to how it ended. Pipelines and handlers are linked to the layout by
 * name alone, so they must be registered before produceInto() checks them.
 */
#include "platform/report/Report.h"

#include "platform/report/DataSource.h"
#include "platform/report/PageView.h"
#include "platform/report/Paginator.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/PrintDialogService.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/ReportError.h"

#include <QPrinter>

namespace report {

namespace {

std::string text(const QString& message) {
    return message.toStdString();
}

// Marks the report as producing for the lifetime of one production.
class ProducingFlag {
public:
    explicit ProducingFlag(bool& flag) : flag_(flag) { flag_ = true; }
    // Clearing in the destructor also covers a production that ends in an exception; otherwise the
    // report would refuse every later one as already being produced.
    ~ProducingFlag() { flag_ = false; }
    ProducingFlag(const ProducingFlag&) = delete;
    ProducingFlag& operator=(const ProducingFlag&) = delete;

private:
    bool& flag_;
};

} // namespace

Report::Report(Layout layout) : layout_(std::move(layout)) {}

// Setting a name again replaces its entry. Only the pointer is stored, so the source must live as
// long as the report may use it. A null source is accepted here and reported when pipeline() looks
// it up.
void Report::setPipeline(const QString& name, DataSource* source, bool closeAtEnd) {
    pipelines_.insert(name, PipelineEntry{source, closeAtEnd});
}

DataSource* Report::pipeline(const QString& name) const {
    const auto it = pipelines_.constFind(name);
    if (it == pipelines_.constEnd() || !it->source) {
        throw EReportError(text(QStringLiteral("Pipeline %1 has no data source").arg(name)));
    }
    return it->source;
}

bool Report::closesAtEnd(const QString& name) const {
    // A name that was never set gets a default entry, so the answer for it is true.
    return pipelines_.value(name).closeAtEnd;
}

void Report::closePipelines(bool all) {
    for (const PipelineEntry& entry : std::as_const(pipelines_)) {
        if (entry.source && (all || entry.closeAtEnd)) {
            entry.source->close();
        }
    }
}

void Report::bindHandler(const QString& name, Handler handler) {
    handlers_.insert(name, std::move(handler));
}

void Report::callHandler(const QString& name) const {
    if (name.isEmpty()) {
        return;
    }
    const auto it = handlers_.constFind(name);
    // A name can be bound to an empty std::function, for which isBound() is still true. Calling it
    // would throw std::bad_function_call, which does not say which handler is meant.
    if (it == handlers_.constEnd() || !*it) {
        throw EReportError(text(QStringLiteral("Handler %1 is not bound").arg(name)));
    }
    (*it)();
}

Component& Report::component(const QString& name) {
    if (Component* c = layout_.findComponent(name)) {
        return *c;
    }
    throw EReportError(
        text(QStringLiteral("Report %1 has no component %2").arg(layout_.name, name)));
}

Component& Report::componentWithRole(const QString& role) {
    const std::vector<Component*> found = layout_.componentsWithRole(role);
    // Several matches are refused like none, because taking the first would silently pick one of
    // them by its place in the layout.
    if (found.size() != 1) {
        throw EReportError(
            text(QStringLiteral("Report %1 has %2 components of role %3 (one wanted)")
                     .arg(layout_.name)
                     .arg(found.size())
                     .arg(role)));
    }
    return *found.front();
}

Band& Report::band(const QString& name) {
    if (Band* b = layout_.findBand(name)) {
        return *b;
    }
    throw EReportError(text(QStringLiteral("Report %1 has no band %2").arg(layout_.name, name)));
}

namespace {

// Checks a layout and, by calling itself, the layouts of its subreports, with the same two
// callbacks at every depth. The callbacks report by throwing, so the first unknown name ends the
// walk.
void validateLayout(Layout& layout,
                    const std::function<void(const QString&, const QString&)>& handlerCheck,
                    const std::function<void(const QString&)>& pipelineCheck) {
    handlerCheck(layout.beforePrint, layout.name);
    handlerCheck(layout.afterPrint, layout.name);
    if (!layout.pipeline.isEmpty()) {
        pipelineCheck(layout.pipeline);
    }
    for (Group& group : layout.groups) {
        if (group.breakField.isEmpty()) {
            throw EReportError(text(QStringLiteral("Group %1 has no break field").arg(group.name)));
        }
        // This looks at the layout's own pipeline: a subreport with groups has to name one itself,
        // even when the layout around it has one.
        if (layout.pipeline.isEmpty()) {
            throw EReportError(text(
                QStringLiteral("Group %1 needs a pipeline in %2").arg(group.name, layout.name)));
        }
    }
    for (Band* band : layout.bands()) {
        handlerCheck(band->beforePrint, band->name);
        handlerCheck(band->afterPrint, band->name);
        for (Component& c : band->components) {
            if (!c.pipeline.isEmpty()) {
                pipelineCheck(c.pipeline);
            }
            if (c.kind == ComponentKind::SubReport && c.subReport) {
                validateLayout(*c.subReport, handlerCheck, pipelineCheck);
            }
        }
    }
}

} // namespace

void Report::validate() {
    validateLayout(
        layout_,
        [this](const QString& handler, const QString& owner) {
            // value() returns an empty Handler for an unknown name, so one test catches both a
            // name never bound and one bound to nothing.
            if (!handler.isEmpty() && !handlers_.value(handler)) {
                throw EReportError(
                    text(QStringLiteral("Handler %1 of %2 is not bound").arg(handler, owner)));
            }
        },
        [this](const QString& name) { pipeline(name); });
}

std::shared_ptr<PageList> Report::produce(const Observer& observer) {
    auto pages = std::make_shared<PageList>(layout_.page);
    produceInto(*pages, observer);
    return pages;
}

void Report::produceInto(PageList& pages, const Observer& observer) {
    // Tested before the try block on purpose: a handler that starts the report again gets the
    // error without the catch below closing the sources the outer production is still reading.
    if (producing_) {
        throw EReportError(
            text(QStringLiteral("Report %1 is already being produced").arg(layout_.name)));
    }
    validate();
    ProducingFlag flag(producing_);
    // Taken once per production, before pagination, so that footers on all pages show the same
    // moment however long the run takes.
    printDateTime_ = QDateTime::currentDateTime();
    Paginator paginator(*this, pages, observer);
    try {
        // False means that the production was cancelled. A complete run closes only the pipelines
        // set to close at the end.
        const bool done = paginator.run();
        // A cancelled report leaves no query open, whatever its pipelines' settings.
        closePipelines(!done);
    } catch (...) {
        // The caller's list outlives this exception, so it is marked as failed before the error
        // goes on; otherwise its holder could not tell a broken list from one in progress.
        pages.setState(PageList::State::Failed);
        closePipelines(true);
        throw;
    }
}

bool Report::print() {
    switch (device_) {
    case DeviceType::Screen:
        if (!viewer_) {
            throw EReportError(
                text(QStringLiteral("Report %1 has no viewer attached").arg(layout_.name)));
        }
        viewer_->generate(*this);
        return true;
    case DeviceType::PDFFile: {
        if (textFileName_.isEmpty()) {
            throw EReportError(
                text(QStringLiteral("Report %1 has no PDF file name").arg(layout_.name)));
        }
        files::ReplacementFile file = PdfDevice::open(textFileName_); // before the work
        const auto pages = produce();
        if (pages->state() == PageList::State::Finished) {
            PdfDevice::writeInto(*pages, file);
        }
        return true;
    }
    case DeviceType::Printer: {
        // Used when no printer was set. It lives only for this call, so choices made in the dialog
        // are lost with it, whereas a printer given to setPrinter() keeps them.
        QPrinter fallback(QPrinter::HighResolution);
        QPrinter& printer = printer_ ? *printer_ : fallback;
        // Done before the dialog, so that it opens with the report's paper and orientation.
        PrinterDevice::prepare(printer, layout_.page);
        // A document name set by the caller is kept. The name has to be there before the dialog,
        // which may derive the offered PDF file's name from it.
        if (printer.docName().isEmpty()) {
            printer.setDocName(layout_.name);
        }
        if (showPrintDialog_) {
            // The page count and current page stay 0, because the pages are produced only after
            // the user has agreed to print.
            PrintRequest request;
            request.allowPrintToFile = allowPrintToFile_;
            if (!PrintDialogService::instance().exec(printer, request)) {
                // A cancelled print ends the report: its queries close as after a print.
                closePipelines(false);
                return false;
            }
        }
        const auto pages = produce();
        PrinterDevice::print(*pages, printer);
        return true;
    }
    }
    // Reached only if device_ holds a value outside the enumeration, since each case above returns
    // or throws.
    return false;
}

} // namespace report

// Long reports into PDF: 24 columns per detail row through the whole engine (pagination,
// page list, PDF device on QPdfWriter and on cairo), against a plain QPdfWriter loop drawing the
// same texts at the same places (the floor). Counters: pages and rows per second, peak resident
// memory of the run.
#include "platform/db/Formatting.h"
#include "platform/report/DataSource.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <malloc.h>

using namespace report;

namespace {

// kColumnWidth, kPage and the column count belong together: 291.92 mm is the 297 mm of a landscape
// A4 less the margins 3.81 and 1.27, which makes 24 columns of about 12.16 mm. Changing a margin
// means changing that width too.
constexpr int kColumns = 24;
constexpr double kRowHeight = 2.6;
constexpr double kHeaderHeight = 10;
constexpr double kFooterHeight = 5;
constexpr double kColumnWidth = 291.92 / kColumns;
const ReportFont kFont = ReportFont::arial(6);
const PageSetup kPage = PageSetup::a4(true, 3.81, 6.35, 1.27, 11.684);

// GeneratedSource::fieldIndex reverses this name by dropping its first letter, so the prefix must
// stay one character long.
QString columnName(int column) {
    return QStringLiteral("C%1").arg(column);
}

// The types repeat every four columns, six columns of each. The alignment tests c % 4 == 2 in
// benchLayout and BM_PlainPdfLoop pick out the Float columns and depend on this order.
db::FieldType columnType(int column) {
    switch (column % 4) {
    case 0:
        return db::FieldType::Integer;
    case 1:
        return db::FieldType::String;
    case 2:
        return db::FieldType::Float;
    default:
        return db::FieldType::DateTime;
    }
}

// BM_PlainPdfLoop repeats these two formats as literals; they must stay equal, or the two sides no
// longer draw the same texts.
QString columnFormat(int column) {
    switch (columnType(column)) {
    case db::FieldType::Float:
        return QStringLiteral(",0.00");
    case db::FieldType::DateTime:
        return QStringLiteral("dd/mm/yyyy");
    default:
        return {};
    }
}

// Depends on nothing but row and column, so the engine and the plain loop get equal values without
// storing them. Row 1000 gives "CLI 3" (1000 % 997); row 1, column 2 gives 33 / 4.0 = 8.25, and
// the Float values stay below 25000.
db::Variant cellValue(int row, int column) {
    switch (columnType(column)) {
    case db::FieldType::Integer:
        return db::Variant::integer(row * 7 + column);
    case db::FieldType::String:
        return db::Variant::text(QStringLiteral("CLI %1").arg(row % 997));
    case db::FieldType::Float:
        return db::Variant::number((row * 31 + column) % 100000 / 4.0);
    default:
        return db::Variant::dateTime(45000.0 + row % 700);
    }
}

// Rows computed on demand, so that the data itself costs no memory.
class GeneratedSource : public DataSource {
public:
    explicit GeneratedSource(int rows) : rows_(rows) {}
    void open() override { active_ = true; }
    void close() override { active_ = false; }
    bool isActive() const override { return active_; }
    // The end flag starts out true and open() leaves it so; it is this call that makes the rows
    // readable. With zero rows it stays true.
    void first() override {
        row_ = 0;
        eof_ = rows_ == 0;
    }
    // At the last row the position stays put and just the end flag is set, so value() still reads
    // an existing row: with 3 rows, row_ stops at 2.
    void next() override {
        if (row_ + 1 < rows_) {
            ++row_;
        } else {
            eof_ = true;
        }
    }
    void prior() override {
        eof_ = false;
        row_ = std::max(0, row_ - 1);
    }
    bool eof() const override { return eof_; }
    int recordCount() const override { return rows_; }
    int fieldIndex(const QString& name) const override { return name.mid(1).toInt(); }
    db::Variant value(int field) const override { return cellValue(row_, field); }
    db::FieldType fieldType(int field) const override { return columnType(field); }

private:
    int rows_;
    int row_ = 0;
    bool eof_ = true;
    bool active_ = false;
};

Layout benchLayout() {
    Layout layout;
    layout.name = QStringLiteral("bench");
    layout.page = kPage;
    layout.pipeline = QStringLiteral("P");
    layout.pageHeader.height = kHeaderHeight;
    layout.detail.height = kRowHeight;
    for (int c = 0; c < kColumns; ++c) {
        // Positions are relative to the band and leave out the page margin, which BM_PlainPdfLoop
        // adds itself. The 0.5 mm taken off the width keeps neighbouring columns apart. The label
        // and the field share the frame, so titles stand over their values.
        const QRectF frame(c * kColumnWidth, 0, kColumnWidth - 0.5, kRowHeight);
        layout.pageHeader.add(Component::label(QStringLiteral("lb%1").arg(c),
                                               QStringLiteral("Coluna %1").arg(c), frame, kFont));
        layout.detail.add(Component::dbText(QStringLiteral("db%1").arg(c), columnName(c), frame,
                                            kFont, c % 4 == 2 ? Qt::AlignRight : Qt::AlignLeft,
                                            columnFormat(c)));
    }
    layout.pageFooter.height = kFooterHeight;
    // The frame ends at 290 mm across and 5 mm down, just inside the 291.92 mm width and the
    // footer's height.
    layout.pageFooter.add(Component::systemVariable("sysPagina", SystemVariableKind::PageSetDesc,
                                                    QRectF(230, 1, 60, 4), ReportFont::arial(8),
                                                    Qt::AlignRight));
    return layout;
}

// Resets the kernel's peak resident size so each run reports its own peak; the heap freed by
// earlier runs is given back first, or it would count as this run's.
void resetPeakMemory() {
    malloc_trim(0);
    // On Linux, writing 5 to clear_refs sets VmHWM back to the current resident size, which is why
    // the heap is trimmed first. The stream is flushed when it is destroyed on return, before the
    // measured loop starts.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// Reads the VmHWM line, given in kB: stod skips the blanks after the label and stops at the unit,
// so 204800 kB becomes 200. Returns 0 if the line is absent.
double peakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

// rows and pages are those of one iteration, hence the multiplication; kIsRate then divides by the
// measured time. 10000 rows in one iteration of 2 s make 5000 rows per second.
void report(benchmark::State& state, int rows, int pages, double peak) {
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(
        pages * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows_per_s"] = benchmark::Counter(
        rows * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = peak;
}

void BM_ReportToPdf(benchmark::State& state, PdfEngine engine) {
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString file = dir.filePath("report.pdf");
    int pages = 0;
    resetPeakMemory();
    for (auto _ : state) {
        // The report keeps working on this source through a pointer, so the source is declared
        // first and destroyed last.
        GeneratedSource source(rows);
        Report r(benchLayout());
        r.setPipeline("P", &source);
        r.setDeviceType(DeviceType::PDFFile);
        r.setTextFileName(file);
        // Pagination and PDF output are two steps, and the page list is still held while the PDF
        // is written, so the peak covers both. BM_PaginateOnly times the first step without the
        // second.
        const auto list = r.produce();
        PdfDevice::write(*list, file, {}, engine);
        pages = list->pageCount();
    }
    report(state, rows, pages, peakMemoryMiB());
    state.counters["file_MiB"] = QFile(file).size() / 1048576.0;
}

void BM_PaginateOnly(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    int pages = 0;
    resetPeakMemory();
    for (auto _ : state) {
        GeneratedSource source(rows);
        Report r(benchLayout());
        r.setPipeline("P", &source);
        pages = r.produce()->pageCount();
    }
    report(state, rows, pages, peakMemoryMiB());
}

// The floor: the same texts, fonts and places drawn straight into QPdfWriter, no engine.
void BM_PlainPdfLoop(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString file = dir.filePath("plain.pdf");
    // The footer's height is taken off although no footer is drawn here, to keep the page as full
    // as the engine's. That leaves about 176.97 mm, and the cast rounds 68.06 down to 68 rows, so
    // no row runs into the footer space.
    const double bodyHeight = kPage.pageSize().height() - kPage.marginTop - kPage.marginBottom -
                              kHeaderHeight - kFooterHeight;
    const int rowsPerPage = static_cast<int>(bodyHeight / kRowHeight);
    int pages = 0;
    resetPeakMemory();
    for (auto _ : state) {
        QPdfWriter writer(file);
        // Margins are zero because the positions below already include those of kPage. The layout
        // is set before the painter starts, so it holds for the first page too.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        // Dots per millimetre: the resolution is in dots per inch, so 1200 would give about 47.24.
        const double scale = writer.resolution() / 25.4;
        QFont font = TextMetrics::qfont(kFont, 1);
        font.setPointSizeF(kFont.pointSize);
        painter.setFont(font);
        pages = 0;
        for (int row = 0; row < rows; ++row) {
            const int onPage = row % rowsPerPage;
            // The writer begins with a page of its own, so newPage is called from the second page
            // on. Column titles are drawn once per page, at its first row.
            if (onPage == 0) {
                if (pages > 0) {
                    writer.newPage();
                }
                ++pages;
                for (int c = 0; c < kColumns; ++c) {
                    painter.drawText(QRectF((kPage.marginLeft + c * kColumnWidth) * scale,
                                            kPage.marginTop * scale, (kColumnWidth - 0.5) * scale,
                                            kRowHeight * scale),
                                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                                     QStringLiteral("Coluna %1").arg(c));
                }
            }
            // In millimetres from the top edge of the page. With 68 rows per page, row 70 has
            // onPage 2 and lies 5.2 mm below the header.
            const double y = kPage.marginTop + kHeaderHeight + onPage * kRowHeight;
            for (int c = 0; c < kColumns; ++c) {
                const db::Variant value = cellValue(row, c);
                QString text;
                switch (columnType(c)) {
                case db::FieldType::Float:
                    text = db::FormatFloat(",0.00", value.toDouble());
                    break;
                case db::FieldType::DateTime:
                    text = db::FormatDateTime("dd/mm/yyyy", value.toDateTime());
                    break;
                default:
                    text = value.toString();
                    break;
                }
                painter.drawText(QRectF((kPage.marginLeft + c * kColumnWidth) * scale, y * scale,
                                        (kColumnWidth - 0.5) * scale, kRowHeight * scale),
                                 (c % 4 == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop |
                                     Qt::TextDontClip,
                                 text);
            }
        }
        // Ending the painter completes the PDF, so that work falls inside the measured time.
        painter.end();
    }
    report(state, rows, pages, peakMemoryMiB());
}

// With the iteration count fixed at one, the memory peak belongs to a single report and not to
// several in a row.
BENCHMARK(BM_PlainPdfLoop)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PaginateOnly)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond);
// The capture passes the engine as the extra argument and puts its label in the benchmark's name,
// so the two engines can be filtered and compared.
BENCHMARK_CAPTURE(BM_ReportToPdf, qt, PdfEngine::Qt)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ReportToPdf, cairo, PdfEngine::Cairo)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before QGuiApplication, which loads the platform plugin when constructed.
    // Offscreen lets the benchmark run without a display, and a value set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // A named object, so it lives until main returns and covers the benchmark runs. The engine and
    // the plain loop both format under it, with a decimal comma: 8.25 is drawn as 8,25.
    db::FormatSettingsGuard settings(db::FormatSettings::brazilian());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

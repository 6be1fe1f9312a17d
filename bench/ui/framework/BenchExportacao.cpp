// Exports of a 20-field query to a workbook and to the semicolon text file, against a bare
// libxlsxwriter constant-memory loop writing the same cells (the floor of the workbook route).
// The query's rows are all fetched before the clock starts (the query keeps what it fetched),
// so `export_MiB` — the peak resident memory of the run above the memory before it — is the
// export's own; it must not grow with the row count. Counters: rows per second, export_MiB.
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "tests/platform/db/FakeConnection.h"
#include "ui/framework/ExportacaoDados.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <xlsxwriter.h>

namespace {

constexpr int kFields = 20;
// Not real SQL: the fixture scripts its result under this text and gives the query the same text,
// so the two uses must stay identical.
const QString kSql = QStringLiteral("select vinte campos");

// The kind repeats every four fields, so the 20 fields hold five of each: 0, 4, 8, 12 and 16 are
// integers, 3, 7, 11, 15 and 19 are dates. The fixture and the bare loop both choose by it, which
// keeps their cells the same.
db::FieldType fieldType(int field) {
    switch (field % 4) {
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

// Row 400, field 7 gives 45000 + 35 + 0.5 = 45035.5; field 3 of the same row gives 45035.0. A half
// is exact in binary, so the bare loop can test for a time of day by plain comparison.
double dateOf(int row, int field) {
    // Every other date column carries a time of day.
    return 45000.0 + row % 365 + (field % 8 == 7 ? 0.5 : 0.0);
}

// Members are destroyed in reverse order: the query goes before the database it names, and the
// database before the connection it was handed.
struct Fixture {
    explicit Fixture(int rows) {
        testsupport::FakeResult result;
        for (int f = 0; f < kFields; ++f) {
            result.columns.push_back(
                testsupport::column(QStringLiteral("CAMPO%1").arg(f), fieldType(f)));
        }
        // Makes row i on demand and ends the result by returning false once i reaches `rows`. The
        // count is captured by value because the function is handed on with the result and may run
        // after the constructor's parameter is gone.
        result.source = [rows](int i, std::vector<db::Variant>& row) {
            if (i >= rows) {
                return false;
            }
            row.resize(kFields);
            for (int f = 0; f < kFields; ++f) {
                switch (fieldType(f)) {
                case db::FieldType::Integer:
                    // Widened before the multiplication, so the product is computed in 64 bits
                    // whatever row count is asked for.
                    row[f] = db::Variant::integer(static_cast<qint64>(i) * f);
                    break;
                case db::FieldType::String:
                    row[f] = db::Variant::text(QStringLiteral("Cliente %1").arg(i));
                    break;
                case db::FieldType::Float:
                    row[f] = db::Variant::number(i * 1.25 + f);
                    break;
                default:
                    row[f] = db::Variant::dateTime(dateOf(i, f));
                }
            }
            return true;
        };
        connection.script(kSql, result);
        database.SetHandle(&connection);
        query.SQL().SetText(kSql);
        query.Open();
        query.RecordCount(); // every row fetched before the clock starts
    }
    // Declared first, so the Brazilian formats are in force before the other members are built and
    // until they are gone, whatever the machine's locale.
    db::FormatSettingsGuard pin{db::FormatSettings::brazilian()};
    testsupport::FakeConnection connection;
    db::TDatabase database{"Data_Base"};
    db::TQuery query{"Data_Base"};
    QTemporaryDir dir;
};

// On Linux, writing 5 here sets the peak (VmHWM) back to the current resident size. Without it a
// higher peak left by the fixture or an earlier benchmark would be charged to this run. The stream
// is flushed when it closes on return, before the measured body starts.
void resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// `key` includes the colon and must start the line. "VmRSS:   20480 kB" leaves "   20480 kB"; stod
// skips the blanks and stops at the unit, and 20480 / 1024 gives 20 MiB. Returns 0 when the file
// cannot be read or has no such line.
double memoryMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stod(line.substr(std::string(key).size())) / 1024.0;
        }
    }
    return 0;
}

// Runs `body` once per iteration and reports rows per second and the peak above the start.
template <class Body> void measure(benchmark::State& state, int rows, Body body) {
    double peak = 0;
    for (auto _ : state) {
        // Read just before the reset, so memory the fixture already holds is subtracted from the
        // peak.
        const double before = memoryMiB("VmRSS:");
        resetPeakMemory();
        body();
        // Keeps the largest growth of the iterations; starting from 0, it never reports a negative
        // one.
        peak = std::max(peak, memoryMiB("VmHWM:") - before);
    }
    // kIsRate divides the total by the measured time: 10000 rows in half a second are reported as
    // 20000 per second.
    state.counters["rows_per_s"] = benchmark::Counter(
        rows * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["export_MiB"] = peak;
}

void BM_ExportaXlsx(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Fixture fixture(rows);
    const QString path = fixture.dir.filePath(QStringLiteral("export.xlsx"));
    const std::vector<int> campos = exportacao::TodosOsCampos(fixture.query);
    measure(state, rows, [&] { exportacao::GravaPlanilha(fixture.query, campos, path, 1); });
}

void BM_ExportaCsv(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Fixture fixture(rows);
    const QString path = fixture.dir.filePath(QStringLiteral("export.csv"));
    QString json = QStringLiteral("[");
    for (int f = 0; f < kFields; ++f) {
        // The first arg fills %1, a comma before each object but the first; the second fills both
        // %2. Field 1 gives ,{"campo":"CAMPO1","descricao":"Campo 1"}. The names must match the
        // fixture's columns.
        json += QStringLiteral("%1{\"campo\":\"CAMPO%2\",\"descricao\":\"Campo %2\"}")
                    .arg(f ? "," : "")
                    .arg(f);
    }
    const auto colunas = exportacao::LeColunasCsv(json + QLatin1Char(']'));
    measure(state, rows, [&] {
        // Goes back to the first row inside the measured body, so each iteration starts from the
        // same place.
        fixture.query.First();
        exportacao::GravaCsv(fixture.query, colunas, path);
    });
}

// The floor: the same cells straight into libxlsxwriter in constant-memory mode.
void BM_LacoXlsxPuro(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("puro.xlsx")));
    measure(state, rows, [&] {
        lxw_workbook_options options{};
        // In this mode libxlsxwriter keeps just the current row in memory and cannot go back to an
        // earlier one, so the cells below are written strictly row by row.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
        workbook_add_worksheet(book, nullptr);
        lxw_format* date = workbook_add_format(book);
        format_set_num_format_index(date, 14);
        lxw_format* dateTime = workbook_add_format(book);
        format_set_num_format_index(dateTime, 22);
        char text[64];
        for (int f = 0; f < kFields; ++f) {
            std::snprintf(text, sizeof text, "CAMPO%d", f);
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(f), text, nullptr);
        }
        for (int i = 0; i < rows; ++i) {
            // Row 0 holds the headings, so query row i lands on sheet row i + 1.
            const auto row = static_cast<lxw_row_t>(i + 1);
            for (int f = 0; f < kFields; ++f) {
                const auto col = static_cast<lxw_col_t>(f);
                switch (fieldType(f)) {
                case db::FieldType::Integer:
                    worksheet_write_number(sheet, row, col, static_cast<double>(i) * f, nullptr);
                    break;
                case db::FieldType::String:
                    std::snprintf(text, sizeof text, "Cliente %d", i);
                    worksheet_write_string(sheet, row, col, text, nullptr);
                    break;
                case db::FieldType::Float:
                    worksheet_write_number(sheet, row, col, i * 1.25 + f, nullptr);
                    break;
                default: {
                    const double value = dateOf(i, f);
                    // A whole value has no time of day: 45035.0 takes the date format, 45035.5 the
                    // date and time one.
                    worksheet_write_number(sheet, row, col, value,
                                           value == static_cast<int>(value) ? date : dateTime);
                }
                }
            }
        }
        // Closing assembles the file and frees the book with its sheets and formats, so it belongs
        // inside the measured body.
        workbook_close(book);
    });
}

// One iteration for each size; the tenfold step in rows shows whether export_MiB stays flat.
BENCHMARK(BM_ExportaXlsx)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LacoXlsxPuro)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportaCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

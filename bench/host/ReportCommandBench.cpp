// quira-report as a user runs it: a new process on a generated database of 10,000 or 100,000
// titles (kept in the temporary folder, QUIRA_BENCH_DIR overrides it), "Todos", the whole of
// 2026, grouped by client, to a PDF file, to a workbook, or split into one PDF per client.
// Reported: wall time of the process, its processor time (user and system, counter "cpu_s") and
// its peak resident memory ("pico_MiB"), both from wait4; the files written and their size.
// Run one case per process (--benchmark_filter='BM_QuiraReport/100000/2/') and compare the split
// with the single PDF of the same titles.
//
// Arguments: titles; 0 PDF, 1 workbook, 2 split by client.
#include "tests/reports/receivables/queries/BaseSuite.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Medida {
    int status = -1;
    double cpu = 0;
    double picoMiB = 0;
};

// Runs the command and waits for it.
Medida roda(const std::vector<QByteArray>& argumentos) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(QUIRA_REPORT_PATH));
    for (const QByteArray& a : argumentos) {
        argv.push_back(const_cast<char*>(a.constData()));
    }
    argv.push_back(nullptr);
    const pid_t filho = fork();
    if (filho == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    Medida m;
    int status = 0;
    rusage uso{};
    if (filho > 0 && wait4(filho, &status, 0, &uso) == filho) {
        m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m.cpu = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
        m.picoMiB = double(uso.ru_maxrss) / 1024.0;
    }
    return m;
}

void BM_QuiraReport(benchmark::State& state) {
    const QString base = testsupport::BaseSuite::DemoDeBenchmark(state.range(0));
    setenv("QUIRA_ROLE_PASSWORD", qPrintable(testsupport::BaseSuite::SenhaPapel()), 1);
    QTemporaryDir pasta;
    const int forma = int(state.range(1));
    const QByteArray saida = QDir(pasta.path())
                                 .filePath(forma == 0   ? "r.pdf"
                                           : forma == 1 ? "r.xlsx"
                                                        : "extratos")
                                 .toLocal8Bit();
    std::vector<QByteArray> argumentos = {
        "--db",        base.toLocal8Bit(), "--periodo",  "2026-01-01:2026-12-31",
        "--data-base", "2026-12-15",       "--situacao", "todos",
        "--quebra",    "cliente"};
    if (forma == 2) {
        argumentos.insert(argumentos.end(), {"--split", "cliente", "--out-dir", saida});
    } else {
        argumentos.insert(argumentos.end(), {forma == 1 ? "--xlsx" : "--pdf", saida});
    }
    Medida m;
    for (auto _ : state) {
        m = roda(argumentos);
        if (m.status != 0) {
            state.SkipWithError("quira-report failed");
            return;
        }
    }
    state.counters["cpu_s"] = m.cpu;
    state.counters["pico_MiB"] = m.picoMiB;
    qint64 bytes = 0;
    int arquivos = 0;
    const QFileInfo escrito(QString::fromLocal8Bit(saida));
    const QFileInfoList lista = escrito.isDir()
                                    ? QDir(escrito.filePath()).entryInfoList(QDir::Files)
                                    : QFileInfoList{escrito};
    for (const QFileInfo& f : lista) {
        bytes += f.size();
        ++arquivos;
    }
    state.counters["arquivo_MiB"] = double(bytes) / 1048576.0;
    state.counters["arquivos"] = arquivos;
}
BENCHMARK(BM_QuiraReport)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({10000, 0})
    ->Args({10000, 2})
    ->Args({100000, 2})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

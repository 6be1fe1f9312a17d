// quira-report as a user runs it: a new process on a generated database of 100,000 titles
// (kept in the temporary folder, QUIRA_BENCH_DIR overrides it), "Todos", the whole of 2026,
// grouped by client, to a PDF file and to a workbook. Reported: wall time of the process, its
// processor time (user and system, counter "cpu_s") and its peak resident memory ("pico_MiB"),
// both from wait4.
//
// Argument: 0 PDF, 1 workbook.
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

constexpr qint64 titulos = 100000;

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
    const QString base = testsupport::BaseSuite::DemoDeBenchmark(titulos);
    setenv("QUIRA_ROLE_PASSWORD", qPrintable(testsupport::BaseSuite::SenhaPapel()), 1);
    QTemporaryDir pasta;
    const bool planilha = state.range(0) == 1;
    const QByteArray saida =
        QDir(pasta.path()).filePath(planilha ? "r.xlsx" : "r.pdf").toLocal8Bit();
    const std::vector<QByteArray> argumentos = {"--db",
                                                base.toLocal8Bit(),
                                                "--periodo",
                                                "2026-01-01:2026-12-31",
                                                "--data-base",
                                                "2026-12-15",
                                                "--situacao",
                                                "todos",
                                                "--quebra",
                                                "cliente",
                                                planilha ? "--xlsx" : "--pdf",
                                                saida};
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
    state.counters["arquivo_MiB"] =
        double(QFileInfo(QString::fromLocal8Bit(saida)).size()) / 1048576.0;
}
BENCHMARK(BM_QuiraReport)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

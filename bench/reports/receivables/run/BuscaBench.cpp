// Finding a text on the last page of a long receivables report, as the preview's search does:
// the report (10,000 or 100,000 titles, "Todos", by client, detailed) is produced once, then
// the search reads every page from the first in slices of at most 10 ms until it has read the
// last page and counted its hit. Two queries: the last page's "Página N de N" (a text) and the last
// amount printed on it, typed with the other decimal mark and without group marks.
//
// A second case opens the preview window on the report of 100,000 titles, with and without a
// search typed while its second page is shown ("Resumo Geral", near the end: the search reads
// every page while they are produced), and records how long the window waited for its events
// between two turns of its event loop: the longest wait, the 99th percentile and the waits over
// 100 ms, and the wall time until the last page and the search's count were done.
//
// A third case opens the preview on the open titles only ("Pendentes", by client) of 10,000,
// 100,000 or 1,000,000 titles, waits for the last page, shows it and then the first one, and
// records the process's processor time, its peak resident memory ("pico_MiB", getrusage: run one
// case per process) and the pages the report moved to its temporary file. The 1,000,000-title
// database is not generated here: make it first (QUIRA_BENCH_DIR).
//
// Counters: pages, pages read per second, the longest slice (ms of wall time: the window's
// longest wait for its events, which includes waiting for the processor on a loaded machine, and
// ms of the thread's processor time: the search's own work), the number of slices, the pages the
// report moved to its temporary file.
// Time is the processor time of the whole search.
#include "platform/db/Formatting.h"
#include "platform/report/PageList.h"
#include "platform/report/PageSearch.h"
#include "platform/report/PageView.h"
#include "platform/report/Report.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "ui/framework/TF_Preview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace {

using namespace std::chrono_literals;

// Processor time of this thread in milliseconds.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

TFiltrosRelatorio filtros() {
    TFiltrosRelatorio f = testsupport::BaseSuite::FiltrosDeBenchmark();
    f.ResumoIndices = true;
    return f;
}

struct Relatorio {
    qint64 titulos = 0;
    std::unique_ptr<testsupport::BaseSuite> suite;
    std::shared_ptr<report::PageList> paginas;
};

// The report produced last; released before the application ends.
Relatorio& ultimo() {
    static Relatorio feito;
    return feito;
}

// The report of `titulos` titles, produced once for the cases of that size (one database
// connection at a time).
const Relatorio& relatorio(qint64 titulos) {
    Relatorio& feito = ultimo();
    if (feito.titulos != titulos) {
        feito.paginas.reset();
        feito.suite.reset();
        feito.titulos = titulos;
        feito.suite = std::make_unique<testsupport::BaseSuite>(
            testsupport::BaseSuite::DemoDeBenchmark(titulos));
        TExecucaoRelatorio execucao;
        execucao.GuardaTextos(true);
        feito.paginas = execucao.Prepara(filtros()).produce();
    }
    return feito;
}

// The last amount printed on the last page, with a group mark if one has it, as a user would
// type it: "6518.67" for "6.518,67".
QString ultimoValor(const report::PageList& paginas) {
    static const QRegularExpression agrupado(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})+,\\d\\d$"));
    static const QRegularExpression valor(QStringLiteral("^-?\\d+,\\d\\d$"));
    const QStringList textos = paginas.pageTexts(paginas.pageCount() - 1);
    for (const QRegularExpression* forma : {&agrupado, &valor}) {
        for (auto it = textos.rbegin(); it != textos.rend(); ++it) {
            if (forma->match(*it).hasMatch()) {
                return QString(*it)
                    .remove(QLatin1Char('.'))
                    .replace(QLatin1Char(','), QLatin1Char('.'));
            }
        }
    }
    return {};
}

void BM_BuscaAteAUltimaPagina(benchmark::State& state) {
    const report::PageList& paginas = *relatorio(state.range(1)).paginas;
    const std::shared_ptr<const report::PageList> lista(relatorio(state.range(1)).paginas);
    const int total = paginas.pageCount();
    const QString consulta =
        state.range(0) == 0 ? QStringLiteral("Página %1 de %1").arg(total) : ultimoValor(paginas);
    double maiorFatia = 0;
    double maiorFatiaCpu = 0;
    int fatias = 0;
    int naUltima = 0;
    for (auto _ : state) {
        report::PageSearch busca(lista, report::TextFinder(consulta));
        fatias = 0;
        while (!busca.isComplete()) {
            const auto inicio = std::chrono::steady_clock::now();
            const double inicioCpu = cpuMs();
            busca.scan(10ms);
            const std::chrono::duration<double, std::milli> fatia =
                std::chrono::steady_clock::now() - inicio;
            maiorFatia = std::max(maiorFatia, fatia.count());
            maiorFatiaCpu = std::max(maiorFatiaCpu, cpuMs() - inicioCpu);
            ++fatias;
        }
        naUltima = busca.countOn(total - 1);
    }
    if (naUltima == 0) {
        state.SkipWithError("no hit on the last page");
    }
    state.counters["paginas"] = total;
    state.counters["paginas_por_s"] = benchmark::Counter(
        total * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["maior_fatia_ms"] = maiorFatia;
    state.counters["maior_fatia_cpu_ms"] = maiorFatiaCpu;
    state.counters["fatias"] = fatias;
    state.counters["no_arquivo"] = paginas.spooledPages();
    state.SetLabel(consulta.toStdString());
}
BENCHMARK(BM_BuscaAteAUltimaPagina)
    ->ArgNames({"valor", "titulos"})
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

void BM_VisualizacaoComBusca(benchmark::State& state) {
    const bool comBusca = state.range(0) == 1;
    relatorio(state.range(1)); // the database and its connection
    std::vector<qint64> esperas;
    qint64 total = 0;
    int paginas = 0;
    for (auto _ : state) {
        TExecucaoRelatorio execucao;
        execucao.GuardaTextos(true);
        report::Report& r = execucao.Prepara(filtros());
        TF_Preview preview;
        esperas.clear();
        QElapsedTimer relogio;
        qint64 anterior = 0;
        bool digitou = false;
        // Runs at every turn of the window's event loop.
        QTimer volta;
        volta.setInterval(0);
        QObject::connect(&volta, &QTimer::timeout, [&] {
            const qint64 agora = relogio.elapsed();
            esperas.push_back(agora - anterior);
            anterior = agora;
            if (comBusca && !digitou && preview.ppViewer1->pageCount() >= 2) {
                digitou = true;
                QTest::keyClicks(preview.E_Localizar, QStringLiteral("Resumo Geral"));
            }
            const bool pronto = preview.Executed && !preview.ppViewer1->isGenerating() &&
                                (!comBusca || (preview.Busca() && preview.Busca()->isComplete()));
            if (pronto) {
                total = agora;
                paginas = preview.ppViewer1->pageCount();
                preview.close();
            }
        });
        relogio.start();
        volta.start();
        preview.Execute(r);
    }
    std::sort(esperas.begin(), esperas.end());
    state.counters["paginas"] = paginas;
    state.counters["total_s"] = double(total) / 1000.0;
    state.counters["maior_espera_ms"] = esperas.empty() ? 0.0 : double(esperas.back());
    state.counters["p99_espera_ms"] =
        esperas.empty() ? 0.0 : double(esperas[esperas.size() * 99 / 100]);
    state.counters["esperas_acima_100ms"] =
        double(esperas.end() - std::upper_bound(esperas.begin(), esperas.end(), qint64(100)));
}
BENCHMARK(BM_VisualizacaoComBusca)
    ->ArgNames({"busca", "titulos"})
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Processor time of the process in seconds, and its peak resident memory in MiB.
double cpuDoProcesso() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double picoMiB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return double(uso.ru_maxrss) / 1024.0;
}

void BM_VisualizacaoPendentes(benchmark::State& state) {
    const qint64 titulos = state.range(0);
    const QString pasta = qEnvironmentVariableIsSet("QUIRA_BENCH_DIR")
                              ? qEnvironmentVariable("QUIRA_BENCH_DIR")
                              : QDir::tempPath();
    if (titulos >= 1000000 && !QFileInfo::exists(QDir(pasta).filePath(
                                  QStringLiteral("quira-bench-queries-%1.db").arg(titulos)))) {
        state.SkipWithError("the database of this size is not there (QUIRA_BENCH_DIR)");
        return;
    }
    ultimo().paginas.reset();
    ultimo().suite.reset();
    ultimo().titulos = 0;
    testsupport::BaseSuite suite(testsupport::BaseSuite::DemoDeBenchmark(titulos));
    TFiltrosRelatorio f = testsupport::BaseSuite::FiltrosDeBenchmark();
    f.Situacao = 0;
    int paginas = 0;
    int noArquivo = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double inicio = cpuDoProcesso();
        TExecucaoRelatorio execucao;
        execucao.GuardaTextos(f.VisualizaRegioes);
        report::Report& r = execucao.Prepara(f);
        TF_Preview preview;
        bool naUltima = false;
        // Runs at every turn of the window's event loop.
        QTimer volta;
        volta.setInterval(0);
        QObject::connect(&volta, &QTimer::timeout, [&] {
            if (!preview.Executed || preview.ppViewer1->isGenerating()) {
                return;
            }
            if (!naUltima) {
                preview.ppViewer1->lastPage();
                naUltima = true;
                return;
            }
            preview.ppViewer1->firstPage();
            paginas = preview.ppViewer1->pageCount();
            const auto lista = preview.ppViewer1->pages();
            noArquivo = lista ? lista->spooledPages() : 0;
            preview.close();
        });
        volta.start();
        preview.Execute(r);
        cpu = cpuDoProcesso() - inicio;
    }
    state.counters["paginas"] = paginas;
    state.counters["cpu_s"] = cpu;
    state.counters["ms_por_pagina"] = paginas > 0 ? cpu * 1000.0 / paginas : 0.0;
    state.counters["pico_MiB"] = picoMiB();
    state.counters["no_arquivo"] = noArquivo;
}
BENCHMARK(BM_VisualizacaoPendentes)
    ->ArgNames({"titulos"})
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication aplicacao(argc, argv); // fonts
    db::FormatSettingsGuard formatos(db::FormatSettings::brazilian());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ultimo().paginas.reset();
    ultimo().suite.reset();
    return 0;
}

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
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>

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

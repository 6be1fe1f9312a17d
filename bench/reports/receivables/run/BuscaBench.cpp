// Finding a text on the last page of a long receivables report, as the preview's search does:
// the report (20,000 or 100,000 titles, "Todos", by client, detailed) is produced once, then
// the search reads every page from the first in slices of at most 10 ms until it has read the
// last page and counted its hit. Two queries: the last page's "Página N de N" (a text) and the last
// amount printed on it, typed with the other decimal mark and without group marks.
//
// Counters: pages, pages read per second, the longest slice (ms: the window's longest wait
// for its events), the number of slices, the pages the report moved to its temporary file.
// Time is the processor time of the whole search.
#include "platform/db/Formatting.h"
#include "platform/report/PageList.h"
#include "platform/report/PageSearch.h"
#include "platform/report/Report.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"

#include <QApplication>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>

namespace {

using namespace std::chrono_literals;

struct Relatorio {
    std::unique_ptr<testsupport::BaseSuite> suite;
    std::shared_ptr<report::PageList> paginas;
};

// The report of `titulos` titles, produced once per process and size.
const Relatorio& relatorio(qint64 titulos) {
    static std::map<qint64, Relatorio> feitos;
    Relatorio& feito = feitos[titulos];
    if (!feito.paginas) {
        feito.suite = std::make_unique<testsupport::BaseSuite>(
            testsupport::BaseSuite::DemoDeBenchmark(titulos));
        TExecucaoRelatorio execucao;
        execucao.GuardaTextos(true);
        TFiltrosRelatorio f;
        f.DataInicial = db::EncodeDate(2026, 1, 1);
        f.DataFinal = db::EncodeDate(2026, 12, 31);
        f.DataBase = db::EncodeDate(2026, 12, 15);
        f.Situacao = 2;
        f.Quebra = 0;
        f.ChequePre = true;
        f.VisualizaRegioes = true;
        f.ResumoIndices = true;
        feito.paginas = execucao.Prepara(f).produce();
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
    const report::PageList& paginas = *relatorio(state.range(0)).paginas;
    const std::shared_ptr<const report::PageList> lista(relatorio(state.range(0)).paginas);
    const int total = paginas.pageCount();
    const QString consulta =
        state.range(1) == 0 ? QStringLiteral("Página %1 de %1").arg(total) : ultimoValor(paginas);
    double maiorFatia = 0;
    int fatias = 0;
    int naUltima = 0;
    for (auto _ : state) {
        report::PageSearch busca(lista, report::TextFinder(consulta));
        fatias = 0;
        while (!busca.isComplete()) {
            const auto inicio = std::chrono::steady_clock::now();
            busca.scan(10ms);
            const std::chrono::duration<double, std::milli> fatia =
                std::chrono::steady_clock::now() - inicio;
            maiorFatia = std::max(maiorFatia, fatia.count());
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
    state.counters["fatias"] = fatias;
    state.counters["no_arquivo"] = paginas.spooledPages();
    state.SetLabel(consulta.toStdString());
}
BENCHMARK(BM_BuscaAteAUltimaPagina)
    ->ArgNames({"titulos", "valor"})
    ->ArgsProduct({{20000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);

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
    return 0;
}

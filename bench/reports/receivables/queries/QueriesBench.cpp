// Costs of a receivables report run on a generated database of 100,000 titles: preparing and
// opening the detail query (all rows fetched), and opening the group summary once per client
// group as the detailed layouts do. The database is generated once and kept in the temporary
// folder (QUIRA_BENCH_DIR overrides it) for later runs.
#include "platform/db/Formatting.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <set>

namespace {

constexpr qint64 kTitulos = 100000;

QString arquivoBase() {
    const QString pasta = qEnvironmentVariableIsSet("QUIRA_BENCH_DIR")
                              ? qEnvironmentVariable("QUIRA_BENCH_DIR")
                              : QDir::tempPath();
    const QString arquivo =
        QDir(pasta).filePath(QStringLiteral("quira-bench-queries-%1.db").arg(kTitulos));
    testsupport::BaseSuite::CriaDemo(arquivo, kTitulos);
    return arquivo;
}

TFiltrosRelatorio filtros(int situacao) {
    TFiltrosRelatorio f;
    f.DataInicial = db::EncodeDate(2026, 1, 1);
    f.DataFinal = db::EncodeDate(2026, 12, 31);
    f.DataBase = db::EncodeDate(2026, 12, 15);
    f.Situacao = situacao;
    f.ChequePre = true;
    f.VisualizaRegioes = true;
    return f;
}

testsupport::BaseSuite& base() {
    static testsupport::BaseSuite suite(arquivoBase());
    return suite;
}

void BM_PrepararEAbrirDetalhe(benchmark::State& state) {
    base();
    const TFiltrosRelatorio f = filtros(int(state.range(0)));
    TConsultasRelatorio c;
    c.GuardaTextos(true);
    int linhas = 0;
    for (auto _ : state) {
        c.Preparar(f);
        c.AbrirRelatorio();
        linhas = c.Q_Relatorio.RecordCount();
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_PrepararEAbrirDetalhe)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

// One opening of the group summary per client group of the detail (break by client), for the
// first state.range(1) groups (all of them here).
void BM_ResumoPorGrupoDeCliente(benchmark::State& state) {
    base();
    TConsultasRelatorio c;
    c.GuardaTextos(true);
    c.Preparar(filtros(int(state.range(0))));
    c.AbrirRelatorio();
    db::TQuery& q = c.Q_Relatorio;
    std::vector<int> primeiras;
    std::set<std::pair<double, double>> grupos;
    const int linhas = q.RecordCount();
    const int cliente = q.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Index();
    const int objeto = q.FieldByName(QStringLiteral("COD_OBJ_CUSTO")).Index();
    for (int r = 0; r < linhas; ++r) {
        if (grupos.insert({q.Value(r, cliente).toDouble(), q.Value(r, objeto).toDouble()}).second &&
            int(primeiras.size()) < state.range(1)) {
            primeiras.push_back(r);
        }
    }
    for (auto _ : state) {
        for (int r : primeiras) {
            q.SetRecNo(r + 1);
            c.AbrirResumoQuebra();
            benchmark::DoNotOptimize(c.Q_ResumoRel.RecordCount());
        }
    }
    state.counters["grupos"] = double(primeiras.size());
    state.counters["grupos_no_relatorio"] = double(grupos.size());
    state.counters["por_grupo_ms"] = benchmark::Counter(
        double(primeiras.size()) / 1000.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumoPorGrupoDeCliente)
    ->Args({0, 1000000})
    ->Args({2, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();

// Costs of a receivables report run on generated databases of 20,000 and 100,000 titles:
// preparing and opening the detail query (all rows fetched), and the group summaries of a report
// broken by client, once per client group as the detailed layouts ask for them: each one opened
// as the per-group statement, or all answered from the run's grouped pass. The databases are
// generated once and kept in the temporary folder (QUIRA_BENCH_DIR overrides it) for later runs.
//
// Arguments: situation (0 "Pendentes", 2 "Todos"), number of titles.
#include "platform/db/Formatting.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>
#include <set>

namespace {

TFiltrosRelatorio filtros(int situacao) {
    TFiltrosRelatorio f = testsupport::BaseSuite::FiltrosDeBenchmark();
    f.Situacao = situacao;
    return f;
}

std::unique_ptr<testsupport::BaseSuite>& conexao() {
    static std::unique_ptr<testsupport::BaseSuite> suite;
    return suite;
}

// The database of that size as "Data_Base", on a new connection, so that no amount the suite's
// routines worked out for an earlier iteration is reused.
void base(qint64 titulos) {
    conexao().reset();
    conexao() =
        std::make_unique<testsupport::BaseSuite>(testsupport::BaseSuite::DemoDeBenchmark(titulos));
}

// Thread CPU time in seconds.
double cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_PrepararEAbrirDetalhe(benchmark::State& state) {
    const TFiltrosRelatorio f = filtros(int(state.range(0)));
    int linhas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        base(state.range(1));
        TConsultasRelatorio c;
        c.GuardaTextos(true);
        state.ResumeTiming();
        c.Preparar(f);
        c.AbrirRelatorio();
        linhas = c.Q_Relatorio().RecordCount();
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_PrepararEAbrirDetalhe)
    ->ArgsProduct({{0, 2}, {20000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The first detail row of every client and cost-object group, in the report's order.
std::vector<int> primeirasDosGrupos(db::TQuery& q) {
    std::vector<int> primeiras;
    std::set<std::pair<double, double>> grupos;
    const int cliente = q.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Index();
    const int objeto = q.FieldByName(QStringLiteral("COD_OBJ_CUSTO")).Index();
    for (int r = 0; r < q.RecordCount(); ++r) {
        if (grupos.insert({q.Value(r, cliente).toDouble(), q.Value(r, objeto).toDouble()}).second) {
            primeiras.push_back(r);
        }
    }
    return primeiras;
}

// Every group summary of a report broken by client: state.range(2) 1 answers them from the
// grouped pass (opened at the first group), 0 opens the per-group statement for each group.
// The counter "primeira_pagina_ms" is the CPU time until the summaries of the first 30 groups (more
// than a first page holds) are there.
void BM_ResumosDosGruposDeCliente(benchmark::State& state) {
    std::vector<int> primeiras;
    double primeiraPagina = 0;
    for (auto _ : state) {
        state.PauseTiming();
        base(state.range(1));
        TConsultasRelatorio c;
        c.GuardaTextos(true);
        c.DefineResumosNumaPassagem(state.range(2) == 1);
        c.Preparar(filtros(int(state.range(0))));
        c.AbrirRelatorio();
        primeiras = primeirasDosGrupos(c.Q_Relatorio());
        state.ResumeTiming();
        const double inicio = cpu();
        for (std::size_t g = 0; g < primeiras.size(); ++g) {
            c.Q_Relatorio().SetRecNo(primeiras[g] + 1);
            c.AbrirResumoQuebra();
            benchmark::DoNotOptimize(c.FonteResumoQuebra().recordCount());
            if (g + 1 == std::min<std::size_t>(30, primeiras.size())) {
                primeiraPagina = cpu() - inicio;
            }
        }
    }
    state.counters["grupos"] = double(primeiras.size());
    state.counters["primeira_pagina_ms"] = primeiraPagina * 1000;
    state.counters["por_grupo_ms"] = benchmark::Counter(
        double(primeiras.size()) / 1000.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumosDosGruposDeCliente)
    ->ArgNames({"situacao", "titulos", "numa_passagem"})
    ->ArgsProduct({{0, 2}, {20000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    conexao().reset(); // before the suite's registrations go
    return 0;
}

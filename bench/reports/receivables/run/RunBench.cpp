// One run of the receivables report, from the filters to the last page of a PDF file, on generated
// databases of 20,000 and 100,000 titles: "Todos", break by client, the detailed layout (every
// index) and the simple one (index 1 only). Reported per phase, in processor time of the thread:
// staging (checks, lists, texts, parameters, headers), the detail query (opened and every row
// fetched), the group summaries (inside the break footers), the general summary's query (opened
// by the summary band), pagination (the rest of producing the pages), drawing (the PDF file); the
// first page's time after the detail query; the peak resident memory of the process (getrusage),
// which only grows: run one case per process to read it alone.
//
// Arguments: number of titles, detailed (1) or simple (0).
#include "platform/db/Formatting.h"
#include "platform/db/TQuery.h"
#include "platform/report/PageList.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace {

std::unique_ptr<testsupport::BaseSuite>& conexao() {
    static std::unique_ptr<testsupport::BaseSuite> suite;
    return suite;
}

// Thread CPU time in seconds.
double cpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

TFiltrosRelatorio filtros(bool detalhado) {
    TFiltrosRelatorio f = testsupport::BaseSuite::FiltrosDeBenchmark();
    f.ResumoIndices = true;
    f.Indice = detalhado ? 0 : 1; // index 1 alone gives the simple layout
    return f;
}

void BM_RelatorioAteOPdf(benchmark::State& state) {
    const bool detalhado = state.range(1) == 1;
    QTemporaryDir pasta;
    double fases[6] = {};
    double primeiraPagina = 0;
    double paginas = 0;
    double linhas = 0;
    double bytes = 0;
    QString layout;
    for (auto _ : state) {
        state.PauseTiming();
        // A new connection: no amount worked out by an earlier iteration is reused.
        conexao().reset();
        conexao() = std::make_unique<testsupport::BaseSuite>(
            testsupport::BaseSuite::DemoDeBenchmark(state.range(0)));
        TExecucaoRelatorio execucao;
        execucao.GuardaTextos(true);
        TConsultasRelatorio& consultas = execucao.Consultas();
        double abre = 0;
        const auto antes = consultas.Q_Relatorio().BeforeOpen;
        consultas.Q_Relatorio().BeforeOpen = [&abre, antes](db::TQuery& q) {
            abre = cpu();
            antes(q);
        };
        // The general summary opens inside pagination: its query is reported apart.
        double resumoGeral = 0;
        double abreResumoGeral = 0;
        db::TQuery& geral = consultas.Q_ResmGRel();
        const auto antesGeral = geral.BeforeOpen;
        const auto depoisGeral = geral.AfterOpen;
        geral.BeforeOpen = [&abreResumoGeral, antesGeral](db::TQuery& q) {
            abreResumoGeral = cpu();
            if (antesGeral) {
                antesGeral(q);
            }
        };
        geral.AfterOpen = [&resumoGeral, &abreResumoGeral, depoisGeral](db::TQuery& q) {
            if (depoisGeral) {
                depoisGeral(q);
            }
            resumoGeral += cpu() - abreResumoGeral;
        };
        const QString arquivo = pasta.filePath(QStringLiteral("relatorio.pdf"));
        state.ResumeTiming();

        const double inicio = cpu();
        report::Report& relatorio = execucao.Prepara(filtros(detalhado));
        linhas = consultas.Q_Relatorio().RecordCount();
        const double detalhe = cpu();
        relatorio.validate();
        double primeira = 0;
        const std::shared_ptr<report::PageList> lista =
            relatorio.produce([&primeira](const report::PageList&) {
                if (primeira == 0) {
                    primeira = cpu();
                }
                return true;
            });
        const double paginado = cpu();
        report::PdfDevice::write(*lista, arquivo);
        const double desenhado = cpu();

        const double resumos = consultas.TempoResumosQuebra();
        fases[0] = abre - inicio;
        fases[1] = detalhe - abre;
        fases[2] = resumos;
        fases[3] = resumoGeral;
        fases[4] = paginado - detalhe - resumos - resumoGeral;
        fases[5] = desenhado - paginado;
        primeiraPagina = primeira - detalhe;
        paginas = double(lista->pageCount());
        bytes = double(QFileInfo(arquivo).size());
        layout = relatorio.layout().name;
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    const char* nomes[] = {"preparo_ms",      "detalhe_ms",   "resumos_ms",
                           "resumo_geral_ms", "paginacao_ms", "desenho_ms"};
    for (int i = 0; i < 6; ++i) {
        state.counters[nomes[i]] = fases[i] * 1000;
    }
    state.counters["primeira_pagina_ms"] = primeiraPagina * 1000;
    state.counters["linhas"] = linhas;
    state.counters["paginas"] = paginas;
    state.counters["pdf_MB"] = bytes / 1e6;
    state.counters["pico_MB"] = double(uso.ru_maxrss) / 1024;
    state.SetLabel(layout.toStdString());
}
BENCHMARK(BM_RelatorioAteOPdf)
    ->ArgNames({"titulos", "detalhado"})
    ->ArgsProduct({{20000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication aplicacao(argc, argv); // fonts and the PDF writer
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    conexao().reset();
    return 0;
}

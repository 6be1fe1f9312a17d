// Switching the optional blocks of report-sized SQL texts, as every report opening does (all
// eight names off in one call, then a few on one by one), and the text replacement under it.
#include "data/U_Funcoes_Library.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const QStringList nomes{"VENCIMENTO", "EMISSAO",     "BAIXA",   "BAIXA_PERDA",
                        "ESPECIE",    "ESPECIEDESC", "BORDERO", "BAIXA_CANCELAMENTO"};

QString relatorio(int copias) {
    QFile file(QUIRA_BLOCOS_SQL);
    file.open(QIODevice::ReadOnly);
    const QString uma = QString::fromUtf8(file.readAll());
    QString texto;
    for (int i = 0; i < copias; ++i) {
        texto += (i ? QStringLiteral("UNION ALL\n") : QString()) + uma;
    }
    return texto;
}

void BM_AtivaBlocosAbertura(benchmark::State& state) {
    const QString texto = relatorio(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QString t = AtivaBlocosTexto(texto, nomes, false);
        t = AtivaBlocosTexto(t, {"VENCIMENTO"}, true);
        t = AtivaBlocosTexto(t, {"ESPECIE"}, true);
        benchmark::DoNotOptimize(t);
    }
    state.SetBytesProcessed(state.iterations() * texto.size() * 2);
}
BENCHMARK(BM_AtivaBlocosAbertura)->Arg(1)->Arg(4)->Arg(16);

void BM_SubstituiTexto(benchmark::State& state) {
    const QString texto = relatorio(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SubstituiTexto(texto, ":", "::"));
    }
    state.SetBytesProcessed(state.iterations() * texto.size() * 2);
}
BENCHMARK(BM_SubstituiTexto)->Arg(1)->Arg(16);

} // namespace

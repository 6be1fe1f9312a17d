// Demo data generation and the open-value routine over every title of a database.
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/suitedb/suite/SuiteConnection.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char* const kPassword = "bench-password";

suitedb::DemoOptions options(qint64 titles) {
    suitedb::DemoOptions o;
    o.titles = titles;
    o.rolePassword = kPassword;
    return o;
}

void BM_GenerateDemoDatabase(benchmark::State& state) {
    QTemporaryDir dir;
    int run = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("demo%1.db").arg(run++));
        const suitedb::DemoSummary summary =
            suitedb::createDemoDatabase(path, options(state.range(0)));
        benchmark::DoNotOptimize(summary.receipts);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GenerateDemoDatabase)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// VALOR_ABERTO of every title of a 20,000-title database at one base date, in one statement;
// each iteration on a new connection, whose routines have worked out no amount yet.
void BM_ValorAbertoOverAllTitles(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("values.db");
    suitedb::createDemoDatabase(path, options(state.range(0)));
    const db::Variant date = db::Variant::date(QDate(2026, 12, 15));
    for (auto _ : state) {
        state.PauseTiming();
        auto connection = suitedb::openSuiteDatabase(path, "DEMO", kPassword);
        auto statement = connection->prepare(
            "SELECT SUM(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, ?)) "
            "FROM QUIRA_FIN.TITULO_RECEBER T");
        state.ResumeTiming();
        auto cursor = statement->execute({date});
        std::vector<db::Variant> row;
        cursor->fetch(row);
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ValorAbertoOverAllTitles)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

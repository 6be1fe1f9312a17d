// Engine benchmarks: reopening a translated report-sized text, and a query over 200,000 rows
// that calls a C++ routine per row which itself reads an indexed table.
#include "platform/suitedb/engine/EngineConnection.h"
#include "platform/suitedb/engine/OracleTranslator.h"
#include "platform/suitedb/engine/Routines.h"
#include "platform/suitedb/engine/Session.h"
#include "platform/suitedb/engine/TranslationCache.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>

namespace {

using suitedb::EngineConnection;

// SALDO(id, date): title value minus receipts up to the date, through a cached statement
// served by the covering index (ID_TITULO, DATA, VALOR).
void saldo(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto& session = *static_cast<suitedb::Session*>(sqlite3_user_data(ctx));
    sqlite3_stmt* stmt = session.cached(
        "SELECT T.VALOR - IFNULL((SELECT SUM(R.VALOR) FROM QUIRA_FIN__RECEBIMENTO R "
        "WHERE R.ID_TITULO = T.ID AND R.DATA <= ?2), 0) FROM QUIRA_FIN__TITULO T WHERE T.ID = ?1");
    sqlite3_bind_value(stmt, 1, argv[0]);
    sqlite3_bind_value(stmt, 2, argv[1]);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        sqlite3_result_double(ctx, sqlite3_column_double(stmt, 0));
    } else {
        sqlite3_result_null(ctx);
    }
    sqlite3_reset(stmt);
}

const std::array<suitedb::RoutineDef, 1> kRoutines = {
    {{"QUIRA_FIN.PKG_BENCH.SALDO", 2, db::FieldType::Float, saldo}}};

// The report text with its :NAME parameters as the data access layer sends them ('?').
QString reportText() {
    QFile file(QStringLiteral(BENCH_SQL_DIR "/report_text.sql"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    static const QRegularExpression parameter(QStringLiteral(":[A-Za-z_]+"));
    return QString::fromUtf8(file.readAll()).replace(parameter, QStringLiteral("?"));
}

// A database of `titles` titles and two receipts for every other title.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<EngineConnection> connection;

    explicit Fixture(int titles) {
        suitedb::registerRoutines(kRoutines);
        connection =
            EngineConnection::open(dir.filePath(QStringLiteral("bench.db")),
                                   QStringLiteral("bench"), EngineConnection::OpenMode::Create);
        for (const char* ddl :
             {"CREATE TABLE QUIRA_FIN.TITULO (ID NUMBER(10) PRIMARY KEY, NUMERO VARCHAR2(20), "
              "CODIGO_EMPRESA NUMBER(4), DATA_VENCIMENTO DATE, VALOR NUMBER(15,2))",
              "CREATE TABLE QUIRA_FIN.RECEBIMENTO (ID NUMBER(10) PRIMARY KEY, ID_TITULO "
              "NUMBER(10), "
              "DATA DATE, VALOR NUMBER(15,2))",
              "CREATE INDEX QUIRA_FIN.IX_RECEBIMENTO ON QUIRA_FIN.RECEBIMENTO (ID_TITULO, DATA, "
              "VALOR)",
              "CREATE GLOBAL TEMPORARY TABLE QUIRA.CLAUSULA_IN (CHAVE NUMBER(3), NUMERO NUMBER, "
              "DATA DATE, CARACTER VARCHAR2(100)) ON COMMIT PRESERVE ROWS",
              "INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 1)",
              "INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 2)"}) {
            connection->prepare(QString::fromUtf8(ddl))->execute({});
        }
        // Bulk data straight through SQLite in one transaction: generating it is not measured.
        const QByteArray fill =
            QStringLiteral(
                "BEGIN;"
                "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                "INSERT INTO QUIRA_FIN__TITULO SELECT I, 'T-' || I, 1 + I %% 3, 45292 + I %% 60, "
                "100 + I %% 50 FROM N;"
                "INSERT INTO QUIRA_FIN__RECEBIMENTO SELECT ID * 2, ID, DATA_VENCIMENTO + 5, 30 "
                "FROM QUIRA_FIN__TITULO WHERE ID %% 2 = 0;"
                "INSERT INTO QUIRA_FIN__RECEBIMENTO SELECT ID * 2 + 1, ID, DATA_VENCIMENTO + 9, 20 "
                "FROM QUIRA_FIN__TITULO WHERE ID %% 2 = 0;"
                "COMMIT;ANALYZE;")
                .arg(titles)
                .replace(QLatin1String("%%"), QLatin1String("%"))
                .toUtf8();
        sqlite3_exec(connection->handle(), fill.constData(), nullptr, nullptr, nullptr);
    }

    // A fresh connection to the same file (its session tables start empty).
    void reopen() {
        connection.reset();
        connection = EngineConnection::open(dir.filePath(QStringLiteral("bench.db")),
                                            QStringLiteral("bench"));
    }
};

std::vector<db::Variant> reportValues() {
    const db::Variant start = db::Variant::date(QDate(2024, 1, 1));
    const db::Variant end = db::Variant::date(QDate(2024, 1, 5));
    const db::Variant base = db::Variant::date(QDate(2024, 3, 1));
    return {start, base, start, end, base};
}

// Prepare, execute and read a 38-line report text; the translation is made once, before.
void BM_ReopenTranslatedText(benchmark::State& state) {
    Fixture fixture(200);
    const QString text = reportText();
    if (text.isEmpty()) {
        state.SkipWithError("report_text.sql not found");
        return;
    }
    const std::vector<db::Variant> values = reportValues();
    fixture.connection->prepare(text)->execute(values);
    auto& cache = suitedb::TranslationCache::instance();
    const quint64 before = cache.translationsMade();
    qint64 rows = 0;
    for (auto _ : state) {
        auto statement = fixture.connection->prepare(text);
        auto cursor = statement->execute(values);
        std::vector<db::Variant> row;
        while (cursor->fetch(row)) {
            ++rows;
        }
    }
    state.counters["translations"] = static_cast<double>(cache.translationsMade() - before);
    state.counters["rows_per_open"] =
        static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReopenTranslatedText)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The cached path alone: prepare the text (translation from the cache, SQLite prepare).
void BM_PrepareTranslatedText(benchmark::State& state) {
    Fixture fixture(200);
    const QString text = reportText();
    fixture.connection->prepare(text);
    auto& cache = suitedb::TranslationCache::instance();
    const quint64 before = cache.translationsMade();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.connection->prepare(text));
    }
    state.counters["translations"] = static_cast<double>(cache.translationsMade() - before);
}
BENCHMARK(BM_PrepareTranslatedText)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// What the cache saves: translating the same text from scratch.
void BM_TranslateTextUncached(benchmark::State& state) {
    const QString text = reportText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(suitedb::translateOracle(text));
    }
}
BENCHMARK(BM_TranslateTextUncached)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Translating with the database's tables at hand (operands typed for implicit conversions),
// plus the SQLite prepare: what a text costs the first time a connection prepares it.
void BM_PrepareTextUncachedTyped(benchmark::State& state) {
    Fixture fixture(200);
    const QString text = reportText();
    fixture.connection->prepare(text);
    auto& cache = suitedb::TranslationCache::instance();
    const quint64 before = cache.translationsMade();
    for (auto _ : state) {
        cache.clear();
        benchmark::DoNotOptimize(fixture.connection->prepare(text));
    }
    state.counters["translations"] = static_cast<double>(cache.translationsMade() - before);
}
BENCHMARK(BM_PrepareTextUncachedTyped)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Reopening on a new connection: the translation is reused when the tables match.
void BM_PrepareOnNewConnection(benchmark::State& state) {
    Fixture fixture(200);
    const QString text = reportText();
    fixture.connection->prepare(text);
    auto& cache = suitedb::TranslationCache::instance();
    const quint64 before = cache.translationsMade();
    for (auto _ : state) {
        state.PauseTiming();
        fixture.reopen();
        state.ResumeTiming();
        benchmark::DoNotOptimize(fixture.connection->prepare(text));
    }
    state.counters["translations"] = static_cast<double>(cache.translationsMade() - before);
}
BENCHMARK(BM_PrepareOnNewConnection)->Iterations(200)->Unit(benchmark::kMicrosecond);

// 200,000 rows, each calling SALDO, which runs an indexed sub-query of its own.
void BM_PerRowRoutine200k(benchmark::State& state) {
    Fixture fixture(200000);
    auto statement = fixture.connection->prepare(
        QStringLiteral("SELECT COUNT(*) N, SUM(QUIRA_FIN.PKG_BENCH.SALDO(T.ID, ?)) ABERTO FROM "
                       "QUIRA_FIN.TITULO T"));
    double total = 0;
    for (auto _ : state) {
        auto cursor = statement->execute({db::Variant::date(QDate(2024, 3, 1))});
        std::vector<db::Variant> row;
        cursor->fetch(row);
        total = row[1].toDouble();
    }
    state.counters["rows"] = 200000;
    state.counters["rows_per_s"] = benchmark::Counter(
        200000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["open_total"] = total;
}
BENCHMARK(BM_PerRowRoutine200k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same two look-ups per row as correlated sub-queries in SQL, to weigh the routine's cost.
void BM_CorrelatedSubquery200k(benchmark::State& state) {
    Fixture fixture(200000);
    auto statement = fixture.connection->prepare(
        QStringLiteral("SELECT COUNT(*) N, SUM((SELECT X.VALOR - NVL((SELECT SUM(R.VALOR) FROM "
                       "QUIRA_FIN.RECEBIMENTO R WHERE R.ID_TITULO = X.ID AND R.DATA <= ?), 0) FROM "
                       "QUIRA_FIN.TITULO X WHERE X.ID = T.ID)) ABERTO FROM QUIRA_FIN.TITULO T"));
    double total = 0;
    for (auto _ : state) {
        auto cursor = statement->execute({db::Variant::date(QDate(2024, 3, 1))});
        std::vector<db::Variant> row;
        cursor->fetch(row);
        total = row[1].toDouble();
    }
    state.counters["rows_per_s"] = benchmark::Counter(
        200000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["open_total"] = total;
}
BENCHMARK(BM_CorrelatedSubquery200k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();

// Costs of the database layer: parameter parsing of a long text, and fetching and walking a
// long result from the scripted driver.
#include "platform/db/Formatting.h"
#include "platform/db/SqlParameters.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "tests/platform/db/FakeConnection.h"

#include <benchmark/benchmark.h>

namespace {

using namespace db;

// 300 lines, 40 distinct parameters each used twice, with literals and comments between.
QString longText() {
    // One line in four (i = 0, 4, 8...) carries parameters, 75 lines in total. i / 4 counts those
    // lines and % 40 wraps the number, so 0 to 34 come up on two lines and 35 to 39 on one: i =
    // 164 gives 41 % 40, param_1.
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        if (i % 4 == 0) {
            const int p = (i / 4) % 40;
            lines << QStringLiteral("   and t.campo_%1 between :param_%2 and nvl(:PARAM_%2, 0)")
                         .arg(i)
                         .arg(p);
        } else if (i % 4 == 1) {
            // The colons here sit inside quoted literals and after a line comment, where SQL has
            // no bind parameters, so a parser must follow quotes and comments to get past them.
            lines << QStringLiteral("   and to_char(t.data, 'dd/mm/yyyy hh24:mi') <> '01/01/2000 "
                                    "00:00' -- comentario : nada");
        } else if (i % 4 == 2) {
            lines << QStringLiteral("   /*BLOCO_%1(I)*/ and t.x = t.y /*BLOCO_%1(F)*/").arg(i);
        } else {
            lines << QStringLiteral("   and t.codigo_%1 = t.outro_%1 + 1").arg(i);
        }
    }
    // The line breaks matter: without them the first "--" would turn the rest of the text into a
    // comment.
    return lines.join(QLatin1Char('\n'));
}

void BM_ParseParameters(benchmark::State& state) {
    const QString text = longText();
    for (auto _ : state) {
        ParsedSql parsed = parseSqlParameters(text);
        benchmark::DoNotOptimize(parsed);
    }
    // QString holds UTF-16, two bytes per unit, hence the factor 2.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ParseParameters);

// Setting the text of a query and binding its 40 parameters, as a report run does.
void BM_SetTextAndBind(benchmark::State& state) {
    const QString text = longText();
    TQuery query;
    for (auto _ : state) {
        query.SQL().SetText(text);
        // The limit is tied to the % 40 in longText: a larger one here would ask for names that
        // the text does not hold. Nothing is opened, so no connection is needed.
        for (int p = 0; p < 40; ++p) {
            query.ParamByName(QStringLiteral("PARAM_%1").arg(p)).SetAsFloat(p);
        }
    }
}
BENCHMARK(BM_SetTextAndBind);

struct Fixture {
    Fixture(int rows) {
        testsupport::FakeResult result;
        result.columns = {testsupport::column("CODIGO", FieldType::Integer),
                          testsupport::column("NOME", FieldType::String),
                          testsupport::column("VALOR", FieldType::Float),
                          testsupport::column("VENCIMENTO", FieldType::DateTime),
                          testsupport::column("SALDO", FieldType::Float)};
        const QString name = QStringLiteral("Cliente de teste");
        // The lambda holds copies of rows and name, so it can run after the constructor has
        // returned. Returning false at i == rows ends the result.
        result.source = [rows, name](int i, std::vector<Variant>& row) {
            if (i >= rows) {
                return false;
            }
            // The cell order must follow the columns declared above. Row 4 gives VALOR 5.0 and
            // SALDO 2.0.
            row.resize(5);
            row[0] = Variant::integer(i);
            row[1] = Variant::text(name);
            row[2] = Variant::number(i * 1.25);
            row[3] = Variant::dateTime(45000.0 + i % 365);
            row[4] = Variant::number(i * 0.5);
            return true;
        };
        // BM_FetchAndWalk and BM_OpenFirstRow set this same text on their queries; keep the three
        // copies identical.
        connection.script("select codigo, nome, valor, vencimento, saldo from titulos", result);
        database.SetHandle(&connection);
    }
    // Declared before the database, which holds a pointer to it, so that it is destroyed after it.
    testsupport::FakeConnection connection;
    TDatabase database{"Data_Base"};
};

void BM_FetchAndWalk(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Fixture fixture(rows);
    TQuery query("Data_Base");
    query.SQL().SetText("select codigo, nome, valor, vencimento, saldo from titulos");
    for (auto _ : state) {
        query.Open();
        double total = 0;
        // Looked up after Open and once per pass, so the walk measures Next and AsFloat and not a
        // search by name for each row.
        TField& valor = query.FieldByName("VALOR");
        for (; !query.Eof(); query.Next()) {
            total += valor.AsFloat();
        }
        benchmark::DoNotOptimize(total);
        query.Close();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_FetchAndWalk)->Arg(200000)->Unit(benchmark::kMillisecond);

// Time to the first row of a long result: what a window waits before it can show something.
void BM_OpenFirstRow(benchmark::State& state) {
    // The result is long although one row is read, so work that grows with the row count would
    // show up in the time to open.
    Fixture fixture(200000);
    TQuery query("Data_Base");
    query.SQL().SetText("select codigo, nome, valor, vencimento, saldo from titulos");
    for (auto _ : state) {
        query.Open();
        benchmark::DoNotOptimize(query.FieldByName("CODIGO").AsInteger());
        query.Close();
    }
}
BENCHMARK(BM_OpenFirstRow)->Unit(benchmark::kMicrosecond);

void BM_DisplayTextFormatted(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat(QStringLiteral("#,0.00;-#,0.00"), -1234567.891));
    }
}
BENCHMARK(BM_DisplayTextFormatted);

} // namespace

BENCHMARK_MAIN();

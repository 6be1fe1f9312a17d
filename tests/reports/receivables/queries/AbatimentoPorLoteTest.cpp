// The abatement lists read in batches are Q_Abatimento's lists of each title: same columns, same
// rows in the same order, for every title of the detail that carries an abatement, whatever the
// order in which the titles are asked; and a report reads far fewer statements than titles.
#include "platform/db/Formatting.h"
#include "platform/report/DataSource.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Linhas = std::vector<std::vector<db::Variant>>;

struct Caso {
    const char* nome;
    const char* usuario;
    int situacao;
    bool cheque;
    bool baixaPerda;
};

class AbatimentoPorLote : public testing::TestWithParam<Caso> {
protected:
    // A copy of the shared demo where some titles carry three abatement instructions of one day:
    // the order of a title's rows is then up to the ties of date, instruction and complement.
    static void SetUpTestSuite() {
        pasta_ = std::make_unique<testsupport::TempDir>();
        arquivo_ = pasta_->file(QStringLiteral("demo.db"));
        ASSERT_TRUE(QFile::copy(testsupport::BaseSuite::DemoCompartilhada(2000), arquivo_));
        testsupport::ExecutaSqlite(arquivo_, R"(
            CREATE TEMP TABLE ALGUMAS AS
                SELECT * FROM QUIRA_FIN__INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO % 3 = 0;
            INSERT INTO QUIRA_FIN__INSTRUCAO_TITULO
                SELECT SEQUENCIAL_INSTRUCAO + 10000000, SEQUENCIAL_TITULO_RECEBER,
                       CODIGO_INSTRUCAO, DATA, COMPLEMENTO, 'mesmo complemento'
                  FROM ALGUMAS;
            INSERT INTO QUIRA_FIN__INSTRUCAO_TITULO
                SELECT SEQUENCIAL_INSTRUCAO + 20000000, SEQUENCIAL_TITULO_RECEBER,
                       CODIGO_INSTRUCAO, DATA, '1', 'complemento menor'
                  FROM ALGUMAS;
        )");
    }
    static void TearDownTestSuite() { pasta_.reset(); }

    // The rows of the per-title statement for the title on the current row of the detail.
    static Linhas porTitulo(TConsultasRelatorio& c, QStringList& colunas) {
        db::TQuery& q = c.Q_Abatimento();
        q.Close();
        q.Open();
        colunas = q.FieldNames();
        Linhas linhas;
        for (int r = 0; r < q.RecordCount(); ++r) {
            std::vector<db::Variant> linha;
            for (int f = 0; f < q.FieldCount(); ++f) {
                linha.push_back(q.Value(r, f));
            }
            linhas.push_back(linha);
        }
        q.Close();
        return linhas;
    }

    // What the report's abatement pipeline reads for the same title, by the same column names.
    static Linhas doLote(TConsultasRelatorio& c, const QStringList& colunas) {
        c.AbrirAbatimento();
        report::DataSource& fonte = c.FonteAbatimento();
        std::vector<int> campos;
        for (const QString& nome : colunas) {
            campos.push_back(fonte.fieldIndex(nome));
            EXPECT_GE(campos.back(), 0) << nome.toStdString();
        }
        Linhas linhas;
        for (fonte.first(); !fonte.eof(); fonte.next()) {
            std::vector<db::Variant> linha;
            for (int campo : campos) {
                linha.push_back(fonte.value(campo));
            }
            linhas.push_back(linha);
        }
        return linhas;
    }

    static std::unique_ptr<testsupport::TempDir> pasta_;
    static QString arquivo_;
};

std::unique_ptr<testsupport::TempDir> AbatimentoPorLote::pasta_;
QString AbatimentoPorLote::arquivo_;

TEST_P(AbatimentoPorLote, IgualAListaDeCadaTitulo) {
    const Caso caso = GetParam();
    constexpr int lote = 5; // the demo's few titles with abatements still fill many batches
    testsupport::BaseSuite base(arquivo_, QString::fromLatin1(caso.usuario));
    const bool todas = caso.usuario == std::string("DEMO");
    TConsultasRelatorio c;
    c.DefineTitulosPorLote(lote);
    c.GuardaTextos(todas);
    TFiltrosRelatorio f;
    f.DataInicial = db::EncodeDate(2025, 6, 1);
    f.DataFinal = db::EncodeDate(2026, 12, 31);
    f.DataBase = db::EncodeDate(2026, 10, 31);
    f.Situacao = caso.situacao;
    f.ChequePre = caso.cheque;
    f.VisualizaRegioes = todas;
    f.TituloBaixaPerda = caso.baixaPerda;
    f.OrigemContrato = true;
    f.OrigemPrevisoes = true;
    c.Preparar(f);
    ASSERT_TRUE(c.AbrirRelatorio());

    db::TQuery& q = c.Q_Relatorio();
    const int abatimento = q.FieldByName(QStringLiteral("ABATIMENTO")).Index();
    std::vector<int> comAbatimento;
    for (int r = 0; r < q.RecordCount(); ++r) {
        if (q.Value(r, abatimento).toDouble() > 0) {
            comAbatimento.push_back(r);
        }
    }
    ASSERT_GT(comAbatimento.size(), std::size_t(3 * lote));
    // In the report's order, then a few backwards: a title of an earlier batch is read again.
    std::vector<int> ordem = comAbatimento;
    for (std::size_t i = comAbatimento.size(); i > 0; i -= std::min<std::size_t>(i, 37)) {
        ordem.push_back(comAbatimento[i - 1]);
    }
    int listas = 0;
    int duasLinhas = 0;
    for (int r : ordem) {
        q.SetRecNo(r + 1);
        SCOPED_TRACE("title " +
                     q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsString().toStdString());
        QStringList colunas;
        const Linhas esperadas = porTitulo(c, colunas);
        const Linhas lidas = doLote(c, colunas);
        ASSERT_EQ(lidas.size(), esperadas.size());
        for (std::size_t l = 0; l < esperadas.size(); ++l) {
            for (std::size_t col = 0; col < esperadas[l].size(); ++col) {
                EXPECT_EQ(lidas[l][col], esperadas[l][col])
                    << "row " << l << " column " << colunas[int(col)].toStdString();
            }
        }
        listas += esperadas.empty() ? 0 : 1;
        duasLinhas += esperadas.size() > 1 ? 1 : 0;
    }
    EXPECT_GT(listas, 0);
    EXPECT_GT(duasLinhas, 0) << "no title with two instructions: the order is not checked";
    // Each batch serves several titles.
    EXPECT_LT(c.LotesAbatimento(), int(ordem.size()) / 2);
}

// A split reads each client's rows in turn, not in the detail's order: the batches look ahead in
// the order given, so they still serve several titles each, and every list is the title's.
TEST_F(AbatimentoPorLote, NaOrdemDeLeituraDada) {
    testsupport::BaseSuite base(arquivo_);
    TConsultasRelatorio c;
    c.DefineTitulosPorLote(5);
    c.GuardaTextos(true);
    TFiltrosRelatorio f;
    f.DataInicial = db::EncodeDate(2025, 6, 1);
    f.DataFinal = db::EncodeDate(2026, 12, 31);
    f.DataBase = db::EncodeDate(2026, 10, 31);
    f.Situacao = 2;
    f.VisualizaRegioes = true;
    c.Preparar(f);
    ASSERT_TRUE(c.AbrirRelatorio());
    db::TQuery& q = c.Q_Relatorio();
    const int abatimento = q.FieldByName(QStringLiteral("ABATIMENTO")).Index();
    // Every other row from the end, then the rest from the start.
    std::vector<int> ordem;
    for (int r = q.RecordCount() - 1; r >= 0; r -= 2) {
        ordem.push_back(r);
    }
    for (int r = q.RecordCount() % 2 == 0 ? 0 : 1; r < q.RecordCount(); r += 2) {
        ordem.push_back(r);
    }
    c.DefineOrdemDeLeitura(ordem);
    int pedidos = 0;
    for (int r : ordem) {
        if (q.Value(r, abatimento).toDouble() <= 0) {
            continue;
        }
        ++pedidos;
        q.SetRecNo(r + 1);
        QStringList colunas;
        const Linhas esperadas = porTitulo(c, colunas);
        EXPECT_EQ(doLote(c, colunas), esperadas) << "row " << r;
    }
    ASSERT_GT(pedidos, 20);
    EXPECT_LT(c.LotesAbatimento(), pedidos / 3);
}

INSTANTIATE_TEST_SUITE_P(Casos, AbatimentoPorLote,
                         testing::Values(Caso{"TodosComCheques", "DEMO", 2, true, false},
                                         Caso{"PendentesRestrito", "REGIONAL", 0, false, false},
                                         Caso{"LiquidadosComBaixaPerda", "DEMO", 1, true, true}),
                         [](const testing::TestParamInfo<Caso>& info) {
                             return std::string(info.param.nome);
                         });

} // namespace

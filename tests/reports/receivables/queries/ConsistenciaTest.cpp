// On a generated database of 20,000 titles the summaries agree with the detail rows: per client,
// cost object and index the group summary, per index the general summary, and in total the
// single-row summaries. Compared are the restricted texts, whose members follow the same rules
// in the detail and in the summaries: without cheques for every situation, with cheques for the
// open titles (with settlements the cheque detail keeps the open row of a title that the
// summaries list by its settlements only). The detail's write-offs by instruction, which the
// summaries have no member for, are left out of the detail sums. The detail shows every cheque in
// index 1 while the summaries split cheques by their own index: detail cheque rows are summed
// under the cheque's own index.
#include "platform/db/Formatting.h"
#include "platform/report/QueryDataSource.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>

namespace {

struct Somas {
    std::set<std::pair<QString, qint64>> titulos; // document kind and id
    double valor = 0;
    double liquidado = 0;
    double acrescimo = 0;
    double desconto = 0;
    double pendente = 0;
    double atualizado = 0;
    double abatimento = 0;
};

// client, cost object, index
using Chave = std::tuple<double, double, int>;

struct Esperado {
    std::map<Chave, Somas> grupos;
    std::map<int, Somas> indices;
    Somas total;
    std::map<std::pair<double, double>, int> linhaDoGrupo; // first detail row of each group
};

// The index of every pre-dated cheque, by id.
std::map<qint64, int> indicesDosCheques(db::Connection& conexao) {
    std::map<qint64, int> indices;
    auto consulta = conexao.prepare(
        QStringLiteral("SELECT SEQUENCIAL_CHEQUE_PRE, CODIGO_INDICE FROM QUIRA_FIN.CHEQUE_PRE"));
    auto cursor = consulta->execute({});
    std::vector<db::Variant> linha;
    while (cursor->fetch(linha)) {
        indices[linha[0].toInteger()] = int(linha[1].toInteger());
    }
    return indices;
}

Esperado somaDetalhe(db::TQuery& q, const std::map<qint64, int>& indicesDosCheques) {
    Esperado e;
    int linha = 0;
    for (q.First(); !q.Eof(); q.Next(), ++linha) {
        const bool baixaPorInstrucao =
            q.FieldByName("TIPO").AsString() == "L" && q.FieldByName("TIPO_BAIXA").IsNull();
        if (baixaPorInstrucao) {
            continue;
        }
        const double cliente = q.FieldByName("CODIGO_CLIENTE").AsFloat();
        const double objeto = q.FieldByName("COD_OBJ_CUSTO").AsFloat();
        e.linhaDoGrupo.emplace(std::pair{cliente, objeto}, linha);
        const std::pair titulo{q.FieldByName("TIPO_DOC").AsString(),
                               q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger()};
        const bool cheque = titulo.first == QLatin1String("CHE");
        if (cheque) {
            EXPECT_EQ(q.FieldByName("CODIGO_INDICE").AsInteger(), 1) << "cheque " << titulo.second;
        }
        const int indice = cheque ? indicesDosCheques.at(titulo.second)
                                  : int(q.FieldByName("CODIGO_INDICE").AsInteger());
        for (Somas* s : {&e.grupos[{cliente, objeto, indice}], &e.indices[indice], &e.total}) {
            if (s->titulos.insert(titulo).second) {
                s->valor += q.FieldByName("VALOR_TITULO").AsFloat();
            }
            s->liquidado += q.FieldByName("VALOR_LIQUIDADO").AsFloat();
            s->acrescimo += q.FieldByName("ACRESCIMO").AsFloat();
            s->desconto += q.FieldByName("DESCONTO").AsFloat();
            s->pendente += q.FieldByName("VALOR_PENDENTE").AsFloat();
            s->atualizado += q.FieldByName("VALOR_ATUALIZADO").AsFloat();
            s->abatimento += q.FieldByName("ABATIMENTO").AsFloat();
        }
    }
    return e;
}

// A column of the current row of a summary's source.
double campo(const report::DataSource& resumo, const char* nome) {
    const int i = resumo.fieldIndex(QString::fromLatin1(nome));
    EXPECT_GE(i, 0) << nome;
    return resumo.value(i).toDouble();
}

void confere(const Somas& esperado, const report::DataSource& resumo, const std::string& onde) {
    SCOPED_TRACE(onde);
    EXPECT_EQ(qint64(campo(resumo, "linhas")), qint64(esperado.titulos.size()));
    EXPECT_NEAR(campo(resumo, "VALOR"), esperado.valor, 0.005);
    EXPECT_NEAR(campo(resumo, "VALOR_LIQUIDADO"), esperado.liquidado, 0.005);
    EXPECT_NEAR(campo(resumo, "ACRESCIMO"), esperado.acrescimo, 0.005);
    EXPECT_NEAR(campo(resumo, "DESCONTO"), esperado.desconto, 0.005);
    EXPECT_NEAR(campo(resumo, "VALOR_PENDENTE"), esperado.pendente, 0.005);
    EXPECT_NEAR(campo(resumo, "VALOR_ATUALIZADO"), esperado.atualizado, 0.005);
    EXPECT_NEAR(campo(resumo, "ABATIMENTO"), esperado.abatimento, 0.005);
}

void confere(const Somas& esperado, db::TQuery& resumo, const std::string& onde) {
    confere(esperado, report::QueryDataSource(resumo), onde);
}

// The 20,000-title database is the same for a seed and every case only reads it: one file for
// every case of this build.
class Consistencia : public testing::TestWithParam<std::pair<bool, int>> {
protected:
    static void SetUpTestSuite() { arquivo_ = testsupport::BaseSuite::DemoCompartilhada(20000); }
    static QString arquivo_;
};

QString Consistencia::arquivo_;

TEST_P(Consistencia, ResumosConferemComODetalhe) {
    const auto [cheque, situacao] = GetParam();
    const QString& arquivo = arquivo_;
    testsupport::BaseSuite base(arquivo, QStringLiteral("REGIONAL"));

    TConsultasRelatorio c;
    c.GuardaTextos(false);
    TFiltrosRelatorio f;
    f.DataInicial = db::EncodeDate(2025, 1, 1);
    f.DataFinal = db::EncodeDate(2026, 12, 31);
    f.DataBase = db::EncodeDate(2026, 12, 15);
    f.Situacao = situacao;
    f.ChequePre = cheque;
    f.TituloBordero = true;
    c.Preparar(f);
    ASSERT_TRUE(c.AbrirRelatorio());
    const Esperado e = somaDetalhe(c.Q_Relatorio(), indicesDosCheques(base.Conexao()));
    ASSERT_GT(e.total.titulos.size(), 500u);

    // Group summaries: a sample of the client and cost-object groups.
    int grupo = 0;
    int conferidos = 0;
    for (const auto& [chave, linha] : e.linhaDoGrupo) {
        if (grupo++ % 15 != 0) {
            continue;
        }
        c.Q_Relatorio().SetRecNo(linha + 1);
        c.AbrirResumoQuebra();
        report::DataSource& resumo = c.FonteResumoQuebra();
        std::set<int> vistos;
        for (resumo.first(); !resumo.eof(); resumo.next()) {
            const int indice = int(campo(resumo, "Codigo_Indice"));
            vistos.insert(indice);
            ++conferidos;
            const auto it = e.grupos.find({chave.first, chave.second, indice});
            ASSERT_NE(it, e.grupos.end()) << "client " << chave.first << " index " << indice;
            confere(it->second, resumo,
                    "client " + std::to_string(chave.first) + " cost " +
                        std::to_string(chave.second) + " index " + std::to_string(indice));
        }
        for (const auto& [k, s] : e.grupos) {
            if (std::get<0>(k) == chave.first && std::get<1>(k) == chave.second) {
                EXPECT_TRUE(vistos.count(std::get<2>(k))) << "client " << chave.first;
            }
        }
    }

    EXPECT_GT(conferidos, 10);

    // General summary, per index.
    c.Q_ResmGRel().Open();
    std::set<int> vistos;
    for (c.Q_ResmGRel().First(); !c.Q_ResmGRel().Eof(); c.Q_ResmGRel().Next()) {
        const int indice = int(c.Q_ResmGRel().FieldByName("Codigo_Indice").AsInteger());
        vistos.insert(indice);
        ASSERT_TRUE(e.indices.count(indice));
        confere(e.indices.at(indice), c.Q_ResmGRel(), "general, index " + std::to_string(indice));
        EXPECT_EQ(c.Q_ResmGRel().FieldByName("qtd_indices").AsInteger(), qint64(e.indices.size()));
    }
    EXPECT_EQ(vistos.size(), e.indices.size());

    // Single-row summaries over the whole report.
    c.Q_ResmGRel_Simples().Open();
    ASSERT_EQ(c.Q_ResmGRel_Simples().RecordCount(), 1);
    confere(e.total, c.Q_ResmGRel_Simples(), "general, single row");
}

std::string nomeSituacao(const testing::TestParamInfo<std::pair<bool, int>>& info) {
    static const char* nomes[] = {"Pendentes", "Liquidados", "Todos"};
    return std::string(info.param.first ? "Cheques" : "SemCheques") + nomes[info.param.second];
}

INSTANTIATE_TEST_SUITE_P(Situacoes, Consistencia,
                         testing::Values(std::pair{false, 0}, std::pair{false, 1},
                                         std::pair{false, 2}, std::pair{true, 0}),
                         nomeSituacao);

} // namespace

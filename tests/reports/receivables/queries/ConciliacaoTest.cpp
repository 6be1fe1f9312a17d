// The reconciliation of the detail with the general summary closes to the cent for every user,
// situation, grouping, period kind, base date and cheque option on a demo database: every
// difference between the detail's totals and "Resumo Geral" belongs to a named rule, none is
// left unexplained. Its two ends are checked against the report itself: the detail's totals
// are the sums the report's totals add over the detail rows, the summary's totals are the rows
// of the general summary query.
#include "platform/db/Formatting.h"
#include "reports/receivables/queries/TConciliacaoRelatorio.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>

namespace {

struct Caso {
    const char* usuario;
    int situacao;
    int quebra;
    int periodo;
    double dataBase;
    bool cheques;
};

std::string nome(const Caso& c) {
    static const char* situacoes[] = {"Pendentes", "Liquidados", "Todos"};
    static const char* periodos[] = {"Vencimento", "Baixa", "Emissao"};
    return std::string(c.usuario) + situacoes[c.situacao] + "Quebra" + std::to_string(c.quebra) +
           periodos[c.periodo] + (c.cheques ? "Cheques" : "SemCheques") +
           std::to_string(int(c.dataBase));
}

void PrintTo(const Caso& c, std::ostream* os) {
    *os << nome(c);
}

std::vector<Caso> casos() {
    std::vector<Caso> lista;
    const double datas[] = {db::EncodeDate(2026, 12, 15), db::EncodeDate(2026, 6, 30)};
    int i = 0;
    for (const char* usuario : {"DEMO", "REGIONAL"}) {
        for (int situacao = 0; situacao < 3; ++situacao) {
            for (int periodo = 0; periodo < 3; ++periodo) {
                for (double data : datas) {
                    // Groupings and the cheque option take turns: the general summary does not
                    // depend on the grouping, the texts do on the cheques.
                    lista.push_back({usuario, situacao, i % 4, periodo, data, i % 3 != 2});
                    ++i;
                }
            }
        }
    }
    return lista;
}

class Conciliacao : public testing::TestWithParam<Caso> {
protected:
    static void SetUpTestSuite() { arquivo_ = testsupport::BaseSuite::DemoCompartilhada(2000); }
    static QString arquivo_;
};

QString Conciliacao::arquivo_;

TEST_P(Conciliacao, FechaAoCentavo) {
    const Caso& caso = GetParam();
    testsupport::BaseSuite base(arquivo_, QString::fromLatin1(caso.usuario));
    const bool todas = QLatin1String(caso.usuario) == QLatin1String("DEMO");
    TConsultasRelatorio c;
    c.GuardaTextos(todas);
    TFiltrosRelatorio f;
    f.DataInicial = db::EncodeDate(2025, 1, 1);
    f.DataFinal = db::EncodeDate(2026, 12, 31);
    f.DataBase = caso.dataBase;
    f.Situacao = caso.situacao;
    f.Quebra = caso.quebra;
    f.Periodo = caso.periodo;
    f.ChequePre = caso.cheques;
    f.TituloBordero = true;
    f.VisualizaRegioes = todas;
    c.Preparar(f);
    if (!c.AbrirRelatorio()) {
        GTEST_SKIP() << "no rows for these filters";
    }

    const TConciliacaoRelatorio conciliacao = TConciliacaoRelatorio::Calcula(c);
    ASSERT_FALSE(conciliacao.Indices().empty());

    // The detail's end: what the report's totals add, row by row, per index.
    std::map<qint64, ValoresTotais> detalhe;
    for (c.Q_Relatorio().First(); !c.Q_Relatorio().Eof(); c.Q_Relatorio().Next()) {
        ValoresTotais& v =
            detalhe[c.Q_Relatorio().FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger()];
        for (int k = 0; k < QuantasColunasTotais; ++k) {
            v[k] += c.Q_Relatorio()
                        .FieldByName(QString::fromLatin1(ColunasTotais[k].campoSomado))
                        .AsFloat();
        }
    }
    // The summary's end: the general summary query as the report prints it.
    std::map<qint64, ValoresTotais> resumo;
    std::map<qint64, qint64> linhas;
    c.Q_ResmGRel().Open();
    for (c.Q_ResmGRel().First(); !c.Q_ResmGRel().Eof(); c.Q_ResmGRel().Next()) {
        const qint64 indice =
            c.Q_ResmGRel().FieldByName(QStringLiteral("Codigo_Indice")).AsInteger();
        linhas[indice] = c.Q_ResmGRel().FieldByName(QStringLiteral("linhas")).AsInteger();
        for (int k = 0; k < QuantasColunasTotais; ++k) {
            resumo[indice][k] =
                c.Q_ResmGRel().FieldByName(QString::fromLatin1(ColunasTotais[k].campo)).AsFloat();
        }
    }

    std::set<qint64> vistos;
    for (const TConciliacaoRelatorio::Indice& i : conciliacao.Indices()) {
        SCOPED_TRACE("index " + std::to_string(i.codigo));
        vistos.insert(i.codigo);
        const ValoresTotais zero{};
        const ValoresTotais& d = detalhe.count(i.codigo) ? detalhe.at(i.codigo) : zero;
        const ValoresTotais& r = resumo.count(i.codigo) ? resumo.at(i.codigo) : zero;
        for (int k = 0; k < QuantasColunasTotais; ++k) {
            SCOPED_TRACE(ColunasTotais[k].campo);
            EXPECT_NEAR(i.detalhe[k], d[k], 0.005);
            EXPECT_NEAR(i.resumo[k], r[k], 0.005);
        }
        EXPECT_EQ(i.documentosResumo, linhas.count(i.codigo) ? linhas.at(i.codigo) : 0);
        EXPECT_TRUE(i.Fecha());
        const auto nao = i.diferencas.find(TConciliacaoRelatorio::Regra::NaoExplicada);
        if (nao != i.diferencas.end()) {
            std::string exemplos;
            for (std::size_t n = 0; n < nao->second.documentos.size() && n < 5; ++n) {
                exemplos += " " + nao->second.documentos[n].first.toStdString() +
                            std::to_string(nao->second.documentos[n].second);
            }
            ADD_FAILURE() << nao->second.documentos.size() << " documents unexplained:" << exemplos;
        }
    }
    for (const auto& [indice, v] : resumo) {
        EXPECT_TRUE(vistos.count(indice)) << "summary index " << indice << " not reconciled";
    }
    for (const auto& [indice, v] : detalhe) {
        EXPECT_TRUE(vistos.count(indice)) << "detail index " << indice << " not reconciled";
    }
    EXPECT_TRUE(conciliacao.Fecha());
}

INSTANTIATE_TEST_SUITE_P(Casos, Conciliacao, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<Caso>& info) { return nome(info.param); });

} // namespace

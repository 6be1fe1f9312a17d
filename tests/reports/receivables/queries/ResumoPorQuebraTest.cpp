// The per-group summaries answered from the run's grouped pass are the per-group statement's
// rows: same columns, same rows in the same order, same values, for every group of the detail,
// for every grouping, situation, cheque option and region permission, on a demo database.
#include "platform/db/Formatting.h"
#include "platform/report/DataSource.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <tuple>

namespace {

struct Resumo {
    QStringList colunas;
    std::vector<std::vector<db::Variant>> linhas;
};

// The rows of the source, with the position and type of each column of the per-group statement.
Resumo le(report::DataSource& fonte, const QStringList& nomes) {
    Resumo r;
    for (const QString& nome : nomes) {
        const int i = fonte.fieldIndex(nome);
        r.colunas << QStringLiteral("%1 %2 %3").arg(nome).arg(i).arg(int(fonte.fieldType(i)));
    }
    EXPECT_EQ(fonte.fieldType(int(nomes.size())), db::FieldType::Unknown) << "an extra column";
    for (fonte.first(); !fonte.eof(); fonte.next()) {
        std::vector<db::Variant> linha;
        for (int i = 0; i < r.colunas.size(); ++i) {
            linha.push_back(fonte.value(i));
        }
        r.linhas.push_back(linha);
    }
    return r;
}

// One demo database per test program, shared by its cases.
class DemoCompartilhada : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!dir_) {
            dir_ = std::make_unique<testsupport::TempDir>();
            testsupport::BaseSuite::CriaDemo(arquivo(), 600);
        }
    }
    static QString arquivo() { return dir_->file(QStringLiteral("demo.db")); }

    // Prepares a run, opens its detail and compares, for the first row of every group of the
    // detail, the per-group statement with the answer of AbrirResumoQuebra as configured in
    // `c`; `depois` runs after each group with the number of groups seen.
    static void confereGrupos(TConsultasRelatorio& c, int quebra, int situacao, bool cheque,
                              bool todas, const std::function<void(int)>& depois = {}) {
        c.GuardaTextos(todas);
        TFiltrosRelatorio f;
        f.DataInicial = db::EncodeDate(2025, 6, 1);
        f.DataFinal = db::EncodeDate(2026, 12, 31);
        f.DataBase = db::EncodeDate(2026, 10, 31);
        f.Situacao = situacao;
        f.Quebra = quebra;
        f.ChequePre = cheque;
        f.VisualizaRegioes = todas;
        f.TituloBordero = true;
        f.OrigemContrato = true;
        f.OrigemPrevisoes = true;
        c.Preparar(f);
        ASSERT_TRUE(c.AbrirRelatorio());

        db::TQuery& q = c.Q_Relatorio();
        const int chave = q.FieldByName(QString::fromLatin1(colunaQuebra(quebra))).Index();
        const int objeto = q.FieldByName(QStringLiteral("COD_OBJ_CUSTO")).Index();
        std::set<std::pair<QString, QString>> vistos;
        int grupos = 0;
        int comLinhas = 0;
        for (int r = 0; r < q.RecordCount(); ++r) {
            if (!vistos.insert({q.Value(r, chave).toString(), q.Value(r, objeto).toString()})
                     .second) {
                continue;
            }
            ++grupos;
            q.SetRecNo(r + 1);
            const bool numaPassagem = c.ResumosNumaPassagem();
            c.DefineResumosNumaPassagem(false);
            c.AbrirResumoQuebra();
            const QStringList nomes = c.Q_ResumoRel().FieldNames();
            const Resumo porGrupo = le(c.FonteResumoQuebra(), nomes);
            c.DefineResumosNumaPassagem(numaPassagem);
            c.AbrirResumoQuebra();
            const Resumo resposta = le(c.FonteResumoQuebra(), nomes);

            SCOPED_TRACE("group " + q.Value(r, chave).toString().toStdString() + " cost object " +
                         q.Value(r, objeto).toString().toStdString());
            ASSERT_EQ(resposta.colunas, porGrupo.colunas);
            ASSERT_EQ(resposta.linhas.size(), porGrupo.linhas.size());
            comLinhas += porGrupo.linhas.empty() ? 0 : 1;
            for (std::size_t l = 0; l < porGrupo.linhas.size(); ++l) {
                for (int col = 0; col < porGrupo.colunas.size(); ++col) {
                    EXPECT_EQ(resposta.linhas[l][col], porGrupo.linhas[l][col])
                        << "row " << l << " column " << col << ": "
                        << resposta.linhas[l][col].toString().toStdString() << " against "
                        << porGrupo.linhas[l][col].toString().toStdString();
                }
            }
            if (depois) {
                depois(grupos);
            }
        }
        EXPECT_GT(grupos, quebra == 3 ? 2 : 10);
        EXPECT_GT(comLinhas, 0);
    }

    static std::unique_ptr<testsupport::TempDir> dir_;

private:
    // The columns that identify a group of the detail for each grouping.
    static const char* colunaQuebra(int quebra) {
        static const char* colunas[] = {"CODIGO_CLIENTE", "DATA_VENCIMENTO", "CODIGO_REPRESENTANTE",
                                        "ID_ESPECIE_COBRANCA"};
        return colunas[quebra];
    }
};

std::unique_ptr<testsupport::TempDir> DemoCompartilhada::dir_;

class ResumoPorQuebra : public DemoCompartilhada,
                        public testing::WithParamInterface<std::tuple<int, int, bool, bool>> {};

TEST_P(ResumoPorQuebra, IgualAoResumoDeCadaGrupo) {
    const auto [quebra, situacao, cheque, todas] = GetParam();
    testsupport::BaseSuite base(arquivo(),
                                todas ? QStringLiteral("DEMO") : QStringLiteral("REGIONAL"));
    TConsultasRelatorio c;
    confereGrupos(c, quebra, situacao, cheque, todas);
    // A detail of this size runs the grouped pass at its first group (none for the break by
    // collection kind with cheques).
    EXPECT_EQ(c.ResumosPorQuebra().Carregado(), !(quebra == 3 && cheque));
}

// A big detail answers its first groups with the per-group statement and runs the grouped pass
// at the group after them; a run that asks fewer groups never runs it.
TEST_F(DemoCompartilhada, DetalheGrandeAdiaAPassagem) {
    testsupport::BaseSuite base(arquivo());
    TConsultasRelatorio c;
    c.DefineAdiamentoDaPassagem(0, 5);
    confereGrupos(c, 0, 2, true, true, [&c](int grupos) {
        EXPECT_EQ(c.ResumosPorQuebra().Carregado(), grupos > 5) << grupos;
    });
}

std::string nomeCaso(const testing::TestParamInfo<ResumoPorQuebra::ParamType>& info) {
    static const char* quebras[] = {"Cliente", "Vencimento", "Agente", "EspecieCobranca"};
    static const char* situacoes[] = {"Pendentes", "Liquidados", "Todos"};
    const auto [quebra, situacao, cheque, todas] = info.param;
    return std::string(quebras[quebra]) + "_" + situacoes[situacao] +
           (cheque ? "_Cheques" : "_SemCheques") + (todas ? "_TodasRegioes" : "_Restrito");
}

INSTANTIATE_TEST_SUITE_P(Combinacoes, ResumoPorQuebra,
                         testing::Combine(testing::Values(0, 1, 2, 3), testing::Values(0, 1, 2),
                                          testing::Bool(), testing::Bool()),
                         nomeCaso);

} // namespace

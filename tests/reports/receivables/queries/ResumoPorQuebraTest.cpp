// The per-group summaries answered from the run's grouped pass are the per-group statement's
// rows: same columns, same rows in the same order, same values, for every group of the detail,
// for every grouping, situation, cheque option and region permission, on a demo database.
#include "platform/db/Formatting.h"
#include "platform/report/DataSource.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/TempDir.h"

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
class ResumoPorQuebra : public testing::TestWithParam<std::tuple<int, int, bool, bool>> {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<testsupport::TempDir>();
        testsupport::BaseSuite::CriaDemo(arquivo(), 600);
    }
    static void TearDownTestSuite() { dir_.reset(); }
    static QString arquivo() { return dir_->file(QStringLiteral("demo.db")); }

    static std::unique_ptr<testsupport::TempDir> dir_;
};

std::unique_ptr<testsupport::TempDir> ResumoPorQuebra::dir_;

// The columns that identify a group of the detail for each grouping.
const char* colunaQuebra(int quebra) {
    static const char* colunas[] = {"CODIGO_CLIENTE", "DATA_VENCIMENTO", "CODIGO_REPRESENTANTE",
                                    "ID_ESPECIE_COBRANCA"};
    return colunas[quebra];
}

TEST_P(ResumoPorQuebra, IgualAoResumoDeCadaGrupo) {
    const auto [quebra, situacao, cheque, todas] = GetParam();
    testsupport::BaseSuite base(arquivo(),
                                todas ? QStringLiteral("DEMO") : QStringLiteral("REGIONAL"));
    TConsultasRelatorio c;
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

    db::TQuery& q = c.Q_Relatorio;
    const int chave = q.FieldByName(QString::fromLatin1(colunaQuebra(quebra))).Index();
    const int objeto = q.FieldByName(QStringLiteral("COD_OBJ_CUSTO")).Index();
    std::set<std::pair<QString, QString>> vistos;
    int grupos = 0;
    int comLinhas = 0;
    for (int r = 0; r < q.RecordCount(); ++r) {
        if (!vistos.insert({q.Value(r, chave).toString(), q.Value(r, objeto).toString()}).second) {
            continue;
        }
        ++grupos;
        q.SetRecNo(r + 1);
        c.ResumosNumaPassagem = false;
        c.AbrirResumoQuebra();
        const QStringList nomes = c.Q_ResumoRel.FieldNames();
        const Resumo porGrupo = le(c.FonteResumoQuebra(), nomes);
        c.ResumosNumaPassagem = true;
        c.AbrirResumoQuebra();
        const Resumo numaPassagem = le(c.FonteResumoQuebra(), nomes);

        SCOPED_TRACE("group " + q.Value(r, chave).toString().toStdString() + " cost object " +
                     q.Value(r, objeto).toString().toStdString());
        ASSERT_EQ(numaPassagem.colunas, porGrupo.colunas);
        ASSERT_EQ(numaPassagem.linhas.size(), porGrupo.linhas.size());
        comLinhas += porGrupo.linhas.empty() ? 0 : 1;
        for (std::size_t l = 0; l < porGrupo.linhas.size(); ++l) {
            for (int col = 0; col < porGrupo.colunas.size(); ++col) {
                EXPECT_EQ(numaPassagem.linhas[l][col], porGrupo.linhas[l][col])
                    << "row " << l << " column " << col << ": "
                    << numaPassagem.linhas[l][col].toString().toStdString() << " against "
                    << porGrupo.linhas[l][col].toString().toStdString();
            }
        }
    }
    EXPECT_GT(grupos, quebra == 3 ? 2 : 10);
    EXPECT_GT(comLinhas, 0);
    // The grouped pass ran at most once in the run.
    if (!(quebra == 3 && cheque)) {
        EXPECT_TRUE(c.ResumosPorQuebra().Carregado());
    }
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

// Every text of the report, for every situation, period kind and grouping, opens on a demo
// database; the detail rows come in the report's order and the summaries open with them.
#include "platform/db/Formatting.h"
#include "platform/report/DataSource.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

enum class Forma { Todas, Restrito, Cheque, ChequeRestrito };

struct Caso {
    Forma forma;
    int situacao;
    int periodo;
    int quebra;
};

// -1, 0 or 1 comparing two values of one column as the database orders them (nulls last, the
// empty text being null).
int compara(const db::Variant& a, const db::Variant& b) {
    const bool nuloA =
        a.isNull() || (a.kind() == db::Variant::Kind::Text && a.toString().isEmpty());
    const bool nuloB =
        b.isNull() || (b.kind() == db::Variant::Kind::Text && b.toString().isEmpty());
    if (nuloA || nuloB) {
        return nuloA == nuloB ? 0 : (nuloA ? 1 : -1);
    }
    if (a.kind() == db::Variant::Kind::Text || b.kind() == db::Variant::Kind::Text) {
        const QByteArray x = a.toString().toUtf8();
        const QByteArray y = b.toString().toUtf8();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

// The demo database is the same for a seed and every case only reads it: one file for every
// case of this build.
class TextosDemo : public testing::TestWithParam<std::tuple<Forma, int, int, int>> {
protected:
    static void SetUpTestSuite() { arquivo_ = testsupport::BaseSuite::DemoCompartilhada(150); }
    static QString arquivo_;
};

QString TextosDemo::arquivo_;

TEST_P(TextosDemo, AbreEmOrdem) {
    const auto [forma, situacao, periodo, quebra] = GetParam();
    const QString& arquivo = arquivo_;
    const bool todas = forma == Forma::Todas || forma == Forma::Cheque;
    testsupport::BaseSuite base(arquivo,
                                todas ? QStringLiteral("DEMO") : QStringLiteral("REGIONAL"));

    TConsultasRelatorio consultas;
    consultas.GuardaTextos(todas);
    TFiltrosRelatorio f;
    f.DataInicial = db::EncodeDate(2025, 6, 1);
    f.DataFinal = db::EncodeDate(2026, 12, 31);
    f.DataBase = db::EncodeDate(2026, 10, 31);
    f.Situacao = situacao;
    f.Periodo = periodo;
    f.Quebra = quebra;
    f.ChequePre = forma == Forma::Cheque || forma == Forma::ChequeRestrito;
    f.VisualizaRegioes = todas;
    f.TituloBordero = true;
    f.OrigemContrato = true;
    f.OrigemPrevisoes = true;
    consultas.Preparar(f);
    ASSERT_TRUE(consultas.AbrirRelatorio());

    db::TQuery& q = consultas.Q_Relatorio();
    QStringList ordem = {QStringLiteral("DESC_OBJ_CUSTO")};
    ordem += TConsultasRelatorio::ColunasQuebra(quebra).split(QLatin1Char(','));
    ordem +=
        {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("ESPECIE"),
         QStringLiteral("NUMERO_TITULO"), QStringLiteral("QTD_TITULO"), QStringLiteral("TIPO_SIT")};
    std::vector<int> colunas;
    for (const QString& nome : ordem) {
        colunas.push_back(q.FieldByName(nome).Index());
    }
    const int linhas = q.RecordCount();
    for (int r = 1; r < linhas; ++r) {
        for (int c : colunas) {
            const int cmp = compara(q.Value(r - 1, c), q.Value(r, c));
            ASSERT_LE(cmp, 0) << "row " << r << " column " << q.Fields(c).FieldName().toStdString();
            if (cmp < 0) {
                break;
            }
        }
    }
    const int indices = q.FieldByName(QStringLiteral("qtd_indices")).AsInteger();
    EXPECT_GE(indices, 1);

    // The group summary at the first and the last row (a group may have no summary row: rows
    // of write-offs, or of titles without the break's code), and the other summaries.
    q.First();
    consultas.AbrirResumoQuebra();
    EXPECT_TRUE(consultas.FonteResumoQuebra().isActive());
    q.Last();
    consultas.AbrirResumoQuebra();
    EXPECT_TRUE(consultas.FonteResumoQuebra().isActive());
    for (db::TQuery* resumo : {&consultas.Q_ResmGRel(), &consultas.Q_ResumoRel_Simples(),
                               &consultas.Q_ResmGRel_Simples()}) {
        resumo->Open();
        EXPECT_FALSE(resumo->IsEmpty()) << resumo->Name().toStdString();
    }
    EXPECT_TRUE(consultas.Prontos().Q_ResmGRel && consultas.Prontos().Q_ResumoRel_Simples &&
                consultas.Prontos().Q_ResmGRel_Simples);
    // The per-group statement is ready once it was opened (groups the grouped pass cannot answer).
    EXPECT_EQ(consultas.Prontos().Q_ResumoRel, consultas.Q_ResumoRel().Active());
}

std::string nomeCaso(const testing::TestParamInfo<TextosDemo::ParamType>& info) {
    static const char* formas[] = {"Todas", "Restrito", "Cheque", "ChequeRestrito"};
    static const char* situacoes[] = {"Pendentes", "Liquidados", "Todos"};
    static const char* periodos[] = {"Vencimento", "Baixa", "Emissao"};
    static const char* quebras[] = {"Cliente", "Vencimento", "Agente", "EspecieCobranca"};
    const auto [forma, situacao, periodo, quebra] = info.param;
    return std::string(formas[int(forma)]) + "_" + situacoes[situacao] + "_" + periodos[periodo] +
           "_" + quebras[quebra];
}

INSTANTIATE_TEST_SUITE_P(Combinacoes, TextosDemo,
                         testing::Combine(testing::Values(Forma::Todas, Forma::Restrito,
                                                          Forma::Cheque, Forma::ChequeRestrito),
                                          testing::Values(0, 1, 2), testing::Values(0, 1, 2),
                                          testing::Values(0, 1, 2, 3)),
                         nomeCaso);

} // namespace

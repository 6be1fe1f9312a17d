// The report's figures on both backends from the same demo seed: the embedded file and the suite
// on the tests' PostgreSQL server give, to the cent, the same detail rows, every group's index
// summary, the general summaries and the same workbook, for both users (DEMO sees every region,
// REGIONAL two), the three situations, the four breaks and two base dates (the first with the
// post-dated cheques, the second without, so both families of texts run). The PDF of a run is the
// same text on both; two sessions staging at once each see their own codes.
#include "platform/db/Connection.h"
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/report/DataSource.h"
#include "reports/receivables/command/TPlanilhaRelatorio.h"
#include "reports/receivables/queries/ColunasTotais.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/PlanilhaLida.h"
#include "tests/support/SuiteServidor.h"
#include "tests/support/TempDir.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace {

constexpr qint64 kTitulos = 300;
constexpr quint64 kSemente = 5;

// A value as both backends must agree on it: numbers to the cent, dates to the second.
QString texto(const db::Variant& v) {
    if (v.isNull() || (v.kind() == db::Variant::Kind::Text && v.toString().isEmpty())) {
        return QStringLiteral("-");
    }
    if (v.kind() == db::Variant::Kind::DateTime) {
        return db::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), v.toDouble());
    }
    if (v.isNumeric()) {
        return QString::number(std::llround(v.toDouble() * 100));
    }
    return v.toString();
}

QString linha(const db::TQuery& q, int r) {
    QStringList campos;
    for (int c = 0; c < q.FieldCount(); ++c) {
        campos << texto(q.Value(r, c));
    }
    return campos.join(u'|');
}

QStringList linhas(db::TQuery& q) {
    QStringList todas{q.FieldNames().join(u'|')};
    const int n = q.RecordCount();
    for (int r = 0; r < n; ++r) {
        todas << linha(q, r);
    }
    return todas;
}

struct Figuras {
    QStringList detalhe;
    QStringList resumosGrupo;
    QStringList resumosGerais;
};

// The index summary of each group, opened at the group's first detail row as the report does.
QStringList resumosDosGrupos(TConsultasRelatorio& consultas, int quebra) {
    db::TQuery& q = consultas.Q_Relatorio();
    QStringList chave = {QStringLiteral("COD_OBJ_CUSTO")};
    chave += TConsultasRelatorio::ColunasQuebra(quebra).split(u',');
    std::vector<int> colunasChave;
    for (const QString& nome : chave) {
        colunasChave.push_back(q.FieldByName(nome.trimmed()).Index());
    }
    QStringList resumos;
    QString anterior;
    int r = 0;
    for (q.First(); !q.Eof(); q.Next(), ++r) {
        QStringList valores;
        for (int c : colunasChave) {
            valores << texto(q.Value(r, c));
        }
        const QString grupo = valores.join(u'|');
        if (r > 0 && grupo == anterior) {
            continue;
        }
        anterior = grupo;
        consultas.AbrirResumoQuebra();
        report::DataSource& fonte = consultas.FonteResumoQuebra();
        QStringList campos = {QStringLiteral("CODIGO_INDICE")};
        for (const ColunaTotal& coluna : ColunasTotais) {
            campos << QString::fromLatin1(coluna.campo);
        }
        for (fonte.first(); !fonte.eof(); fonte.next()) {
            QStringList celulas{grupo};
            for (const QString& campo : campos) {
                const int i = fonte.fieldIndex(campo);
                celulas << (i < 0 ? QStringLiteral("?") : texto(fonte.value(i)));
            }
            resumos << celulas.join(u'|');
        }
    }
    return resumos;
}

QStringList celulasDaPlanilha(const testsupport::PlanilhaLida& planilha) {
    QStringList celulas;
    for (const testsupport::FolhaLida& folha : planilha.folhas) {
        for (auto c = folha.celulas.cbegin(); c != folha.celulas.cend(); ++c) {
            const QJsonValue& v = c.value().valor;
            const QString valor = v.isDouble() ? QString::number(std::llround(v.toDouble() * 100))
                                               : v.toVariant().toString();
            celulas << folha.nome + u'!' + c.key() + u'=' + valor;
        }
    }
    return celulas;
}

// Every figure of one run of `filtros` on the connection `conexao` adopted as "Data_Base", and
// the run's workbook written to `planilha`.
Figuras figuras(db::Connection& conexao, const TFiltrosRelatorio& filtros,
                const QString& planilha) {
    db::TDatabase banco(QStringLiteral("Data_Base"));
    banco.SetHandle(&conexao);
    Figuras f;
    {
        TExecucaoRelatorio execucao;
        execucao.GuardaTextos(filtros.VisualizaRegioes);
        execucao.Prepara(filtros);
        TConsultasRelatorio& consultas = execucao.Consultas();
        f.detalhe = linhas(consultas.Q_Relatorio());
        f.resumosGrupo = resumosDosGrupos(consultas, filtros.Quebra);
        for (db::TQuery* resumo : {&consultas.Q_ResmGRel(), &consultas.Q_ResumoRel_Simples(),
                                   &consultas.Q_ResmGRel_Simples()}) {
            resumo->Open();
            f.resumosGerais += linhas(*resumo);
        }
    }
    {
        TExecucaoRelatorio execucao;
        execucao.GuardaTextos(filtros.VisualizaRegioes);
        execucao.Prepara(filtros);
        TPlanilhaRelatorio::Grava(execucao, planilha);
    }

    banco.SetHandle(nullptr);
    return f;
}

// Compared line by line, so that a difference names its place: the first differing line.
void comparaLinhas(const char* oque, const QStringList& arquivo, const QStringList& servidor) {
    const qsizetype comuns = std::min(arquivo.size(), servidor.size());
    for (qsizetype i = 0; i < comuns; ++i) {
        if (arquivo[i] != servidor[i]) {
            ADD_FAILURE() << oque << ", line " << i << " of " << arquivo.size()
                          << "\n  file:   " << arquivo[i].toStdString()
                          << "\n  server: " << servidor[i].toStdString();
            return;
        }
    }
    EXPECT_EQ(arquivo.size(), servidor.size()) << oque << ": lines";
}

class DoisBancos : public testing::Test {
protected:
    static void SetUpTestSuite() {
        formatoAntes_ = db::formatSettings();
        db::formatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        db::formatSettings().DateSeparator = QLatin1Char('/');
        suite_ = new testsupport::SuiteServidor(kTitulos, kSemente);
    }
    static void TearDownTestSuite() {
        delete suite_;
        suite_ = nullptr;
        db::formatSettings() = formatoAntes_;
    }

    static TFiltrosRelatorio filtros(const QString& usuario, int situacao, int quebra,
                                     int dataBase) {
        TFiltrosRelatorio f;
        f.DataInicial = db::EncodeDate(2025, 6, 1);
        f.DataFinal = db::EncodeDate(2026, 12, 31);
        f.DataBase = dataBase == 0 ? db::EncodeDate(2026, 6, 30) : db::EncodeDate(2026, 12, 31);
        f.ChequePre = dataBase == 0;
        f.Situacao = situacao;
        f.Quebra = quebra;
        f.VisualizaRegioes = usuario == QLatin1String("DEMO");
        f.TituloBordero = true;
        f.OrigemContrato = true;
        f.OrigemPrevisoes = true;
        return f;
    }

    static testsupport::SuiteServidor* suite_;
    static db::FormatSettings formatoAntes_;
    testsupport::TempDir pasta_;
};

testsupport::SuiteServidor* DoisBancos::suite_ = nullptr;
db::FormatSettings DoisBancos::formatoAntes_;

// One user and base date per case; every situation and break inside it.
class FigurasDosDoisBancos : public DoisBancos,
                             public testing::WithParamInterface<std::tuple<const char*, int>> {};

TEST_P(FigurasDosDoisBancos, MesmasAteOCentavo) {
    const auto [nome, dataBase] = GetParam();
    const QString usuario = QString::fromLatin1(nome);
    auto arquivo = suite_->SessaoArquivo(usuario);
    auto servidor = suite_->SessaoServidor(usuario);
    QStringList planilhas; // file, server, file, server, ... in the order of the cases
    QStringList casos;
    for (int situacao : {0, 1, 2}) {
        for (int quebra : {0, 1, 2, 3}) {
            const QString caso = QStringLiteral("situation %1, break %2").arg(situacao).arg(quebra);
            SCOPED_TRACE(caso.toStdString());
            const TFiltrosRelatorio f = filtros(usuario, situacao, quebra, dataBase);
            casos << caso;
            planilhas << pasta_.file(QStringLiteral("arquivo-%1-%2.xlsx").arg(situacao).arg(quebra))
                      << pasta_.file(
                             QStringLiteral("servidor-%1-%2.xlsx").arg(situacao).arg(quebra));
            const Figuras noArquivo = figuras(*arquivo, f, planilhas[planilhas.size() - 2]);
            const Figuras noServidor = figuras(*servidor, f, planilhas.back());
            ASSERT_GT(noArquivo.detalhe.size(), 1) << "the case has detail rows";
            comparaLinhas("detail", noArquivo.detalhe, noServidor.detalhe);
            comparaLinhas("group summaries", noArquivo.resumosGrupo, noServidor.resumosGrupo);
            comparaLinhas("general summaries", noArquivo.resumosGerais, noServidor.resumosGerais);
        }
    }
    // The workbooks, read back by one reader.
    const QList<testsupport::PlanilhaLida> lidas = testsupport::LePlanilhas(planilhas);
    ASSERT_EQ(lidas.size(), planilhas.size());
    for (qsizetype i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].toStdString());
        comparaLinhas("workbook", celulasDaPlanilha(lidas[2 * i]),
                      celulasDaPlanilha(lidas[2 * i + 1]));
    }
}

std::string nomeCaso(const testing::TestParamInfo<FigurasDosDoisBancos::ParamType>& info) {
    const auto [usuario, dataBase] = info.param;
    return std::string(usuario) + (dataBase == 0 ? "_Junho" : "_Dezembro");
}

INSTANTIATE_TEST_SUITE_P(Casos, FigurasDosDoisBancos,
                         testing::Combine(testing::Values("DEMO", "REGIONAL"),
                                          testing::Values(0, 1)),
                         nomeCaso);

// The whole report to PDF: the same pages, word for word, from the server as from the file.
TEST_F(DoisBancos, PdfDoServidorIgualAoDoArquivo) {
    for (const QString& usuario : {QStringLiteral("DEMO"), QStringLiteral("REGIONAL")}) {
        SCOPED_TRACE(usuario.toStdString());
        const TFiltrosRelatorio f = filtros(usuario, 2, 0, 1);
        QStringList textos;
        for (bool servidor : {false, true}) {
            auto conexao =
                servidor ? suite_->SessaoServidor(usuario) : suite_->SessaoArquivo(usuario);
            db::TDatabase banco(QStringLiteral("Data_Base"));
            banco.SetHandle(conexao.get());
            TExecucaoRelatorio execucao;
            execucao.GuardaTextos(f.VisualizaRegioes);
            const QString pdf = pasta_.file(QStringLiteral("r%1.pdf").arg(int(servidor)));
            execucao.GeraPdf(execucao.Prepara(f), pdf);
            textos << testsupport::MascaraEmissao(testsupport::TextoPdf(pdf));
            banco.SetHandle(nullptr);
        }
        comparaLinhas("pdf", textos[0].split(u'\n'), textos[1].split(u'\n'));
    }
}

// Two sessions of one user stage their company lists one after the other before either opens
// its detail: each detail reads its own list.
TEST_F(DoisBancos, DuasSessoesEncenamSemVerUmaAOutra) {
    TFiltrosRelatorio f = filtros(QStringLiteral("DEMO"), 2, 0, 1);
    f.Empresas = QStringLiteral("1");
    TFiltrosRelatorio g = f;
    g.Empresas = QStringLiteral("2");
    QStringList sozinhos[2];
    for (int i = 0; i < 2; ++i) {
        auto conexao = suite_->SessaoServidor(QStringLiteral("DEMO"));
        db::TDatabase banco(QStringLiteral("Data_Base"));
        banco.SetHandle(conexao.get());
        TConsultasRelatorio consultas;
        consultas.GuardaTextos(true);
        consultas.Preparar(i == 0 ? f : g);
        ASSERT_TRUE(consultas.AbrirRelatorio());
        sozinhos[i] = linhas(consultas.Q_Relatorio());
        banco.SetHandle(nullptr);
    }
    ASSERT_NE(sozinhos[0], sozinhos[1]);

    auto primeira = suite_->SessaoServidor(QStringLiteral("DEMO"));
    auto segunda = suite_->SessaoServidor(QStringLiteral("DEMO"));
    db::TDatabase banco(QStringLiteral("Data_Base"));
    TConsultasRelatorio daPrimeira;
    TConsultasRelatorio daSegunda;
    daPrimeira.GuardaTextos(true);
    daSegunda.GuardaTextos(true);
    banco.SetHandle(primeira.get());
    daPrimeira.Preparar(f);
    banco.SetHandle(segunda.get());
    daSegunda.Preparar(g);
    banco.SetHandle(primeira.get());
    ASSERT_TRUE(daPrimeira.AbrirRelatorio());
    EXPECT_EQ(linhas(daPrimeira.Q_Relatorio()), sozinhos[0]);
    banco.SetHandle(segunda.get());
    ASSERT_TRUE(daSegunda.AbrirRelatorio());
    EXPECT_EQ(linhas(daSegunda.Q_Relatorio()), sozinhos[1]);
    banco.SetHandle(nullptr);
}

} // namespace

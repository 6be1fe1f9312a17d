// The receivables report run end to end on a suite database holding named cases: filters in,
// the chosen layout printed to PDF, the PDF read back. Figures are checked against sums the
// tests compute with their own SQL.
#include "data/U_Funcoes_Library.h"
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/report/Report.h"
#include "reports/receivables/queries/EValidacaoRelatorio.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "reports/receivables/run/TManipuladoresBandas.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/reports/receivables/run/LeitorPdf.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using testsupport::Ocorrencias;

namespace {

double dia(int ano, int mes, int d) {
    return db::EncodeDate(ano, mes, d);
}

class ExecucaoRelatorio : public testing::Test {
protected:
    void SetUp() override {
        arquivo_ = dir_.file(QStringLiteral("casos.db"));
        testsupport::BaseSuite::CriaCasos(arquivo_);
        conecta(QStringLiteral("DEMO"));
    }

    void TearDown() override {
        execucao_.reset();
        base_.reset();
    }

    void conecta(const QString& usuario) {
        execucao_.reset();
        base_.reset();
        base_ = std::make_unique<testsupport::BaseSuite>(arquivo_, usuario);
        execucao_ = std::make_unique<TExecucaoRelatorio>();
        todasRegioes_ = usuario == QLatin1String("DEMO");
        execucao_->GuardaTextos(todasRegioes_);
    }

    // January 2026, base date 15/02/2026, open and settled titles, grouped by client.
    TFiltrosRelatorio filtros() const {
        TFiltrosRelatorio f;
        f.DataInicial = dia(2026, 1, 1);
        f.DataFinal = dia(2026, 1, 31);
        f.DataBase = dia(2026, 2, 15);
        f.Situacao = 2;
        f.ChequePre = false;
        f.VisualizaRegioes = todasRegioes_;
        return f;
    }

    // Prepares, writes the PDF and returns its text.
    QString imprime(const TFiltrosRelatorio& f, QString* layout = nullptr) {
        report::Report& r = execucao_->Prepara(f);
        if (layout) {
            *layout = r.layout().name;
        }
        pdf_ = dir_.file(QStringLiteral("relatorio%1.pdf").arg(++impressoes_));
        execucao_->GeraPdf(r, pdf_);
        return testsupport::TextoPdf(pdf_);
    }

    // One value of the database, by the test's own statement.
    double valor(const QString& sql) {
        db::TQuery q(QStringLiteral("Data_Base"));
        q.SQL().SetText(sql);
        q.Open();
        return q.Fields(0).AsFloat();
    }

    // Amounts and dates as the Brazilian users see them.
    db::FormatSettingsGuard formatos_{db::FormatSettings::brazilian()};
    testsupport::TempDir dir_;
    QString arquivo_;
    QString pdf_;
    int impressoes_ = 0;
    bool todasRegioes_ = true;
    std::unique_ptr<testsupport::BaseSuite> base_;
    std::unique_ptr<TExecucaoRelatorio> execucao_;
};

// Grouping and index filter of each layout: index 1 alone gives the simple layouts.
struct CasoLayout {
    const char* layout;
    int quebra;
    double indice;
};
const CasoLayout casosLayout[] = {
    {"ppRelatorioCliente", 0, 0},        {"ppRelatorioVencimento", 1, 0},
    {"ppRelatorioAgente", 2, 0},         {"ppRelatorioEspCobranca", 3, 0},
    {"ppRelatorioClienteSimples", 0, 1}, {"ppRelatorioVencimentoSimples", 1, 1},
    {"ppRelatorioAgenteSimples", 2, 1},  {"ppRelatorioEspCobrancaSimples", 3, 1}};

TEST_F(ExecucaoRelatorio, ReferenciaDeCadaLayout) {
    QDir().mkpath(QStringLiteral(QUIRA_IMAGENS_RELATORIO));
    const bool regenera = qEnvironmentVariableIntValue("QUIRA_REGENERA_REFERENCIAS") == 1;
    for (const CasoLayout& caso : casosLayout) {
        SCOPED_TRACE(caso.layout);
        TFiltrosRelatorio f = filtros();
        f.Quebra = caso.quebra;
        f.Indice = caso.indice;
        QString layout;
        const QString texto = testsupport::MascaraEmissao(imprime(f, &layout));
        EXPECT_EQ(layout, QString::fromLatin1(caso.layout));
        const QString revisao = QStringLiteral(QUIRA_IMAGENS_RELATORIO "/%1").arg(caso.layout);
        testsupport::ImagemPrimeiraPagina(pdf_, revisao);
        QFile::remove(revisao + QStringLiteral(".pdf"));
        QFile::copy(pdf_, revisao + QStringLiteral(".pdf"));
        QFile referencia(QStringLiteral(QUIRA_REFERENCIAS_RELATORIO "/%1.txt").arg(caso.layout));
        if (regenera) {
            ASSERT_TRUE(referencia.open(QIODevice::WriteOnly | QIODevice::Truncate));
            referencia.write(texto.toUtf8());
            continue;
        }
        ASSERT_TRUE(referencia.open(QIODevice::ReadOnly))
            << "missing reference " << referencia.fileName().toStdString()
            << " (QUIRA_REGENERA_REFERENCIAS=1 writes it)";
        EXPECT_EQ(QString::fromUtf8(referencia.readAll()).toStdString(), texto.toStdString());
    }
}

} // namespace

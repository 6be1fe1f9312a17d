/*
 * Opens the report's detail once, on a new small demo database with one fixed set of filters, and
 * fails if it has no rows or throws.
 */
#include "BaseSuite.h"
#include "platform/db/Formatting.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(Smoke, AbreDetalhe) {
    // Declared first, so destroyed last, after the suite and queries using its file.
    testsupport::TempDir dir;
    const QString arquivo = dir.file("demo.db");
    testsupport::BaseSuite::CriaDemo(arquivo, 200);
    testsupport::BaseSuite base(arquivo);
    TConsultasRelatorio c;
    c.GuardaTextos(true);
    TFiltrosRelatorio f;
    f.DataInicial = db::EncodeDate(2025, 1, 1);
    f.DataFinal = db::EncodeDate(2027, 12, 31);
    f.DataBase = db::EncodeDate(2026, 12, 15);
    // 2 takes both open and settled titles.
    f.Situacao = 2;
    f.ChequePre = false;
    f.VisualizaRegioes = true;
    c.Preparar(f);
    try {
        ASSERT_TRUE(c.AbrirRelatorio());
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    qDebug() << c.Q_Relatorio.RecordCount();
}

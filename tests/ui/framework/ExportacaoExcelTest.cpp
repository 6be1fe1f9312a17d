// The automated workbook route's stand-in: column count, header with the first record, widths,
// values by what their text converts to, the overwrite question, the success message, the
// cursor restored on failure.
#include "ExportacaoFixture.h"
#include "tests/support/PlanilhaLida.h"
#include "ui/framework/ServicosExportacao.h"
#include "ui/framework/TF_Print_Form5.h"

#include <QApplication>

namespace exportacaotest {
namespace {

using testsupport::LePlanilha;

class ExcelTest : public ExportacaoFixture {
protected:
    TF_Print_Form5 janela;
    QString destino = dir.file(QStringLiteral("excel.xlsx"));
};

TEST_F(ExcelTest, ColumnCountLimitsTheFieldsAndZeroMeansAll) {
    // A count of 2 keeps the first two fields in query order; 0 gives all seven.
    struct Case {
        int colunas;
        QStringList header;
    } cases[] = {{2, {"NOME", "CODIGO"}},
                 {0, {"NOME", "CODIGO", "VALOR", "VENCIMENTO", "EMISSAO", "HORA", "SALDO"}}};
    for (const Case& c : cases) {
        // Otherwise the second case would find the first one's file and ask about overwriting it.
        QFile::remove(destino);
        janela.exportar_excel(titulos(), destino, c.colunas);
        const auto read = LePlanilha(destino);
        ASSERT_EQ(read.folhas.size(), 1);
        QStringList header;
        // Goes one column past the seven fields, up to H1, so that a surplus column would be
        // noticed.
        for (int col = 0; col < 8; ++col) {
            const auto cell = read.folhas[0].celulas.value(QString(QChar('A' + col)) + "1");
            // value() returns a default cell for a missing address, recognised by its empty type.
            if (!cell.tipo.isEmpty()) {
                header << cell.valor.toString();
            }
        }
        EXPECT_EQ(header, c.header);
        // Messages accumulate over the loop, so the latest one belongs to this case.
        EXPECT_EQ(messages().back().text, exportacao::kMensagemSucesso);
        EXPECT_EQ(messages().back().type, toolkit::TMsgDlgType::mtInformation);
    }
}

TEST_F(ExcelTest, ValuesAreWrittenByWhatTheirTextConvertsTo) {
    janela.exportar_excel(titulos(), destino, 0);
    // Record n sits in row n + 1, below the header: A5 is the fourth record and A4 the null third
    // one.
    const auto folha = LePlanilha(destino).folhas[0];
    const auto cell = [&](const char* at) { return folha.celulas.value(at); };
    EXPECT_EQ(cell("A2").tipo, "s");
    EXPECT_EQ(cell("B2").valor, QJsonValue(10));
    EXPECT_EQ(cell("C2").valor, QJsonValue(1234.5)); // "1234,5" under the module's settings
    EXPECT_EQ(cell("D2").valor, QJsonValue("2024-03-05T00:00:00"));
    EXPECT_EQ(cell("E2").valor, QJsonValue("2024-03-05T18:30:00"));
    EXPECT_EQ(cell("G2").valor, QJsonValue(7.25)); // currency text converts to a number
    EXPECT_EQ(cell("A5").valor, QJsonValue("Çé ü"));
    EXPECT_FALSE(folha.celulas.contains("A4")); // null text: nothing
    // Widths: 8.43 grown to the header + 3 or the longest value + 10 (plus the reader's padding).
    EXPECT_DOUBLE_EQ(folha.larguras.value("A"), 9 + 10 + 0.7109375);  // "Ana;Maria"
    // The numbers fit a text widening its column only when it is longer than the current width.
    // VENCIMENTO (10) exceeds 8.43 and gives 13; the 10-character dates no longer exceed that.
    // CODIGO (6) stays below 8.43, so B keeps the default.
    EXPECT_DOUBLE_EQ(folha.larguras.value("D"), 10 + 3 + 0.7109375);  // "VENCIMENTO"
    EXPECT_DOUBLE_EQ(folha.larguras.value("E"), 19 + 10 + 0.7109375); // "05/03/2024 18:30:00"
    EXPECT_FALSE(folha.larguras.contains("B")); // never grew: the default width
}

TEST_F(ExcelTest, EmptyQueryGivesAWorkbookWithoutHeader) {
    janela.exportar_excel(vazia(), destino, 0);
    const auto read = LePlanilha(destino);
    ASSERT_EQ(read.folhas.size(), 1);
    // The header is written together with the first record, so without records the sheet stays
    // empty, and success is still reported.
    EXPECT_TRUE(read.folhas[0].celulas.isEmpty());
    EXPECT_EQ(messages().back().text, exportacao::kMensagemSucesso);
}

TEST_F(ExcelTest, ExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    writeBytes(destino, "good");
    // The answer must be queued before the export, which asks while it runs.
    responde({toolkit::mrNo});
    janela.exportar_excel(titulos(), destino, 0);
    EXPECT_EQ(bytesOf(destino), "good");
    // Exactly one message: after a No there is the question but no success report.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].type, toolkit::TMsgDlgType::mtWarning);
    EXPECT_EQ(messages()[0].text, exportacao::kPerguntaSobrescrever);
    EXPECT_EQ(messages()[0].buttons, (QStringList{"&Sim", "&Não"}));

    responde({toolkit::mrYes});
    janela.exportar_excel(titulos(), destino, 0);
    // The old content was not a workbook, so being able to read one proves the replacement.
    EXPECT_EQ(LePlanilha(destino).folhas.size(), 1);
    EXPECT_EQ(messages().back().text, exportacao::kMensagemSucesso);
}

TEST_F(ExcelTest, FailuresArePassedOnWithTheCursorRestored) {
    // Paths and column counts are paired by index: the missing folder with all fields, then a good
    // path with 8 columns for 7 fields.
    const QString cases[] = {dir.file(QStringLiteral("falta/x.xlsx")), destino};
    const int columns[] = {0, 8}; // a missing folder; more columns than fields
    for (int i = 0; i < 2; ++i) {
        EXPECT_ANY_THROW(janela.exportar_excel(titulos(), cases[i], columns[i]));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(messages().empty());
    // The second case has a writable destination, so this shows that the failed export left no
    // partial workbook there.
    EXPECT_EQ(filesIn(dir.path()), "abre.sh");
}

} // namespace
} // namespace exportacaotest

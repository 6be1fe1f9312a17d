// Workbook exports of the report window base, read back through openpyxl: cells by field type,
// sheets, the selected-fields rule, the closing question and the opener, failures.
#include "ExportacaoFixture.h"
#include "tests/support/Espera.h"
#include "tests/support/LimiteTamanhoArquivo.h"
#include "tests/support/PlanilhaLida.h"
#include "ui/framework/ExportacaoDados.h"
#include "ui/framework/ServicosExportacao.h"
#include "ui/framework/TF_Print_Form5.h"

#include <QFile>
#include <QTest>
#include <optional>
#include <sys/stat.h>

namespace exportacaotest {
namespace {

using testsupport::CelulaLida;
using testsupport::LePlanilha;

// Sends the rows of a query through exportar_excel2 or exportar_excel_filtro_fields, reads the
// workbook back with LePlanilha and compares cells, sheet names and messages. A test that cares
// about the closing question queues its answer with responde before the export. The window carries
// a sheet count from one export to the next, so tests that need a known list of sheets use a new
// TF_Print_Form5. The opener is steered through environment variables, the failures through the
// target path, file permissions and a size limit.
const QString kPergunta = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");

class PlanilhaTest : public ExportacaoFixture {
protected:
    // Owned here and not by the fixture base, so the window is destroyed before the inherited
    // query and directory.
    std::unique_ptr<TF_Print_Form5> janela{TF_Print_Form5::Create<TF_Print_Form5>()};
    QString destino = dir.file(QStringLiteral("titulos.xlsx"));
};

// value() gives a default cell for an address the sheet does not have, so a missing cell fails the
// comparisons instead of stopping the test. formato defaults to "General", which means that date
// and time cells have to name their format.
void expectCell(const testsupport::FolhaLida& folha, const char* at, const char* tipo,
                const QJsonValue& valor, const char* formato = "General") {
    const CelulaLida cell = folha.celulas.value(QString::fromLatin1(at));
    EXPECT_EQ(cell.tipo, QString::fromLatin1(tipo)) << at;
    EXPECT_EQ(cell.valor, valor) << at << " " << cell.valor.toVariant().toString().toStdString();
    EXPECT_EQ(cell.formato, QString::fromLatin1(formato)) << at;
}

TEST_F(PlanilhaTest, CellsFollowTheFieldTypes) {
    responde({toolkit::mrNo});
    janela->exportar_excel2(titulos(), destino);

    // The export walks the query itself and leaves it behind the last record.
    EXPECT_TRUE(query.Eof());
    const auto read = LePlanilha(destino);
    // Stops the test here if a sheet is missing, because both sheets are indexed below.
    ASSERT_EQ(read.nomes(), (QStringList{"Relatório", "Sheet2"}));
    const auto& folha = read.folhas[0];
    const char* header[] = {"NOME", "CODIGO", "VALOR", "VENCIMENTO", "EMISSAO", "HORA", "SALDO"};
    for (int c = 0; c < 7; ++c) {
        // Builds the address from the column number: c = 3 gives 'D' and so "D1", which must hold
        // VENCIMENTO.
        const QByteArray at = QByteArray(1, char('A' + c)) + "1";
        expectCell(folha, at.constData(), "s", QString::fromLatin1(header[c]));
    }
    // The semicolon is part of the name and must not split it over two cells.
    expectCell(folha, "A2", "s", QStringLiteral("Ana;Maria"));
    expectCell(folha, "B2", "n", 10);
    expectCell(folha, "C2", "n", 1234.5);
    expectCell(folha, "D2", "d", QStringLiteral("2024-03-05T00:00:00"), "mm-dd-yy");
    expectCell(folha, "E2", "d", QStringLiteral("2024-03-05T18:30:00"), "m/d/yy h:mm");
    expectCell(folha, "F2", "d", QStringLiteral("18:00:00"), "h:mm");
    expectCell(folha, "G2", "s", QStringLiteral("7,25")); // currency: its display text
    expectCell(folha, "B3", "n", -3);
    expectCell(folha, "A5", "s", QStringLiteral("Çé ü"));
    // Third record all null: numbers 0, dates empty but date-formatted, texts absent.
    EXPECT_FALSE(folha.celulas.contains("A4"));
    expectCell(folha, "B4", "n", 0);
    expectCell(folha, "C4", "n", 0);
    expectCell(folha, "D4", "n", QJsonValue::Null, "mm-dd-yy");
    // EMISSAO has a date and time format when it holds a value, as in E2 and E6, but takes the
    // plain date format when it is null.
    expectCell(folha, "E4", "n", QJsonValue::Null, "mm-dd-yy");
    EXPECT_FALSE(folha.celulas.contains("G4"));
    expectCell(folha, "E6", "d", QStringLiteral("2025-02-02T01:02:00"), "m/d/yy h:mm");
    // The header is row 1 and the five records fill rows 2 to 6, so row 7 must stay empty.
    EXPECT_FALSE(folha.celulas.contains("A7"));
    EXPECT_TRUE(read.folhas[1].celulas.isEmpty());

    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].caption, ".:: Processo Concluído ::.");
    EXPECT_EQ(messages()[0].text, kPergunta);
    EXPECT_EQ(messages()[0].buttons, (QStringList{"&Sim", "&Não"}));
    EXPECT_EQ(filesIn(dir.path()), "abre.sh titulos.xlsx");
}

TEST_F(PlanilhaTest, EveryExportOnTheSameWindowAppendsOneMoreEmptySheet) {
    // Three answers for the three exports below, used up one by one.
    responde({toolkit::mrNo, toolkit::mrNo, toolkit::mrNo});
    janela->exportar_excel2(titulos(), destino);
    janela->exportar_excel_filtro_fields(query, QStringLiteral(",NOME,"), destino);
    EXPECT_EQ(LePlanilha(destino).nomes(), (QStringList{"Relatório", "Sheet2", "Sheet3"}));
    // Nothing in the test moves query back between exports, so finding Eva in A6 means that the
    // records were written from the first one again: header in row 1, fifth record in row 6.
    janela->exportar_excel2(query, destino);
    const auto read = LePlanilha(destino);
    EXPECT_EQ(read.nomes(), (QStringList{"Relatório", "Sheet2", "Sheet3", "Sheet4"}));
    EXPECT_EQ(read.folhas[0].celulas.value("A6").valor, QJsonValue("Eva"));

    // Another window starts again from one empty sheet.
    TF_Print_Form5 outra;
    responde({toolkit::mrNo});
    outra.exportar_excel2(query, destino);
    EXPECT_EQ(LePlanilha(destino).nomes(), (QStringList{"Relatório", "Sheet2"}));
}

TEST_F(PlanilhaTest, EmptyQueryGivesTheHeaderOnly) {
    janela->exportar_excel2(vazia(), destino);
    const auto read = LePlanilha(destino);
    ASSERT_EQ(read.nomes(), (QStringList{"Relatório", "Sheet2"}));
    // Comparing the full list of addresses also shows that nothing was written below the header.
    EXPECT_EQ(read.folhas[0].celulas.keys(),
              (QStringList{"A1", "B1", "C1", "D1", "E1", "F1", "G1"}));
}

TEST_F(PlanilhaTest, SelectedFieldsFollowTheCommaFramedNames) {
    struct Case {
        // A field is taken when its name stands between two commas in this text. Neighbours may
        // share a comma: ",CODIGO,NOME," holds both ",CODIGO," and ",NOME,". In "CODIGO,NOME,"
        // only ",NOME," is found.
        const char* pFields;
        QStringList header; // columns A, B ... in order
    } cases[] = {
        {",CODIGO,NOME,", {"NOME", "CODIGO"}}, // field order, not list order
        {"CODIGO,NOME,", {"NOME"}},            // no leading comma: CODIGO is not framed
        {",CODIGO,NOME", {"CODIGO"}},          // no trailing comma: NOME is not framed
        {",codigo,VALOR,", {"VALOR"}},         // case-sensitive
        {",VALOR,,SALDO,", {"VALOR", "SALDO"}},
        {",NOM,", {}}, // no partial names
        {"", {}},
    };
    for (const Case& c : cases) {
        // A new window for each case, since reusing one would add a sheet each time and break the
        // check of the sheet names.
        TF_Print_Form5 outra;
        responde({toolkit::mrNo});
        outra.exportar_excel_filtro_fields(titulos(), QString::fromLatin1(c.pFields), destino);
        const auto read = LePlanilha(destino);
        // The two sheets are there even when no field was selected.
        ASSERT_EQ(read.nomes(), (QStringList{"Relatório", "Sheet2"})) << c.pFields;
        QStringList header;
        for (const auto& [at, cell] : read.folhas[0].celulas.asKeyValueRange()) {
            // Keeps the header cells of one-letter columns: "A1" passes, "A2" fails on its last
            // character, "A11" on its length.
            if (at.endsWith(QLatin1Char('1')) && at.size() == 2) {
                header << cell.valor.toString();
            }
        }
        EXPECT_EQ(header, c.header) << c.pFields;
    }
    // Data follows its header: the CODIGO column after NOME holds the codes.
    TF_Print_Form5 outra;
    outra.exportar_excel_filtro_fields(titulos(), QStringLiteral(",CODIGO,NOME,"), destino);
    // Copies the sheet out of the temporary workbook; a reference would dangle after this
    // statement.
    const auto folha = LePlanilha(destino).folhas[0];
    EXPECT_EQ(folha.celulas.value("A2").valor, QJsonValue("Ana;Maria"));
    EXPECT_EQ(folha.celulas.value("B2").valor, QJsonValue(10));
    EXPECT_FALSE(folha.celulas.contains("C2"));
}

TEST_F(PlanilhaTest, AnsweringYesOpensTheWorkbookWithTheConfiguredOpener) {
    responde({toolkit::mrYes});
    janela->exportar_excel2(titulos(), destino);
    // The opener is a separate program, so its record can appear after the export has returned;
    // hence the check that retries.
    QUIRA_TRY_EXPECT_EQ(openerCall(), destino);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(PlanilhaTest, NoOpenerWarnsAndKeepsTheFile) {
    // Replaces the configured opener by a path where no program exists. The question comes first
    // and the warning second, which is why message 1 is examined below.
    qputenv("QUIRA_SPREADSHEET_OPENER", "/nenhum/programa/assim");
    responde({toolkit::mrYes});
    janela->exportar_excel2(titulos(), destino);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].type, toolkit::TMsgDlgType::mtWarning);
    EXPECT_EQ(messages()[1].caption, ".:: Advertência ::.");
    EXPECT_EQ(messages()[1].text, "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                  "Verifique se algum destes softwares estão instalado!");
    EXPECT_EQ(messages()[1].buttons, QStringList{"OK"});
    EXPECT_EQ(LePlanilha(destino).nomes().size(), 2);
}

TEST_F(PlanilhaTest, OpenerCommandsComeFromConfigurationOrTheDesktop) {
    qputenv("QUIRA_SPREADSHEET_OPENER", "meu-programa --planilha");
    // The configured command is split at its space, while the workbook path is appended as one
    // argument although it holds a space too.
    EXPECT_EQ(exportacao::ComandosAbrirPlanilha("/t/a b.xlsx"),
              (std::vector<QStringList>{{"meu-programa", "--planilha", "/t/a b.xlsx"}}));
    // Cleared first so that the configuration file is what decides the next answer.
    qunsetenv("QUIRA_SPREADSHEET_OPENER");
    const QString config = dir.file(QStringLiteral("quira.conf"));
    writeBytes(config, "spreadsheet_opener=outro\n");
    QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("QUIRA_CONFIG", QFile::encodeName(config));
    EXPECT_EQ(exportacao::ComandosAbrirPlanilha("x.xlsx"),
              (std::vector<QStringList>{{"outro", "x.xlsx"}}));
    writeBytes(config, "role_password=x\n");
    // A configuration file without the spreadsheet_opener key leads to the desktop's commands, and
    // their order counts: xdg-open first, then soffice.
    EXPECT_EQ(exportacao::ComandosAbrirPlanilha("x.xlsx"),
              (std::vector<QStringList>{{"xdg-open", "x.xlsx"}, {"soffice", "--calc", "x.xlsx"}}));
    // The environment belongs to the whole process, so the variable would otherwise reach the
    // tests that run after this one.
    qunsetenv("QUIRA_CONFIG");
}

// A path in a missing folder, a read-only file, a full disk: the message, no question, and the
// good file (where there is one) as it was.
TEST_F(PlanilhaTest, FailuresShowTheMessageAndLeaveNoPartialFile) {
    const QString readOnly = dir.file(QStringLiteral("somente.xlsx"));
    writeBytes(readOnly, "good");
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    const QString cheio = dir.file(QStringLiteral("cheio.xlsx"));
    writeBytes(cheio, "good");
    struct Case {
        QString path;
        bool fullDisk;
    } cases[] = {
        {dir.file(QStringLiteral("falta/t.xlsx")), false}, {readOnly, false}, {cheio, true}};
    for (const Case& c : cases) {
        // Earlier cases leave their message recorded; without clearing, the count below would grow
        // with each pass.
        toolkit::TMessageService::instance().clearRecords();
        {
            // Optional, so that only the full-disk case runs under a limit; the block ends it
            // before the messages and files are checked.
            std::optional<testsupport::LimiteTamanhoArquivo> limite;
            if (c.fullDisk) {
                limite.emplace(2048);
            }
            janela->exportar_excel2(titulos(), c.path);
        }
        ASSERT_EQ(messages().size(), 1u) << c.path.toStdString();
        // Here a failed write comes back as an information message and the call returns normally,
        // whereas exportar_pdf throws when its file cannot grow.
        EXPECT_EQ(messages()[0].type, toolkit::TMsgDlgType::mtInformation);
        EXPECT_EQ(messages()[0].text, exportacao::kMensagemErroPlanilha);
        EXPECT_EQ(messages()[0].buttons, QStringList{"OK"});
    }
    EXPECT_EQ(bytesOf(readOnly), "good");
    EXPECT_EQ(bytesOf(cheio), "good");
    // Only the two files written by the test and the opener script remain: no partial workbook,
    // and no folder "falta" created on the way.
    EXPECT_EQ(filesIn(dir.path()), "abre.sh cheio.xlsx somente.xlsx");
}

} // namespace
} // namespace exportacaotest

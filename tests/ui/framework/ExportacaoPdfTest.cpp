// The PDF export: pages and text through poppler, the overwrite question, the settings the
// report keeps, a full disk.
#include "ExportacaoFixture.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/LimiteTamanhoArquivo.h"
#include "ui/framework/ServicosExportacao.h"
#include "ui/framework/TF_Print_Form5.h"

#include <QProcess>
#include <QRegularExpression>

namespace exportacaotest {
namespace {

// Exports a report to PDF and judges the result from outside: the file is read back with pdfinfo,
// pdftotext, a bookmark reader or as plain bytes, while the recorded messages tell what the user
// was asked or told. The tests share one target path, destino, in the fixture's directory. An
// answer to the overwrite question has to be queued with responde before exportar_pdf is called.
// run marks the test as failed when a program takes over 60 seconds or ends with a nonzero code,
// yet still returns the output it has.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PdfTest : public ExportacaoFixture {
protected:
    TF_Print_Form5 janela;
    // Only the path is made here, not the file, so a test that does not write destino first meets
    // no overwrite question.
    QString destino = dir.file(QStringLiteral("relatorio.pdf"));
};

TEST_F(PdfTest, ReportIsWrittenAndKeepsItsFileSettings) {
    auto report = relatorio();
    janela.exportar_pdf(*report, destino);
    // The line break closes the number: without it a report of 10 or 12 pages would match as well.
    EXPECT_TRUE(run("pdfinfo", {destino}).contains(QRegularExpression("Pages:\\s+1\\n")));
    // The "-" sends the text to standard output, so no second file appears in the directory listed
    // below.
    const QString text = run("pdftotext", {destino, "-"});
    EXPECT_TRUE(text.contains("Títulos Receber"));
    EXPECT_TRUE(text.contains("Primeira linha"));
    EXPECT_TRUE(text.contains("Segunda linha"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, exportacao::kMensagemSucesso);
    EXPECT_EQ(messages()[0].type, toolkit::TMsgDlgType::mtInformation);
    EXPECT_EQ(report->deviceType(), report::DeviceType::PDFFile);
    EXPECT_EQ(report->textFileName(), destino);
    EXPECT_FALSE(report->showPrintDialog());
    // The whole listing is compared, so a temporary file left beside the PDF would show up here.
    EXPECT_EQ(filesIn(dir.path()), "abre.sh relatorio.pdf");
}

TEST_F(PdfTest, TheExportCarriesTheReportsOutlineAsBookmarksAndItsTitle) {
    auto report = relatorio();
    // The outline follows the detail band, so the two printed rows give the two bookmarks expected
    // below.
    report->layout().detail.outline = {QStringLiteral("dbNome")};
    report->setDocumentTitle(QStringLiteral("Títulos Receber - Data Base: 15/12/2026"));
    janela.exportar_pdf(*report, destino);
    const testsupport::MarcadoresPdf pdf = testsupport::LeMarcadoresPdf(destino);
    EXPECT_EQ(pdf.titulo, QStringLiteral("Títulos Receber - Data Base: 15/12/2026"));
    EXPECT_EQ(testsupport::TextoMarcadores(pdf.marcadores),
              QStringLiteral("0|0|Primeira linha\n0|0|Segunda linha\n"));
}

TEST_F(PdfTest, ExistingFileAnsweredNoKeepsItsBytes) {
    writeBytes(destino, "good");
    responde({toolkit::mrNo});
    auto report = relatorio();
    janela.exportar_pdf(*report, destino);
    EXPECT_EQ(bytesOf(destino), "good");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, exportacao::kPerguntaSobrescrever);

    // The same window and report export again: a refused export must not block the next one.
    responde({toolkit::mrYes});
    janela.exportar_pdf(*report, destino);
    EXPECT_TRUE(bytesOf(destino).startsWith("%PDF"));
}

TEST_F(PdfTest, FullDiskIsPassedOnAndKeepsTheGoodFile) {
    writeBytes(destino, "good");
    responde({toolkit::mrYes});
    auto report = relatorio();
    {
        // The limit ends with this block, before the checks below run.
        testsupport::LimiteTamanhoArquivo limite(3000);
        EXPECT_ANY_THROW(janela.exportar_pdf(*report, destino));
    }
    EXPECT_EQ(bytesOf(destino), "good");
    // The file name set on the report stays even though the export threw.
    EXPECT_EQ(report->textFileName(), destino);
    EXPECT_EQ(filesIn(dir.path()), "abre.sh relatorio.pdf");
    EXPECT_EQ(messages().size(), 1u); // the question only, no success
}

} // namespace
} // namespace exportacaotest

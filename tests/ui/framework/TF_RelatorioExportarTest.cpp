// The export-target dialog with real keys and clicks: its look, the empty-path message, the
// save dialog's extension, ".pdf" appended, repeated exports, closing, and its opener.
#include "ui/framework/TF_RelatorioExportar.h"

#include "ExportacaoFixture.h"
#include "platform/toolkit/controls/TEdit.h"
#include "tests/support/Espera.h"
#include "tests/support/PlanilhaLida.h"
#include "ui/framework/ServicosExportacao.h"
#include "ui/framework/TF_Print_Form5.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QTest>

namespace exportacaotest {
namespace {

// Each test starts with a shown dialog that already has a dataset and a report, so a test body
// only types, picks a format and clicks. The dialog holds the report as a raw pointer; the fixture
// keeps ownership.
class DialogTest : public ExportacaoFixture {
protected:
    // The members below are already built when this body runs. The dataset and report are set
    // before show, and the wait lets the window be exposed before a test sends keys or clicks to
    // it.
    DialogTest() {
        dialog->Q_Registro = &titulos();
        dialog->ppRelatorio = report.get();
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Clears first because keyClicks inserts at the cursor and would otherwise add to the old
    // path.
    void typePath(const QString& path) {
        dialog->caminho->setFocus();
        dialog->caminho->clear();
        QTest::keyClicks(dialog->caminho, path);
    }
    void clickSalvar() { QTest::mouseClick(dialog->B_Localiza, Qt::LeftButton); }
    // Moves the selection by one key press instead of setting an index. With two entries and the
    // start at 0, choose(1) sends Down and lands on 1.
    void choose(int format) {
        dialog->cxComboFormaExportar->setFocus();
        QTest::keyClick(dialog->cxComboFormaExportar, format == 0 ? Qt::Key_Up : Qt::Key_Down);
    }

    // Declared before the dialog so that it is destroyed after it; the dialog's ppRelatorio must
    // not outlive the report.
    std::unique_ptr<report::Report> report = relatorio();
    std::unique_ptr<TF_RelatorioExportar> dialog{TF_Single_Form5::Create<TF_RelatorioExportar>()};
};

TEST_F(DialogTest, LookAndComponents) {
    EXPECT_EQ(dialog->windowTitle(), "Exportar");
    EXPECT_EQ(dialog->size(), QSize(489, 168));
    EXPECT_EQ(dialog->B_Localiza->text(), "&Salvar");
    EXPECT_EQ(dialog->B_Localiza->toolTip(), "Salvar");
    EXPECT_TRUE(dialog->B_Sair->isVisible());
    // The dialog itself is shown, so a false isVisible here means that the button was hidden on
    // its own account.
    EXPECT_FALSE(dialog->b_detalhe->isVisible());
    EXPECT_FALSE(dialog->b_imprime->isVisible());
    EXPECT_FALSE(dialog->b_grafico->isVisible());
    EXPECT_EQ(dialog->Label1->text(), "Formato");
    EXPECT_EQ(dialog->Label11->text(), "Caminho");
    EXPECT_EQ(dialog->cxComboFormaExportar->count(), 2);
    EXPECT_EQ(dialog->cxComboFormaExportar->itemText(0), "Excel");
    EXPECT_EQ(dialog->cxComboFormaExportar->itemText(1), "PDF");
    EXPECT_EQ(dialog->cxComboFormaExportar->currentIndex(), 0);
    EXPECT_EQ(dialog->cxComboFormaExportar->width(), 219);
    EXPECT_EQ(dialog->caminho->width(), 331);
    EXPECT_EQ(dialog->b_arquivo->size(), QSize(20, 22));
    EXPECT_EQ(dialog->SaveDialog1->defaultSuffix(), "xlsx");
    EXPECT_TRUE(dialog->SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
    // The global report window exists while the dialog does, but stays hidden. The last test
    // checks that destroying the dialog sets this pointer back to null.
    ASSERT_NE(F_Print_Form5, nullptr);
    EXPECT_FALSE(F_Print_Form5->isVisible());
    // Labels sit left of their controls, the button right of the path, nothing overlaps.
    EXPECT_LT(dialog->Label1->geometry().right(), dialog->cxComboFormaExportar->x());
    EXPECT_LT(dialog->Label11->geometry().right(), dialog->caminho->x());
    EXPECT_LT(dialog->caminho->geometry().right(), dialog->b_arquivo->x());
    EXPECT_LE(dialog->b_arquivo->geometry().right(), dialog->ClientArea->width());
}

TEST_F(DialogTest, EmptyPathShowsTheMessageAndWritesNothing) {
    dialog->caminho->clear();
    clickSalvar();
    // Stops the test here if no message came, because the next lines index the first entry.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");
    EXPECT_EQ(messages()[0].type, toolkit::TMsgDlgType::mtInformation);
    // Polls for the focus instead of reading it once, since focus can return through the event
    // loop after the message closes.
    QUIRA_TRY_ASSERT(dialog->caminho->hasFocus());
    // The script is the sole entry expected in the directory, so any exported file would change
    // this string.
    EXPECT_EQ(filesIn(dir.path()), "abre.sh");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(DialogTest, PdfGetsItsExtensionAlwaysAppended) {
    choose(1);
    ASSERT_EQ(dialog->cxComboFormaExportar->currentIndex(), 1);
    typePath(dir.file("relatorio"));
    clickSalvar();
    EXPECT_TRUE(bytesOf(dir.file("relatorio.pdf")).startsWith("%PDF"));
    EXPECT_EQ(messages().back().text, exportacao::kMensagemSucesso);

    // Chosen in the save dialog without extension: "xlsx" from the dialog, then ".pdf".
    toolkit::TMessageService::instance().setModalResponder([&](QWidget* window) {
        // The responder takes the place of a user in the modal dialog, so it must be installed
        // before the click that opens it.
        auto* save = qobject_cast<QFileDialog*>(window);
        EXPECT_NE(save, nullptr);
        save->selectFile(dir.file("saida"));
        // QFileDialog::accept is protected, so it is called by name. The direct connection makes
        // it finish before the responder returns mrOk.
        QMetaObject::invokeMethod(save, "accept", Qt::DirectConnection);
        return int(toolkit::mrOk);
    });
    QTest::mouseClick(dialog->b_arquivo, Qt::LeftButton);
    // The default suffix turned "saida" into "saida.xlsx", although PDF is still the selected
    // format.
    EXPECT_EQ(dialog->caminho->text(), dir.file("saida.xlsx"));
    clickSalvar();
    EXPECT_TRUE(bytesOf(dir.file("saida.xlsx.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(DialogTest, CancelledSaveDialogKeepsThePath) {
    // A known path is typed first, so that a cancelled choice that cleared or replaced it would
    // show.
    typePath(dir.file("antes"));
    toolkit::TMessageService::instance().setModalResponder([](QWidget* window) {
        qobject_cast<QFileDialog*>(window)->reject();
        return int(toolkit::mrCancel);
    });
    QTest::mouseClick(dialog->b_arquivo, Qt::LeftButton);
    EXPECT_EQ(dialog->caminho->text(), dir.file("antes"));
}

// Both exports go to the same file. The first leaves "Relatório" and "Sheet2", the second adds
// "Sheet3", so the sheet count grows from 2 to 3.
TEST_F(DialogTest, SecondExcelExportHasOneMoreEmptySheet) {
    const QString path = dir.file("dados.xlsx");
    typePath(path);
    // The answer has to be queued before the click, because the workbook is read as soon as
    // clickSalvar returns.
    responde({toolkit::mrNo});
    clickSalvar();
    EXPECT_EQ(testsupport::LePlanilha(path).nomes(), (QStringList{"Relatório", "Sheet2"}));
    responde({toolkit::mrNo});
    clickSalvar();
    EXPECT_EQ(testsupport::LePlanilha(path).nomes(),
              (QStringList{"Relatório", "Sheet2", "Sheet3"}));
    EXPECT_EQ(messages().back().caption, ".:: Processo Concluído ::.");
}

TEST_F(DialogTest, EscapeClosesTheDialog) {
    dialog->activateWindow();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QUIRA_TRY_ASSERT(!dialog->isVisible());
}

TEST_F(DialogTest, ReportWindowOpensTheDialogModallyAndReleasesIt) {
    // The fixture's own dialog must go first; otherwise the global pointers checked below could
    // still refer to it and not to the one opened here.
    dialog.reset();
    EXPECT_EQ(F_Print_Form5, nullptr);
    // Keeps the address beyond the modal call. After the call it may only be compared with null,
    // because the dialog has been released by then.
    TF_RelatorioExportar* seen = nullptr;
    toolkit::TMessageService::instance().setModalResponder([&](QWidget* window) {
        seen = qobject_cast<TF_RelatorioExportar*>(window);
        EXPECT_EQ(seen, F_RelatorioExportar);
        EXPECT_EQ(seen->Q_Registro, &query);
        EXPECT_EQ(seen->ppRelatorio, report.get());
        EXPECT_EQ(seen->NumeroTotalColunas, 3);
        return int(toolkit::mrCancel);
    });
    TF_Print_Form5 janela;
    janela.exportar_relatorio(&query, report.get(), 3);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(F_RelatorioExportar, nullptr);
    // Still null although janela is alive: a report window built directly does not register itself
    // in the global.
    EXPECT_EQ(F_Print_Form5, nullptr);
    ASSERT_EQ(toolkit::TMessageService::instance().modals().size(), 1u);
    // The class name was recorded as text, so it can be checked after the window is gone.
    EXPECT_EQ(toolkit::TMessageService::instance().modals()[0].className, "TF_RelatorioExportar");
}

} // namespace
} // namespace exportacaotest

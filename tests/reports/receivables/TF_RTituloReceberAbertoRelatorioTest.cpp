// The receivables report from its window: the user fills in the filters, presses Imprime or
// Visualiza, and gets the same report the run produces for those filters; the run's warnings
// reach the user with the focus where they say; a database failure while the pages are produced
// reaches the error handling and the next run works. Imprime, in the window and in the preview,
// goes through the print dialog: cancelling it changes nothing, a PDF file and a page range can
// be chosen, and a file that cannot be written is a Portuguese message. The preview's search
// finds an amount typed with the other marks and every occurrence the PDF has; its groups panel
// lists the groups the PDF's bookmarks have, each on its page, and a click shows that page.
#include "data/FormatosIdioma.h"
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/report/PageSearch.h"
#include "platform/report/PageView.h"
#include "platform/report/PrintDialogService.h"
#include "platform/report/Report.h"
#include "platform/toolkit/TMessageService.h"
#include "reports/receivables/TF_RTituloReceberAberto.h"
#include "reports/receivables/command/FiltrosArquivo.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/DialogoImpressao.h"
#include "tests/support/Espera.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/TempDir.h"
#include "tests/ui/framework/FormTestSupport.h"
#include "ui/framework/TF_Preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The printer and the PDF device lay the text out at other resolutions: the same characters are
// printed. (Their order is not compared: a title number drawn smaller and grown over the next
// column is read into one line or the other depending on the resolution.)
QString caracteres(QString t) {
    // Whitespace goes first, then the characters are sorted, so two texts compare as bags of
    // characters: "R 12" and "1 2R" both become "12R". A character lost or printed twice still
    // shows as a difference; one that only moved does not.
    t.remove(QRegularExpression(QStringLiteral("\\s+")));
    std::sort(t.begin(), t.end());
    return t;
}

// Gives a test its own folder, case database, report window and PDF printer, and keeps two
// separate records of trouble: avisos_ holds the texts sent through the message service,
// app_.failures the errors that reached the application. Tests look at both, because a warning of
// the run must not arrive as a failure, nor a failure as a warning.
class RelatorioPelaJanela : public testing::Test {
protected:
    // The cases are written to the file once; abre only connects to that file, so a test can call
    // it again for another user and still find the same data.
    void SetUp() override {
        arquivo_ = pasta_.file(QStringLiteral("casos.db"));
        testsupport::BaseSuite::CriaCasos(arquivo_);
        abre(QStringLiteral("DEMO"));
    }

    // The window is released before the database it was opened on. The message service is a
    // singleton whose responder captures this fixture, so it is reset here; otherwise a message in
    // a later test would call into a destroyed object.
    void TearDown() override {
        janela_.reset();
        base_.reset();
        toolkit::TMessageService::instance().reset();
    }

    // Replaces both window and connection. The old window ends first, then the old connection, and
    // only then is a new one opened on the same file for the given user. avisos_ is not cleared
    // here, so warnings gathered under the previous user stay in the list.
    void abre(const QString& usuario) {
        janela_.reset();
        base_.reset();
        base_ = std::make_unique<testsupport::BaseSuite>(arquivo_, usuario);
        // Messages are recorded and answered with mrOk, so a test never waits for a user and can
        // compare the exact texts afterwards.
        toolkit::TMessageService::instance().setResponder([this](const toolkit::TMessageRecord& m) {
            avisos_ << m.text;
            return int(toolkit::mrOk);
        });
        janela_.reset(TF_Print_Form5::Create<TF_RTituloReceberAberto>());
        testsupport::ShowActive(janela_.get());
        impressora_.setOutputFormat(QPrinter::PdfFormat);
        // The window works with a pointer to this member: imprime changes the output file on
        // impressora_ later and the window prints there. As impressora_ is declared after janela_,
        // it would be destroyed first, which is one more reason for TearDown to end the window
        // explicitly.
        janela_->DefineImpressora(&impressora_);
    }

    // Clicks into a date box and types its digits, as a user does.
    void digitaData(QWidget* caixa, const char* digitos) {
        // The click near the left edge gives the box the focus. End, Shift+Home and Delete then
        // empty it, so a second call on the same box replaces the date instead of typing into the
        // old one. The digits go in without separators, "01012026" for 01/01/2026, and Tab leaves
        // the box as a user would.
        QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(4, caixa->height() / 2));
        QTest::keyClick(caixa, Qt::Key_End);
        QTest::keyClick(caixa, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(caixa, Qt::Key_Delete);
        QTest::keyClicks(caixa, QString::fromLatin1(digitos));
        QTest::keyClick(caixa, Qt::Key_Tab);
    }

    // January 2026, base date 15/02/2026, both situations.
    void preencheJaneiro() {
        digitaData(janela_->AdrockDateTimeEdit1, "01012026");
        digitaData(janela_->AdrockDateTimeEdit2, "31012026");
        digitaData(janela_->AdrockDateTimeEdit3, "15022026");
        // Button 2 is the choice for both situations. The click lands 6 pixels from the left, on
        // the round mark rather than on empty space to the right of the label, and the index is
        // checked because a missed click would silently change which titles the report has.
        QRadioButton* todos = janela_->rgSituacao->Button(2);
        QTest::mouseClick(todos, Qt::LeftButton, {}, QPoint(6, todos->height() / 2));
        ASSERT_EQ(janela_->rgSituacao->ItemIndex(), 2);
    }

    // Presses Imprime with the printer the dialog starts from writing `pdf`; the PDF's text with
    // the print time masked.
    QString imprime(const QString& pdf) {
        // The file name is set on the shared printer at each call, so every print needs a path of
        // its own: a file left by an earlier print would be read as the result of this one.
        impressora_.setOutputFileName(pdf);
        QTest::mouseClick(janela_->B_Imprime, Qt::LeftButton);
        QApplication::processEvents();
        // An empty result stands for "nothing was printed", which the tests for warnings,
        // cancelling and failures rely on.
        return QFile::exists(pdf) ? testsupport::MascaraEmissao(testsupport::TextoPdf(pdf))
                                  : QString();
    }

    // The same filters through the run alone, written by its own PDF device.
    QString pelaExecucao(const TFiltrosRelatorio& filtros, QString* layout = nullptr) {
        // A second TExecucaoRelatorio, independent of the one the window owns, runs against the
        // database that is open at the time. GuardaTextos gets the region setting before Prepara
        // builds the report from the filters.
        TExecucaoRelatorio execucao;
        execucao.GuardaTextos(filtros.VisualizaRegioes);
        report::Report& r = execucao.Prepara(filtros);
        // Prepara decides which layout runs, so the name can be read only from the report it
        // returns.
        if (layout) {
            *layout = r.layout().name;
        }
        // The name is fixed: each call overwrites the previous file, and a test that wants more
        // than the text, such as the bookmarks, reads execucao.pdf after this call and before the
        // next one.
        const QString pdf = pasta_.file(QStringLiteral("execucao.pdf"));
        execucao.GeraPdf(r, pdf);
        return testsupport::MascaraEmissao(testsupport::TextoPdf(pdf));
    }

    // Declared first and therefore destroyed last, so the folder outlasts the members that work
    // with files in it.
    testsupport::TempDir pasta_;
    QString arquivo_;
    testsupport::RecordingApplication app_;
    std::unique_ptr<testsupport::BaseSuite> base_;
    std::unique_ptr<TF_RTituloReceberAberto> janela_;
    QPrinter impressora_;
    // Grows through the whole test; a test that expects one exact warning after an earlier one
    // clears the list first.
    QStringList avisos_;
    testsupport::DialogoImpressao dialogo_;
};

// The pages of a printed PDF, each with the print time masked.
QStringList paginas(const QString& pdf) {
    // Pages are separated by form feeds. "A\fB\f" splits into "A", "B" and an empty tail, and
    // dropping the tail leaves two pages. Only the last entry is ever dropped, so a blank page in
    // the middle keeps its place and the index still equals the page number minus one.
    QStringList lista =
        testsupport::MascaraEmissao(testsupport::TextoPdf(pdf)).split(QLatin1Char('\f'));
    if (!lista.isEmpty() && lista.back().trimmed().isEmpty()) {
        lista.removeLast();
    }
    return lista;
}

// Runs the comparison for two users because they print different reports from the same filters:
// the check on VisualizaRegioes below expects regions for DEMO and none for REGIONAL.
TEST_F(RelatorioPelaJanela, ImprimeGivesTheRunsReportForTheFiltersTyped) {
    for (const char* usuario : {"DEMO", "REGIONAL"}) {
        SCOPED_TRACE(usuario);
        abre(QString::fromLatin1(usuario));
        preencheJaneiro();
        const QString pdf = pasta_.file(QStringLiteral("janela-%1.pdf").arg(usuario));
        const QString texto = imprime(pdf);
        // When nothing was printed, the collected warnings and the last failure are shown with the
        // assertion, since one of them usually tells why.
        ASSERT_FALSE(texto.isEmpty()) << avisos_.join('|').toStdString()
                                      << (app_.failures.empty() ? "" : app_.failures.back());
        EXPECT_TRUE(avisos_.isEmpty()) << avisos_.join('|').toStdString();
        EXPECT_TRUE(app_.failures.empty());
        EXPECT_TRUE(texto.contains(QStringLiteral("Títulos Receber")));
        EXPECT_TRUE(texto.contains(
            QStringLiteral("Período Vencimento: 01/01/2026 a 31/01/2026 - Data Base: 15/02/2026")));
        const testsupport::InfoPdf info = testsupport::LeInfoPdf(pdf);
        EXPECT_GT(info.largura, info.altura) << "A4 landscape";

        // The filters are taken from the window itself rather than built by hand, so the run alone
        // gets exactly what the typed dates and clicked buttons amounted to.
        const TFiltrosRelatorio filtros = janela_->Filtros();
        EXPECT_EQ(filtros.VisualizaRegioes, QLatin1String(usuario) == QLatin1String("DEMO"));
        // This call also writes execucao.pdf, which the bookmark comparison below reads; the two
        // steps cannot change places.
        EXPECT_EQ(caracteres(texto), caracteres(pelaExecucao(filtros)));
        // The same bookmarks and title as the run's own PDF.
        const testsupport::MarcadoresPdf impresso = testsupport::LeMarcadoresPdf(pdf);
        const testsupport::MarcadoresPdf execucao =
            testsupport::LeMarcadoresPdf(pasta_.file(QStringLiteral("execucao.pdf")));
        EXPECT_EQ(impresso.titulo, QStringLiteral("Títulos Receber - Período Vencimento: "
                                                  "01/01/2026 a 31/01/2026 - Data Base: "
                                                  "15/02/2026"));
        // Without this check two PDFs with no bookmarks at all would compare as equal and pass.
        EXPECT_FALSE(impresso.marcadores.empty());
        EXPECT_EQ(testsupport::TextoMarcadores(impresso.marcadores).toStdString(),
                  testsupport::TextoMarcadores(execucao.marcadores).toStdString());
    }
}

TEST_F(RelatorioPelaJanela, VisualizaOpensThePreviewOnPageOneOfTheLayoutPrintingChooses) {
    // The module's formats on this machine, as attaching the module applies them: on a machine
    // without regional settings, the Portuguese ones.
    const db::FormatSettingsGuard formatos(FormatosDoComputador(1));
    const db::FormatSettings& f = db::formatSettings();
    // Accepts only amounts with at least one group mark. With "." and "," as the marks, "1.234,56"
    // and "-12.345.678,90" match while "234,56" does not, so a hit proves that the thousand
    // separator was applied. The marks are escaped because a bare "." would match any character.
    const QRegularExpression valor(QStringLiteral("^-?\\d{1,3}(%1\\d{3})+%2\\d\\d$")
                                       .arg(QRegularExpression::escape(f.ThousandSeparator),
                                            QRegularExpression::escape(f.DecimalSeparator)));
    preencheJaneiro();
    QString layoutVisto;
    int paginas = 0;
    int valores = 0;
    QString status;
    // The responder runs inside the click on B_Visualiza and stands in for the user at the modal
    // window. The preview is released once it closes, so whatever the checks need is copied into
    // locals here. Any modal window other than the preview is simply cancelled.
    toolkit::TMessageService::instance().setModalResponder([&](QWidget* w) {
        auto* preview = qobject_cast<TF_Preview*>(w);
        if (!preview) {
            return int(toolkit::mrCancel);
        }
        preview->Generate();
        // Pages are produced while events run. Page count, status text and page texts are read
        // only after generation has ended, as before that they could describe a partly built
        // report.
        [&] { QUIRA_TRY_ASSERT(!preview->ppViewer1->isGenerating()); }();
        paginas = preview->ppViewer1->pageCount();
        status = preview->L_Status->text();
        // pageTexts counts pages from 0, so this reads the first page, the one the status line
        // calls "Página 1".
        for (const QString& texto : preview->ppViewer1->pages()->pageTexts(0)) {
            valores += valor.match(texto).hasMatch() ? 1 : 0;
        }
        QDir().mkpath(QStringLiteral(QUIRA_SCREENSHOT_DIR));
        preview->resize(1280, 800);
        preview->grab().save(QStringLiteral(QUIRA_SCREENSHOT_DIR "/visualizacao-valores.png"));
        // The layout shown is found by asking which of the window's reports has this preview's
        // viewer attached. If none has, layoutVisto stays empty and the comparison with the
        // printed layout fails.
        for (const QString& nome : TExecucaoRelatorio::NomesLayouts()) {
            if (janela_->Execucao->Relatorio(nome).viewer() == preview->ppViewer1) {
                layoutVisto = nome;
            }
        }
        return int(toolkit::mrCancel);
    });
    QTest::mouseClick(janela_->B_Visualiza, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(avisos_.isEmpty()) << avisos_.join('|').toStdString();
    EXPECT_TRUE(app_.failures.empty());
    EXPECT_GT(paginas, 0);
    EXPECT_GT(valores, 0) << "amounts of a thousand and more in the module's format";
    EXPECT_EQ(status, QStringLiteral("Página 1 de %1").arg(paginas));

    // The run alone is given the same filters just to learn which layout it chooses; its text is
    // not needed here.
    QString layoutImpresso;
    pelaExecucao(janela_->Filtros(), &layoutImpresso);
    EXPECT_EQ(layoutVisto, layoutImpresso);
    EXPECT_EQ(F_Preview, nullptr) << "the preview window is released when it closes";
}

// The three warnings are met one after another in the same window. Each step removes the cause of
// the warning before it, so the run gets as far as the next check, and this also shows that a
// warning leaves the window usable.
TEST_F(RelatorioPelaJanela, AWarningOfTheRunStopsItAndFocusesItsControl) {
    // No period: the warning, nothing printed.
    const QString semPeriodo = pasta_.file(QStringLiteral("sem-periodo.pdf"));
    // The dates have not been typed yet, so the window is used just as it opens.
    EXPECT_TRUE(imprime(semPeriodo).isEmpty());
    EXPECT_EQ(avisos_,
              QStringList{QStringLiteral("A data inicial e a final não pode estar em branco!")});

    // No origin ticked: the warning, and the focus on the first origin box.
    preencheJaneiro();
    // The boxes start ticked, so one click on each clears it. The assertion catches a box that
    // started clear, which the click would have ticked instead.
    for (QCheckBox* origem : {janela_->chkOrigemAdiantamento, janela_->chkOrigemConversao,
                              janela_->chkOrigemDiversos, janela_->chkOrigemFaturamento}) {
        QTest::mouseClick(origem, Qt::LeftButton, {}, QPoint(6, origem->height() / 2));
        ASSERT_FALSE(origem->isChecked());
    }
    // Cleared so that the comparison below sees this warning alone and not the one about the
    // period as well.
    avisos_.clear();
    EXPECT_TRUE(imprime(pasta_.file(QStringLiteral("sem-origem.pdf"))).isEmpty());
    EXPECT_EQ(avisos_, QStringList{QStringLiteral("É necessário informar ao menos uma Origem de "
                                                  "título, por vafor verifique.")});
    EXPECT_EQ(QApplication::focusWidget(), janela_->chkOrigemAdiantamento);

    // A period without titles.
    QTest::mouseClick(janela_->chkOrigemFaturamento, Qt::LeftButton, {},
                      QPoint(6, janela_->chkOrigemFaturamento->height() / 2));
    // One origin has been ticked again so the run passes the origin check. digitaData empties the
    // boxes before typing, so January 2030 replaces the 2026 period.
    digitaData(janela_->AdrockDateTimeEdit1, "01012030");
    digitaData(janela_->AdrockDateTimeEdit2, "31012030");
    avisos_.clear();
    EXPECT_TRUE(imprime(pasta_.file(QStringLiteral("vazio.pdf"))).isEmpty());
    EXPECT_EQ(avisos_, QStringList{QStringLiteral("ATENÇÃO: Não há dados a serem impressos.")});
    EXPECT_TRUE(app_.failures.empty());
}

// Cuts the connection in the middle of a print instead of before it: the first page is already
// under way, so the error arises while pages are being produced and has to find its way out of the
// printing code to the application.
TEST_F(RelatorioPelaJanela,
       ADatabaseFailureWhilePrintingReachesTheErrorHandlingAndTheNextRunWorks) {
    preencheJaneiro();
    // The connection goes away when the second page starts (once).
    db::TDatabase* banco = db::TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    ASSERT_NE(banco, nullptr);
    // The handler is bound to the report object the window itself uses, before Imprime is pressed.
    // This must be the layout the filters select; with another one the handler would never run and
    // the page count checked below would stay 0.
    report::Report& cliente = janela_->Execucao->Relatorio(QStringLiteral("ppRelatorioCliente"));
    int paginas = 0;
    // The counter is never reset, and that is what makes the cut happen once. The first print
    // leaves it at 2 or more, so the pages of the next print count on from 3 upwards and the
    // connection is left alone.
    cliente.bindHandler(QStringLiteral("ppHeaderBand1BeforePrint"), [&] {
        if (++paginas == 2) {
            banco->SetHandle(nullptr);
        }
    });
    EXPECT_TRUE(imprime(pasta_.file(QStringLiteral("falha.pdf"))).isEmpty());
    // An assertion rather than an expectation, because front() on an empty list would be undefined
    // behaviour.
    ASSERT_EQ(app_.failures.size(), 1u);
    EXPECT_EQ(QString::fromStdString(app_.failures.front()),
              QStringLiteral("A conexão com o banco de dados foi encerrada durante a impressão do "
                             "relatório."));
    EXPECT_TRUE(janela_->isVisible());
    // Confirms that the print did reach a second page header, and so that the failure above comes
    // from the cut made there.
    ASSERT_GE(paginas, 2);

    // The connection is back: the same window prints the report.
    banco->SetHandle(&base_->Conexao());
    // The recorded failure is dropped so the last check speaks only of the second print.
    app_.failures.clear();
    EXPECT_TRUE(imprime(pasta_.file(QStringLiteral("depois.pdf")))
                    .contains(QStringLiteral("Resumo Geral")));
    EXPECT_TRUE(app_.failures.empty());
}

TEST_F(RelatorioPelaJanela, CancellingThePrintDialogPrintsNothingAndLeavesTheWindowAsItWas) {
    preencheJaneiro();
    // The filters are compared in their JSON form, which puts all the fields it writes into a
    // single comparison instead of one check per control.
    const QJsonObject antes = filtrosArquivo::ParaJson(janela_->Filtros());
    dialogo_.Cancela();
    const QString cancelado = pasta_.file(QStringLiteral("cancelado.pdf"));
    EXPECT_TRUE(imprime(cancelado).isEmpty());
    // The count shows that the dialog did open; without it, a press that did nothing at all would
    // pass the checks that follow.
    EXPECT_EQ(dialogo_.Vezes(), 1);
    EXPECT_FALSE(QFile::exists(cancelado));
    EXPECT_TRUE(avisos_.isEmpty()) << avisos_.join('|').toStdString();
    EXPECT_TRUE(app_.failures.empty());
    EXPECT_FALSE(janela_->BotaoClicado);
    EXPECT_TRUE(janela_->isVisible());
    EXPECT_EQ(filtrosArquivo::ParaJson(janela_->Filtros()), antes);
    EXPECT_FALSE(janela_->Execucao->Consultas().Q_Relatorio().Active())
        << "a cancelled print leaves no query open";

    // The same window prints on the next press, into the PDF file chosen in the dialog.
    const QString escolhido = pasta_.file(QStringLiteral("escolhido.pdf"));
    // impressora_ still carries the path of the cancelled print. The file chosen in the dialog has
    // to win over it, hence the later check that the cancelled file still does not exist. The
    // button is clicked directly because imprime would set a new file name on the printer.
    dialogo_.ImprimeEmPdf(escolhido);
    QTest::mouseClick(janela_->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(dialogo_.Vezes(), 2);
    ASSERT_TRUE(QFile::exists(escolhido));
    EXPECT_FALSE(QFile::exists(cancelado));
    const QString texto = testsupport::MascaraEmissao(testsupport::TextoPdf(escolhido));
    EXPECT_TRUE(texto.contains(QStringLiteral("Títulos Receber")));
    EXPECT_EQ(caracteres(texto), caracteres(pelaExecucao(janela_->Filtros())));
    EXPECT_TRUE(app_.failures.empty());
}

// Prints the whole report first as the reference, then page 2 alone, and compares that single page
// with the second page of the reference.
TEST_F(RelatorioPelaJanela, APageRangeChosenInTheDialogPrintsOnlyThosePages) {
    preencheJaneiro();
    const QString inteiro = pasta_.file(QStringLiteral("inteiro.pdf"));
    dialogo_.ImprimeEmPdf(inteiro);
    QTest::mouseClick(janela_->B_Imprime, Qt::LeftButton);
    const QStringList todas = paginas(inteiro);
    // At least two pages are needed, both for the range to leave something out and for todas[1] to
    // exist.
    ASSERT_GE(todas.size(), 2);

    const QString parte = pasta_.file(QStringLiteral("parte.pdf"));
    // The two numbers are the first and last page, counted from 1 and both included, so 2 to 2 is
    // one page. It corresponds to index 1 in the list of all pages.
    dialogo_.ImprimeEmPdf(parte, 2, 2);
    QTest::mouseClick(janela_->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(testsupport::LeInfoPdf(parte).paginas, 1);
    const QStringList impressas = paginas(parte);
    ASSERT_EQ(impressas.size(), 1);
    // Runs of whitespace are folded before comparing, so spacing and line breaks in the extracted
    // text do not matter, while the order of the words does.
    EXPECT_EQ(impressas[0].simplified(), todas[1].simplified());
    EXPECT_TRUE(app_.failures.empty());
}

TEST_F(RelatorioPelaJanela, AFileThatCannotBeWrittenIsAPortugueseMessageAndTheNextPrintWorks) {
    preencheJaneiro();
    // The folder is never created, so the path is well formed but no file can be opened there.
    const QString semPasta = pasta_.file(QStringLiteral("nao-existe/titulos.pdf"));
    dialogo_.ImprimeEmPdf(semPasta);
    QTest::mouseClick(janela_->B_Imprime, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(app_.failures.size(), 1u);
    // The message must name both the file and the missing folder, in the separators of the
    // platform, hence toNativeSeparators on the expected text too.
    EXPECT_EQ(QString::fromStdString(app_.failures.front()),
              QStringLiteral("Não foi possível imprimir o relatório no arquivo \"%1\": a pasta "
                             "\"%2\" não existe.")
                  .arg(QDir::toNativeSeparators(semPasta),
                       QDir::toNativeSeparators(pasta_.file(QStringLiteral("nao-existe")))));
    EXPECT_FALSE(janela_->BotaoClicado);
    EXPECT_TRUE(janela_->isVisible());

    app_.failures.clear();
    const QString bom = pasta_.file(QStringLiteral("bom.pdf"));
    // A new answer replaces the one with the bad path; the window itself is the same, so this
    // shows that the failed attempt left nothing behind that blocks printing.
    dialogo_.ImprimeEmPdf(bom);
    QTest::mouseClick(janela_->B_Imprime, Qt::LeftButton);
    EXPECT_TRUE(testsupport::TextoPdf(bom).contains(QStringLiteral("Resumo Geral")));
    EXPECT_TRUE(app_.failures.empty());
}

// Goes through the shortcut and the button in turn. In each case the dialog is cancelled once and
// then accepted, inside a single preview, so that cancelling is shown to leave the preview able to
// print.
TEST_F(RelatorioPelaJanela, ThePreviewPrintsThroughTheDialogWithItsPagesOnOffer) {
    preencheJaneiro();
    struct Caso {
        const char* como;
        std::function<void(TF_Preview&)> pressiona;
    };
    const Caso casos[] = {
        {"Ctrl+P",
         [](TF_Preview&) {
             // The key goes to whichever widget has the focus, as a real key press would. That is
             // why the preview is made the active window before this runs: without an active
             // window there may be no focus widget to receive it.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
         }},
        {"B_Imprime", [](TF_Preview& p) { QTest::mouseClick(p.B_Imprime, Qt::LeftButton); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        const QString pdf = pasta_.file(QString::fromLatin1(c.como) + QStringLiteral(".pdf"));
        int paginasVistas = 0;
        int paginaMostrada = 0;
        toolkit::TMessageService::instance().setModalResponder([&](QWidget* w) {
            auto* preview = qobject_cast<TF_Preview*>(w);
            if (!preview) {
                return int(toolkit::mrCancel);
            }
            testsupport::ShowActive(preview);
            preview->Generate();
            [&] { QUIRA_TRY_ASSERT(!preview->ppViewer1->isGenerating()); }();
            paginasVistas = preview->ppViewer1->pageCount();
            // Moves off the first page so that, in a report of several pages, the current page
            // offered by the dialog has to come from the viewer and cannot be a default of 1.
            preview->ppViewer1->lastPage();
            paginaMostrada = preview->ppViewer1->currentPage();

            dialogo_.Cancela();
            c.pressiona(*preview);
            EXPECT_TRUE(preview->isVisible()) << "cancelling leaves the preview open";

            dialogo_.ImprimeEmPdf(pdf);
            c.pressiona(*preview);
            preview->hide();
            return int(toolkit::mrCancel);
        });
        // The dialog count runs on across both cases, so the check is relative: the first case
        // takes it from 0 to 2 and the second from 2 to 4, one for the cancelled dialog and one
        // for the accepted one.
        const int antes = dialogo_.Vezes();
        QTest::mouseClick(janela_->B_Visualiza, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(dialogo_.Vezes(), antes + 2);
        EXPECT_EQ(dialogo_.Ultimo().pageCount, paginasVistas);
        EXPECT_EQ(dialogo_.Ultimo().currentPage, paginaMostrada);
        EXPECT_TRUE(dialogo_.Ultimo().allowPrintToFile);
        // No range was chosen, so the whole report is expected even though the preview stood on
        // its last page.
        EXPECT_EQ(testsupport::LeInfoPdf(pdf).paginas, paginasVistas);
        EXPECT_TRUE(avisos_.isEmpty()) << avisos_.join('|').toStdString();
        EXPECT_TRUE(app_.failures.empty());
        EXPECT_FALSE(janela_->BotaoClicado);
    }
}

TEST_F(RelatorioPelaJanela, TheRealDialogOffersAPdfFileAndImprimeWritesTheReportThere) {
    preencheJaneiro();
    // No printer of the test's own and no answers: the dialog a user meets.
    janela_->DefineImpressora(nullptr);
    // Removes the scripted answers installed for the other tests, so that pressing Imprime opens a
    // real QPrintDialog.
    report::PrintDialogService::instance().setResponder(nullptr);
    const QString pdf = pasta_.file(QStringLiteral("dialogo.pdf"));
    QString oferecido;
    bool mostrado = false;
    // The real dialog runs its own event loop inside the click on B_Imprime, and the click does
    // not return until the dialog closes. The timer, started beforehand, fires within that loop
    // and operates the dialog from there.
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* dialogo = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        // The dialog may not be up yet at the first ticks; the timer then just tries again 10 ms
        // later.
        if (!dialogo) {
            return;
        }
        // Stopped before anything is pressed, so a further tick cannot start operating the same
        // dialog a second time.
        espera.stop();
        mostrado = true;
        // The file entry is the last one of the list, after any printer installed.
        auto* impressoras = dialogo->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* arquivo = dialogo->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* botoes = dialogo->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(impressoras && arquivo && botoes);
        // End chooses the last entry of the printer list by keyboard. The offered name is read
        // only after that, once the file entry is the chosen one.
        impressoras->setFocus();
        QTest::keyClick(impressoras, Qt::Key_End);
        oferecido = arquivo->text();
        arquivo->setFocus();
        // Selects the offered name so that typing replaces it; otherwise the path would be
        // inserted into the existing text.
        QTest::keyClick(arquivo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(arquivo, pdf);
        QTest::mouseClick(botoes->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    espera.start();
    QTest::mouseClick(janela_->B_Imprime, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(mostrado);
    ASSERT_TRUE(QFile::exists(pdf)) << (app_.failures.empty() ? "" : app_.failures.back());
    const QString texto = testsupport::MascaraEmissao(testsupport::TextoPdf(pdf));
    QString layout;
    EXPECT_EQ(caracteres(texto), caracteres(pelaExecucao(janela_->Filtros(), &layout)));
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // Where no printer is installed the dialog starts on a whole PDF file name.
        EXPECT_TRUE(oferecido.endsWith(QStringLiteral("/%1.pdf").arg(layout)))
            << oferecido.toStdString();
    }
    EXPECT_TRUE(app_.failures.empty());
    EXPECT_FALSE(janela_->BotaoClicado);
}

// The user's configuration folder in a folder of the test's own, for the preview's remembered
// choices.
class PastaConfiguracao {
public:
    // The old value is saved in the initializers, before the body overwrites the variable. An
    // object of this class has to exist before the preview opens, since the preview's choices are
    // then read from and written to this folder.
    PastaConfiguracao()
        : tinha_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), antes_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(pasta_.path()));
    }
    // Whether the variable existed is kept apart from its value, because qgetenv gives an empty
    // array both for an unset variable and for one set to nothing. An unset variable is unset
    // again rather than left empty.
    ~PastaConfiguracao() {
        if (tinha_) {
            qputenv("XDG_CONFIG_HOME", antes_);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }
    QString arquivo(const QString& nome) const { return pasta_.file(nome); }

private:
    testsupport::TempDir pasta_;
    bool tinha_;
    QByteArray antes_;
};

// The preview of the report: Ctrl+F, an amount of the report typed as "6518.67" for
// "6.518,67" (or "6518,67" for "6,518.67"), then a word; each counted as often as the PDF printed
// from the preview has it.
TEST_F(RelatorioPelaJanela, ThePreviewsSearchFindsAmountsAsTypedAndWhatThePdfHas) {
    PastaConfiguracao configuracao; // the groups panel shown, as it opens the first time
    preencheJaneiro();
    const QString pdf = pasta_.file(QStringLiteral("busca.pdf"));
    QString procurado;
    QString achado;
    // The counts start at -1, which no search can return, so a responder that stopped early is
    // told apart from a search without hits.
    int valores = -1;
    int palavras = -1;
    toolkit::TMessageService::instance().setModalResponder([&](QWidget* w) {
        auto* preview = qobject_cast<TF_Preview*>(w);
        if (!preview) {
            return int(toolkit::mrCancel);
        }
        // The responder has to return an int, but the gtest ASSERT macros leave a function with a
        // plain return. The steps therefore sit in a lambda returning void: a failed assertion
        // skips the rest of them, and the preview is still hidden and answered below.
        [&] {
            testsupport::ShowActive(preview);
            preview->Generate();
            QUIRA_TRY_ASSERT(!preview->ppViewer1->isGenerating());
            const auto paginas = preview->ppViewer1->pages();
            const int ultima = paginas->pageCount() - 1;
            // The last amount with a group mark the report prints, in the marks of the format
            // settings, typed without group marks and with the other decimal mark.
            static const QRegularExpression valor(
                QStringLiteral("^-?\\d{1,3}([.,]\\d{3})+[.,]\\d\\d$"));
            // Each match overwrites the one before, so the last amount of the last page that has
            // one remains. The pattern takes either mark in either place, so the test does not
            // depend on the format settings in force.
            for (int pagina = 0; pagina <= ultima; ++pagina) {
                for (const QString& texto : paginas->pageTexts(pagina)) {
                    if (valor.match(texto).hasMatch()) {
                        procurado = texto;
                    }
                }
            }
            ASSERT_FALSE(procurado.isEmpty());
            // The decimal mark is the third character from the end. For "6.518,67" it is ",",
            // chopped(3) leaves "6.518", removing the marks gives "6518", and the other mark with
            // the last two digits makes "6518.67". A leading minus sign is kept.
            const QChar decimal = procurado.at(procurado.size() - 3);
            QString digitado = procurado.chopped(3);
            digitado.remove(QLatin1Char('.')).remove(QLatin1Char(','));
            digitado += (decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.')) +
                        procurado.right(2);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
            QTest::keyClicks(preview->E_Localizar, digitado);
            // The search does not exist until something is searched for, so the pointer is tested
            // first; then the wait lasts until all pages have been searched and a hit is selected.
            QUIRA_TRY_ASSERT(preview->Busca() && preview->Busca()->isComplete() &&
                             preview->Busca()->hasCurrent());
            const report::PageSearch& busca = *preview->Busca();
            const auto atual = busca.current();
            // The current hit is a page and an index among that page's hits. The hit in turn names
            // a text item and a range within it.
            const auto acerto = busca.hitsOn(atual.page).at(static_cast<std::size_t>(atual.index));
            const auto& pagina = paginas->page(atual.page);
            // Cuts the matched range out of the text as the page prints it. It must equal the
            // printed amount, marks included, although something else was typed, so a match of
            // only part of the amount would be noticed.
            achado = paginas->textOf(pagina, pagina.items[acerto.item], atual.page)
                         .mid(acerto.range.start, acerto.range.length);
            valores = busca.total();
            // The search counts pages from 0 and the viewer from 1.
            EXPECT_EQ(preview->ppViewer1->currentPage(), atual.page + 1);
            EXPECT_FALSE(preview->ppViewer1->marks().empty());
            QDir().mkpath(QStringLiteral(QUIRA_SCREENSHOT_DIR));
            EXPECT_TRUE(
                preview->grab().save(QStringLiteral(QUIRA_SCREENSHOT_DIR "/preview-busca.png")));
            const QStringList problemas = testsupport::LayoutProblems(preview);
            EXPECT_TRUE(problemas.isEmpty()) << problemas.join(QLatin1Char('\n')).toStdString();
            // Enlarged, and the hit found again: scrolled into sight.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
            EXPECT_EQ(preview->Busca()->current(), atual);
            EXPECT_TRUE(preview->grab().save(
                QStringLiteral(QUIRA_SCREENSHOT_DIR "/preview-busca-150.png")));
            preview->resize(1280, 800);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
            EXPECT_TRUE(preview->grab().save(
                QStringLiteral(QUIRA_SCREENSHOT_DIR "/preview-busca-1280.png")));

            // Printed from this same preview, so the PDF holds the very pages that were searched
            // and the counts can be compared one to one.
            dialogo_.ImprimeEmPdf(pdf);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);

            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
            QTest::keyClicks(preview->E_Localizar, QStringLiteral("vencimento"));
            // Being complete is not enough here, as the search for the amount is complete already.
            // Waiting for the query to be exactly the word makes sure the total read belongs to
            // the new search, and also that the word replaced the amount in the box instead of
            // being added to it.
            QUIRA_TRY_ASSERT(preview->Busca()->finder().query() == QStringLiteral("vencimento") &&
                             preview->Busca()->isComplete());
            palavras = preview->Busca()->total();
        }();
        preview->hide();
        return int(toolkit::mrCancel);
    });
    QTest::mouseClick(janela_->B_Visualiza, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(app_.failures.empty());
    EXPECT_EQ(achado, procurado);
    const QString texto = testsupport::TextoPdf(pdf);
    EXPECT_GT(valores, 0);
    // The count from the preview has to equal the occurrences in the PDF's text, where the amount
    // is looked up as printed, not as typed. The check for more than zero keeps two empty results
    // from passing.
    EXPECT_EQ(valores, testsupport::Ocorrencias(texto, procurado));
    EXPECT_GT(palavras, 0);
    // The PDF text is put in lower case first, because the search also counts the word where it is
    // printed with capitals.
    EXPECT_EQ(palavras, testsupport::Ocorrencias(texto.toLower(), QStringLiteral("vencimento")));
}

// The tree of the groups panel, one line per entry as the bookmarks' text has it.
QString arvore(const QTreeWidget& grupos) {
    // The tree is turned back into outline entries so that panel and PDF bookmarks go through the
    // same TextoMarcadores and can be compared as plain text.
    std::vector<report::OutlineEntry> entradas;
    // Held in a std::function because the lambda calls itself for the children. A parent is added
    // before its children, which gives the order in which an outline is read.
    std::function<void(const QTreeWidgetItem*, int)> percorre = [&](const QTreeWidgetItem* item,
                                                                    int nivel) {
        report::OutlineEntry e;
        e.level = nivel;
        e.title = item->text(0);
        // The second column shows pages counted from 1 while the entries count from 0, so "3" in
        // the panel becomes page 2.
        e.page = item->text(1).toInt() - 1;
        entradas.push_back(e);
        for (int i = 0; i < item->childCount(); ++i) {
            percorre(item->child(i), nivel + 1);
        }
    };
    for (int i = 0; i < grupos.topLevelItemCount(); ++i) {
        percorre(grupos.topLevelItem(i), 0);
    }
    return testsupport::TextoMarcadores(entradas);
}

std::vector<QTreeWidgetItem*> itens(const QTreeWidget& grupos) {
    std::vector<QTreeWidgetItem*> todos;
    // The iterator walks the tree depth first, parents before children, so the order agrees with
    // that of arvore. It accepts only a non-const tree, hence the cast; nothing is changed here.
    // The items stay the property of the tree, so the pointers are good only while the preview
    // lives.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&grupos)); *it; ++it) {
        todos.push_back(*it);
    }
    return todos;
}

// For two breaks: the panel lists the groups of the layout that ran as the PDF printed from the
// preview has them for bookmarks, each entry's text is printed on its page, and a click or Enter
// on an entry shows its page. The panel hides and shows from the tool bar, and the next preview
// remembers the choice.
TEST_F(RelatorioPelaJanela, ThePreviewsGroupsPanelListsEveryGroupOnItsPage) {
    PastaConfiguracao configuracao;
    preencheJaneiro();
    struct Caso {
        int quebra;
        const char* nome;
    };
    // Each break is previewed and printed in full, under its own file name, so the bookmarks read
    // later belong to the same break as the list.
    for (const Caso c : {Caso{0, "cliente"}, Caso{1, "vencimento"}}) {
        SCOPED_TRACE(c.nome);
        QRadioButton* quebra = janela_->rgQuebra->Button(c.quebra);
        QTest::mouseClick(quebra, Qt::LeftButton, {}, QPoint(6, quebra->height() / 2));
        ASSERT_EQ(janela_->rgQuebra->ItemIndex(), c.quebra);
        const QString pdf = pasta_.file(QStringLiteral("grupos-%1.pdf").arg(c.nome));
        QString lista;
        int entradas = 0;
        toolkit::TMessageService::instance().setModalResponder([&](QWidget* w) {
            auto* preview = qobject_cast<TF_Preview*>(w);
            if (!preview) {
                return int(toolkit::mrCancel);
            }
            [&] {
                testsupport::ShowActive(preview);
                preview->Generate();
                QUIRA_TRY_ASSERT(!preview->ppViewer1->isGenerating());
                QTreeWidget& grupos = *preview->TV_Grupos;
                EXPECT_TRUE(grupos.isVisible());
                EXPECT_TRUE(preview->B_Grupos->isChecked());
                lista = arvore(grupos);
                entradas = static_cast<int>(itens(grupos).size());

                // A click on each entry shows its page; so does Enter on it.
                for (QTreeWidgetItem* item : itens(grupos)) {
                    SCOPED_TRACE(item->text(0).toStdString());
                    // The viewer is moved to the last page before each click and each Enter. An
                    // entry that did nothing would leave it there and fail the check, unless its
                    // own page is the last one.
                    preview->ppViewer1->lastPage();
                    // visualItemRect works in the coordinates of the visible area, so the entry
                    // has to be scrolled into it before its centre can be clicked. The click goes
                    // to the viewport for the same reason.
                    grupos.scrollToItem(item);
                    QTest::mouseClick(grupos.viewport(), Qt::LeftButton, {},
                                      grupos.visualItemRect(item).center());
                    EXPECT_EQ(preview->ppViewer1->currentPage(), item->text(1).toInt());
                    preview->ppViewer1->lastPage();
                    grupos.setFocus();
                    grupos.setCurrentItem(item);
                    QTest::keyClick(&grupos, Qt::Key_Return);
                    EXPECT_EQ(preview->ppViewer1->currentPage(), item->text(1).toInt());
                }
                // Paging elsewhere: the entry of the page shown is the chosen one.
                QTest::mouseClick(preview->SpeedButton3, Qt::LeftButton);
                ASSERT_NE(grupos.currentItem(), nullptr);
                EXPECT_EQ(grupos.currentItem()->text(1), QStringLiteral("1"));
                // Page 1 has both a cost object and its first break value. The inner entry is the
                // one expected to be chosen, not its parent.
                EXPECT_EQ(grupos.currentItem(), grupos.topLevelItem(0)->child(0));
                QTest::mouseClick(preview->SpeedButton6, Qt::LeftButton);
                EXPECT_EQ(grupos.currentItem()->text(0), QStringLiteral("Resumo Geral"));

                // Printed only after all the clicking and paging, which also shows that moving
                // around in the preview does not change the outline the PDF receives.
                dialogo_.ImprimeEmPdf(pdf);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
            }();
            preview->hide();
            return int(toolkit::mrCancel);
        });
        QTest::mouseClick(janela_->B_Visualiza, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(app_.failures.empty());
        // Cost object, break values under it, and the general summary.
        EXPECT_GE(entradas, 3);
        EXPECT_TRUE(lista.contains(QStringLiteral("|Resumo Geral"))) << lista.toStdString();
        const testsupport::MarcadoresPdf marcadores = testsupport::LeMarcadoresPdf(pdf);
        EXPECT_EQ(lista, testsupport::TextoMarcadores(marcadores.marcadores));
        const QStringList paginas = testsupport::TextoPdf(pdf).split(QLatin1Char('\f'));
        for (const QString& linha : lista.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // A line reads level, page and title separated by bars. The page counts from 0 and so
            // serves directly as the index into the pages split at the form feeds.
            const int pagina = linha.section(QLatin1Char('|'), 1, 1).toInt();
            // Takes everything from the third field on, so a title that itself contains a bar
            // stays whole: "1|0|A|B" gives "A|B".
            const QString titulo = linha.section(QLatin1Char('|'), 2).simplified();
            // value() returns an empty string for a page that does not exist, so a wrong page
            // number shows up as a failed check instead of an access out of range.
            EXPECT_TRUE(paginas.value(pagina).simplified().contains(titulo)) << linha.toStdString();
        }
    }

    // Hidden from the tool bar, and still hidden in the next preview; shown again.
    const QString preferencias = configuracao.arquivo(QStringLiteral("quira/visualizacao.ini"));
    // The order matters: the first round finds the panel shown and hides it, and the second must
    // find it hidden, which it can know only from the stored choice, and shows it again. Nothing
    // earlier in this test presses B_Grupos, so the first round starts from the default.
    for (const bool visivel : {true, false}) {
        SCOPED_TRACE(visivel ? "shown" : "hidden");
        // Both values start as the opposite of what is expected, so a preview that never opened
        // fails both checks below.
        bool antes = !visivel;
        bool depois = visivel;
        toolkit::TMessageService::instance().setModalResponder([&](QWidget* w) {
            auto* preview = qobject_cast<TF_Preview*>(w);
            if (!preview) {
                return int(toolkit::mrCancel);
            }
            [&] {
                testsupport::ShowActive(preview);
                preview->Generate();
                QUIRA_TRY_ASSERT(!preview->ppViewer1->isGenerating());
                antes = preview->TV_Grupos->isVisible();
                EXPECT_EQ(preview->B_Grupos->isChecked(), antes);
                // The button's checked state is compared with the panel before and after the
                // click, so the two cannot drift apart unnoticed.
                QTest::mouseClick(preview->B_Grupos, Qt::LeftButton);
                depois = preview->TV_Grupos->isVisible();
                EXPECT_EQ(preview->B_Grupos->isChecked(), depois);
            }();
            preview->hide();
            return int(toolkit::mrCancel);
        });
        QTest::mouseClick(janela_->B_Visualiza, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(antes, visivel);
        EXPECT_EQ(depois, !visivel);
        EXPECT_TRUE(QFile::exists(preferencias));
    }
    EXPECT_TRUE(app_.failures.empty());
}

} // namespace

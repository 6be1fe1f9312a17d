// The error window and the accounting inconsistency list on the embedded suite database: the
// server's readable text, the technical text on the clipboard, the accounting path with its
// reset, and the printout of the list.
#include "ui/errors/TF_Erro.h"

#include "data/U_Funcoes_Library.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/db/TQueryModel.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TMessageService.h"
#include "tests/support/DialogoImpressao.h"
#include "tests/support/SuiteDialogos.h"
#include "ui/errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::RespondeModais;

namespace {

// Sends handler failures through app.OnException to one error window, erro. Tests tell which path
// Translate took by mostradas, the class names of the modal windows in the order they were shown.
// It fills only while a test's callback writes to it, so most tests start with RegistraModais().
class ErroTest : public ::testing::Test {
protected:
    testsupport::SuiteDialogos suite;
    toolkit::TApplication app;
    TF_Erro erro;
    QStringList mostradas;

    ErroTest() {
        app.OnException = [this](QObject* s, const std::exception& e) { erro.Translate(s, e); };
    }
    toolkit::TMessageService& servico() { return toolkit::TMessageService::instance(); }
    // Records the class of every window shown modally and closes it with Enter or Esc.
    void RegistraModais() {
        // The callback stands in for the user while a modal window waits. It has to close the
        // window, or the call that showed it would not return.
        RespondeModais([this](QWidget* janela) {
            mostradas << QString::fromLatin1(janela->metaObject()->className());
            if (janela == &erro) {
                // The error window is closed through its memo, so the key handling there is
                // exercised as well.
                QTest::keyClick(erro.Memo1, Qt::Key_Return);
            } else {
                janela->close();
            }
        });
    }
    // A table name cannot be a bound parameter, so it is put into the SQL text; callers pass fixed
    // literals.
    qint64 Conta(const char* tabela) {
        return suite.Valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela)))
            .toInteger();
    }
    // Seeds one pending accounting problem for company 1. The document is built from the key:
    // chave 11 gives DOC-11. No date is supplied, which the period check of the printout relies
    // on.
    void NotaProblema(int chave, const QString& descricao) {
        db::TQuery q(QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral(
            "insert into quira_fis.contabilizacao_erro (codigo_empresa, chave, especie, "
            "documento, descricao_erro) values (1, :chave, 'TIT', :doc, :descricao)"));
        q.ParamByName(QStringLiteral("chave")).SetAsInteger(chave);
        q.ParamByName(QStringLiteral("doc")).SetAsString(QStringLiteral("DOC-%1").arg(chave));
        q.ParamByName(QStringLiteral("descricao")).SetAsString(descricao);
        q.ExecSQL();
    }
};

TEST_F(ErroTest, AFailureInAHandlerOfAShownWindowShowsTheServersTextAndEnterCloses) {
    RegistraModais();
    QWidget janela;
    auto* botao = new QPushButton(QStringLiteral("Falha"), &janela);
    // The throw travels from the handler to app.OnException, then to Translate, which shows the
    // window. Nothing in the test calls Translate itself.
    toolkit::ConnectHandler(botao, &QPushButton::clicked, botao, [] {
        throw db::EDatabaseError("ORA-00942: table or view does not exist\nselect * from x", 942);
    });
    testsupport::MostraAtiva(&janela);
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(mostradas, QStringList{"TF_Erro"});
    // An ASSERT, because the next check indexes the first element.
    ASSERT_EQ(servico().modals().size(), 1u);
    EXPECT_EQ(servico().modals()[0].result, toolkit::mrOk) << "Enter in the memo closes";
    EXPECT_EQ(erro.Memo1->toPlainText(),
              QStringLiteral("Tabela ou visão inexistente no banco de dados."));
    // The memo holds the translated sentence, while the technical text keeps both lines of the
    // original, SQL included.
    EXPECT_EQ(erro.sMensagemTecnica,
              QStringLiteral("ORA-00942: table or view does not exist\nselect * from x"));
    EXPECT_TRUE(janela.isVisible());
}

TEST_F(ErroTest, TheClipboardGetsFiveLinesEndedByCrLf) {
    RegistraModais();
    erro.Translate(nullptr, std::runtime_error("ORA-20001: Saldo insuficiente\nna conta"));
    // The memo is overwritten so that its text differs from the technical one. The copy must take
    // what the memo holds at that moment, not what Translate put there.
    erro.Memo1->setPlainText(QStringLiteral("linha um\nlinha dois"));
    erro.Copiarinformaestcnicas1->trigger();
    // Five pieces are each ended by CR LF: heading, memo text, empty line, heading, technical
    // text. The break inside the memo becomes CR LF too, but the one inside the technical message
    // stays a bare line feed.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\r\nlinha um\r\nlinha dois\r\n\r\n"
                             "****** Mensagem Técnica ******\r\n"
                             "ORA-20001: Saldo insuficiente\nna conta\r\n"));
}

TEST_F(ErroTest, AnApplicationErrorShowsItsOwnText) {
    RegistraModais();
    erro.Translate(nullptr, std::runtime_error("ORA-20001: Saldo insuficiente"));
    // For this code the server's own words are kept and only the "ORA-20001: " prefix goes.
    EXPECT_EQ(erro.Memo1->toPlainText(), QStringLiteral("Saldo insuficiente"));
}

TEST_F(ErroTest, AFailingTranslationShowsTheRawMessageAndTheProcessGoesOn) {
    RegistraModais();
    suite.Desliga();
    // With the suite switched off the lookup of a readable text fails. Translate has to absorb
    // that second failure, since it already runs as the exception handler, and fall back on the
    // message it was given.
    EXPECT_NO_THROW(erro.Translate(nullptr, std::runtime_error("ORA-01400: cannot insert NULL")));
    EXPECT_EQ(mostradas, QStringList{"TF_Erro"});
    EXPECT_EQ(erro.Memo1->toPlainText(), QStringLiteral("ORA-01400: cannot insert NULL"));
}

TEST_F(ErroTest, TheMarkerInLowerCaseTakesTheOrdinaryPath) {
    RegistraModais();
    NotaProblema(10, QStringLiteral("Conta contábil inexistente"));
    erro.Translate(nullptr, std::runtime_error("falha em ctb_online"));
    EXPECT_EQ(mostradas, QStringList{"TF_Erro"});
    // The accounting path would have emptied this table, so the surviving row proves that the
    // marker is matched by case.
    EXPECT_EQ(Conta("quira_fis.contabilizacao_erro"), 1) << "nothing recorded";
}

TEST_F(ErroTest, TheAccountingPathListsTheInconsistenciesAndResetsWithoutAMessage) {
    RegistraModais();
    // An ordinary error first fills the memo and sMensagemTecnica with known values. The end of
    // the test checks that the accounting path leaves both alone.
    erro.Translate(nullptr, std::runtime_error("ORA-20001: anterior"));
    mostradas.clear();
    const QString memo = erro.Memo1->toPlainText();
    NotaProblema(11, QStringLiteral("Conta contábil inexistente"));
    // This description has 303 characters, so the length read from the first row tells the two
    // problems apart.
    NotaProblema(12, QString(300, QLatin1Char('x')) + QStringLiteral("FIM"));
    QString rodape;
    int linhas = 0, descricao = 0;
    // Replaces the callback set by RegistraModais(). The values are copied into locals while the
    // list is open, because the window is released after use.
    RespondeModais([&](QWidget* janela) {
        mostradas << QString::fromLatin1(janela->metaObject()->className());
        auto* lista = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(janela);
        // Leaves the callback only, not the test; the checks after Translate still run.
        ASSERT_NE(lista, nullptr);
        rodape = lista->Rodape->text();
        linhas = lista->cxGrid1->model()->rowCount();
        descricao =
            lista->Q_Inconsistencia->FieldByName(QStringLiteral("DESCRICAO")).AsString().size();
        QTest::keyClick(lista->cxGrid1, Qt::Key_Escape);
    });
    // The marker is found in the middle of the message, and it wins over the ORA code in front.
    erro.Translate(nullptr, std::runtime_error("ORA-20999: erro CTB_ONLINE na contabilização"));
    EXPECT_EQ(mostradas, QStringList{"TF_ProcessarContabilizacaoInconsistencia"});
    EXPECT_EQ(rodape, QStringLiteral("Total:2"));
    EXPECT_EQ(linhas, 2);
    // "Conta contábil inexistente" has 26 characters, the accented letter counting as one.
    EXPECT_EQ(descricao, 26) << "first row by date and kind";
    // Both tables are empty again: the rows gathered for the list and the pending problems they
    // came from.
    EXPECT_EQ(Conta("quira_fis.inconsistencia_contabilizacao"), 0);
    EXPECT_EQ(Conta("quira_fis.contabilizacao_erro"), 0);
    EXPECT_EQ(erro.sMensagemTecnica, QStringLiteral("ORA-20001: anterior"));
    EXPECT_EQ(erro.Memo1->toPlainText(), memo);
}

TEST_F(ErroTest, NoInconsistencyShowsNoWindow) {
    RegistraModais();
    // The marker alone selects the accounting path. With no problem seeded it must end without the
    // list, the error window or a message box.
    erro.Translate(nullptr, std::runtime_error("CTB_ONLINE"));
    EXPECT_TRUE(mostradas.isEmpty());
    EXPECT_TRUE(servico().messages().empty());
}

TEST_F(ErroTest, AFailureWhileShowingTheListStillRunsTheReset) {
    NotaProblema(13, QStringLiteral("Histórico ausente"));
    // Throwing from the callback imitates a lost connection while the list is on screen.
    RespondeModais([](QWidget*) { throw db::EDatabaseError("ORA-03113: end-of-file"); });
    // The failure leaves Translate instead of being shown, yet the reset has to run on the way
    // out.
    EXPECT_THROW(erro.Translate(nullptr, std::runtime_error("CTB_ONLINE")), db::EDatabaseError);
    EXPECT_EQ(Conta("quira_fis.inconsistencia_contabilizacao"), 0);
    // No event loop runs here, so deferred deletions are delivered by hand before windows are
    // counted; a null receiver means every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int vivas = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        vivas += qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w) != nullptr;
    }
    EXPECT_EQ(vivas, 0) << "released after use";
}

TEST_F(ErroTest, ThePrintoutCarriesCompanyPeriodAndTheWholeDescription) {
    // 280 letters plus a 15-character ending make 295. The ending lies beyond the 250 characters
    // that the DESCRICAO field holds, so finding it in the PDF proves that the printout does not
    // use that field's cut text.
    NotaProblema(14, QString(280, QLatin1Char('y')) + QStringLiteral(" FINALDESCRICAO"));
    // Translate is not involved here: the test runs the server procedure itself and then creates
    // the list form directly.
    suite.Executa(
        QStringLiteral("BEGIN QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> lista(
        TF_Single_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
    const QString hoje = db::DateToStr(RetornaDataHoraServidor());
    // The only problem was seeded just now, so the period starts and ends on the server's current
    // date.
    EXPECT_EQ(lista->sPeriodoContabil, hoje + QStringLiteral(" a ") + hoje);
    EXPECT_EQ(lista->sEmpresaContabil, RetornaNomeEmpresa(RetornaEmpresaAtual().toDouble()));
    EXPECT_FALSE(lista->sEmpresaContabil.isEmpty());

    testsupport::TempDir pasta;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pasta.file(QStringLiteral("lista.pdf")));
    // Without the dialog, one click prints straight to the PDF set on the printer above.
    lista->Relatorio.setShowPrintDialog(false);
    lista->Relatorio.setPrinter(&impressora);
    testsupport::MostraAtiva(lista.get());
    QTest::mouseClick(lista->B_Imprime, Qt::LeftButton);

    QProcess texto;
    // The final "-" sends the text to standard output, and -layout keeps the columns in place.
    texto.start(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), pasta.file(QStringLiteral("lista.pdf")), QStringLiteral("-")});
    // Also fails when pdftotext is not installed, because a process that did not start cannot
    // finish.
    ASSERT_TRUE(texto.waitForFinished(20000));
    const QString pdf = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Relação Inconsistências Contabilização")))
        << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(lista->sEmpresaContabil));
    EXPECT_TRUE(pdf.contains(hoje + QStringLiteral(" a ") + hoje));
    EXPECT_TRUE(pdf.contains(QStringLiteral("FINALDESCRICAO"))) << "the whole description";
    EXPECT_TRUE(pdf.contains(QStringLiteral("Quira - Sistemas Corporativos - RB")));
    EXPECT_EQ(lista->Q_Inconsistencia->FieldByName(QStringLiteral("DESCRICAO")).AsString().size(),
              250);
}

TEST_F(ErroTest, ImprimeAsksThePrintDialogAndACancelPrintsNothing) {
    NotaProblema(15, QStringLiteral("Conta sem centro de custo"));
    suite.Executa(
        QStringLiteral("BEGIN QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> lista(
        TF_Single_Form5::Create<TF_ProcessarContabilizacaoInconsistencia>());
    testsupport::TempDir pasta;
    const QString arquivo = pasta.file(QStringLiteral("lista.pdf"));
    testsupport::DialogoImpressao dialogo;
    // The first click is answered with a cancel, and the list must stay open for another try.
    dialogo.Cancela();
    testsupport::MostraAtiva(lista.get());
    QTest::mouseClick(lista->B_Imprime, Qt::LeftButton);
    EXPECT_EQ(dialogo.Vezes(), 1);
    EXPECT_TRUE(lista->isVisible());

    dialogo.ImprimeEmPdf(arquivo);
    QTest::mouseClick(lista->B_Imprime, Qt::LeftButton);
    // The count is cumulative: one cancelled dialog and one accepted. Printing again from the same
    // window shows that the cancel left the report usable.
    EXPECT_EQ(dialogo.Vezes(), 2);
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput())
                    .contains(QStringLiteral("Conta sem centro de custo")));
}

} // namespace

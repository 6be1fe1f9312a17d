// The multi-selection search dialog for report filters, driven with real keys and clicks on the
// embedded suite database.
#include "ui/lookup/TF_PesquisaGlobal5Report.h"

#include "tests/support/SuiteDialogos.h"
#include "platform/db/TQueryModel.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TMessageService.h"

#include <QApplication>
#include <QHideEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::RespondeModais;

namespace {

// Naming ativo in the statement is what brings up the panel with the two situation boxes. The rows
// come without an order, so tests using this statement look rows up by codigo.
const QString kComAtivo = QStringLiteral("select codigo, nome, ativo from pesquisa_teste");
// The constant 0 named sel gives each fetched row a mark that starts cleared. Because of the order
// by, row index r holds codigo r + 1: Marca(6) marks codigo 7.
const QString kMarcavel =
    QStringLiteral("select 0 sel, codigo, nome from pesquisa_teste order by codigo");

// Members are built in declaration order and destroyed in reverse, so the suite database and the
// application exist before the dialog and outlive it. Keep dialogo after both.
class PesquisaReportTest : public ::testing::Test {
protected:
    testsupport::SuiteDialogos suite;
    toolkit::TApplication app;
    std::vector<std::string> falhas;
    TF_PesquisaGlobal5Report dialogo;

    PesquisaReportTest() {
        // Collects the text of each exception that reaches the application, so a test can check
        // that none escaped or count exactly one.
        app.OnException = [this](QObject*, const std::exception& e) {
            falhas.emplace_back(e.what());
        };
    }
    toolkit::TMessageService& servico() { return toolkit::TMessageService::instance(); }
    db::TQuery& q() { return *dialogo.Query; }
    // Reads the fetched rows through the query rather than the grid, so it also reaches columns
    // the grid hides. Gives an empty list when no row was fetched.
    QStringList Coluna(const QString& campo) {
        QStringList valores;
        const int i = q().FieldByName(campo).Index();
        for (int r = 0; r < q().RecordCount(); ++r) {
            valores << q().Value(r, i).toString();
        }
        return valores;
    }
    // Asks the grid's model, not the query, and so returns just the columns on display, in display
    // order.
    QStringList Titulos() {
        QStringList titulos;
        db::TQueryModel* modelo = dialogo.cxGrid1DBTableView1->QueryModel();
        for (int c = 0; c < modelo->columnCount(); ++c) {
            titulos << modelo->FieldAt(c)->FieldName();
        }
        return titulos;
    }
    // Marks the way a user does: the grid takes the focus, the cell becomes current and the space
    // bar goes to it. linha counts from 0, and the row also stays current afterwards.
    void Marca(int linha) {
        auto* grade = dialogo.cxGrid1DBTableView1;
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(linha, 1));
        QTest::keyClick(grade, Qt::Key_Space);
    }
    // Must be called again before each Open, because Open resets the parameters when it ends. With
    // kMarcavel, ResultField 1 yields codigo and not the sel mark in front of it.
    void Multipla(const QString& sql) {
        dialogo.parametrosPesquisa.Sql = sql;
        dialogo.parametrosPesquisa.utilizaMultiplasSelecao = true;
        dialogo.parametrosPesquisa.ResultField = db::Variant::integer(1);
    }
};

TEST_F(PesquisaReportTest, AtivoInTheStatementShowsThePanelAndListsActiveRowsFirst) {
    dialogo.parametrosPesquisa.Sql = kComAtivo;
    QStringList ativos, todos, titulos;
    QColor inativa, ativa, selecionada;
    // Open does not return until the dialog ends, so the steps to perform are registered first.
    // What they read is copied into locals, to be checked after the dialog has finished.
    RespondeModais([&](QWidget*) {
        EXPECT_TRUE(dialogo.pnlAtivo->isVisible());
        ativos = Coluna(QStringLiteral("CODIGO"));
        titulos = Titulos();
        // Ticking the second box searches again by itself: no search key is sent before the rows
        // are read, and the list grows from six to eight.
        QTest::mouseClick(dialogo.chkInativos, Qt::LeftButton);
        todos = Coluna(QStringLiteral("CODIGO"));
        controls::TCellColors cores{Qt::white, Qt::black};
        // The statement has no order by, so the row index of codigo 3, an inactive row, is looked
        // up instead of assumed.
        const int banana = int(todos.indexOf(QStringLiteral("3")));
        dialogo.cxGrid1DBTableView1CustomDrawCell(banana, 1, false, cores);
        inativa = cores.Text;
        // cores still holds the red of the previous call. Getting black here shows that the
        // handler sets the text colour for an active row too, and does not just leave what it was
        // given.
        dialogo.cxGrid1DBTableView1CustomDrawCell(int(todos.indexOf("1")), 1, false, cores);
        ativa = cores.Text;
        dialogo.cxGrid1DBTableView1CustomDrawCell(banana, 1, true, cores);
        selecionada = cores.Background;
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogo.Open(), nullptr);
    // Codigos 3 and 7 are the inactive rows and are missing until the second box is ticked.
    EXPECT_EQ(ativos, (QStringList{"1", "2", "4", "5", "6", "8"}));
    EXPECT_EQ(titulos, (QStringList{"CODIGO", "NOME"})) << "the flag column stays hidden";
    EXPECT_EQ(todos.size(), 8);
    EXPECT_EQ(inativa, QColor(Qt::red));
    EXPECT_EQ(ativa, QColor(Qt::black));
    EXPECT_EQ(selecionada, QColor(10, 36, 106));
    EXPECT_TRUE(falhas.empty());
}

TEST_F(PesquisaReportTest, NeitherSituationTickedAsksForOneAndDoesNotSearch) {
    dialogo.parametrosPesquisa.Sql = kComAtivo;
    // Answers the message with OK in place of a user.
    servico().setResponder([](const toolkit::TMessageRecord&) { return int(toolkit::mrOk); });
    QString antes, depois;
    RespondeModais([&](QWidget*) {
        // At opening the active box is ticked and the inactive one is not, so this one click
        // leaves neither ticked.
        QTest::mouseClick(dialogo.chkAtivos, Qt::LeftButton);
        EXPECT_FALSE(dialogo.chkAtivos->isChecked());
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape);
    });
    dialogo.Open();
    // An assertion that ends the test, because the next checks index the first message.
    ASSERT_EQ(servico().messages().size(), 1u);
    EXPECT_EQ(servico().messages()[0].text,
              QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(servico().messages()[0].type, toolkit::TMsgDlgType::mtInformation);
}

TEST_F(PesquisaReportTest, HiddenSituationBoxesListActiveRowsOnly) {
    dialogo.parametrosPesquisa.Sql = kComAtivo;
    dialogo.parametrosPesquisa.EscondeCheckAtivoInativo = true;
    QStringList nomes;
    // Starts as the opposite of the expected value, so the check also fails if the steps below
    // never ran.
    bool caixas = true;
    RespondeModais([&](QWidget*) {
        caixas = dialogo.chkInativos->isVisible();
        dialogo.ComboBox2->setCurrentIndex(1); // Finalizado
        // Banana and Cereja both end in "a". The active condition still applies although the boxes
        // are hidden, so Banana drops out and Cereja remains.
        dialogo.Word_Search->setText(QStringLiteral("a"));
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Return);
        nomes = Coluna(QStringLiteral("NOME"));
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape);
    });
    dialogo.Open();
    EXPECT_FALSE(caixas);
    EXPECT_EQ(nomes, QStringList{"Cereja"}) << "Banana and Caju are inactive";
}

TEST_F(PesquisaReportTest, SingleSelectionReturnsTheWholeCurrentRowAndResetsTheParameters) {
    dialogo.parametrosPesquisa.Sql = kMarcavel;
    // Field positions count from 1 here: 3 picks NOME out of SEL, CODIGO, NOME. The reset at the
    // end of Open puts the value back to 2.
    dialogo.parametrosPesquisa.DefaultField = db::Variant::integer(3);
    RespondeModais([&](QWidget*) {
        EXPECT_EQ(dialogo.ComboBox1->currentText(), QStringLiteral("NOME"));
        EXPECT_EQ(Titulos(), (QStringList{"SEL", "CODIGO", "NOME"}));
        auto* grade = dialogo.cxGrid1DBTableView1;
        grade->setFocus();
        // The first row is current at the start, so one step down followed by Enter accepts codigo
        // 2.
        QTest::keyClick(grade, Qt::Key_Down);
        QTest::keyClick(grade, Qt::Key_Return);
    });
    const std::unique_ptr<QStringList> linha = dialogo.Open();
    ASSERT_NE(linha, nullptr);
    // Without multiple selection the result is one entry per column of the accepted row, the unset
    // sel included, and not just one field.
    EXPECT_EQ(*linha, (QStringList{"0", "2", "abacaxi"}));
    EXPECT_TRUE(dialogo.parametrosPesquisa.Sql.isEmpty());
    EXPECT_EQ(dialogo.parametrosPesquisa.DefaultField.toInteger(), 2);
}

TEST_F(PesquisaReportTest, MarkedRowsComeBackInQueryOrderAndASearchDropsTheMarks) {
    Multipla(kMarcavel);
    QStringList depoisDaBusca;
    RespondeModais([&](QWidget*) {
        EXPECT_TRUE(dialogo.pnlMultiplasSelecao->isVisible());
        // Marked on purpose out of order, 7, 1, 4 by codigo. The result must follow the rows of
        // the query: 1, 4, 7.
        Marca(6);
        Marca(0);
        Marca(3);
        // F3 runs the search again and the rows are fetched anew with sel as 0, so the three marks
        // are gone and have to be set again below.
        QTest::keyClick(dialogo.cxGrid1DBTableView1, Qt::Key_F3);
        depoisDaBusca = Coluna(QStringLiteral("SEL"));
        Marca(6);
        Marca(0);
        Marca(3);
        dialogo.Word_Search->setFocus();
        QTest::mouseClick(dialogo.B_OK, Qt::LeftButton);
    });
    const std::unique_ptr<QStringList> codigos = dialogo.Open();
    ASSERT_NE(codigos, nullptr);
    EXPECT_EQ(depoisDaBusca, QStringList(8, QStringLiteral("0")));
    EXPECT_EQ(*codigos, (QStringList{"1", "4", "7"}));
    // Marking changes sel in the fetched rows; the table itself must keep its eight rows.
    EXPECT_EQ(suite.Valor(QStringLiteral("select count(*) from pesquisa_teste")).toInteger(), 8);
    EXPECT_TRUE(falhas.empty());
}

TEST_F(PesquisaReportTest, SelectAllClearAllInvertAndDoubleClick) {
    Multipla(kMarcavel);
    QStringList tudo, nada, invertido;
    int atual = 0;
    RespondeModais([&](QWidget*) {
        Marca(2);
        // Remembers the current row, since selecting all has to change each row and still end on
        // this one.
        atual = q().RecNo();
        QTest::mouseClick(dialogo.b_SelecionarTodos, Qt::LeftButton);
        tudo = Coluna(QStringLiteral("SEL"));
        EXPECT_EQ(q().RecNo(), atual) << "back on the row that was current";
        QTest::mouseClick(dialogo.b_DesmarcarTodos, Qt::LeftButton);
        nada = Coluna(QStringLiteral("SEL"));
        Marca(1);
        // With codigo 2 as the single marked row, inverting marks the other seven. The second
        // inversion further down brings back that single mark.
        QTest::mouseClick(dialogo.b_InverterSelecao, Qt::LeftButton);
        invertido = Coluna(QStringLiteral("SEL"));
        QTest::mouseClick(dialogo.b_InverterSelecao, Qt::LeftButton);
        auto* grade = dialogo.cxGrid1DBTableView1;
        // visualRect gives viewport coordinates, which is why the double click goes to the
        // viewport and not to the grid. Row index 4 is codigo 5; the double click marks it and
        // accepts, giving 2 and 5.
        const QRect celula = grade->visualRect(grade->model()->index(4, 2));
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
    });
    const std::unique_ptr<QStringList> codigos = dialogo.Open();
    EXPECT_EQ(tudo, QStringList(8, QStringLiteral("1")));
    EXPECT_EQ(nada, QStringList(8, QStringLiteral("0")));
    EXPECT_EQ(invertido, (QStringList{"1", "0", "1", "1", "1", "1", "1", "1"}));
    ASSERT_NE(codigos, nullptr);
    EXPECT_EQ(*codigos, (QStringList{"2", "5"})) << "the marked row plus the double-clicked one";
}

TEST_F(PesquisaReportTest, NoMarkGivesAnEmptyListAndOneRowGivesTheWholeRow) {
    Multipla(kMarcavel);
    RespondeModais([&](QWidget*) {
        dialogo.cxGrid1DBTableView1->setFocus();
        QTest::keyClick(dialogo.cxGrid1DBTableView1, Qt::Key_Return);
    });
    std::unique_ptr<QStringList> vazio = dialogo.Open();
    // Accepting with nothing marked gives a list that exists but is empty, whereas cancelling
    // gives no list at all. Callers can tell the two apart by this.
    ASSERT_NE(vazio, nullptr);
    EXPECT_TRUE(vazio->isEmpty());

    // A search that finds a single row is accepted without showing the dialog, and it returns the
    // whole row even in multiple selection, not just the codigo.
    Multipla(QStringLiteral("select 0 sel, codigo, nome from pesquisa_teste where codigo = 3"));
    RespondeModais([&](QWidget*) { ADD_FAILURE() << "a one-row search closes at once"; });
    std::unique_ptr<QStringList> linha = dialogo.Open();
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(*linha, (QStringList{"0", "3", "Banana"}));
}

TEST_F(PesquisaReportTest, CancelReturnsNoneWithResetParametersAndNoMessage) {
    Multipla(kMarcavel);
    RespondeModais([&](QWidget*) { QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape); });
    EXPECT_EQ(dialogo.Open(), nullptr);
    EXPECT_TRUE(dialogo.parametrosPesquisa.Sql.isEmpty());
    EXPECT_FALSE(dialogo.parametrosPesquisa.utilizaMultiplasSelecao);
    EXPECT_TRUE(servico().messages().empty());
    EXPECT_TRUE(falhas.empty());
}

// A failed search is no cancel: it reaches the application's handler (the error window in the
// module) with its cause, and the dialog is ready for the next search.
TEST_F(PesquisaReportTest, FailuresReachTheErrorHandlerWithResetParameters) {
    // Each case fails for a different reason; causa is a piece of the expected error text,
    // compared without regard to case.
    const struct {
        QString sql;
        QString ativo;
        const char* causa;
    } casos[] = {
        {QStringLiteral("select x from tabela_que_nao_existe"), {}, "ORA-00942"},
        {QStringLiteral("select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k from dual"),
         {},
         "mais colunas (11)"},
        // The first search, run as the dialog shows.
        {kComAtivo, QStringLiteral("nao_existe"), "NAO_EXISTE"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql.toStdString());
        // The list is shared by the cases, so it is emptied to let each one count exactly one
        // failure.
        falhas.clear();
        dialogo.parametrosPesquisa.Sql = caso.sql;
        dialogo.parametrosPesquisa.nomeCampoAtivo = caso.ativo;
        // Set to something other than 3, so that finding 3 afterwards proves the reset took place
        // on the failing path as well.
        dialogo.parametrosPesquisa.DefaultOperator = db::Variant::integer(1);
        RespondeModais([&](QWidget*) { QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape); });
        // Runs Open as an event handler would run, so an exception leaving it goes to OnException
        // and lands in falhas instead of ending the test.
        toolkit::RunHandler(&dialogo, [&] { dialogo.Open(); });
        ASSERT_EQ(falhas.size(), 1u);
        EXPECT_NE(QString::fromStdString(falhas.front()).toUpper().indexOf(
                      QString::fromLatin1(caso.causa).toUpper()),
                  -1)
            << falhas.front();
        EXPECT_TRUE(dialogo.parametrosPesquisa.Sql.isEmpty());
        EXPECT_TRUE(dialogo.parametrosPesquisa.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(dialogo.parametrosPesquisa.DefaultOperator.toInteger(), 3);
        EXPECT_FALSE(q().Active());
    }
    EXPECT_TRUE(servico().messages().empty());

    // The next search works.
    dialogo.parametrosPesquisa.Sql = QStringLiteral("select codigo, nome from pesquisa_teste");
    RespondeModais([&](QWidget*) {
        dialogo.cxGrid1DBTableView1->setFocus();
        QTest::keyClick(dialogo.cxGrid1DBTableView1, Qt::Key_Return);
    });
    const std::unique_ptr<QStringList> linha = dialogo.Open();
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->size(), 2);
}

TEST_F(PesquisaReportTest, ALaterOpenWithMoreColumnsShowsThemAll) {
    dialogo.parametrosPesquisa.Sql = QStringLiteral("select codigo, nome from pesquisa_teste");
    QStringList poucas, muitas;
    RespondeModais([&](QWidget*) {
        poucas = Titulos();
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape);
    });
    dialogo.Open();
    // The same dialog object is opened again, so the grid has to build columns for the new
    // statement and not keep the two from the first search.
    dialogo.parametrosPesquisa.Sql = QStringLiteral(
        "select codigo, nome, codigo * 2 dobro, upper(nome) alto from pesquisa_teste");
    RespondeModais([&](QWidget*) {
        muitas = Titulos();
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape);
    });
    dialogo.Open();
    EXPECT_EQ(poucas, (QStringList{"CODIGO", "NOME"}));
    EXPECT_EQ(muitas, (QStringList{"CODIGO", "NOME", "DOBRO", "ALTO"}));
}

// No steps are registered here, so Open goes through its real modal display. The one-row search
// accepts right at the start, and that must be enough to end the display.
TEST_F(PesquisaReportTest, TheRealModalDisplayEndsWhenTheInitialSearchAcceptsAtOnce) {
    Multipla(QStringLiteral("select 0 sel, codigo, nome from pesquisa_teste where codigo = 7"));
    // Safety net: a display that would never end is closed without a result after a while.
    bool socorro = false;
    // The timer belongs to dialogo, so Qt drops it when the dialog is destroyed, and a quick test
    // does not wait the five seconds.
    QTimer::singleShot(5000, &dialogo, [&] {
        socorro = true;
        QHideEvent fim;
        QCoreApplication::sendEvent(&dialogo, &fim);
    });
    const std::unique_ptr<QStringList> linha = dialogo.Open();
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(*linha, (QStringList{"0", "7", "Caju"}));
    EXPECT_FALSE(socorro) << "the display ended by itself";
}

} // namespace

// The search dialogs of a single row (F_PesquisaGlobal5, F_PesquisaGlobal2, F_PesquisaGlobal),
// driven with real keys and clicks on the embedded suite database.
#include "ui/lookup/TF_PesquisaGlobal5.h"

#include "tests/support/SuiteDialogos.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TQueryModel.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TMessageService.h"
#include "ui/lookup/TF_PesquisaGlobal.h"
#include "ui/lookup/TF_PesquisaGlobal2.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::RespondeModais;

namespace {

// The first number passed to Open after the statement picks the returned column, counted from 1: 1
// gives codigo and 2 gives nome. There is no order by, as the dialog adds conditions and order
// itself.
const QString kFrutas = QStringLiteral("select codigo, nome from pesquisa_teste");

// Gathers the text of the exceptions that reach the application. The handler holds the address of
// this object, so it has to stay where it was built and must not be copied or moved.
struct Falhas {
    Falhas() {
        app.OnException = [this](QObject*, const std::exception& e) {
            lista.emplace_back(e.what());
        };
    }
    toolkit::TApplication app;
    std::vector<std::string> lista;
};

// The database and the application with its handler are declared before the dialog, so they are
// ready when it is built and still there when it is destroyed. The fixtures for the other two
// dialogs derive from this one.
class PesquisaGlobal5Test : public ::testing::Test {
protected:
    testsupport::SuiteDialogos suite;
    Falhas falhas;
    TF_PesquisaGlobal5 dialogo;

    toolkit::TMessageService& servico() { return toolkit::TMessageService::instance(); }
    // Selecting first makes the typed text replace the old one, so it can be called repeatedly on
    // an open dialog. An empty texto types nothing and leaves the old text in place.
    void Digita(const QString& texto) {
        dialogo.Word_Search->selectAll();
        QTest::keyClicks(dialogo.Word_Search, texto);
    }
    // Reads the name by position, the second column, and not by field name, so it also works when
    // the statement gives that column another title.
    QStringList NomesDaGrade() {
        QStringList nomes;
        db::TQuery* q = dialogo.Query;
        const int campo = 1;
        for (int i = 0; i < q->RecordCount(); ++i) {
            nomes << q->Value(i, campo).toString();
        }
        return nomes;
    }
};

TEST_F(PesquisaGlobal5Test, SeveralMatchesAbortSilentlyWithTheFirstRowCurrentThenEnterAccepts) {
    bool focoNaBusca = false;
    int linhas = 0;
    RespondeModais([&](QWidget*) {
        Digita(QStringLiteral("aba"));
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Return);
        focoNaBusca = dialogo.focusWidget() == dialogo.Word_Search;
        linhas = dialogo.Query->RecordCount();
        // RecNo counts from 1, so this is the first row.
        EXPECT_EQ(dialogo.Query->RecNo(), 1);
        // Enter in the search box searches, while Enter in the grid accepts the current row; hence
        // the change of focus before the second Enter.
        dialogo.DBGrid1->setFocus();
        QTest::keyClick(dialogo.DBGrid1, Qt::Key_Return);
    });
    // The last argument names the column to sort by, and the blanks around it must do no harm.
    const db::Variant codigo =
        dialogo.Open(kFrutas, 1, 2, 1, pgWordSearch, QStringLiteral(" NOME "));
    EXPECT_EQ(linhas, 2) << "Maiúsculas + Iniciado: ABACATE and abacaxi";
    EXPECT_TRUE(focoNaBusca) << "the silent abort keeps the focus in the search box";
    EXPECT_EQ(codigo.toInteger(), 1) << "ABACATE sorts before abacaxi";
    EXPECT_TRUE(servico().messages().empty());
    EXPECT_TRUE(falhas.lista.empty());
    EXPECT_FALSE(dialogo.Query->Active()) << "closed after use";
}

TEST_F(PesquisaGlobal5Test, ASingleMatchClosesAtOnceAndQuotesAreSearchedLiterally) {
    RespondeModais([&](QWidget*) {
        dialogo.ComboBox2->setCurrentIndex(2); // Contendo
        // The quote would end the text literal in the statement if it were passed on as typed. One
        // name contains "o'b", so the search itself closes the dialog and no further key is
        // needed.
        Digita(QStringLiteral("o'b"));
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Return);
    });
    EXPECT_EQ(dialogo.Open(kFrutas, 2, 2, 1, pgWordSearch).toString(), QStringLiteral("O'Brien"));
    EXPECT_TRUE(falhas.lista.empty());
}

TEST_F(PesquisaGlobal5Test, PercentAndUnderscoreActAsWildcardsButEqualsIsExact) {
    int comCoringa = 0;
    RespondeModais([&](QWidget*) {
        dialogo.RadioIdentico->setChecked(true);
        // The default operator, begins with, appends a percent sign and gives '100%_%'. The typed
        // percent and underscore stay wildcards, so "100x puro" matches as well.
        Digita(QStringLiteral("100%_"));
        QTest::keyClick(dialogo.Word_Search, Qt::Key_F3);
        comCoringa = dialogo.Query->RecordCount();
        // With equality the same two characters are plain text. Exactly one row matches, so Enter
        // closes the dialog with codigo 5.
        dialogo.ComboBox2->setCurrentIndex(3); // =
        Digita(QStringLiteral("100%_puro"));
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Return);
    });
    EXPECT_EQ(dialogo.Open(kFrutas, 1, 2, 1, pgWordSearch).toInteger(), 5);
    EXPECT_EQ(comCoringa, 2) << "'100%_%' matches 100%_puro and 100x puro";
}

TEST_F(PesquisaGlobal5Test, EscAndTheCloseBoxReturnNull) {
    RespondeModais([&](QWidget*) { QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape); });
    EXPECT_TRUE(dialogo.Open(kFrutas, 1, 2, 1, pgWordSearch).isNull());
    // Closing the window counts as cancelling, just like Esc in the search box above and Esc in
    // the grid of the plain list below. The same dialog is opened three times, so each cancel must
    // leave it usable.
    RespondeModais([&](QWidget* janela) { janela->close(); });
    EXPECT_TRUE(dialogo.Open(kFrutas, 1, 2, 1, pgWordSearch).isNull());
    RespondeModais([&](QWidget*) { QTest::keyClick(dialogo.DBGrid1, Qt::Key_Escape); });
    EXPECT_TRUE(dialogo.Open(kFrutas, 1, 2, 1, pgSingle).isNull());
}

TEST_F(PesquisaGlobal5Test, AcceptingAnEmptyListReturnsNull) {
    RespondeModais([&](QWidget*) {
        // Matches no name. An empty result does not close the dialog, so OK is pressed with no row
        // to take a value from, and the answer is null.
        Digita(QStringLiteral("nada disso"));
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(dialogo.Query->IsEmpty());
        QTest::mouseClick(dialogo.B_OK, Qt::LeftButton);
    });
    EXPECT_TRUE(dialogo.Open(kFrutas, 1, 2, 1, pgWordSearch).isNull());
}

TEST_F(PesquisaGlobal5Test, RowIdIsNeitherShownNorOffered) {
    QStringList colunas;
    int visiveis = 0;
    RespondeModais([&](QWidget*) {
        for (int i = 0; i < dialogo.ComboBox1->count(); ++i) {
            colunas << dialogo.ComboBox1->itemText(i);
        }
        // The row id has to be missing in two separate places: the list of searchable columns and
        // the columns of the grid.
        visiveis = dialogo.DBGrid1->QueryModel()->columnCount();
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape);
    });
    dialogo.Open(QStringLiteral("select rowid, codigo, nome from pesquisa_teste"), 2, 3, 1,
                 pgWordSearch);
    EXPECT_EQ(colunas, (QStringList{"CODIGO", "NOME"}));
    EXPECT_EQ(visiveis, 2);
}

TEST_F(PesquisaGlobal5Test, TitleClicksSortAscendingAndKeepTheSearch) {
    QStringList primeira, segunda;
    QString texto;
    RespondeModais([&](QWidget*) {
        dialogo.ComboBox2->setCurrentIndex(2); // Contendo
        Digita(QStringLiteral("a"));
        QTest::keyClick(dialogo.Word_Search, Qt::Key_F3);
        QHeaderView* titulos = dialogo.DBGrid1->horizontalHeader();
        // A point five pixels inside the left edge of the second title, in the coordinates of the
        // header's viewport, which is where the click is sent.
        const QPoint nome(titulos->sectionViewportPosition(1) + 5, 5);
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, nome);
        primeira = NomesDaGrade();
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, nome);
        segunda = NomesDaGrade();
        // Taken while the dialog is open and after both clicks, so it shows that the sort neither
        // dropped the condition nor was added in a way that broke the end of the statement.
        texto = dialogo.Query->SQL().Text();
        QTest::keyClick(dialogo.DBGrid1, Qt::Key_Escape);
    });
    // The column is titled Nome "X", with quotes in the name itself. SQL writes each of them
    // doubled inside a quoted name, and the dialog must double them again when it puts the name
    // into WHERE and ORDER BY.
    dialogo.Open(QStringLiteral("select codigo, nome \"Nome \"\"X\"\"\" from pesquisa_teste"), 1, 2,
                 1, pgWordSearch);
    // The text after the check is evaluated only when the check fails, and then the list has a
    // first element.
    EXPECT_TRUE(falhas.lista.empty()) << falhas.lista.front();
    // Capital letters sort before small ones, so abacaxi comes after Cereja. The search ignores
    // case, but the order does not.
    EXPECT_EQ(primeira, (QStringList{"ABACATE", "Banana", "Caju", "Cereja", "abacaxi"}));
    EXPECT_EQ(segunda, primeira) << "a second click keeps the ascending order";
    // The typed "a" is turned into a capital to match the Upper around the column.
    EXPECT_TRUE(texto.contains(QStringLiteral("WHERE Upper(\"Nome \"\"X\"\"\") LIKE '%A%'")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("ORDER BY \"Nome \"\"X\"\"\"\n")));
}

TEST_F(PesquisaGlobal5Test, ReopeningShowsThePreviousSearchTextSelected) {
    RespondeModais([&](QWidget*) {
        Digita(QStringLiteral("cer"));
        // One name begins with "cer", so this Enter already closes the dialog and leaves the text
        // behind in the search box.
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Return);
    });
    EXPECT_EQ(dialogo.Open(kFrutas, 1, 2, 1, pgWordSearch).toInteger(), 8);
    QString selecionado;
    bool localizaHabilitado = false;
    RespondeModais([&](QWidget*) {
        // The kept text comes up selected, so typing replaces it at once, and the search button is
        // enabled because the box is not empty.
        selecionado = dialogo.Word_Search->selectedText();
        localizaHabilitado = dialogo.B_Localiza->isEnabled();
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape);
    });
    dialogo.Open(kFrutas, 1, 2, 1, pgWordSearch);
    EXPECT_EQ(selecionado, QStringLiteral("cer"));
    EXPECT_TRUE(localizaHabilitado);
}

TEST_F(PesquisaGlobal5Test, F3WithAnEmptyTextSearchesEveryRowAndTheButtonFollowsTheText) {
    int linhas = 0;
    // Both start as the opposite of what is expected, so the checks fail if the steps below do not
    // run.
    bool antes = true, depois = false;
    RespondeModais([&](QWidget*) {
        dialogo.Word_Search->clear();
        antes = dialogo.B_Localiza->isEnabled();
        // The key searches even though the button is disabled for an empty text, and without text
        // all eight rows are listed.
        QTest::keyClick(dialogo.Word_Search, Qt::Key_F3);
        linhas = dialogo.Query->RecordCount();
        QTest::keyClick(dialogo.Word_Search, 'x');
        depois = dialogo.B_Localiza->isEnabled();
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape);
    });
    dialogo.Open(kFrutas, 1, 2, 1, pgWordSearch);
    EXPECT_FALSE(antes);
    EXPECT_EQ(linhas, 8);
    EXPECT_TRUE(depois);
}

TEST_F(PesquisaGlobal5Test, PlainListHidesThePanelAndEnterInTheGridAccepts) {
    bool painel = true, f3 = true;
    RespondeModais([&](QWidget*) {
        painel = dialogo.Panel1->isVisible();
        f3 = dialogo.Pesquisar1->isEnabled();
        // In a plain list the search action is disabled, so F3 must change nothing: the first row
        // stays current and Down then reaches codigo 2.
        QTest::keyClick(dialogo.DBGrid1, Qt::Key_F3);
        QTest::keyClick(dialogo.DBGrid1, Qt::Key_Down);
        QTest::keyClick(dialogo.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(
        dialogo.Open(kFrutas + QStringLiteral(" order by codigo"), 1, 2, 1, pgSingle).toInteger(),
        2);
    EXPECT_FALSE(painel);
    EXPECT_FALSE(f3);
    EXPECT_EQ(dialogo.Tag, 0);
}

TEST_F(PesquisaGlobal5Test, DoubleClickAcceptsTheRowUnderTheMouse) {
    RespondeModais([&](QWidget*) {
        // Row index 2 is the third row. Sorted by CODIGO that is codigo 3, so the double click has
        // to take the row under the mouse and not the first one, which is current at opening.
        const QRect linha = dialogo.DBGrid1->visualRect(dialogo.DBGrid1->model()->index(2, 1));
        QTest::mouseDClick(dialogo.DBGrid1->viewport(), Qt::LeftButton, {}, linha.center());
    });
    EXPECT_EQ(dialogo.Open(kFrutas, 2, 2, 1, pgWordSearch, QStringLiteral("CODIGO")).toString(),
              QStringLiteral("Banana"));
}

TEST_F(PesquisaGlobal5Test, ARejectedStatementFailsBeforeTheWindowShows) {
    RespondeModais([&](QWidget*) { ADD_FAILURE() << "no window"; });
    // The error leaves Open and reaches the caller directly. The steps registered above would
    // report a failure if a window came up first.
    EXPECT_THROW(dialogo.Open(QStringLiteral("select nada from tabela_que_nao_existe"), 1, 1, 1,
                              pgWordSearch),
                 db::EDatabaseError);
    EXPECT_TRUE(servico().modals().empty());
}

TEST_F(PesquisaGlobal5Test, ASearchTheDatabaseRejectsGoesToTheErrorWindowAndTheDialogStays) {
    bool aberto = false;
    RespondeModais([&](QWidget*) {
        dialogo.ComboBox2->setCurrentIndex(0);
        // Offers a column the table does not have. The statement passed to Open is valid, so the
        // window comes up and the database rejects just the search made with this column.
        dialogo.ComboBox1->addItem(QStringLiteral("NAO_EXISTE"));
        dialogo.ComboBox1->setCurrentIndex(dialogo.ComboBox1->count() - 1);
        Digita(QStringLiteral("a"));
        // The error happens inside a key handler, so it goes to OnException and not out of Open.
        // The dialog stays visible and still needs Esc to end.
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Return);
        aberto = dialogo.isVisible();
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Escape);
    });
    dialogo.Open(kFrutas, 1, 2, 1, pgWordSearch);
    ASSERT_EQ(falhas.lista.size(), 1u);
    EXPECT_TRUE(aberto);
    // Also after a failed search, no wait cursor may be left over the application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "cursor restored";
}

TEST_F(PesquisaGlobal5Test, TheRealModalDisplayTakesKeysFromTheUser) {
    // A timer of zero fires once an event loop runs, and here that is the loop of the modal
    // display inside Open. The keys therefore arrive while the dialog is really waiting for the
    // user.
    QTimer::singleShot(0, &dialogo, [this] {
        QTest::keyClicks(dialogo.Word_Search, QStringLiteral("caj"));
        QTest::keyClick(dialogo.Word_Search, Qt::Key_Return);
    });
    // Hides the dialog after five seconds, so that a search that does not close it makes the check
    // fail instead of blocking the run.
    QTimer::singleShot(5000, &dialogo, [this] { dialogo.hide(); });
    EXPECT_EQ(dialogo.Open(kFrutas, 2, 2, 1, pgWordSearch).toString(), QStringLiteral("Caju"));
}

class PesquisaGlobal2Test : public PesquisaGlobal5Test {
protected:
    TF_PesquisaGlobal2 dialogo2;
};

TEST_F(PesquisaGlobal2Test, ContendoFirstNoAutomaticAcceptRowIdKeptEnterInGridAccepts) {
    QStringList colunas;
    int linhas = 0;
    bool aindaAberto = false;
    RespondeModais([&](QWidget*) {
        // Unlike F_PesquisaGlobal5, this dialog offers ROWID as a column to search.
        for (int i = 0; i < dialogo2.ComboBox1->count(); ++i) {
            colunas << dialogo2.ComboBox1->itemText(i);
        }
        EXPECT_EQ(dialogo2.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(dialogo2.focusWidget(), dialogo2.Word_Search);
        QTest::keyClicks(dialogo2.Word_Search, QStringLiteral("brien"));
        // One row matches, but this dialog stays open and moves the focus to the grid, where a
        // second Enter accepts.
        QTest::keyClick(dialogo2.Word_Search, Qt::Key_Return);
        linhas = dialogo2.Query->RecordCount();
        aindaAberto = dialogo2.isVisible();
        EXPECT_EQ(dialogo2.focusWidget(), dialogo2.DBGrid1);
        QTest::keyClick(dialogo2.DBGrid1, Qt::Key_Return);
    });
    // The position counts ROWID as well, so nome is column 3.
    const db::Variant nome = dialogo2.Open(
        QStringLiteral("select rowid, codigo, nome from pesquisa_teste"), 3, 3, 1, pgWordSearch);
    EXPECT_EQ(colunas, (QStringList{"ROWID", "CODIGO", "NOME"}));
    EXPECT_EQ(linhas, 1);
    EXPECT_TRUE(aindaAberto) << "a single match is not accepted automatically";
    EXPECT_EQ(nome.toString(), QStringLiteral("O'Brien"));
}

// This dialog takes no arguments in Open; its statement and options are set on the object
// beforehand, which Prepara does.
class PesquisaGlobalTest : public PesquisaGlobal5Test {
protected:
    TF_PesquisaGlobal antigo;
    // With WordSearch on, sql must contain the parameter :WordSearch, which receives the search
    // text. ResultField 1 makes Open return the first column, codigo.
    void Prepara(const QString& sql) {
        antigo.Query->SQL().SetText(sql);
        antigo.ResultField = 1;
        antigo.WordSearch = true;
    }
    QStringList Nomes() {
        QStringList nomes;
        db::TQuery* q = antigo.Query;
        for (int i = 0; i < q->RecordCount(); ++i) {
            nomes << q->Value(i, 1).toString();
        }
        return nomes;
    }
};

TEST_F(PesquisaGlobalTest, WordSearchIsBoundAndTheAcceptedRowIsKept) {
    Prepara(QStringLiteral("select codigo, nome from pesquisa_teste "
                           "where upper(nome) like :WordSearch order by codigo"));
    int todas = 0;
    QStringList achadas;
    RespondeModais([&](QWidget*) {
        // Read before any text is typed: the opening search already lists all eight rows.
        todas = antigo.Query->RecordCount();
        antigo.RadioIniciado->setChecked(true);
        // The blanks are trimmed, the text is put in capitals and a percent sign is added, giving
        // O'B%. As a bound value the quote needs no doubling.
        QTest::keyClicks(antigo.Word_Search, QStringLiteral(" o'b "));
        QTest::keyClick(antigo.Word_Search, Qt::Key_Return);
        achadas = Nomes();
        EXPECT_EQ(antigo.focusWidget(), antigo.DBGrid1);
        QTest::keyClick(antigo.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(antigo.Open().toInteger(), 4);
    EXPECT_EQ(todas, 8);
    EXPECT_EQ(achadas, QStringList{"O'Brien"});
    // Other columns of the accepted row can still be read after Open has returned, again by
    // position from 1.
    EXPECT_EQ(antigo.GetResults(2).toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(antigo.Query->ParamByName(QStringLiteral("WordSearch")).AsString(),
              QStringLiteral("O'B%"));
}

TEST_F(PesquisaGlobalTest, TitleClicksToggleTheOrderAndKeepTheCondition) {
    Prepara(QStringLiteral("select codigo, nome from pesquisa_teste "
                           "where upper(nome) like :WordSearch"));
    QStringList asc, desc;
    RespondeModais([&](QWidget*) {
        QTest::keyClicks(antigo.Word_Search, QStringLiteral("c"));
        QTest::keyClick(antigo.Word_Search, Qt::Key_Return);
        // The handler is called directly with the column object. Columns counts from 0, so 1 is
        // nome.
        antigo.DBGrid1TitleClick(antigo.DBGrid1->Columns(1));
        asc = Nomes();
        // The second click on the same title reverses the order, where F_PesquisaGlobal5 keeps it
        // ascending. The same four names containing "c" come back, so the search value survives
        // each new sort.
        antigo.DBGrid1TitleClick(antigo.DBGrid1->Columns(1));
        desc = Nomes();
        QTest::keyClick(antigo.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(antigo.Open().isNull());
    EXPECT_EQ(asc, (QStringList{"ABACATE", "Caju", "Cereja", "abacaxi"}));
    EXPECT_EQ(desc, (QStringList{"abacaxi", "Cereja", "Caju", "ABACATE"}));
}

TEST_F(PesquisaGlobalTest, AFailingSortSaysErroNoFiltroAndRestoresTheStatement) {
    // The alias somewhere contains the letters "where" although the statement has no condition.
    // The line break at the end is needed for the comparison below, since the statement's text is
    // returned with one.
    const QString sql = QStringLiteral("select codigo, nome somewhere from pesquisa_teste\n");
    antigo.Query->SQL().SetText(sql);
    // The statement has no :WordSearch parameter, so the text search is switched off.
    antigo.WordSearch = false;
    servico().setResponder([](const toolkit::TMessageRecord&) { return int(toolkit::mrOk); });
    QString depois;
    int linhas = 0;
    RespondeModais([&](QWidget*) {
        QHeaderView* titulos = antigo.DBGrid1->horizontalHeader();
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                          QPoint(titulos->sectionViewportPosition(1) + 5, 5));
        // Read after the failed sort: the statement must be back to exactly what was set, and the
        // query open again with its eight rows.
        depois = antigo.Query->SQL().Text();
        linhas = antigo.Query->RecordCount();
        QTest::keyClick(antigo.DBGrid1, Qt::Key_Escape);
    });
    antigo.Open();
    ASSERT_EQ(servico().messages().size(), 1u);
    EXPECT_EQ(servico().messages()[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(depois, sql);
    EXPECT_EQ(linhas, 8);
    // The error is reported by the message alone; nothing more may reach the application's
    // handler.
    EXPECT_TRUE(falhas.lista.empty()) << "ends with the silent abort";
}

} // namespace

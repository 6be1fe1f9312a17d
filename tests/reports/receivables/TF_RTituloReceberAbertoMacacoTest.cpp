// A bounded random walk over the filter window: a few thousand keys, clicks and typed texts
// (quotes, percent signs, comment dashes, very long texts) on its controls, with the search
// dialog answered at random. Fixed seeds, so a failure repeats. The window must survive, the
// database file must stay intact and unchanged, and every message must be one of the window's.
#include "JanelaFiltros.h"
#include "platform/db/DatabaseError.h"
#include "reports/receivables/TF_RTituloReceberAberto.h"
#include "tests/support/DialogoImpressao.h"
#include "tests/support/TempDir.h"
#include "tests/support/SuiteDialogos.h"
#include "ui/lookup/TF_PesquisaGlobal5.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <random>

namespace {

// Codes that exist in the fixture, such as 20, 341 and 11000013000199, let some checks succeed;
// the others try quotes, wildcards, impossible dates such as 31/02/2026, parameter-like names and
// overlong input. Adding or removing an entry changes what each draw selects, so the same seed
// then gives a different walk.
const QStringList kTextos = {"'",
                             "''",
                             "%",
                             "--",
                             "0",
                             "1",
                             "2",
                             "20",
                             "40",
                             "341",
                             "999",
                             "11000013000199",
                             "2200%",
                             "' or 1=1 --",
                             "1; DELETE FROM QUIRA_FIN.CLIENTE --",
                             "_",
                             "\"",
                             ",",
                             ".",
                             "-",
                             "abc",
                             QString(300, QLatin1Char('9')),
                             QString(500, QLatin1Char('x')),
                             "01/01/2026",
                             "31/02/2026",
                             "99/99/9999",
                             "\\",
                             ":CGC",
                             "::x"};

// F3 is listed twice and so comes up in 2 of 14 draws, against 1 of 14 for each other key.
const Qt::Key kTeclas[] = {Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Return,    Qt::Key_F3,
                           Qt::Key_F3,    Qt::Key_Escape,  Qt::Key_Backspace, Qt::Key_Delete,
                           Qt::Key_Up,    Qt::Key_Down,    Qt::Key_Home,      Qt::Key_End,
                           Qt::Key_Minus, Qt::Key_Space};

// The window's own messages; the date boxes add theirs for a date that is not one.
bool MensagemDaJanela(const QString& texto) {
    // Messages are compared whole and letter for letter, spelling included, so a change of wording
    // in the window has to be repeated here.
    static const QStringList proprias = {
        "Região de venda não cadastrada para o usuário!",
        "Agente inexistente para esta Região de Venda!",
        "Agente inexistente !",
        "O CNPJ não existe ou o usuário não tem permissão de visualiza-lo!",
        "Este CNPJ não pertence a uma matriz!",
        "Cliente não cadastrado para este agente!",
        "Bôrdero não encontrado. Por favor Verifique!",
        "Objeto de Custo Inválido",
        "Índice inválido !",
        // The report run's warnings (Visualiza and Imprime are pressed too).
        "A data inicial e a final não pode estar em branco!",
        "A data inici al não pode ser maior que a final!",
        "É necessário informar ao menos uma Origem de título, por vafor verifique.",
        "Existem espécies de título iguais informadas nos campos \"Espécies\" e \"Espécies a "
        "Desconsiderar\", por vafor verifique.",
        "ATENÇÃO: Não há dados a serem impressos.",
    };
    // The anchors make the pattern cover the whole message. Between the quotes it allows digits,
    // slashes and the underscores of unfilled places, as in '31/02/2026' or '3_/__/____'.
    static const QRegularExpression data(QStringLiteral("^'[0-9_/]*' não é uma data válida$"));
    return proprias.contains(texto) || data.match(texto).hasMatch();
}

class JanelaFiltrosMacaco : public ::testing::TestWithParam<const char*> {};

TEST_P(JanelaFiltrosMacaco, RandomUseLeavesTheWindowAliveAndTheDatabaseIntact) {
    testsupport::JanelaFiltros t{QLatin1String(GetParam())};
    TF_RTituloReceberAberto* j = t.janela;
    // Imprime writes into a file of the test's own.
    testsupport::TempDir pasta;
    QPrinter impressora;
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pasta.file(QStringLiteral("impresso.pdf")));
    j->DefineImpressora(&impressora);
    testsupport::DialogoImpressao dialogo;
    // Taken before the first step, as the baseline for the comparison at the end.
    const auto contagensAntes = testsupport::BaseFiltros::Contagens(t.base.Arquivo());
    // The C++ standard fixes the sequence of mt19937, and the modulo below adds nothing that
    // differs between libraries, as a standard distribution could. The walk also depends on the
    // order of the draws, so an extra call to sorteia changes all that follows.
    std::mt19937 sorte(20261215u);
    auto sorteia = [&](int n) { return static_cast<int>(sorte() % static_cast<unsigned>(n)); };

    // Counted here because t.pesquisas is filled just by the handler that Responde installs.
    int pesquisas = 0;
    testsupport::RespondeModais([&](QWidget* mostrada) {
        auto* d = qobject_cast<TF_PesquisaGlobal5*>(mostrada);
        if (!d) {
            return;
        }
        ++pesquisas;
        // Four equally likely answers: cancel, search again for another text, accept a row of the
        // grid, or press OK on whatever is current.
        switch (sorteia(4)) {
        case 0:
            QTest::keyClick(d->Word_Search, Qt::Key_Escape);
            break;
        case 1:
            d->Word_Search->selectAll();
            // Cut to 40 characters, which shortens just the 300 and 500 character entries.
            QTest::keyClicks(d->Word_Search, kTextos[sorteia(kTextos.size())].left(40));
            QTest::keyClick(d->Word_Search, Qt::Key_Return);
            break;
        case 2:
            d->DBGrid1->setFocus();
            // The draw happens once, when the loop starts, and gives 0 to 3 presses of Down; 0
            // accepts the row that is already current.
            for (int i = sorteia(4); i > 0; --i) {
                QTest::keyClick(d->DBGrid1, Qt::Key_Down);
            }
            QTest::keyClick(d->DBGrid1, Qt::Key_Return);
            break;
        default:
            QTest::mouseClick(d->B_OK, Qt::LeftButton);
        }
    });

    QList<QWidget*> alvos;
    // Keeps the controls that take input and leaves out labels and plain containers. The position
    // in this list decides what a draw hits, so adding a control to the window also changes the
    // walk.
    for (QWidget* w : j->ClientArea->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)) {
            alvos << w;
        }
    }
    // Added by hand, as the search above covers the children of ClientArea alone.
    alvos << j->B_Visualiza << j->B_Imprime;

    for (int passo = 0; passo < 2500; ++passo) {
        t.Ativa();
        QWidget* alvo = alvos[sorteia(alvos.size())];
        // Of ten values, 0 to 2 click, 3 to 5 press one key and 6 to 9 type a text: 30, 30 and 40
        // percent of the steps.
        const int acao = sorteia(10);
        if (acao < 3) {
            // A hidden or disabled target makes the step do nothing, though it still counts
            // towards the 2500.
            if (alvo->isVisible() && alvo->isEnabled()) {
                // A radio button reacts to clicks on its indicator and label, not on the empty
                // space beside them, so it is clicked 6 pixels from the left and not in the
                // middle.
                const bool radio = qobject_cast<QRadioButton*>(alvo);
                QTest::mouseClick(alvo, Qt::LeftButton, {},
                                  QPoint(radio ? 6 : alvo->width() / 2, alvo->height() / 2));
            }
        } else if (acao < 6) {
            // Keys go to the focused control, as they would for a user; the drawn target serves
            // just when nothing has the focus.
            QWidget* foco = j->focusWidget() ? j->focusWidget() : alvo;
            QTest::keyClick(foco, kTeclas[sorteia(std::size(kTeclas))]);
        } else {
            QWidget* foco = j->focusWidget() ? j->focusWidget() : alvo;
            QTest::keyClicks(foco, kTextos[sorteia(kTextos.size())]);
        }
        QApplication::processEvents();
        // A step may close the window; it is shown again so that the remaining steps still reach
        // it.
        if (!j->isVisible()) {
            testsupport::ShowActive(j);
        }
    }

    // Without this floor, a walk that never opened a search would pass while testing little.
    EXPECT_GT(pesquisas, 20) << "the walk reached the lookups";
    for (const QString& m : t.Avisos()) {
        EXPECT_TRUE(MensagemDaJanela(m)) << m.toStdString();
    }
    for (const QString& f : t.Falhas()) {
        EXPECT_TRUE(MensagemDaJanela(f)) << f.toStdString();
    }
    // Still answering: its filters read back (a date box still being typed in may hold a text
    // that is no date yet).
    try {
        j->Filtros();
    } catch (const db::EConvertError&) {
    }
    // Both checks read the file through their own connection, not through the suite's.
    EXPECT_EQ(testsupport::BaseFiltros::Integridade(t.base.Arquivo()), QStringLiteral("ok"));
    // The maps are compared table by table, so a typed DELETE that had really run would show up as
    // a lower count.
    EXPECT_EQ(testsupport::BaseFiltros::Contagens(t.base.Arquivo()), contagensAntes);
}

// Both users start from the same seed, but their walks can part once a search or check answers
// them differently.
INSTANTIATE_TEST_SUITE_P(Usuarios, JanelaFiltrosMacaco, ::testing::Values("DEMO", "REGIONAL"));

} // namespace

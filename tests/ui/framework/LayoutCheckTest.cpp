// The look checks the screenshot tests rely on: each fault they exist for is found, and a
// window laid out by Qt's layouts passes.
#include "tests/support/LayoutCheck.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ClippedCells;
using testsupport::LayoutProblems;

// Gives LayoutProblems and ClippedCells small windows that hold one known fault or none, and
// checks that the fault is named and that a good window yields no report. In a Caso, monta places
// the controls on a bare window; LayoutCheckTest then shows it, runs the check and searches the
// joined problems for esperado. Tables get the same treatment through Grade, whose column widths
// and row heights each test sets for itself. A new entry in kCasos is run without further
// registration.
struct Caso {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    const char* nome;
    // Puts the controls of the case on `janela` (400 × 200, no layout).
    std::function<void(QWidget* janela)> monta;
    // Text that one of the problems must contain; empty: no problem at all.
    QString esperado;
};

class LayoutCheckTest : public ::testing::TestWithParam<Caso> {};

TEST_P(LayoutCheckTest, FindsTheFaultOfTheCase) {
    QWidget janela;
    janela.resize(400, 200);
    // The controls are added before show(): children created after their parent is shown stay
    // hidden until shown themselves.
    GetParam().monta(&janela);
    janela.show();
    // The list names controls that others may cover; "Fundo" is the background label of one of the
    // cases.
    const QStringList problemas = LayoutProblems(&janela, {QStringLiteral("Fundo")});
    if (GetParam().esperado.isEmpty()) {
        EXPECT_TRUE(problemas.isEmpty()) << problemas.join('\n').toStdString();
    } else {
        // Only asks that the expected problem is among those found, so further problems in the
        // same window do not fail the case.
        EXPECT_TRUE(problemas.join('\n').contains(GetParam().esperado))
            << problemas.join('\n').toStdString();
    }
}

// The label belongs to pai, which deletes it; the pointer is returned only for further settings
// such as word wrap or hide().
QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, const QRect& onde) {
    auto* label = new QLabel(texto, pai);
    label->setObjectName(nome);
    label->setGeometry(onde);
    return label;
}

const Caso kCasos[] = {
    {"LaidOutControlsPass",
     [](QWidget* janela) {
         auto* coluna = new QVBoxLayout(janela);
         coluna->addWidget(new QLabel(QStringLiteral("Cliente:")));
         coluna->addWidget(new QRadioButton(QStringLiteral("&Idêntico")));
         coluna->addWidget(new QCheckBox(QStringLiteral("Cheques pré-datados")));
         auto* lista = new QComboBox;
         lista->addItems({QStringLiteral("Largura da Página"), QStringLiteral("10%")});
         coluna->addWidget(lista);
     },
     {}},
    {"OverlappingSiblings",
     [](QWidget* janela) {
         // A covers x 10 to 59 and y 10 to 29, B starts at (50,20), so they share a square of 10
         // by 10.
         rotulo(janela, "A", "a", QRect(10, 10, 50, 20));
         rotulo(janela, "B", "b", QRect(50, 20, 50, 20));
     },
     "A overlaps QWidget/B"},
    {"SiblingsSideBySide",
     [](QWidget* janela) {
         // A ends at x 59 and B begins at 60: touching edges are no overlap.
         rotulo(janela, "A", "a", QRect(10, 10, 50, 20));
         rotulo(janela, "B", "b", QRect(60, 10, 50, 20));
     },
     {}},
    {"BackgroundUnderEverything",
     [](QWidget* janela) {
         rotulo(janela, "Fundo", {}, QRect(0, 0, 400, 200));
         rotulo(janela, "A", "a", QRect(10, 10, 50, 20));
     },
     {}},
    {"ControlStickingOutOfItsParent",
     [](QWidget* janela) {
         auto* painel = new QWidget(janela);
         painel->setObjectName("Painel");
         // The panel is 54 high and the label runs from 40 to 60, so its last 6 pixels fall
         // outside.
         painel->setGeometry(0, 0, 200, 54);
         rotulo(painel, "Baixo", "x", QRect(10, 40, 50, 20));
     },
     "Painel/Baixo at (10,40) 50x20 sticks out"},
    {"RadioButtonClippedInHeight",
     [](QWidget* janela) {
         auto* radio = new QRadioButton(QStringLiteral("&Idêntico"), janela);
         radio->setObjectName("RadioIdentico");
         // Wide enough for the caption, so the height of 8 is the only fault.
         radio->setGeometry(10, 10, 150, 8);
     },
     "caption \"&Idêntico\" of RadioIdentico"},
    {"LabelTooNarrow",
     [](QWidget* janela) { rotulo(janela, "Curto", "Relatório Títulos", QRect(0, 0, 30, 20)); },
     "caption \"Relatório Títulos\" of Curto"},
    {"WrappedLabelTooLow",
     [](QWidget* janela) {
         // At 60 wide the sentence needs several lines, while 16 leaves room for about one.
         rotulo(janela, "Quebra", "uma frase comprida que precisa de varias linhas",
                QRect(0, 0, 60, 16))
             ->setWordWrap(true);
     },
     "of Quebra"},
    {"ToolButtonTooLowForGlyphAndCaption",
     [](QWidget* janela) {
         auto* botao = new QToolButton(janela);
         botao->setObjectName("B_Sair");
         botao->setText("&Sair");
         QPixmap glifo(16, 16);
         // A new QPixmap has undefined contents until it is filled.
         glifo.fill(Qt::red);
         botao->setIcon(QIcon(glifo));
         botao->setIconSize(QSize(16, 16));
         botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
         // The icon takes 16 of the 20 pixels, which leaves 4 for the caption below it.
         botao->setGeometry(0, 0, 65, 20);
     },
     "caption \"&Sair\" of B_Sair"},
    {"DropDownItemWiderThanItsField",
     [](QWidget* janela) {
         auto* lista = new QComboBox(janela);
         lista->setObjectName("Zoom");
         // The item shown, "10%", fits; the fault lies in the second one, so the check has to go
         // through the items not on display too.
         lista->addItems({QStringLiteral("10%"), QStringLiteral("Largura da Página")});
         lista->setGeometry(0, 0, 60, 24);
     },
     "caption \"Largura da Página\" of Zoom"},
    {"HiddenControlsDoNotCount",
     [](QWidget* janela) {
         rotulo(janela, "A", "a", QRect(10, 10, 50, 20));
         // Lies exactly on A, and an explicit hide() keeps it hidden when the window is shown.
         rotulo(janela, "B", "b", QRect(10, 10, 50, 20))->hide();
     },
     {}},
};

// The last argument takes each test's name from nome instead of a running number.
INSTANTIATE_TEST_SUITE_P(Casos, LayoutCheckTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// A grid of tax numbers and names.
struct Grade {
    Grade() : modelo(3, 2) {
        for (int linha = 0; linha < 3; ++linha) {
            // The row number is the last digit: row 0 holds 11000013000190, the text looked for
            // below.
            modelo.setItem(linha, 0,
                           new QStandardItem(QStringLiteral("1100001300019%1").arg(linha)));
            // The name is repeated three times to make it far wider than the 300 pixels of the
            // view.
            modelo.setItem(
                linha, 1,
                new QStandardItem(
                    QStringLiteral("Comércio de Alimentos Ltda %1").arg(linha).repeated(3)));
        }
        view.setModel(&modelo);
        view.resize(300, 200);
        view.show();
    }
    // Declared before view, so it is destroyed after the view that shows it.
    QStandardItemModel modelo;
    QTableView view;
};

TEST(ClippedCellsTest, ATaxNumberCutByItsColumnIsFound) {
    Grade grade;
    grade.view.setColumnWidth(0, 60);
    // Column 1 is passed as one that may be cut, so only the tax numbers count.
    const QString problemas = ClippedCells(&grade.view, {1}).join('\n');
    EXPECT_TRUE(problemas.contains("cell (0,0) \"11000013000190\"")) << problemas.toStdString();
    EXPECT_FALSE(problemas.contains("(0,1)")) << "column 1 may elide";
}

TEST(ClippedCellsTest, ColumnsSizedToTheirContentsPass) {
    Grade grade;
    grade.view.resizeColumnsToContents();
    EXPECT_TRUE(ClippedCells(&grade.view).isEmpty())
        << ClippedCells(&grade.view).join('\n').toStdString();
}

TEST(ClippedCellsTest, RowsLowerThanTheirTextAreFound) {
    Grade grade;
    grade.view.resizeColumnsToContents();
    // The header would otherwise raise the height of 6 set next to its own minimum.
    grade.view.verticalHeader()->setMinimumSectionSize(1);
    grade.view.setRowHeight(1, 6);
    EXPECT_TRUE(ClippedCells(&grade.view).join('\n').contains("row 1 is 6 high"));
}

} // namespace

// The shared windows as a user sees them: the search dialog with a client list, the error
// window, the report window base's tool bar in the three languages and the preview window,
// grabbed offscreen and saved as PNG under the build tree, then checked: no two sibling
// controls overlap, no control sticks out of its parent, every caption and grid cell fits, every
// tool-bar button shows its glyph, the grid shows one line per row and a row indicator.
#include "tests/support/SuiteDialogos.h"
#include "platform/db/Formatting.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageView.h"
#include "platform/report/Report.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TMessageService.h"
#include "platform/toolkit/TsiLangDispatcher.h"
#include "tests/support/LayoutCheck.h"
#include "ui/errors/TF_Erro.h"
#include "ui/framework/TF_Consult_Form5.h"
#include "ui/framework/TF_Preview.h"
#include "ui/framework/TF_Print_Form5.h"
#include "ui/lookup/TF_PesquisaGlobal.h"
#include "ui/lookup/TF_PesquisaGlobal2.h"
#include "ui/lookup/TF_PesquisaGlobal5.h"
#include "ui/lookup/TF_PesquisaGlobal5Report.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using testsupport::ClippedCells;
using testsupport::LayoutProblems;
using testsupport::RespondeModais;

namespace {

QImage Fotografa(QWidget* janela, const QString& nome) {
    const QImage imagem = janela->grab().toImage();
    QDir().mkpath(QUIRA_SCREENSHOT_DIR);
    const QString arquivo = QStringLiteral(QUIRA_SCREENSHOT_DIR "/") + nome + ".png";
    EXPECT_TRUE(imagem.save(arquivo)) << arquivo.toStdString();
    return imagem;
}

void EsperaLimpa(const QWidget* janela, const QStringList& fundos = {}) {
    const QStringList problemas = LayoutProblems(janela, fundos);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join('\n').toStdString();
}

// Every speed button the user can see carries a glyph, and a tool-bar button keeps its size.
void EsperaGlifos(const QWidget* janela, const QSize& tamanho) {
    int botoes = 0;
    for (const auto* botao : janela->findChildren<controls::TSpeedButton*>()) {
        if (!botao->isVisibleTo(janela) || botao->text().isEmpty()) {
            continue;
        }
        ++botoes;
        EXPECT_FALSE(botao->icon().isNull()) << botao->objectName().toStdString();
        EXPECT_EQ(botao->size(), tamanho) << botao->objectName().toStdString();
        EXPECT_EQ(botao->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    EXPECT_GT(botoes, 0);
}

// Number of pixels of `imagem` inside `area` darker than a light grey.
int Tinta(const QImage& imagem, const QRect& area) {
    int escuros = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            escuros += qGray(imagem.pixel(x, y)) < 128;
        }
    }
    return escuros;
}

class AparenciaPesquisaTest : public ::testing::Test {
protected:
    testsupport::SuiteDialogos suite;
    toolkit::TApplication app;
    TF_PesquisaGlobal5 dialogo;
};

TEST_F(AparenciaPesquisaTest, ClientListShowsWholeRowsWithAnIndicator) {
    bool mostrou = false;
    RespondeModais([&](QWidget* janela) {
        mostrou = true;
        controls::TDBGrid* grade = dialogo.DBGrid1;
        QTest::keyClick(grade, Qt::Key_Down);
        QTest::keyClick(grade, Qt::Key_Down);
        QApplication::processEvents();
        const QImage foto = Fotografa(janela, QStringLiteral("pesquisa-clientes"));
        EsperaLimpa(janela);
        EsperaGlifos(janela, QSize(65, 26));
        // With no search text the search button is disabled and looks it: a grey caption.
        ASSERT_FALSE(dialogo.B_Localiza->isEnabled());
        auto legenda = [&](QWidget* botao) {
            return QRect(botao->mapTo(janela, QPoint(0, 14)), QSize(botao->width(), 12));
        };
        EXPECT_EQ(Tinta(foto, legenda(dialogo.B_Localiza)), 0);
        EXPECT_GT(Tinta(foto, legenda(dialogo.B_Cancela)), 15);

        // Tax numbers are never cut; names may end in an ellipsis only in the last column.
        const int colunas = grade->model()->columnCount();
        ASSERT_EQ(colunas, 3);
        const QStringList cortes = ClippedCells(grade, {colunas - 1});
        EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
        EXPECT_LT(grade->rowHeight(0), 2 * grade->fontMetrics().lineSpacing());
        EXPECT_FALSE(grade->wordWrap());
        // The last column reaches the grid's right edge.
        const int ultima = colunas - 1;
        EXPECT_EQ(grade->columnViewportPosition(ultima) + grade->columnWidth(ultima),
                  grade->viewport()->width());

        // The row indicator marks the current row (moved down by the user) only; no numbers.
        QHeaderView* linhas = grade->verticalHeader();
        ASSERT_TRUE(linhas->isVisible());
        EXPECT_LE(linhas->width(), 20);
        const QPoint origem = linhas->mapTo(janela, QPoint(0, 0));
        auto secao = [&](int linha) {
            return QRect(origem.x() + 1, origem.y() + linhas->sectionViewportPosition(linha) + 1,
                         linhas->width() - 2, linhas->sectionSize(linha) - 2);
        };
        const int atual = grade->currentIndex().row();
        ASSERT_GE(atual, 1);
        for (int linha = 0; linha <= atual + 1; ++linha) {
            if (linha == atual) {
                EXPECT_GT(Tinta(foto, secao(linha)), 4) << linha;
            } else {
                EXPECT_EQ(Tinta(foto, secao(linha)), 0) << linha;
            }
        }
        dialogo.B_Cancela->click();
    });
    dialogo.Open(QStringLiteral("select cgc, razao_social, nome_fantazia from quira_fin.cliente "
                                "order by razao_social"),
                 1, 2, 1, pgWordSearch, {});
    EXPECT_TRUE(mostrou);
}

TEST_F(AparenciaPesquisaTest, PlainListWithoutSearchPanelIsCleanToo) {
    RespondeModais([&](QWidget* janela) {
        Fotografa(janela, QStringLiteral("pesquisa-lista"));
        EsperaLimpa(janela);
        const QStringList cortes = ClippedCells(dialogo.DBGrid1, {1});
        EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
    });
    dialogo.Open(QStringLiteral("select codigo_cliente, razao_social from quira_fin.cliente"), 1, 1,
                 1, pgSingle, {});
}

// The siblings of the search dialog: the same grid and (for the second) the same search panel.
TEST(AparenciaPesquisasIrmasTest, ClientListsAreClean) {
    testsupport::SuiteDialogos suite;
    toolkit::TApplication app;
    const QString clientes = QStringLiteral(
        "select cgc, razao_social, nome_fantazia from quira_fin.cliente order by razao_social");
    auto confere = [](QWidget* janela, controls::TDBGrid* grade, const QString& nome) {
        Fotografa(janela, nome);
        EsperaLimpa(janela);
        EsperaGlifos(janela, QSize(65, 26));
        const QStringList cortes = ClippedCells(grade, {2});
        EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
    };

    TF_PesquisaGlobal2 dialogo2;
    RespondeModais([&](QWidget* janela) {
        confere(janela, dialogo2.DBGrid1, QStringLiteral("pesquisa2-clientes"));
    });
    dialogo2.Open(clientes, 1, 2, 1, pgWordSearch);

    TF_PesquisaGlobal antigo;
    antigo.Query->SQL().SetText(
        QStringLiteral("select cgc, razao_social, nome_fantazia from quira_fin.cliente "
                       "where upper(razao_social) like :WordSearch order by razao_social"));
    antigo.WordSearch = true;
    RespondeModais([&](QWidget* janela) {
        confere(janela, antigo.DBGrid1, QStringLiteral("pesquisa-antiga-clientes"));
        // Room to read what is typed.
        EXPECT_GE(antigo.Word_Search->width(), 200);
    });
    antigo.Open();
}

TEST(AparenciaPesquisasIrmasTest, MultipleSelectionListIsClean) {
    testsupport::SuiteDialogos suite;
    toolkit::TApplication app;
    TF_PesquisaGlobal5Report dialogo;
    dialogo.parametrosPesquisa.Sql =
        QStringLiteral("select 0 sel, cgc, razao_social from quira_fin.cliente order by cgc");
    dialogo.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialogo.parametrosPesquisa.ResultField = db::Variant::integer(2);
    bool mostrou = false;
    RespondeModais([&](QWidget* janela) {
        mostrou = true;
        Fotografa(janela, QStringLiteral("pesquisa-multipla-clientes"));
        EsperaLimpa(janela);
        EsperaGlifos(janela, QSize(65, 26));
        // The check box column stays narrow; the data columns share the rest, nothing cut.
        const QStringList cortes = ClippedCells(dialogo.cxGrid1DBTableView1);
        EXPECT_TRUE(cortes.isEmpty()) << cortes.join('\n').toStdString();
        EXPECT_LE(dialogo.cxGrid1DBTableView1->columnWidth(0), 40);
    });
    dialogo.Open();
    EXPECT_TRUE(mostrou);
}

TEST(AparenciaErroTest, MessageOverItsArtwork) {
    testsupport::SuiteDialogos suite;
    TF_Erro erro;
    bool mostrou = false;
    RespondeModais([&](QWidget* janela) {
        mostrou = true;
        const QImage foto = Fotografa(janela, QStringLiteral("erro"));
        EsperaLimpa(janela, {QStringLiteral("Image1")});
        EXPECT_EQ(foto.size(), QSize(479, 208));
        // The artwork fills the window: the area left of the message is not blank.
        const QImage arte = erro.Image1->pixmap().toImage();
        EXPECT_EQ(arte.size(), QSize(479, 208));
        std::set<QRgb> cores;
        for (int y = 0; y < arte.height(); y += 3) {
            for (int x = 0; x < 150; x += 3) {
                cores.insert(arte.pixel(x, y));
            }
        }
        EXPECT_GT(cores.size(), 20u);
        // The message icon is painted, not an empty box.
        EXPECT_FALSE(erro.Image2->pixmap().isNull());
        EXPECT_GT(Tinta(foto, erro.Image2->geometry()), 20);
        erro.SpeedButton1->click();
    });
    erro.Translate(nullptr,
                   std::runtime_error("ORA-20001: O título 1234/1 não pode ser baixado porque "
                                      "a conta contábil do cliente está inativa."));
    EXPECT_TRUE(mostrou);
}

class AparenciaBarraTest : public ::testing::TestWithParam<int> {};

TEST_P(AparenciaBarraTest, EveryButtonShowsItsGlyphAndWholeCaption) {
    toolkit::TsiLangDispatcher idiomas;
    idiomas.setLangNames({"Portuguese", "Spanish", "English"});
    idiomas.setActiveLanguage(GetParam());
    std::unique_ptr<TF_Print_Form5> janela(
        TF_Print_Form5::Create<TF_Print_Form5>(nullptr, &idiomas));
    // The base shows every button of its tool bar here, hidden ones included.
    janela->B_Envia->show();
    janela->B_Exportar->show();
    janela->show();
    QApplication::processEvents();
    const QImage foto =
        Fotografa(janela.get(), QStringLiteral("barra-relatorio-%1").arg(GetParam()));
    EsperaLimpa(janela.get());
    EsperaGlifos(janela.get(), QSize(65, 26));
    // Glyph and caption are both drawn inside each button.
    for (auto* botao : {janela->B_Visualiza, janela->B_Imprime, janela->B_Exportar, janela->B_Envia,
                        janela->B_Sair}) {
        const QRect area(botao->mapTo(janela.get(), QPoint(0, 0)), botao->size());
        EXPECT_GT(Tinta(foto, area.adjusted(0, 0, 0, -14)), 6)
            << "glyph of " << botao->objectName().toStdString();
        EXPECT_GT(Tinta(foto, area.adjusted(0, 13, 0, 0)), 15)
            << "caption of " << botao->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Idiomas, AparenciaBarraTest, ::testing::Values(1, 2, 3));

// The single-window family shares the tool bar: a consultation window shows every button.
TEST(AparenciaConsultaTest, ToolBarButtonsShowGlyphAndCaption) {
    std::unique_ptr<TF_Consult_Form5> janela(TF_Single_Form5::Create<TF_Consult_Form5>());
    janela->b_grafico->show();
    janela->resize(420, 200);
    janela->show();
    QApplication::processEvents();
    Fotografa(janela.get(), QStringLiteral("consulta"));
    EsperaLimpa(janela.get());
    EsperaGlifos(janela.get(), QSize(65, 26));
}

TEST(AparenciaVisualizacaoTest, ToolBarAndPagesAreClean) {
    db::FormatSettingsGuard formatos{db::FormatSettings::brazilian()};
    toolkit::TApplication app;
    report::MemoryDataSource dados(
        std::vector<report::MemoryDataSource::Column>{{"NOME", db::FieldType::String}});
    for (int i = 1; i <= 60; ++i) {
        dados.addRow({db::Variant::text(QStringLiteral("Cliente %1").arg(i))});
    }
    report::Layout layout;
    layout.name = QStringLiteral("ppRelatorioTeste");
    layout.page = report::PageSetup::a4(false, 10, 10, 10, 10);
    layout.pipeline = QStringLiteral("BDERelatorio");
    layout.detail.name = QStringLiteral("ppDetailBand1");
    layout.detail.height = 10;
    layout.detail.add(report::Component::dbText(QStringLiteral("ppDBText1"), QStringLiteral("NOME"),
                                                {0, 0, 120, 8}, report::ReportFont::arial(10)));
    report::Report relatorio(layout);
    relatorio.setPipeline(QStringLiteral("BDERelatorio"), &dados);

    TF_Preview janela;
    bool mostrou = false;
    toolkit::TMessageService::instance().setModalResponder([&](QWidget* mostrada) {
        mostrou = true;
        mostrada->resize(979, 692);
        testsupport::MostraAtiva(mostrada);
        janela.Generate();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !janela.ppViewer1->isGenerating() && janela.ppViewer1->pageCount() > 1; },
            20000));
        QApplication::processEvents();
        Fotografa(mostrada, QStringLiteral("visualizacao"));
        EsperaLimpa(mostrada);
        EsperaGlifos(janela.ToolBar1, QSize(65, 50));
        for (auto* botao :
             {janela.SpeedButton3, janela.SpeedButton4, janela.SpeedButton5, janela.SpeedButton6}) {
            EXPECT_FALSE(botao->icon().isNull()) << botao->objectName().toStdString();
        }
        mostrada->hide();
        return int(toolkit::mrCancel);
    });
    janela.Execute(relatorio);
    toolkit::TMessageService::instance().reset();
    EXPECT_TRUE(mostrou);
}

} // namespace

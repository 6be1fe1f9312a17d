/*
 * Builds the filter form of the receivables report in code, as a window of fixed size. The
 * constructor works in three steps whose order matters: criaControles makes the controls with
 * their captions and starting values, dispoe measures and places them, and ordemTabulacao links
 * them for the Tab key. The steps share only the member pointers, so a new control has to be made
 * in the first step and then given a place and a tab position in the other two. Small helpers give
 * each kind of control one look, and the filter rows are laid out from a table of cells.
 */
#include "reports/receivables/TCF_RTituloReceberAberto.h"

#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/queries/TFiltrosRelatorio.h"
#include "ui/framework/Glifos.h"

#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>
#include <vector>

namespace {

// All sizes are pixels. The height is shared out from the top down and the radio groups get what
// is left, so an added filter row makes them lower by its height plus 3.
constexpr int kLargura = 676;
constexpr int kAltura = 665;
constexpr int kMargem = 8;
constexpr int kAlturaCaixa = 21;
constexpr int kAlturaMemo = 46;
constexpr int kBotao = 22;
const QColor kMarinho(0, 0, 128);

// The parent owns the new widget and deletes it. The object name goes through QLatin1String, so it
// must be Latin-1 text.
template <class T> T* cria(QWidget* pai, const char* nome) {
    auto* w = new T(pai);
    w->setObjectName(QLatin1String(nome));
    return w;
}

QLabel* legenda(QWidget* pai, const char* nome, const QString& texto) {
    auto* l = cria<QLabel>(pai, nome);
    l->setText(texto);
    // Right alignment makes captions of different lengths end beside their controls.
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel* descricao(QWidget* pai, const char* nome, const QString& texto) {
    auto* l = cria<QLabel>(pai, nome);
    l->setText(texto);
    QFont negrito = l->font();
    negrito.setBold(true);
    l->setFont(negrito);
    QPalette cores = l->palette();
    cores.setColor(QPalette::WindowText, kMarinho);
    l->setPalette(cores);
    l->setTextFormat(Qt::PlainText);
    return l;
}

controls::TSpeedButton* botaoPesquisa(QWidget* pai, const char* nome) {
    auto* b = cria<controls::TSpeedButton>(pai, nome);
    const QIcon glifo = Glifo(QStringLiteral("pesquisa"));
    // Without the glyph the button shows "..." instead, so it is still recognisable.
    if (glifo.isNull()) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setText(QStringLiteral("..."));
    } else {
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIcon(glifo);
        b->setIconSize(QSize(16, 16));
    }
    b->setAutoRaise(false);
    // The size is fixed here because dispoe only moves the buttons; it counts on kBotao for their
    // width when it advances to the next item.
    b->setFixedSize(kBotao, kBotao);
    b->setToolTip(QStringLiteral("Pesquisa"));
    return b;
}

// A code box: no decimals, no thousands separator unless asked.
TNumEdit* caixaCodigo(QWidget* pai, const char* nome, bool separador = false) {
    auto* e = cria<TNumEdit>(pai, nome);
    e->SetDecimals(0);
    e->SetShowSeparator(separador);
    e->SetValue(0);
    return e;
}

controls::TCheckBox* marca(QWidget* pai, const char* nome, const QString& texto, bool marcado) {
    auto* c = cria<controls::TCheckBox>(pai, nome);
    c->setText(texto);
    c->SetChecked(marcado);
    return c;
}

// Makes a radio group with its first item chosen, so the item list must not be empty. With one
// column the group keeps the layout it came with; with more, that layout is replaced by a grid.
controls::TRadioGroup* grupo(QWidget* pai, const char* nome, const QString& titulo,
                             const QStringList& itens, int colunas) {
    auto* g = cria<controls::TRadioGroup>(pai, nome);
    g->setTitle(titulo);
    g->SetItems(itens);
    if (colunas > 1) {
        // Items fill the columns top to bottom, as a radio group with columns does.
        delete g->layout();
        // A widget holds only one layout, so the old one had to be deleted first. Deleting a
        // layout leaves its buttons alive as children of the group, ready to be placed in the
        // grid.
        auto* grade = new QGridLayout(g);
        // Rows are rounded up: 4 items in 2 columns give (4 + 1) / 2 = 2 rows, and 3 items also
        // give 2. Item 2 then lands in row 2 % 2 = 0, column 2 / 2 = 1, the top of the second
        // column.
        const int linhas = (static_cast<int>(itens.size()) + colunas - 1) / colunas;
        for (int i = 0; i < itens.size(); ++i) {
            grade->addWidget(g->Button(i), i % linhas, i / linhas);
        }
    }
    g->layout()->setContentsMargins(8, 2, 8, 4);
    g->layout()->setSpacing(2);
    g->SetItemIndex(0);
    return g;
}

// One row of the filter grid: cells placed left to right, each an optional caption label, a
// control of a given width, an optional lookup button and an optional description label that
// takes the rest of the row.
struct Celula {
    // dispoe fills cells by position, so the order of these fields must match its table. A null
    // caption in the first cell of a row still leaves the caption column free; in a later cell it
    // takes no room.
    QLabel* legenda = nullptr;
    // Required: dispoe uses it without a null test, unlike the caption, button and description.
    QWidget* controle = nullptr;
    int largura = 0;
    controls::TSpeedButton* botao = nullptr;
    // Only for the last cell of a row, because the description runs to the right margin and leaves
    // no room for another cell.
    QLabel* descricao = nullptr;
    // Memos give kAlturaMemo here; the tallest control of a row sets the height of the whole row.
    int alturaControle = kAlturaCaixa;
};

} // namespace

TCF_RTituloReceberAberto::TCF_RTituloReceberAberto(QWidget* parent,
                                                   toolkit::TsiLangDispatcher* dispatcher)
    : TF_Print_Form5(parent, dispatcher) {
    setObjectName(QStringLiteral("CF_RTituloReceberAberto"));
    const QString titulo = QStringLiteral("Relatório Títulos Receber Geral");
    setWindowTitle(titulo);
    // The caption is the same in every language; it overrides the base's translated caption.
    siLang_F_Print_Form5->AddProperty(this, "windowTitle", {titulo, titulo, titulo});
    siLang_F_Print_Form5->setActiveLanguage(siLang_F_Print_Form5->ActiveLanguage());
    setFixedSize(kLargura, kAltura);
    // Controls must exist before they are measured and placed. Placing reads their size hints, so
    // the texts have to be set by then too.
    criaControles();
    dispoe();
    ordemTabulacao();
}

// Makes the controls as children of ClientArea, or of gprOrigem for the origin boxes, so Qt
// deletes them with the form. Nothing gets a position here.
void TCF_RTituloReceberAberto::criaControles() {
    QWidget* a = ClientArea;
    // The form's font, with a metric-compatible family where the original one is missing.
    QFont fonte = font();
    fonte.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Arial"),
                       QStringLiteral("Liberation Sans")});
    // Set before the children are made, so that they inherit the font; dispoe later measures the
    // captions with the font of Label16.
    a->setFont(fonte);
    Label16 = legenda(a, "Label16", QStringLiteral("Empresa Local"));
    DBLookupComboBox2 = cria<controls::TDBLookupComboBox>(a, "DBLookupComboBox2");
    Label2 = legenda(a, "Label2", QStringLiteral("Empresa"));
    MemoEmpresa = cria<controls::TMemo>(a, "MemoEmpresa");
    b_filial = botaoPesquisa(a, "b_filial");
    Label4 = legenda(a, "Label4", QStringLiteral("Período"));
    AdrockDateTimeEdit1 = cria<controls::TDateEdit>(a, "AdrockDateTimeEdit1");
    AdrockDateTimeEdit2 = cria<controls::TDateEdit>(a, "AdrockDateTimeEdit2");
    Label7 = legenda(a, "Label7", QStringLiteral("Data Base"));
    AdrockDateTimeEdit3 = cria<controls::TDateEdit>(a, "AdrockDateTimeEdit3");

    Label10 = legenda(a, "Label10", QStringLiteral("Região Venda"));
    NumEdit1 = caixaCodigo(a, "NumEdit1");
    b_regiao = botaoPesquisa(a, "b_regiao");
    Label11 = descricao(a, "Label11", pesquisasFiltro::Todas());
    Label6 = legenda(a, "Label6", QStringLiteral("Agente"));
    NumEdit2 = caixaCodigo(a, "NumEdit2");
    b_representante = botaoPesquisa(a, "b_representante");
    Label8 = descricao(a, "Label8", pesquisasFiltro::Todos());
    Label9 = legenda(a, "Label9", QStringLiteral("CNPJ da Matriz"));
    // A text box in spite of its name: a tax number is text, whose leading zeros a number box
    // would lose, and the head office check matches it with LIKE, so wildcards may be typed.
    NumEdit7 = cria<controls::TEdit>(a, "NumEdit7");
    // The limit comes from TFiltrosRelatorio, so the box and the filter record share one maximum.
    NumEdit7->setMaxLength(TFiltrosRelatorio::TamanhoMaximoCnpj);
    SpeedButton1 = botaoPesquisa(a, "SpeedButton1");
    Label14 = descricao(a, "Label14", pesquisasFiltro::Todos());
    Label1 = legenda(a, "Label1", QStringLiteral("Cliente"));
    NumEdit3 = cria<controls::TEdit>(a, "NumEdit3");
    NumEdit3->setMaxLength(TFiltrosRelatorio::TamanhoMaximoCnpj);
    b_cliente = botaoPesquisa(a, "b_cliente");
    lbCliente = descricao(a, "lbCliente", pesquisasFiltro::Todos());
    Label19 = legenda(a, "Label19", QStringLiteral("Tipo Cliente"));
    NumEdit8 = caixaCodigo(a, "NumEdit8");
    SpeedButton2 = botaoPesquisa(a, "SpeedButton2");
    Label20 = descricao(a, "Label20", pesquisasFiltro::Todos());
    Label15 = legenda(a, "Label15", QStringLiteral("Espécies"));
    mmEspecies = cria<controls::TMemo>(a, "mmEspecies");
    btnEspecies = botaoPesquisa(a, "btnEspecies");
    Label21 = legenda(a, "Label21", QStringLiteral("Espécies a Desconsiderar"));
    mmEspeciesDesc = cria<controls::TMemo>(a, "mmEspeciesDesc");
    btnEspeciesDesc = botaoPesquisa(a, "btnEspeciesDesc");
    Label3 = legenda(a, "Label3", QStringLiteral("Espécie Cobrança"));
    NumEdit5 = caixaCodigo(a, "NumEdit5");
    b_Especie = botaoPesquisa(a, "b_Especie");
    labelEspecie = descricao(a, "labelEspecie", pesquisasFiltro::Todas());
    Label18 = legenda(a, "Label18", QStringLiteral("Índice"));
    edIndice = caixaCodigo(a, "edIndice");
    b_indice = botaoPesquisa(a, "b_indice");
    labelindice = descricao(a, "labelindice", pesquisasFiltro::Todos());
    Label5 = legenda(a, "Label5", QStringLiteral("Banco"));
    NumEdit6 = caixaCodigo(a, "NumEdit6");
    b_banco = botaoPesquisa(a, "b_banco");
    labelbanco = descricao(a, "labelbanco", pesquisasFiltro::Todos());
    LabelCodTipoBaixa = legenda(a, "LabelCodTipoBaixa", QStringLiteral("Tipo Baixa"));
    NumEdit9 = caixaCodigo(a, "NumEdit9");
    b_tipobaixa = botaoPesquisa(a, "b_tipobaixa");
    LabelTipoBaixa = descricao(a, "LabelTipoBaixa", pesquisasFiltro::Todos());
    // The settlement type box and its caption start disabled, though they have their row in the
    // grid and their place in the tab order.
    NumEdit9->setEnabled(false);
    LabelCodTipoBaixa->setEnabled(false);
    Label17 = legenda(a, "Label17", QStringLiteral("Objeto de Custo"));
    // The one code box that asks for the thousands separator.
    nCodigoObjetoCusto = caixaCodigo(a, "nCodigoObjetoCusto", true);
    b_objCusto = botaoPesquisa(a, "b_objCusto");
    lblCodigoObjetoCusto = descricao(a, "lblCodigoObjetoCusto", pesquisasFiltro::Todos());
    Label22 = legenda(a, "Label22", QStringLiteral("Borderô"));
    NumEdtBordero = caixaCodigo(a, "NumEdtBordero");
    Btn_Bordero = botaoPesquisa(a, "Btn_Bordero");
    Btn_Bordero->setToolTip(QStringLiteral("Pesquisa Borderô"));
    lblBordero = descricao(a, "lblBordero", pesquisasFiltro::Todos());

    gprOrigem = cria<QGroupBox>(a, "gprOrigem");
    gprOrigem->setTitle(QStringLiteral("Origem"));
    // The origin boxes are children of the group, so their coordinates in dispoe count from the
    // group's corner. Contracts and forecasts start unchecked, the other four checked.
    chkOrigemAdiantamento =
        marca(gprOrigem, "chkOrigemAdiantamento", QStringLiteral("Adiantamento"), true);
    chkOrigemContrato = marca(gprOrigem, "chkOrigemContrato", QStringLiteral("Contrato"), false);
    chkOrigemConversao = marca(gprOrigem, "chkOrigemConversao", QStringLiteral("Conversão"), true);
    chkOrigemDiversos = marca(gprOrigem, "chkOrigemDiversos", QStringLiteral("Diversos"), true);
    chkOrigemFaturamento =
        marca(gprOrigem, "chkOrigemFaturamento", QStringLiteral("Faturamento"), true);
    chkOrigemPrevisoes = marca(gprOrigem, "chkOrigemPrevisoes", QStringLiteral("Previsões"), false);

    CheckBox1 = marca(a, "CheckBox1", QStringLiteral("Imprimir Cheques Pré-Datados"), true);
    ChkBxTituloBordero =
        marca(a, "ChkBxTituloBordero", QStringLiteral("Imprimir Títulos Borderô"), false);
    ChkBxAbatimento =
        marca(a, "ChkBxAbatimento", QStringLiteral("Imprimir Instruções de Abatimento"), true);
    ChkBxTituloBaixaPerda = marca(a, "ChkBxTituloBaixaPerda",
                                  QStringLiteral("Imprimir Títulos com Baixa por Perda"), false);
    ChkBxResumoIndices =
        marca(a, "ChkBxResumoIndices", QStringLiteral("Imprimir Resumo de Índices"), true);
    chkImprimirBaixaCancelamento =
        marca(a, "chkImprimirBaixaCancelamento",
              QStringLiteral("Imprimir Título Baixa por Cancelamento"), true);
    ChkBxConciliacao = marca(a, "ChkBxConciliacao", QStringLiteral("Imprimir Conciliação"), false);

    // A choice is known by its position, counted from 0, so putting the items in another order
    // changes what each index stands for. The group starts on "Pendentes".
    rgSituacao = grupo(
        a, "rgSituacao", QStringLiteral(" Títulos "),
        {QStringLiteral("Pendentes"), QStringLiteral("Liquidados"), QStringLiteral("Todos")}, 1);
    rgQuebra = grupo(a, "rgQuebra", QStringLiteral(" Totaliza por "),
                     {QStringLiteral("Cliente"), QStringLiteral("Data Vencimento"),
                      QStringLiteral("Agente"), QStringLiteral("Espécie de Cobrança")},
                     2);
    rgPeriodo = grupo(
        a, "rgPeriodo", QStringLiteral("  Período Relativo a data  "),
        {QStringLiteral("Vencimento"), QStringLiteral("Baixa"), QStringLiteral("Emissão")}, 2);

    DBLookupComboBox1 = cria<controls::TDBLookupComboBox>(a, "DBLookupComboBox1");
    DBLookupComboBox1->setEnabled(false);
    Label12 = legenda(a, "Label12", QStringLiteral("Espécie Título"));
    b_especie_titulo = botaoPesquisa(a, "b_especie_titulo");
    NumEdit4 = caixaCodigo(a, "NumEdit4");
    Label13 = descricao(a, "Label13", QString());
    // The element type is written out because the list mixes several widget classes, from which a
    // loop over a bare braced list could not deduce one type. These controls exist but have no
    // cell in dispoe and no tab position; an explicit hide() keeps them hidden when the form is
    // shown.
    for (QWidget* oculto : std::initializer_list<QWidget*>{DBLookupComboBox1, Label12,
                                                           b_especie_titulo, NumEdit4, Label13}) {
        oculto->hide();
    }
}

// The layout as data: one list of rows, each a list of cells.
void TCF_RTituloReceberAberto::dispoe() {
    const QFontMetrics medida(Label16->font());
    int colunaLegenda = 0;
    // The widest of these captions sets the width of the first column, so that the controls below
    // each other line up. The list has to hold the first caption of every row in the table; one
    // left out might be cut off.
    for (QLabel* l : {Label16, Label2, Label4, Label10, Label6, Label9, Label1, Label19, Label15,
                      Label3, Label18, Label5, LabelCodTipoBaixa, Label17, Label22}) {
        colunaLegenda = std::max(colunaLegenda, medida.horizontalAdvance(l->text()));
    }
    colunaLegenda += 6;
    // A caption later in a row, such as "Data Base", takes only its own width plus 8, since
    // nothing below has to line up with it.
    auto legendaLivre = [&](QLabel* l) { return medida.horizontalAdvance(l->text()) + 8; };

    const int largCodigo = 64;
    const int largCnpj = 120;
    const int largData = 84;
    const int largMemo = 140;
    // Each inner list is one row from top to bottom. Fields left out keep the defaults of Celula:
    // no button, no description, the height of a single-line box.
    const std::vector<std::vector<Celula>> linhas = {
        {{Label16, DBLookupComboBox2, 330}},
        {{Label2, MemoEmpresa, largMemo, b_filial, nullptr, kAlturaMemo}},
        {{Label4, AdrockDateTimeEdit1, largData},
         {nullptr, AdrockDateTimeEdit2, largData},
         {Label7, AdrockDateTimeEdit3, largData}},
        {{Label10, NumEdit1, largCodigo, b_regiao, Label11}},
        {{Label6, NumEdit2, largCodigo, b_representante, Label8}},
        {{Label9, NumEdit7, largCnpj, SpeedButton1, Label14}},
        {{Label1, NumEdit3, largCnpj, b_cliente, lbCliente}},
        {{Label19, NumEdit8, largCodigo, SpeedButton2, Label20}},
        {{Label15, mmEspecies, largMemo, btnEspecies, nullptr, kAlturaMemo},
         {Label21, mmEspeciesDesc, largMemo, btnEspeciesDesc, nullptr, kAlturaMemo}},
        {{Label3, NumEdit5, largCodigo, b_Especie, labelEspecie}},
        {{Label18, edIndice, largCodigo, b_indice, labelindice}},
        {{Label5, NumEdit6, largCodigo, b_banco, labelbanco}},
        {{LabelCodTipoBaixa, NumEdit9, largCodigo, b_tipobaixa, LabelTipoBaixa}},
        {{Label17, nCodigoObjetoCusto, largCodigo, b_objCusto, lblCodigoObjetoCusto}},
        {{Label22, NumEdtBordero, largCodigo, Btn_Bordero, lblBordero}},
    };

    const int direita = kLargura - kMargem;
    int y = 8;
    // Each row moves y down by its height plus 3. The first row is at 8, the memo row at 8 + 21 +
    // 3 = 32, and the row after it at 32 + 46 + 3 = 81. After all fifteen rows y is 418.
    for (const std::vector<Celula>& linha : linhas) {
        int altura = 0;
        for (const Celula& c : linha) {
            altura = std::max(altura, c.alturaControle);
        }
        int x = kMargem;
        bool primeira = true;
        for (const Celula& c : linha) {
            if (c.legenda) {
                const int larg = primeira ? colunaLegenda : legendaLivre(c.legenda);
                c.legenda->setGeometry(x, y, larg, kAlturaCaixa);
                x += larg + 6;
            } else if (primeira) {
                // Without a caption the first control still starts where those of the other rows
                // do, at 8 + colunaLegenda + 6.
                x += colunaLegenda + 6;
            }
            c.controle->setGeometry(x, y, c.largura, c.alturaControle);
            x += c.largura;
            if (c.botao) {
                // The button stands 2 pixels right of its control, so x grows by 2 + 22 = 24.
                c.botao->move(x + 2, y);
                x += 2 + kBotao;
            }
            if (c.descricao) {
                // The description starts 8 pixels on and ends at direita, 676 - 8 = 668. Setting x
                // to direita afterwards marks the row as full.
                c.descricao->setGeometry(x + 8, y, direita - x - 8, kAlturaCaixa);
                x = direita;
            }
            x += 16;
            primeira = false;
        }
        y += altura + 3;
    }

    // Origins: six boxes side by side in their group.
    y += 2;
    gprOrigem->setGeometry(kMargem, y, kLargura - 2 * kMargem, 44);
    const std::vector<controls::TCheckBox*> ordem = {chkOrigemAdiantamento, chkOrigemContrato,
                                                     chkOrigemConversao,    chkOrigemDiversos,
                                                     chkOrigemFaturamento,  chkOrigemPrevisoes};
    // The group is 660 wide, so the step is (660 - 16) / 6 = 107 and each box is 103 wide. The
    // sixth starts at 8 + 5 * 107 = 543 and ends at 646, inside the frame.
    const int passoOrigem = (gprOrigem->width() - 16) / static_cast<int>(ordem.size());
    for (std::size_t i = 0; i < ordem.size(); ++i) {
        ordem[i]->setGeometry(8 + static_cast<int>(i) * passoOrigem, 18, passoOrigem - 4, 20);
    }
    y += 44 + 6;

    // Print options: three columns of two, each column as wide as its captions, the spare
    // room shared between them.
    const std::vector<std::vector<controls::TCheckBox*>> colunasOpcoes = {
        {CheckBox1, ChkBxAbatimento},
        {ChkBxTituloBordero, ChkBxResumoIndices},
        {ChkBxTituloBaixaPerda, chkImprimirBaixaCancelamento}};
    // 676 - 16 - 8 = 652; starting at x = 12, the columns end at 664 at the latest as long as
    // their captions fit.
    const int disponivel = kLargura - 2 * kMargem - 8;
    distribui(colunasOpcoes, kMargem + 4, y, disponivel, 21);
    // Stands for the two rows that distribui has just placed with a step of 21; a third option in
    // any column would need this changed as well.
    y += 2 * 21 + 6;

    // The reconciliation option over the third column of options, in the free room right of the
    // bordereau's row.
    ChkBxConciliacao->setGeometry(ChkBxTituloBaixaPerda->x(), NumEdtBordero->y(),
                                  ChkBxConciliacao->sizeHint().width() + 8, 20);
    // The bordereau's description (its number or "< Todos >") ends before it.
    lblBordero->resize(std::min(lblBordero->width(), ChkBxConciliacao->x() - 8 - lblBordero->x()),
                       lblBordero->height());

    // Radio groups side by side, each as wide as its items need, the spare room shared.
    const int alturaGrupos = kAltura - 37 - y - kMargem;
    const std::vector<controls::TRadioGroup*> grupos = {rgSituacao, rgQuebra, rgPeriodo};
    std::vector<int> larguras;
    int soma = 0;
    for (controls::TRadioGroup* g : grupos) {
        larguras.push_back(g->sizeHint().width());
        soma += larguras.back();
    }
    // The 16 stands for the two gaps of 8 between three groups. With hints adding up to 500, each
    // group gains (660 - 16 - 500) / 3 = 48. Hints above 644 in total make folga negative, and the
    // groups become narrower than they ask for.
    const int folga = (kLargura - 2 * kMargem - 16 - soma) / 3;
    int x = kMargem;
    for (std::size_t i = 0; i < grupos.size(); ++i) {
        grupos[i]->setGeometry(x, y, larguras[i] + folga, alturaGrupos);
        x += larguras[i] + folga + 8;
    }
}

// Places check boxes in columns that start at x, each as wide as its widest box plus an equal
// share of the spare width. With widths 180, 200 and 220 in 652 the share is 52 / 3 = 17, so from
// x = 12 the columns start at 12, 209 and 426. There must be at least one column, as their number
// is a divisor; columns may differ in length.
void TCF_RTituloReceberAberto::distribui(
    const std::vector<std::vector<controls::TCheckBox*>>& colunas, int x, int y, int largura,
    int passo) {
    std::vector<int> larguras;
    int soma = 0;
    for (const auto& coluna : colunas) {
        int maior = 0;
        for (controls::TCheckBox* c : coluna) {
            maior = std::max(maior, c->sizeHint().width());
        }
        larguras.push_back(maior);
        soma += maior;
    }
    const int folga = (largura - soma) / static_cast<int>(colunas.size());
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        for (std::size_t linha = 0; linha < colunas[i].size(); ++linha) {
            // One pixel less than the step keeps neighbouring rows apart.
            colunas[i][linha]->setGeometry(x, y + static_cast<int>(linha) * passo,
                                           larguras[i] + folga, passo - 1);
        }
        x += larguras[i] + folga;
    }
}

void TCF_RTituloReceberAberto::ordemTabulacao() {
    // Lists the controls in the order Tab visits them; the lookup buttons are left out. NumEdit9
    // is in the list although it starts disabled: Tab passes over a disabled widget, and its place
    // is ready once it is enabled.
    std::vector<QWidget*> ordem = {DBLookupComboBox2,
                                   MemoEmpresa,
                                   AdrockDateTimeEdit1,
                                   AdrockDateTimeEdit2,
                                   AdrockDateTimeEdit3,
                                   NumEdit1,
                                   NumEdit2,
                                   NumEdit7,
                                   NumEdit3,
                                   NumEdit8,
                                   mmEspecies,
                                   mmEspeciesDesc,
                                   NumEdit5,
                                   edIndice,
                                   NumEdit6,
                                   NumEdit9,
                                   nCodigoObjetoCusto,
                                   NumEdtBordero,
                                   chkOrigemAdiantamento,
                                   chkOrigemContrato,
                                   chkOrigemConversao,
                                   chkOrigemDiversos,
                                   chkOrigemFaturamento,
                                   chkOrigemPrevisoes,
                                   CheckBox1,
                                   ChkBxTituloBordero,
                                   ChkBxAbatimento,
                                   ChkBxTituloBaixaPerda,
                                   ChkBxResumoIndices,
                                   chkImprimirBaixaCancelamento,
                                   ChkBxConciliacao};
    for (controls::TRadioGroup* g : {rgSituacao, rgQuebra, rgPeriodo}) {
        // Button(i) answers null past the last item, which ends the loop, so items added to a
        // group join the tab order by themselves.
        for (int i = 0; g->Button(i); ++i) {
            ordem.push_back(g->Button(i));
        }
    }
    // setTabOrder puts its second widget right after its first, so the pairs must be linked from
    // front to back, each starting with the widget the pair before it ended on.
    for (std::size_t i = 1; i < ordem.size(); ++i) {
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
    }
}

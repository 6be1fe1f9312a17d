/*
 * Runs a configurable search over a caller's SELECT and returns strings: a whole row, or one value
 * for each marked row when several may be chosen. The caller fills parametrosPesquisa and calls
 * Open, which opens the statement once to learn its columns, maps them to the slots of Colunas and
 * shows the window. FormShow then searches again with the active filter, so the rows first seen
 * are already narrowed. The parameters serve one search: they are reset after acceptance,
 * cancellation or failure.
 */
#include "ui/lookup/TF_PesquisaGlobal5Report.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/TQueryModel.h"
#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TCursorGuard.h"
#include "platform/toolkit/TMessageService.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// DefaultOperator is a 1-based position in this list; when it is null, preparaColunas takes 3,
// Contendo.
const QStringList kComparacoes{
    QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
    QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};

const QString kSel = QStringLiteral("SEL");
const QString kAtivo = QStringLiteral("ATIVO");
// The last slot of Colunas is reserved for the active flag; the slots before it take the fields of
// the SELECT.
constexpr int kColunaAtivo = TF_PesquisaGlobal5Report::kColunas - 1;

// Index of the last entry of the list whose upper-case text is `nome`; -1 when none.
int ultimaEntrada(const QComboBox* lista, const QString& nome) {
    int indice = -1;
    for (int i = 0; i < lista->count(); ++i) {
        if (lista->itemText(i).toUpper() == nome) {
            indice = i;
        }
    }
    return indice;
}

// A null Variant means the caller left the parameter unset, so `padrao` applies; a zero is kept as
// given.
int inteiro(const db::Variant& valor, int padrao) {
    return valor.isNull() ? padrao : int(valor.toInteger());
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : TF_PesquisaBase(kComparacoes, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    resize(526, 380);
    CriaBotoesLocaliza();
    Panel1->setMinimumHeight(57);

    pnlAtivo = new QWidget(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* ativo = new QHBoxLayout(pnlAtivo);
    chkAtivos = new controls::TCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->SetChecked(true);
    chkInativos = new controls::TCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    ativo->addStretch(1);
    // Corpo() receives the active boxes, the grid and the marking buttons in this order, which is
    // their order in the window.
    Corpo()->addWidget(pnlAtivo);

    cxGrid1DBTableView1 = new controls::TcxGridSite(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->SetDataSet(Query);
    // Every reopening rebuilds the grid's columns: their width rule is set again.
    connect(cxGrid1DBTableView1->model(), &QAbstractItemModel::modelReset, this,
            [this] { aplicaLarguras(); });
    Corpo()->addWidget(cxGrid1DBTableView1, 1);
    DefineGrade(cxGrid1DBTableView1);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* marcas = new QHBoxLayout(pnlMultiplasSelecao);
    const auto botao = [&](const char* nome, const QString& dica, QStyle::StandardPixmap icone) {
        auto* b = new controls::TSpeedButton(pnlMultiplasSelecao);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        b->setIcon(style()->standardIcon(icone));
        b->setAutoRaise(true);
        marcas->addWidget(b);
        return b;
    };
    b_SelecionarTodos =
        botao("b_SelecionarTodos", QStringLiteral("Selecionar Todos"), QStyle::SP_DialogYesButton);
    b_DesmarcarTodos =
        botao("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogNoButton);
    b_InverterSelecao =
        botao("b_InverterSelecao", QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    marcas->addStretch(1);
    Corpo()->addWidget(pnlMultiplasSelecao);

    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
    b_SelecionarTodos->OnClick = [this](QObject* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](QObject* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](QObject* s) { b_InverterSelecaoClick(s); };
    chkAtivos->OnClick = [this](QObject* s) { chkAtivosClick(s); };
    chkInativos->OnClick = [this](QObject* s) { chkInativosClick(s); };
    cxGrid1DBTableView1->OnDblClick = [this](QObject* s) { cxGrid1DBTableView1DblClick(s); };
    cxGrid1DBTableView1->OnCustomDrawCell = [this](int r, int c, bool s,
                                                   controls::TCellColors& cores) {
        cxGrid1DBTableView1CustomDrawCell(r, c, s, cores);
    };
    // Every opening, including those made by a search, applies the visibility held in Colunas
    // again.
    Query->AfterOpen = [this](db::TQuery&) { aplicaColunas(); };
    FormCreate(this);
}

void TF_PesquisaGlobal5Report::FormCreate(QObject*) {
    ReiniciaParametros();
}

// Assigning a fresh struct also clears fields added to it later, so no setting of one search
// reaches the next.
void TF_PesquisaGlobal5Report::ReiniciaParametros() {
    parametrosPesquisa = TParametrosPesquisa{};
}

// Only replaces the statement, dropping the condition of the previous search; the callers open
// Query themselves. The alias T gives the subquery a name and lets T.* select all its columns.
void TF_PesquisaGlobal5Report::AbreConsultaBase() {
    TrocaComando({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql,
                  QStringLiteral(") T "), pesquisa::kMarcadorWhere, pesquisa::kMarcadorOrderBy});
}

// Returns null on cancellation. An accepted search gives a list, which is empty when there are no
// rows or, among several, none is marked.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open() {
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        pnlMultiplasSelecao->setVisible(multipla());
        Colunas[0].visivel = multipla();
        // Upper case is needed because ultimaEntrada compares this name with upper-case entries.
        p.nomeCampoAtivo = p.nomeCampoAtivo.toUpper();
        // When the caller names no active column but the statement mentions ATIVO, that name is
        // assumed and the active filter is turned on.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(kAtivo)) {
            p.nomeCampoAtivo = kAtivo;
        }
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->setVisible(!p.EscondeCheckAtivoInativo);
        AbreConsultaBase();
        Query->Open();
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        // Needs the open Query for its field names, and has to finish before the window shows,
        // because FormShow searches with the combo boxes filled here.
        preparaColunas();
        falhaAoMostrar_ = nullptr;
        const bool aceito = MostraModal();
        // A failure inside showEvent is stored there and thrown again here, after the modal run,
        // so that it reaches the caller without passing through Qt's event delivery.
        if (falhaAoMostrar_) {
            std::rethrow_exception(falhaAoMostrar_);
        }
        std::unique_ptr<QStringList> lista;
        if (aceito) {
            // Reads both the rows and the parameters, so it must come before the reset and before
            // Query is closed.
            lista = resultado();
            ReiniciaParametros();
        }
        Query->Close();
        return lista;
    } catch (...) {
        // The dialog is left ready for the next search; the failure goes on to the caller's
        // handler and the error window.
        ReiniciaParametros();
        Query->Close();
        throw;
    }
}

// Maps the fields to slots. Slot 0 is kept for the check box column, so with single selection the
// fields start at slot 1: CODIGO, NOME fill slots 1 and 2 and leave slot 0 empty. With multiple
// selection the first field takes slot 0.
void TF_PesquisaGlobal5Report::preparaColunas() {
    const QStringList nomes = Query->FieldNames();
    const int primeira = multipla() ? 0 : 1;
    if (nomes.size() > kColunas - primeira) {
        throw db::EDatabaseError(
            QStringLiteral("A pesquisa tem mais colunas (%1) do que a grade pode mostrar (%2).")
                .arg(nomes.size())
                .arg(kColunas - primeira)
                .toStdString());
    }
    for (int c = 0; c < kColunaAtivo; ++c) {
        const int i = c - primeira;
        Colunas[c].campo = i >= 0 && i < nomes.size() ? nomes[i] : QString();
        Colunas[c].visivel = c > 0 || multipla();
    }
    Colunas[kColunaAtivo].campo = parametrosPesquisa.nomeCampoAtivo;
    Colunas[kColunaAtivo].visivel = false;

    ComboBox1->clear();
    ComboBox1->addItems(nomes);
    // The active column is filtered by its check boxes, so it is not offered as a search column.
    if (const int ativo = ultimaEntrada(ComboBox1, parametrosPesquisa.nomeCampoAtivo);
        !parametrosPesquisa.nomeCampoAtivo.isEmpty() && ativo >= 0) {
        ComboBox1->removeItem(ativo);
    }
    // Hides the slots beyond the fields still listed, which covers an active column placed last.
    // For CODIGO, NOME, ATIVO with single selection, two entries remain, `usadas` is 3, and slot
    // 3, holding ATIVO, is hidden.
    const int usadas = ComboBox1->count() + primeira;
    for (int c = usadas; c < kColunaAtivo; ++c) {
        Colunas[c].visivel = false;
    }
    cxGrid1DBTableView1->SetCheckField(multipla() ? kSel : QString());
    aplicaColunas();
    // Counted before SEL leaves the list, so with multiple selection the check box column is one
    // of the three.
    larguraCompartilhada_ = ComboBox1->count() <= 3;
    aplicaLarguras();
    if (multipla()) {
        // SEL goes only now, because both counts above include it.
        if (const int sel = ultimaEntrada(ComboBox1, kSel); sel >= 0) {
            ComboBox1->removeItem(sel);
        }
    }
    // The position counts after the removals. From SEL, CODIGO, NOME, ATIVO with multiple
    // selection, the list is CODIGO, NOME, and the default 2 selects NOME.
    ComboBox1->setCurrentIndex(inteiro(parametrosPesquisa.DefaultField, 2) - 1);
    ComboBox2->setCurrentIndex(inteiro(parametrosPesquisa.DefaultOperator, 3) - 1);
    Tag = 1;
}

void TF_PesquisaGlobal5Report::aplicaLarguras() {
    QHeaderView* titulos = cxGrid1DBTableView1->horizontalHeader();
    if (!larguraCompartilhada_) {
        titulos->setSectionResizeMode(QHeaderView::ResizeToContents);
        return;
    }
    // This call sets every section, so the exception for the check box column has to follow it.
    titulos->setSectionResizeMode(QHeaderView::Stretch);
    // The check box column keeps the width of its check box; the data columns share the rest.
    for (int c = 0; c < cxGrid1DBTableView1->FieldCount(); ++c) {
        if (cxGrid1DBTableView1->Columns(c).FieldName().compare(kSel, Qt::CaseInsensitive) == 0) {
            titulos->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
    }
}

void TF_PesquisaGlobal5Report::aplicaColunas() {
    if (!Query->Active()) {
        return;
    }
    for (const QString& nome : Query->FieldNames()) {
        bool visivel = false;
        // A field shows when at least one visible slot names it; being in a hidden slot as well,
        // as the active column can be, does not hide it.
        for (const TColunaGrade& coluna : Colunas) {
            if (coluna.visivel && coluna.campo.compare(nome, Qt::CaseInsensitive) == 0) {
                visivel = true;
            }
        }
        cxGrid1DBTableView1->SetFieldVisible(nome, visivel);
    }
    if (db::TField* sel = Query->FindField(kSel); sel && multipla()) {
        // A blank title, so that the check box column does not show the name SEL.
        sel->SetDisplayLabel(QStringLiteral(" "));
        cxGrid1DBTableView1->QueryModel()->Refresh();
    }
}

// Takes every field of the current row in SELECT order, including those hidden in the grid.
QStringList TF_PesquisaGlobal5Report::linhaInteira() {
    QStringList linha;
    for (int i = 0; i < Query->FieldCount(); ++i) {
        linha << Query->Fields(i).AsString();
    }
    return linha;
}

// The meaning of the list depends on the mode: one string per column of a single row, or one
// string per marked row.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::resultado() {
    auto lista = std::make_unique<QStringList>();
    if (Query->IsEmpty()) {
        return lista;
    }
    // With multiple selection and a single row, that row is returned whole whether or not it is
    // marked.
    if (!multipla() || Query->RecordCount() == 1) {
        if (multipla()) {
            Query->First();
        }
        *lista = linhaInteira();
        return lista;
    }
    // Used as a 0-based field index, unlike the 1-based ResultField of the other dialogs. With
    // SEL, CODIGO, NOME, the default 1 returns CODIGO.
    const int coluna = inteiro(parametrosPesquisa.ResultField, 1);
    for (Query->First(); !Query->Eof(); Query->Next()) {
        if (Query->FieldByName(kSel).AsInteger() == 1) {
            *lista << Query->Fields(coluna).AsString();
        }
    }
    return lista;
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window, and must not reset the boxes and search again.
    if (event->spontaneous()) {
        return;
    }
    DefineMostrando(true);
    try {
        FormShow(this);
    } catch (const toolkit::EAbort&) {
    } catch (...) {
        // Kept for Open to throw again; closing without a result ends the modal run that Open is
        // waiting on.
        falhaAoMostrar_ = std::current_exception();
        FechaSemResultado();
    }
    DefineMostrando(false);
}

void TF_PesquisaGlobal5Report::FormShow(QObject*) {
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1DBTableView1->setFocus();
    }
    // While this is set the click handlers of the boxes return at once. Otherwise, starting from
    // Inativos alone, clearing it first would leave both boxes off for a moment and could bring up
    // the message asking for one of them.
    ajustandoCaixas_ = true;
    chkInativos->SetChecked(false);
    chkAtivos->SetChecked(true);
    ajustandoCaixas_ = false;
    B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5Report::closeEvent(QCloseEvent* event) {
    // FormCloseQuery leaves its second parameter unnamed and so never changes this; the window
    // closes.
    bool podeFechar = true;
    toolkit::RunHandler(this, [&] { FormCloseQuery(this, podeFechar); });
    if (!podeFechar) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TF_PesquisaGlobal5Report::FormCloseQuery(QObject*, bool&) {
    // After mrOk the parameters must survive the closing, because Open still needs them in
    // resultado and resets them itself.
    if (property("modalResult").toInt() != toolkit::mrOk) {
        ReiniciaParametros();
    }
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*) {
    const bool ativoMostrado = pnlAtivo->isVisibleTo(this);
    // With both boxes off there is no situation to filter by, so the search stops here and the
    // present rows stay.
    if (ativoMostrado && !chkAtivos->Checked() && !chkInativos->Checked()) {
        toolkit::MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                            toolkit::TMsgDlgType::mtInformation, {toolkit::TMsgDlgBtn::mbOK});
        return;
    }
    // Starts from the plain statement, so conditions of successive searches do not pile up.
    AbreConsultaBase();
    AplicaCondicaoDoPainel();
    // Depends on the panel, not on the boxes: when EscondeCheckAtivoInativo hides both boxes, the
    // state set by FormShow still limits the rows to active ones.
    if (ativoMostrado) {
        QString filtro;
        const QString campo = pesquisa::Identificador(parametrosPesquisa.nomeCampoAtivo);
        if (chkAtivos->Checked() && !chkInativos->Checked()) {
            // Begins with AND, so it continues a condition the statement must already have. With
            // both boxes checked, `filtro` stays empty and nothing is restricted.
            filtro = QStringLiteral("AND ") + campo + QStringLiteral(" = 1");
        } else if (chkInativos->Checked() && !chkAtivos->Checked()) {
            filtro = QStringLiteral("AND ") + campo + QStringLiteral(" = 0");
        }
        Query->SQL().Add(filtro);
    }
    {
        toolkit::TCursorGuard cursor(Qt::BusyCursor);
        // An open Query keeps its old rows, so it is closed first to make the new statement run.
        Query->Close();
        Query->Open();
    }
    AceitaUnicaOuVaiAPrimeira();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject*) {
    if (!ajustandoCaixas_) {
        B_LocalizaClick(chkAtivos);
    }
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject*) {
    if (!ajustandoCaixas_) {
        B_LocalizaClick(chkInativos);
    }
}

// Rewrites SEL in every row; `novo` receives whether the row is marked now and returns whether it
// should be. Does nothing when Query is closed or empty.
void TF_PesquisaGlobal5Report::marcaTodos(const std::function<bool(bool)>& novo) {
    if (!Query->Active() || Query->IsEmpty()) {
        return;
    }
    // The loop moves the current row, so the user's position is saved here and restored at the
    // end.
    const db::TBookmark volta = Query->GetBookmark();
    const int linhas = Query->RecordCount();
    for (int linha = 1; linha <= linhas; ++linha) {
        // Record numbers run from 1 to the row count.
        Query->SetRecNo(linha);
        db::TField& sel = Query->FieldByName(kSel);
        const bool marcado = sel.AsInteger() == 1;
        Query->Edit();
        sel.SetAsInteger(novo(marcado) ? 1 : 0);
        Query->Post();
    }
    Query->GotoBookmark(volta);
    cxGrid1DBTableView1->viewport()->update();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*) {
    marcaTodos([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*) {
    marcaTodos([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*) {
    marcaTodos([](bool marcado) { return !marcado; });
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject*) {
    if (!Query->Active() || Query->IsEmpty()) {
        return;
    }
    // Marks the double-clicked row before accepting, so it is returned together with rows marked
    // earlier.
    if (multipla()) {
        Query->Edit();
        Query->FieldByName(kSel).SetAsInteger(1);
        Query->Post();
    }
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int Row, int, bool Selected,
                                                                 controls::TCellColors& Colors) {
    // Selection colours win: a selected inactive row is white on blue, not red.
    if (Selected) {
        Colors.Background = QColor(10, 36, 106);
        Colors.Text = Qt::white;
        return;
    }
    Colors.Text = Qt::black;
    if (!pnlAtivo->isVisibleTo(this) || !Query->Active()) {
        return;
    }
    db::TField* flag = Query->FindField(parametrosPesquisa.nomeCampoAtivo);
    // The row must already be fetched before its value is read. A value other than 1, including an
    // empty one, paints the text red.
    if (flag && Row < Query->FetchedCount() &&
        flag->AsStringOf(Query->Value(Row, flag->Index())) != QLatin1String("1")) {
        Colors.Text = Qt::red;
    }
}

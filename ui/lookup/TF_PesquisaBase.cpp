/*
 * Builds the common window of the search dialogs and runs its query. The panel's column,
 * comparison, text and case mode become the WHERE line of Query's statement, and a title click
 * rewrites its ORDER BY line; both then open the query. Buttons, menu items and routed keys end in
 * the same click handlers, which search through the dialog's Pesquisa or close the window with a
 * result. The statement and the column list have to be filled before a search from the panel, as
 * the condition names the column chosen there.
 */
#include "ui/lookup/TF_PesquisaBase.h"

#include "data/NomeBanco.h"
#include "platform/db/TField.h"
#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TCursorGuard.h"
#include "platform/toolkit/TMessageService.h"
#include "ui/framework/ToolbarStrip.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>

TF_PesquisaBase::TF_PesquisaBase(const QStringList& comparacoes, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    const TToolbarStrip strip = BuildToolbarStrip(this, 2);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    // The strip's own name for this bar is ToolBar1; the dialog keeps it as ToolBar2, both as
    // member and as object name.
    ToolBar2 = strip.ToolBar1;
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    Bevel_Panel = strip.Bevel_Panel;
    B_OK = AddToolbarButton(ToolBar2, QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, 1,
                            QStringLiteral("ok"));
    B_Cancela = AddToolbarButton(ToolBar2, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                 {}, 2, QStringLiteral("cancela"));

    // Panel1 goes in first, so a grid that CriaGradeDeDados adds later lies under it and takes the
    // remaining height.
    corpo_ = new QVBoxLayout(strip.ClientArea);
    corpo_->setContentsMargins(0, 0, 0, 0);
    corpo_->setSpacing(0);

    Panel1 = new QFrame(strip.ClientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* painel = new QVBoxLayout(Panel1);
    painel->setContentsMargins(6, 3, 6, 2);
    painel->setSpacing(2);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(4);
    linhaPesquisa_ = linha;
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The chosen entry goes into the SQL as it stands unless it is Contendo, Iniciado or
    // Finalizado, so any other entry must be a valid comparison operator.
    ComboBox2->addItems(comparacoes);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // The three buttons share Panel1 as parent, which makes them exclusive: checking one clears
    // the others.
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    // The column, the comparison and the text on one line; the case mode on the line under it.
    auto* caixa = new QHBoxLayout;
    caixa->setSpacing(12);
    caixa->addWidget(RadioMaiuscula);
    caixa->addWidget(RadioMinuscula);
    caixa->addWidget(RadioIdentico);
    caixa->addStretch(1);
    linha->addWidget(ComboBox1, 2);
    linha->addWidget(ComboBox2, 1);
    linha->addWidget(Word_Search, 3);
    painel->addLayout(linha);
    painel->addLayout(caixa);
    corpo_->addWidget(Panel1);

    Query = new db::TQuery(NomeBanco(), this);
    Query->SetName(QStringLiteral("Query"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    N1 = PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
    // Return belongs to both OK1 and Localizar1, so these shortcuts must not fire by themselves
    // across the window. The widget context leaves the keys to RoteiaTecla, which picks the item
    // by the focused control.
    for (QAction* item : {Pesquisar1, OK1, Cancela1, Localizar1}) {
        item->setShortcutContext(Qt::WidgetShortcut);
    }

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    toolkit::ConnectHandler(Pesquisar1, &QAction::triggered, this,
                            [this] { Pesquisar1Click(Pesquisar1); });
    toolkit::ConnectHandler(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    toolkit::ConnectHandler(Cancela1, &QAction::triggered, this,
                            [this] { Cancela1Click(Cancela1); });
    toolkit::ConnectHandler(Localizar1, &QAction::triggered, this,
                            [this] { Localizar1Click(Localizar1); });
    // RoteiaTecla is virtual and looked up at each key press, so a derived dialog's version is
    // used although the filter is made in the base constructor.
    atalhos_ = new pesquisa::TAtalhosPesquisa(
        this, [this](QWidget* focado, int tecla) { return RoteiaTecla(focado, tecla); });
}

TF_PesquisaBase::~TF_PesquisaBase() = default;

// Upper case is the answer when neither of the other two buttons is checked.
pesquisa::TModoCaixa TF_PesquisaBase::Modo() const {
    if (RadioMinuscula->isChecked()) {
        return pesquisa::TModoCaixa::Minusculas;
    }
    if (RadioIdentico->isChecked()) {
        return pesquisa::TModoCaixa::Identico;
    }
    return pesquisa::TModoCaixa::Maiusculas;
}

// The result is stored at once even when fecha has to queue the close, so it is in place by the
// time the window closes.
void TF_PesquisaBase::FechaComOK() {
    setProperty("modalResult", int(toolkit::mrOk));
    fecha();
}

void TF_PesquisaBase::FechaSemResultado() {
    setProperty("modalResult", int(toolkit::mrCancel));
    fecha();
}

void TF_PesquisaBase::fecha() {
    // Closing while the window is being shown would end the modal display before it starts
    // waiting: close once the display runs.
    if (mostrando_) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    } else {
        close();
    }
}

bool TF_PesquisaBase::MostraModal() {
    // Clears the result of an earlier showing, so that an old OK does not count for this one.
    setProperty("modalResult", QVariant());
    return toolkit::TMessageService::instance().ShowModal(this) == toolkit::mrOk;
}

// The new lines need not hold the markers: AplicaCondicao and AplicaOrdem add a missing one
// themselves.
void TF_PesquisaBase::TrocaComando(const QStringList& linhas) {
    Query->Close();
    Query->SQL().BeginUpdate();
    Query->SQL().Clear();
    Query->SQL().AddStrings(linhas);
    Query->SQL().EndUpdate();
}

void TF_PesquisaBase::AplicaCondicaoDoPainel() {
    pesquisa::AplicaCondicao(Query->SQL(), ComboBox1->currentText(), Modo(),
                             ComboBox2->currentText(), Word_Search->text());
}

void TF_PesquisaBase::ExecutaPesquisa() {
    toolkit::TCursorGuard cursor(Qt::BusyCursor);
    AplicaCondicaoDoPainel();
    Query->Open();
}

// Only the lines from the order marker on are replaced, so a search condition placed before it
// survives the sort.
void TF_PesquisaBase::OrdenaPor(const QString& campo) {
    toolkit::TCursorGuard cursor(Qt::BusyCursor);
    pesquisa::AplicaOrdem(Query->SQL(), campo);
    Query->Open();
}

// Clearing first keeps a second call from doubling the entries; the refilled list starts on its
// first column.
void TF_PesquisaBase::PreencheColunas() {
    ComboBox1->clear();
    ComboBox1->addItems(Query->FieldNames());
}

db::Variant TF_PesquisaBase::ValorAtual(int coluna) {
    if (!Query->Active() || Query->IsEmpty()) {
        return {};
    }
    return Query->Fields(coluna).AsVariant();
}

void TF_PesquisaBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // must not run FormShow again.
    if (!event->spontaneous()) {
        // While this is set, fecha queues the close: if FormShow runs a search that accepts its
        // single row through B_OKClick, the window closes once the modal display is running.
        mostrando_ = true;
        toolkit::RunHandler(this, [this] { FormShow(this); });
        mostrando_ = false;
    }
}

void TF_PesquisaBase::CriaBotoesLocaliza() {
    B_Localiza =
        AddToolbarButton(ToolBar2, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                         QStringLiteral("Localiza um registro"), 3, QStringLiteral("pesquisa"));
    // The search text starts empty, so the button starts disabled; textChanged then keeps it in
    // step, for text set by code as well as typed.
    B_Localiza->setEnabled(false);
    B_Tabela = AddToolbarButton(ToolBar2, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {},
                                4, QStringLiteral("tabela"));
    B_Tabela->hide();
    toolkit::ConnectHandler(Word_Search, &QLineEdit::textChanged, this,
                            [this] { Word_SearchChange(Word_Search); });
}

controls::TDBGrid* TF_PesquisaBase::CriaGradeDeDados() {
    auto* grade = new controls::TDBGrid(this);
    grade->setObjectName(QStringLiteral("DBGrid1"));
    grade->SetDataSet(Query);
    QFont negrito = grade->horizontalHeader()->font();
    negrito.setBold(true);
    grade->horizontalHeader()->setFont(negrito);
    corpo_->addWidget(grade, 1);
    DefineGrade(grade);
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area gives the position of this signal in viewport coordinates, hence the mapping
    // through the viewport.
    connect(grade, &QWidget::customContextMenuRequested, this, [this, grade](const QPoint& p) {
        PopupMenu1->popup(grade->viewport()->mapToGlobal(p));
    });
    grade->OnDblClick = [this](QObject*) { B_OKClick(B_OK); };
    grade->OnTitleClick = [this](controls::TColumn c) { OrdenaPor(c.FieldName()); };
    return grade;
}

// Abort leaves by exception, so with several rows the caller's next lines do not run; with no row
// or one row the method returns normally.
void TF_PesquisaBase::AceitaUnicaOuVaiAPrimeira() {
    const int linhas = Query->RecordCount();
    if (linhas == 1) {
        B_OKClick(B_OK);
    } else if (linhas > 1) {
        Query->First();
        toolkit::Abort();
    }
}

void TF_PesquisaBase::B_OKClick(QObject*) {
    FechaComOK();
}

void TF_PesquisaBase::B_CancelaClick(QObject*) {
    FechaSemResultado();
}

void TF_PesquisaBase::Pesquisar1Click(QObject*) {
    Pesquisa();
}

void TF_PesquisaBase::OK1Click(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaBase::Cancela1Click(QObject*) {
    B_CancelaClick(B_Cancela);
}

// Moving to the grid lets the next Enter accept the row instead of searching again. grade_ is null
// until DefineGrade has run, and an abort in Pesquisa leaves the focus where it was.
void TF_PesquisaBase::Localizar1Click(QObject*) {
    Pesquisa();
    if (grade_) {
        grade_->setFocus();
    }
}

void TF_PesquisaBase::Word_SearchChange(QObject*) {
    if (B_Localiza) {
        B_Localiza->setEnabled(!Word_Search->text().isEmpty());
    }
}

// Hands back the action for the key filter to run. An empty function leaves the key to the
// control, as F3 does while Pesquisar1 is disabled.
std::function<void()> TF_PesquisaBase::RoteiaTecla(QWidget* focado, int tecla) {
    switch (tecla) {
    case Qt::Key_Return:
        if (EnterPesquisa(focado)) {
            return [this] { Localizar1Click(Localizar1); };
        }
        return [this] { OK1Click(OK1); };
    case Qt::Key_Escape:
        return [this] { Cancela1Click(Cancela1); };
    case Qt::Key_F3:
        if (Pesquisar1->isEnabled()) {
            return [this] { Pesquisar1Click(Pesquisar1); };
        }
        return {};
    default:
        return {};
    }
}

/*
 * Runs a caller's query in a modal window and returns one field of the row the user accepts. Open
 * shows the window, FormShow opens the query, and after OK the current row is copied to Results
 * before the query closes. With WordSearch set, the search text goes to the query as a parameter,
 * so the statement must hold one named WordSearch. A title click takes the statement text apart
 * and puts it together again with a new order.
 */
#include "ui/lookup/TF_PesquisaGlobal.h"

#include "data/NomeBanco.h"
#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TCursorGuard.h"
#include "platform/toolkit/TMessageService.h"
#include "ui/framework/ToolbarStrip.h"
#include "ui/lookup/PesquisaSql.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

// Starts null and is not filled by the constructor, so it has to be assigned before use.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

// The tagged comments go into the statement with the direction, and DBGrid1TitleClick looks for
// the whole ascending text to know a sort it wrote itself.
const QString kAsc = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDesc = QStringLiteral(" DESC /* ORDER DESC */");

// The text without its final line break.
QString semQuebraFinal(QString texto) {
    // Takes off one \n and then one \r, in that order because a \r\n pair ends in \n; breaks
    // inside the text stay.
    if (texto.endsWith(QLatin1Char('\n'))) {
        texto.chop(1);
    }
    if (texto.endsWith(QLatin1Char('\r'))) {
        texto.chop(1);
    }
    return texto;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(426, 336);
    const TToolbarStrip strip = BuildToolbarStrip(this, 2);
    B_OK = AddToolbarButton(strip.ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, 1,
                            QStringLiteral("ok"));
    B_Cancela = AddToolbarButton(strip.ToolBar1, QStringLiteral("B_Cancela"),
                                 QStringLiteral("&Cancela"), {}, 2, QStringLiteral("cancela"));
    auto* corpo = new QVBoxLayout(strip.ClientArea);
    corpo->setContentsMargins(0, 0, 0, 0);

    Panel1 = new QFrame(strip.ClientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* linha = new QVBoxLayout(Panel1);
    linha->setSpacing(3);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    RadioConteudo = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioConteudo->setObjectName(QStringLiteral("RadioConteudo"));
    RadioConteudo->setToolTip(
        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioConteudo->setChecked(true);
    RadioIniciado = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioIniciado->setObjectName(QStringLiteral("RadioIniciado"));
    RadioIniciado->setToolTip(
        QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioFinalizado = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioFinalizado->setObjectName(QStringLiteral("RadioFinalizado"));
    RadioFinalizado->setToolTip(
        QStringLiteral("Considera o final do campo para executar a pesquisa"));
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // The search mode on one line; the search text, as wide as the panel, and its button under it.
    auto* modo = new QHBoxLayout;
    for (QWidget* item :
         std::initializer_list<QWidget*>{Label1, RadioConteudo, RadioIniciado, RadioFinalizado}) {
        modo->addWidget(item);
    }
    modo->addStretch(1);
    auto* texto = new QHBoxLayout;
    texto->addWidget(Word_Search, 1);
    texto->addWidget(B_Pesquisa);
    linha->addLayout(modo);
    linha->addLayout(texto);
    corpo->addWidget(Panel1);

    Query = new db::TQuery(NomeBanco(), this);
    Query->SetName(QStringLiteral("Query"));
    DBGrid1 = new controls::TDBGrid(strip.ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(Query);
    corpo->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Pesquisar"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    Pesquisar2 = PopupMenu2->addAction(QStringLiteral("&Localizar"));
    Pesquisar2->setShortcut(QKeySequence(Qt::Key_Return));
    // Return stands on both OK1 and Pesquisar2, so the keys are left to roteiaTecla, which chooses
    // by the focused control.
    for (QAction* item : {Pesquisar1, OK1, Cancela1, Pesquisar2}) {
        item->setShortcutContext(Qt::WidgetShortcut);
    }
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Panel1->mapToGlobal(p)); });

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    toolkit::ConnectHandler(B_Pesquisa, &QPushButton::clicked, this,
                            [this] { B_PesquisaClick(B_Pesquisa); });
    toolkit::ConnectHandler(Pesquisar1, &QAction::triggered, this,
                            [this] { Pesquisar1Click(Pesquisar1); });
    toolkit::ConnectHandler(Pesquisar2, &QAction::triggered, this,
                            [this] { Pesquisar2Click(Pesquisar2); });
    toolkit::ConnectHandler(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    toolkit::ConnectHandler(Cancela1, &QAction::triggered, this,
                            [this] { Cancela1Click(Cancela1); });
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](controls::TColumn c) { DBGrid1TitleClick(c); };
    atalhos_ = new pesquisa::TAtalhosPesquisa(
        this, [this](QWidget* focado, int tecla) { return roteiaTecla(focado, tecla); });
}

db::Variant TF_PesquisaGlobal::Open() {
    setProperty("modalResult", QVariant());
    db::Variant resultado;
    // An OK alone is not enough: a closed or empty query has no row, and the result stays null.
    // The values are copied here because the query is closed below, while GetResults can still be
    // asked for them after Open returns.
    if (toolkit::TMessageService::instance().ShowModal(this) == toolkit::mrOk && Query->Active() &&
        !Query->IsEmpty()) {
        Results.clear();
        for (int i = 0; i < Query->FieldCount(); ++i) {
            Results.push_back(Query->Fields(i).AsVariant());
        }
        // ResultField counts from 1 and must not exceed the field count: 1 gives Fields(0).
        resultado = Query->Fields(ResultField - 1).AsVariant();
    }
    Query->Close();
    return resultado;
}

db::Variant TF_PesquisaGlobal::GetResults(int index) const {
    // The index counts from 1 as well: after a row of three fields, 1 to 3 give values, and 0 or 4
    // a null variant.
    if (index < 1 || index > int(Results.size())) {
        return {};
    }
    return Results[std::size_t(index - 1)];
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        toolkit::RunHandler(this, [this] { FormShow(this); });
    }
}

void TF_PesquisaGlobal::FormShow(QObject*) {
    // This also switches F3 off, as roteiaTecla asks whether the item is enabled.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        // The parameter needs its value before Open; with the field just cleared it is %% in
        // content mode and % in the other two.
        defineParametro();
    } else {
        Panel1->hide();
    }
    Query->Close();
    Query->Open();
}

// With " ana " typed, the parameter becomes %ANA% by default, ANA% for RadioIniciado and %ANA for
// RadioFinalizado. The text is bound as a parameter, so quotes in it need no doubling.
void TF_PesquisaGlobal::defineParametro() {
    const QString texto = Word_Search->text().trimmed().toUpper();
    QString valor = QLatin1Char('%') + texto + QLatin1Char('%');
    if (RadioIniciado->isChecked()) {
        valor = texto + QLatin1Char('%');
    } else if (RadioFinalizado->isChecked()) {
        valor = QLatin1Char('%') + texto;
    }
    Query->ParamByName(QStringLiteral("WordSearch")).SetAsString(valor);
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*) {
    defineParametro();
    // An open query has to be closed and opened again to run with the new parameter value.
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::B_OKClick(QObject*) {
    setProperty("modalResult", int(toolkit::mrOk));
    close();
}

void TF_PesquisaGlobal::B_CancelaClick(QObject*) {
    setProperty("modalResult", int(toolkit::mrCancel));
    close();
}

void TF_PesquisaGlobal::Pesquisar1Click(QObject*) {
    B_PesquisaClick(B_Pesquisa);
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject*) {
    B_PesquisaClick(B_Pesquisa);
    // With the focus in the grid, roteiaTecla turns the next Enter into OK.
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::OK1Click(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal::Cancela1Click(QObject*) {
    B_CancelaClick(B_Cancela);
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(controls::TColumn Column) {
    toolkit::TCursorGuard cursor(Qt::BusyCursor);
    // The statement rewritten below is Query's, so a grid showing another data set is left alone.
    if (DBGrid1->DataSet() != Query) {
        return;
    }
    const QString antigo = Query->SQL().Text();
    // Bound values are saved by name before the text changes, and aplica puts them back on the
    // parameters of the new text.
    std::vector<std::pair<QString, db::Variant>> parametros;
    for (int i = 0; i < Query->Params().Count(); ++i) {
        const db::TParam& p = Query->Params().Items(i);
        if (p.Bound()) {
            parametros.emplace_back(p.Name(), p.AsVariant());
        }
    }
    // The lower-case copy serves to find the words in any case, while the parts are cut from the
    // original text. The first where and the first order by are the cuts, so neither word may come
    // earlier in the statement, for example in a subselect or a column name.
    const QString minusculo = antigo.toLower();
    const int where = int(minusculo.indexOf(QLatin1String("where")));
    const int order = int(minusculo.indexOf(QLatin1String("order by")));
    QString cabeca = antigo;
    if (where >= 0) {
        cabeca = antigo.left(where);
    } else if (order >= 0) {
        cabeca = antigo.left(order);
    }
    QString condicao;
    if (where >= 0) {
        // Six is the five letters of where and the separator after it; the 9 below covers order by
        // in the same way. From select * from T where A = 1 order by B, condicao gets A = 1,
        // trimmed later, and ordem gets B.
        const int inicio = where + 6;
        condicao =
            order > where ? antigo.mid(inicio, order - inicio) : semQuebraFinal(antigo.mid(inicio));
    }
    const QString ordem = order >= 0 ? semQuebraFinal(antigo.mid(order + 9)) : QString();
    const QString coluna = pesquisa::Identificador(Column.FieldName());

    QString novo = cabeca;
    if (!condicao.trimmed().isEmpty()) {
        novo += QStringLiteral(" where ") + condicao.trimmed();
    }
    // An earlier order matches just in the form written here, quoted and tagged. On a statement
    // without an order, the first click on a column sorts ascending, the second finds that text
    // and sorts descending, and the third finds no ascending tag and sorts ascending again.
    const QString direcao =
        antigo.contains(QStringLiteral(" order by ") + coluna + kAsc) ? kDesc : kAsc;
    if (ordem != coluna) {
        novo += QStringLiteral(" order by ") + coluna + direcao;
    }
    const auto aplica = [&](const QString& texto) {
        Query->SQL().SetText(texto);
        for (const auto& [nome, valor] : parametros) {
            if (db::TParam* p = Query->Params().FindParam(nome)) {
                p->SetAsVariant(valor);
            }
        }
        Query->Close();
        Query->Open();
    };
    try {
        aplica(novo);
    } catch (const toolkit::EAbort&) {
        // A silent stop is passed on without the error message, which is why it is caught ahead of
        // std::exception.
        throw;
    } catch (const std::exception&) {
        toolkit::MessageDlg(QStringLiteral("Erro no filtro!"), toolkit::TMsgDlgType::mtError,
                            {toolkit::TMsgDlgBtn::mbOK});
        // The old statement and its parameter values come back before the abort, so the grid has
        // its earlier query again; if this fails as well, that exception leaves the method.
        aplica(antigo);
        toolkit::Abort();
    }
}

// From the grid Enter accepts, Esc cancels and F3 searches; from a control inside Panel1 just
// Enter is taken, and it searches. Any other key gives an empty function and goes on to the
// control.
std::function<void()> TF_PesquisaGlobal::roteiaTecla(QWidget* focado, int tecla) {
    if (focado == DBGrid1) {
        switch (tecla) {
        case Qt::Key_Return:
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
    if (tecla == Qt::Key_Return && Panel1->isAncestorOf(focado)) {
        return [this] { Pesquisar2Click(Pesquisar2); };
    }
    return {};
}

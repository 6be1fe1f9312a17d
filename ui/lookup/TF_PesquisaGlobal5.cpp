#include "ui/lookup/TF_PesquisaGlobal5.h"

#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/Handlers.h"
#include "ui/framework/ToolbarStrip.h"

#include <QHeaderView>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

const QStringList kComparacoes{
    QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
    QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};

const QString kRowId = QStringLiteral("ROWID");

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TF_PesquisaBase(kComparacoes, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);
    B_Localiza =
        AddToolbarButton(ToolBar2, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                         QStringLiteral("Localiza um registro"), 3, QStringLiteral("pesquisa"));
    B_Localiza->setEnabled(false);
    B_Tabela = AddToolbarButton(ToolBar2, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {},
                                4, QStringLiteral("tabela"));
    B_Tabela->hide();
    Panel1->setFixedHeight(54);

    DBGrid1 = new controls::TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(Query);
    DBGrid1->SetReadOnly(true);
    QFont negrito = DBGrid1->horizontalHeader()->font();
    negrito.setBold(true);
    DBGrid1->horizontalHeader()->setFont(negrito);
    Corpo()->addWidget(DBGrid1, 1);
    DefineGrade(DBGrid1);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });
    toolkit::ConnectHandler(Pesquisar1, &QAction::triggered, this,
                            [this] { Pesquisar1Click(Pesquisar1); });
    toolkit::ConnectHandler(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    toolkit::ConnectHandler(Cancela1, &QAction::triggered, this,
                            [this] { Cancela1Click(Cancela1); });
    toolkit::ConnectHandler(Localizar1, &QAction::triggered, this,
                            [this] { Localizar1Click(Localizar1); });

    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
    toolkit::ConnectHandler(Word_Search, &QLineEdit::textChanged, this,
                            [this] { Word_SearchChange(Word_Search); });
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](controls::TColumn c) { DBGrid1TitleClick(c); };
    Query->AfterOpen = [this](db::TQuery& q) { QueryAfterOpen(q); };
}

db::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style,
                                     const QString& OrderField) {
    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"),
                       pesquisa::kMarcadorWhere, pesquisa::kMarcadorOrderBy};
    if (!OrderField.isEmpty()) {
        linhas << QStringLiteral("ORDER BY ") + pesquisa::Identificador(OrderField.trimmed());
    }
    TrocaComando(linhas);
    Query->Open();
    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        PreencheColunas();
        ComboBox1->setCurrentIndex(DefaultField - 1);
        int rowid = -1;
        for (int i = 0; i < ComboBox1->count(); ++i) {
            if (ComboBox1->itemText(i).toUpper() == kRowId) {
                rowid = i;
            }
        }
        if (rowid >= 0) {
            ComboBox1->removeItem(rowid);
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        Tag = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }
    db::Variant resultado;
    if (MostraModal()) {
        resultado = ValorAtual(ResultField - 1);
    }
    Query->Close();
    return resultado;
}

void TF_PesquisaGlobal5::FormShow(QObject*) {
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_OKClick(QObject*) {
    FechaComOK();
}

void TF_PesquisaGlobal5::B_CancelaClick(QObject*) {
    FechaSemResultado();
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    ExecutaPesquisa();
    const int linhas = Query->RecordCount();
    if (linhas == 1) {
        B_OKClick(B_OK);
    } else if (linhas > 1) {
        Query->First();
        toolkit::Abort();
    }
}

void TF_PesquisaGlobal5::Pesquisar1Click(QObject*) {
    B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5::OK1Click(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5::Cancela1Click(QObject*) {
    B_CancelaClick(B_Cancela);
}

void TF_PesquisaGlobal5::Localizar1Click(QObject*) {
    B_LocalizaClick(B_Localiza);
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*) {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::DBGrid1DblClick(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(controls::TColumn Column) {
    OrdenaPor(Column.FieldName());
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::TQuery&) {
    DBGrid1->SetFieldVisible(kRowId, false);
}

std::function<void()> TF_PesquisaGlobal5::RoteiaTecla(QWidget* focado, int tecla) {
    switch (tecla) {
    case Qt::Key_Return:
        if (focado == Word_Search) {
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

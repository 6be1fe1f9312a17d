#include "ui/lookup/TF_PesquisaGlobal2.h"

#include "platform/toolkit/Handlers.h"

#include <QHBoxLayout>
#include <QHeaderView>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

const QStringList kComparacoes{
    QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
    QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : TF_PesquisaBase(kComparacoes, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    resize(705, 440);
    Pesquisar1->setText(QStringLiteral("&Pesquisar"));
    Localizar1->setText(QStringLiteral("&Localizar"));
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    LinhaPesquisa()->addWidget(B_Pesquisa);

    DBGrid1 = new controls::TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSet(Query);
    QFont negrito = DBGrid1->horizontalHeader()->font();
    negrito.setBold(true);
    DBGrid1->horizontalHeader()->setFont(negrito);
    Corpo()->addWidget(DBGrid1, 1);
    DefineGrade(DBGrid1);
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
    toolkit::ConnectHandler(OK1, &QAction::triggered, this, [this] { OK1Click(OK1); });
    toolkit::ConnectHandler(Cancela1, &QAction::triggered, this,
                            [this] { Cancela1Click(Cancela1); });
    toolkit::ConnectHandler(Localizar1, &QAction::triggered, this,
                            [this] { Localizar1Click(Localizar1); });
    DBGrid1->OnDblClick = [this](QObject* s) { DBGrid1DblClick(s); };
    DBGrid1->OnTitleClick = [this](controls::TColumn c) { DBGrid1TitleClick(c); };
}

db::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style) {
    TrocaComando({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"),
                  pesquisa::kMarcadorWhere, pesquisa::kMarcadorOrderBy});
    Query->Open();
    const bool palavra = Style == pgWordSearch;
    B_Pesquisa->setVisible(palavra);
    Panel1->setVisible(palavra);
    Pesquisar1->setEnabled(palavra);
    if (palavra) {
        PreencheColunas();
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    db::Variant resultado;
    if (MostraModal()) {
        resultado = ValorAtual(ResultField - 1);
    }
    Query->Close();
    return resultado;
}

void TF_PesquisaGlobal2::FormShow(QObject*) {
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) {
        Word_Search->setFocus();
    }
}

void TF_PesquisaGlobal2::B_OKClick(QObject*) {
    FechaComOK();
}

void TF_PesquisaGlobal2::B_CancelaClick(QObject*) {
    FechaSemResultado();
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) {
    ExecutaPesquisa();
}

void TF_PesquisaGlobal2::Pesquisar1Click(QObject*) {
    B_PesquisaClick(B_Pesquisa);
}

void TF_PesquisaGlobal2::OK1Click(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal2::Cancela1Click(QObject*) {
    B_CancelaClick(B_Cancela);
}

void TF_PesquisaGlobal2::Localizar1Click(QObject*) {
    B_PesquisaClick(B_Pesquisa);
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::DBGrid1DblClick(QObject*) {
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(controls::TColumn Column) {
    OrdenaPor(Column.FieldName());
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject*, int Key) {
    if (Key == Qt::Key_Return) {
        B_OKClick(B_OK);
    }
}

std::function<void()> TF_PesquisaGlobal2::RoteiaTecla(QWidget* focado, int tecla) {
    switch (tecla) {
    case Qt::Key_Return:
        if (Panel1->isAncestorOf(focado)) {
            return [this] { Localizar1Click(Localizar1); };
        }
        if (focado == DBGrid1) {
            return [this] { DBGrid1KeyDown(DBGrid1, Qt::Key_Return); };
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

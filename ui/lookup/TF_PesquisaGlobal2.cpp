/*
 * Runs a caller's SELECT as a subquery, shows its rows in a modal window and hands back one column
 * of the row that is current on acceptance. Open sets the statement, fills the search lists and
 * waits; B_PesquisaClick leaves the search itself to the base class. Query has to stay open until
 * the result has been read from it, so it is closed last.
 */
#include "ui/lookup/TF_PesquisaGlobal2.h"

#include "platform/toolkit/Handlers.h"

#include <QHBoxLayout>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

// DefaultOperator is a 1-based position in this list, so reordering it changes what callers get: 1
// means Contendo here.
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

    DBGrid1 = CriaGradeDeDados();
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Panel1->mapToGlobal(p)); });
    toolkit::ConnectHandler(B_Pesquisa, &QPushButton::clicked, this,
                            [this] { B_PesquisaClick(B_Pesquisa); });
}

db::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style) {
    // As a subquery, the caller's columns can be named in a condition by the aliases they were
    // given.
    TrocaComando({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"),
                  pesquisa::kMarcadorWhere, pesquisa::kMarcadorOrderBy});
    Query->Open();
    const bool palavra = Style == pgWordSearch;
    B_Pesquisa->setVisible(palavra);
    Panel1->setVisible(palavra);
    Pesquisar1->setEnabled(palavra);
    if (palavra) {
        PreencheColunas();
        // Both arguments count from 1 and the combo boxes from 0: DefaultField 2 selects index 1.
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
    // False when Open has hidden Panel1, since the test covers the parents up to this window.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) {
        Word_Search->setFocus();
    }
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) {
    ExecutaPesquisa();
}

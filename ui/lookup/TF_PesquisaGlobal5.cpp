/*
 * Lists the rows of a caller's SELECT in a modal window, with an optional first order and a search
 * panel, and returns one column of the accepted row. Open prepares the lists and leaves the chosen
 * style in Tag, which FormShow reads to place the focus. Each opening of Query passes through
 * QueryAfterOpen, which hides ROWID in the grid.
 */
#include "ui/lookup/TF_PesquisaGlobal5.h"

#include "platform/toolkit/Handlers.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

// Open's DefaultOperator counts from 1 in this order: 3 gives Contendo, which is 1 in
// F_PesquisaGlobal2.
const QStringList kComparacoes{
    QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
    QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
    QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};

const QString kRowId = QStringLiteral("ROWID");

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : TF_PesquisaBase(kComparacoes, parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    resize(540, 438);
    CriaBotoesLocaliza();
    Panel1->setFixedHeight(54);

    DBGrid1 = CriaGradeDeDados();
    DBGrid1->SetReadOnly(true);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });
    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
    // Tied to the opening and not to Open, so that ROWID is hidden again whenever a search reopens
    // Query.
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
        // Must precede the removal of ROWID, because DefaultField counts it. With ROWID, CODIGO,
        // NOME, a DefaultField of 2 selects CODIGO, which stays selected when it moves to index 0.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        int rowid = -1;
        for (int i = 0; i < ComboBox1->count(); ++i) {
            if (ComboBox1->itemText(i).toUpper() == kRowId) {
                rowid = i;
            }
        }
        // Removed after the loop, as removal shifts the later indexes.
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
        // Reads the current row, so it must come before Query is closed.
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

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    ExecutaPesquisa();
    AceitaUnicaOuVaiAPrimeira();
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::TQuery&) {
    DBGrid1->SetFieldVisible(kRowId, false);
}

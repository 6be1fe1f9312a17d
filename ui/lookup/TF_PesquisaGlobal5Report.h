#pragma once
// The search dialog for report filters: besides picking one row it can let the user mark several
// rows and return them all, and it can filter the list by an active/inactive flag column. The
// caller fills parametrosPesquisa and calls Open. Marks are local edits of the query, never
// written to the database, and every search drops them. One module-wide instance,
// F_PesquisaGlobal5Report.
#include "platform/toolkit/controls/TCheckBox.h"
#include "platform/toolkit/controls/TcxGridSite.h"
#include "ui/lookup/TF_PesquisaBase.h"

#include <QStringList>
#include <array>
#include <memory>

struct TParametrosPesquisa {
    QString Sql;
    db::Variant ResultField = db::Variant::integer(1);
    db::Variant DefaultField = db::Variant::integer(2);
    db::Variant DefaultOperator = db::Variant::integer(3);
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaBase {
    Q_OBJECT
public:
    // Columns the grid can bind: the mark, nine data columns and the hidden flag column.
    static constexpr int kColunas = 11;

    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QWidget* pnlAtivo;
    controls::TCheckBox* chkAtivos;
    controls::TCheckBox* chkInativos;
    QWidget* pnlMultiplasSelecao;
    controls::TSpeedButton* b_SelecionarTodos;
    controls::TSpeedButton* b_DesmarcarTodos;
    controls::TSpeedButton* b_InverterSelecao;
    controls::TcxGridSite* cxGrid1DBTableView1;

    // The field bound to each grid column (empty: unbound) and whether the column shows.
    struct TColunaGrade {
        QString campo;
        bool visivel = true;
    };
    std::array<TColunaGrade, kColunas> Colunas;

    // Single selection: every column of the accepted row, as text. Multiple selection: column
    // ResultField of each marked row in query order (a one-row result gives its every column).
    // nullptr on cancel. A failure (the database's, a statement with more columns than the
    // grid) is thrown after the parameters are reset, for the error window.
    std::unique_ptr<QStringList> Open();

    static QString Predicado(const QString& operador, const QString& valor) {
        return pesquisa::Predicado(operador, valor);
    }

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender) override;
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void B_LocalizaClick(QObject* Sender);
    void chkAtivosClick(QObject* Sender);
    void chkInativosClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void cxGrid1DBTableView1CustomDrawCell(int Row, int Column, bool Selected,
                                           controls::TCellColors& Colors);

protected:
    void Pesquisa() override { B_LocalizaClick(B_Localiza); }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ReiniciaParametros();
    void AbreConsultaBase();
    void preparaColunas();
    void aplicaColunas();
    // The columns share the grid's width (the check box column as wide as its box), or each is
    // as wide as its contents.
    void aplicaLarguras();
    bool larguraCompartilhada_ = false;
    std::unique_ptr<QStringList> resultado();
    QStringList linhaInteira();
    // Sets "SEL" of every row: `novo` gives the new mark from the old one.
    void marcaTodos(const std::function<bool(bool)>& novo);
    bool multipla() const { return parametrosPesquisa.utilizaMultiplasSelecao; }

    std::exception_ptr falhaAoMostrar_;
    bool ajustandoCaixas_ = false;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

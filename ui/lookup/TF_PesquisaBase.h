#pragma once
// What the search dialogs share: the tool bar with OK and Cancel, the search panel (column list,
// comparison list, search text, case mode), the query on "Data_Base", the menus whose shortcuts
// the dialog routes, and the search and sort of the statement's marker lines. Each dialog adds
// its grid and its own search. The handlers every dialog shares live here: OK, cancel, the menu
// items, the word-search change and the key routing.
#include "platform/db/TQuery.h"
#include "platform/db/Variant.h"
#include "platform/toolkit/controls/TCustomDBGrid.h"
#include "platform/toolkit/controls/TDBGrid.h"
#include "platform/toolkit/controls/TSpeedButton.h"
#include "ui/lookup/PesquisaSql.h"
#include "ui/lookup/TAtalhosPesquisa.h"
#include "ui/lookup/pgStyle.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

class TF_PesquisaBase : public QWidget {
    Q_OBJECT
public:
    // `comparacoes`: the entries of the comparison list, in order.
    TF_PesquisaBase(const QStringList& comparacoes, QWidget* parent = nullptr);
    ~TF_PesquisaBase() override;

    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar2;
    QFrame* Bevel_Panel;
    controls::TSpeedButton* B_OK;
    controls::TSpeedButton* B_Cancela;
    QFrame* Panel1;
    QLineEdit* Word_Search;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    db::TQuery* Query;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* N1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Localizar1;

    // Whether the open search uses word search (1) or not (0).
    int Tag = 0;

    // The Localizar and Tabela buttons of the tool bar; null in a dialog without them.
    controls::TSpeedButton* B_Localiza = nullptr;
    controls::TSpeedButton* B_Tabela = nullptr;

    // The case mode the radio buttons choose.
    pesquisa::TModoCaixa Modo() const;

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void Word_SearchChange(QObject* Sender);

protected:
    // The area below the search panel where the dialog puts its grid and other panels.
    QVBoxLayout* Corpo() const { return corpo_; }
    // The line of the search panel with the column list, the comparison and the search text.
    QHBoxLayout* LinhaPesquisa() const { return linhaPesquisa_; }
    // The grid of the dialog, for focus and title clicks.
    void DefineGrade(controls::TCustomDBGrid* grade) { grade_ = grade; }
    controls::TCustomDBGrid* Grade() const { return grade_; }

    // Closes the window with the OK result, or without a result.
    void FechaComOK();
    void FechaSemResultado();
    // Shows the window modally; true when it closed with the OK result.
    bool MostraModal();

    // Closes the query and gives it `linhas` as its statement.
    void TrocaComando(const QStringList& linhas);
    // Replaces the search condition by the one of the search panel and opens the query, under
    // the database-wait cursor.
    void ExecutaPesquisa();
    // Replaces the search condition only.
    void AplicaCondicaoDoPainel();
    // Replaces the order by an ascending one on the column's field and opens the query.
    void OrdenaPor(const QString& campo);
    // Fills the column list with the names of the result's columns.
    void PreencheColunas();
    // The value of a column (0-based) of the current row as a variant; null on an empty list.
    db::Variant ValorAtual(int coluna);

    // Adds Localizar (disabled until a search text is typed) and the hidden Tabela to the tool
    // bar.
    void CriaBotoesLocaliza();
    // Adds the grid of rows (DBGrid1) to the body: a double click accepts the row, a title click
    // sorts by its column, the context menu is PopupMenu1.
    controls::TDBGrid* CriaGradeDeDados();

    // The dialog's search, run by Pesquisar1 and Localizar1.
    virtual void Pesquisa() = 0;
    // After a search: one row accepts it, several rows go to the first and stop silently.
    void AceitaUnicaOuVaiAPrimeira();

    // Routes a key pressed in one of the dialog's controls to a menu item: Enter searches from
    // the search text (EnterPesquisa) and accepts elsewhere, Esc cancels, F3 searches when
    // Pesquisar1 is enabled.
    virtual std::function<void()> RoteiaTecla(QWidget* focado, int tecla);
    virtual bool EnterPesquisa(QWidget* focado) const { return focado == Word_Search; }

    void showEvent(QShowEvent* event) override;
    virtual void FormShow(QObject* Sender) = 0;

    // True while FormShow runs.
    bool Mostrando() const { return mostrando_; }
    void DefineMostrando(bool mostrando) { mostrando_ = mostrando; }

private:
    void fecha();

    bool mostrando_ = false;
    QVBoxLayout* corpo_;
    QHBoxLayout* linhaPesquisa_;
    controls::TCustomDBGrid* grade_ = nullptr;
    pesquisa::TAtalhosPesquisa* atalhos_;
};

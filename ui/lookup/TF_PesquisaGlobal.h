#pragma once
// The oldest search dialog: the caller writes the whole statement into Query (comparing the
// searched column with the parameter WordSearch when word search is wanted) and sets ResultField
// and WordSearch; Open shows the rows and returns one column of the accepted row, every column of
// which GetResults gives afterwards. A title click toggles the order between ascending and
// descending. One module-wide instance, F_PesquisaGlobal.
#include "platform/db/TQuery.h"
#include "platform/db/Variant.h"
#include "platform/toolkit/controls/TDBGrid.h"
#include "platform/toolkit/controls/TSpeedButton.h"
#include "ui/lookup/TAtalhosPesquisa.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <vector>

class TF_PesquisaGlobal : public QWidget {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* Label1;
    QRadioButton* RadioConteudo;
    QRadioButton* RadioIniciado;
    QRadioButton* RadioFinalizado;
    QLineEdit* Word_Search;
    QPushButton* B_Pesquisa;
    controls::TSpeedButton* B_OK;
    controls::TSpeedButton* B_Cancela;
    controls::TDBGrid* DBGrid1;
    db::TQuery* Query;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Pesquisar2;

    // Column of the accepted row that Open returns (1-based), and whether to search by word.
    int ResultField = 1;
    bool WordSearch = false;

    // Shows the rows of Query; on OK returns column ResultField of the current row and keeps
    // every column of it for GetResults; null otherwise. Closes Query afterwards.
    db::Variant Open();
    // Column `index` (1-based) of the last accepted row.
    db::Variant GetResults(int index) const;

    void FormShow(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void B_PesquisaClick(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void Pesquisar2Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(controls::TColumn Column);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> roteiaTecla(QWidget* focado, int tecla);
    void defineParametro();
    void reabre();

    std::vector<db::Variant> Results;
    pesquisa::TAtalhosPesquisa* atalhos_;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

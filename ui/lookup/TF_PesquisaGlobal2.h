#pragma once
// The earlier search dialog: the same design as F_PesquisaGlobal5 without an initial order, with
// the search button inside the search panel, no hidden ROWID and no automatic acceptance of a
// single match. One module-wide instance, F_PesquisaGlobal2.
#include "platform/toolkit/controls/TDBGrid.h"
#include "ui/lookup/TF_PesquisaBase.h"

#include <QPushButton>

class TF_PesquisaGlobal2 : public TF_PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    controls::TDBGrid* DBGrid1;
    QPushButton* B_Pesquisa;

    // Shows the rows of `SQL` and returns column `ResultField` (1-based) of the accepted row;
    // null on cancel or an empty list.
    db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style);

    static QString Predicado(const QString& operador, const QString& valor) {
        return pesquisa::Predicado(operador, valor);
    }

    void FormShow(QObject* Sender) override;
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void B_PesquisaClick(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(controls::TColumn Column);
    void DBGrid1KeyDown(QObject* Sender, int Key);

protected:
    std::function<void()> RoteiaTecla(QWidget* focado, int tecla) override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

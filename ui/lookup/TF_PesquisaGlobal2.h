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
    void B_PesquisaClick(QObject* Sender);

protected:
    void Pesquisa() override { B_PesquisaClick(B_Pesquisa); }
    // Enter searches from any control of the search panel.
    bool EnterPesquisa(QWidget* focado) const override { return Panel1->isAncestorOf(focado); }
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

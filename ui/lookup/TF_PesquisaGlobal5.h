#pragma once
// The search dialog of every lookup: lists the rows of a caller's SELECT, narrows them by a
// condition on one column, sorts them by a title click and returns one column of the accepted
// row. One module-wide instance, F_PesquisaGlobal5, created at library load and reused, so the
// search text, case mode and comparison stay from one use to the next.
#include "platform/toolkit/controls/TDBGrid.h"
#include "ui/lookup/TF_PesquisaBase.h"

class TF_PesquisaGlobal5 : public TF_PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    controls::TDBGrid* DBGrid1;

    // Not used by this dialog: Open takes these values as arguments.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    // Shows the rows of `SQL` and returns column `ResultField` (1-based) of the accepted row;
    // null on cancel or an empty list. `DefaultField` and `DefaultOperator` preselect the search
    // column and the comparison (1-based); `OrderField` names a column for the initial order.
    // A statement the database refuses fails before the window shows.
    db::Variant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                     pgStyle Style, const QString& OrderField = {});

    static QString Predicado(const QString& operador, const QString& valor) {
        return pesquisa::Predicado(operador, valor);
    }

    void FormShow(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender);
    void QueryAfterOpen(db::TQuery& DataSet);

protected:
    void Pesquisa() override { B_LocalizaClick(B_Localiza); }
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

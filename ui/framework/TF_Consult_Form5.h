#pragma once
// The base of consultation windows: a search button that makes the focused control finish its
// input first, detail, print and chart buttons for derived windows to bind or hide, and the
// sorting of a grid's query by a click on a column title.
#include "platform/toolkit/controls/TCustomDBGrid.h"
#include "ui/framework/TF_Single_Form5.h"

class QPrintDialog;

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QWidget* ToolButton1;
    controls::TSpeedButton* B_Localiza;
    controls::TSpeedButton* b_detalhe;
    controls::TSpeedButton* b_imprime;
    controls::TSpeedButton* b_grafico;
    QPrintDialog* PrintDialog1;

    // Sets the active control to none, so the focused control runs its exit handling; its
    // failure propagates. Derived windows call it first and then search.
    virtual void B_LocalizaClick(QObject* Sender);
    // Sorts the column's query by that column (ascending) and reopens it; every click replaces
    // the previous sort.
    void CliqueTitulo(controls::TColumn Column);
};

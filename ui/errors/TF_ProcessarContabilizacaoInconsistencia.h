#pragma once
// The list of accounting inconsistencies the server recorded for a failed online-accounting
// operation, with its printout. The error window creates it, shows it only when the list has
// rows, and releases it afterwards.
#include "platform/db/TQuery.h"
#include "platform/report/QueryDataSource.h"
#include "platform/report/Report.h"
#include "platform/toolkit/controls/TDBGrid.h"
#include "ui/framework/TF_Single_Form5.h"

#include <QLabel>
#include <memory>

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    db::TQuery* Q_Inconsistencia;
    QWidget* ToolButton1;
    controls::TSpeedButton* B_Imprime;
    controls::TDBGrid* cxGrid1;
    // The grid's footer: the number of rows under the first column.
    QLabel* Rodape;
    // The printout over Q_Inconsistencia (pipeline Q_Relatorio). Shown on the printer's device;
    // a caller may give it another printer or device first.
    report::Report Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender);
    void RelatorioBeforePrint();
    void Q_InconsistenciaAfterOpen(db::TQuery& DataSet);

    // The layout of the printout.
    static report::Layout LayoutRelatorio();

private:
    std::unique_ptr<report::QueryDataSource> Q_Relatorio;
};

// The list of one failure report of the error window (nullptr otherwise).
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

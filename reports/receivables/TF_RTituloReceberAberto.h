#pragma once
// The receivables report window: the filter controls wired to their lookups, checks and side
// effects; the company lists and the region permission; the filters read and written as plain
// data (Filtros, AplicaFiltros). Preview and print go through B_VisualizaClick, which hands the
// filters to the report run and shows or prints the layout it chooses.
//
// Region permission: VISUALIZAR_REGIOES of the current user, re-read before every lookup or check
// that depends on it; 1 sees every region, anything else (no row, null) only the user's regions.
// The saved report texts at show test the same flag against 0.
#include "platform/db/TQuery.h"
#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/TCF_RTituloReceberAberto.h"
#include "reports/receivables/queries/TFiltrosRelatorio.h"

#include <QString>

class QPrinter;
class TConsultasRelatorio;
class TExecucaoRelatorio;

class TF_RTituloReceberAberto : public TCF_RTituloReceberAberto {
    Q_OBJECT
public:
    explicit TF_RTituloReceberAberto(QWidget* parent = nullptr,
                                     toolkit::TsiLangDispatcher* dispatcher = nullptr);
    ~TF_RTituloReceberAberto() override;

    db::TQuery* Q_Empresa;
    db::TQuery* Q_EmpresaLocal;
    db::TQuery* Q_PermissaoUsuario;
    // The report run: its eight layouts and band handlers, and its queries, whose texts the
    // window saves for the user's permission when shown.
    TExecucaoRelatorio* Execucao;
    TConsultasRelatorio* Consultas;

    // The filters as plain data: values, description texts, print options, and the region
    // permission read now from the database.
    TFiltrosRelatorio Filtros() const;
    // Writes plain data into the controls (the permission is the database's, not written).
    void AplicaFiltros(const TFiltrosRelatorio& filtros);

    void FormShow(QObject* Sender) override;
    // Preview and print, told apart by the sender: the run with the window's filters, then the
    // preview window or the print dialog (cancelling it prints nothing and changes nothing). A
    // filter that stops the run shows its warning, focuses its control and ends silently.
    void B_VisualizaClick(QObject* Sender) override;
    // The printer the print dialog of "Imprime" starts from (not owned); without one the
    // default printer.
    void DefineImpressora(QPrinter* impressora) { impressora_ = impressora; }

    void b_regiaoClick(QObject* Sender);
    void b_representanteClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void b_clienteClick(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void btnEspeciesClick(QObject* Sender);
    void btnEspeciesDescClick(QObject* Sender);
    void b_EspecieClick(QObject* Sender);
    void b_indiceClick(QObject* Sender);
    void b_bancoClick(QObject* Sender);
    void b_tipobaixaClick(QObject* Sender);
    void b_objCustoClick(QObject* Sender);
    void Btn_BorderoClick(QObject* Sender);
    void b_filialClick(QObject* Sender);

    void NumEdit1Exit(QObject* Sender);
    void NumEdit2Exit(QObject* Sender);
    void NumEdit7Exit(QObject* Sender);
    void NumEdit3Exit(QObject* Sender);
    void NumEdit8Exit(QObject* Sender);
    void NumEdit5Exit(QObject* Sender);
    void edIndiceExit(QObject* Sender);
    void NumEdit6Exit(QObject* Sender);
    void NumEdit9Exit(QObject* Sender);
    void nCodigoObjetoCustoExit(QObject* Sender);
    void NumEdtBorderoExit(QObject* Sender);

    void rgSituacaoClick(QObject* Sender);
    void rgPeriodoClick(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Re-reads the permission; true for a user restricted to his regions.
    bool restrito() const;
    // Moves the focus to `caixa`; stops silently when its move is refused (a failed exit).
    void foca(QWidget* caixa);
    // Opens the search dialog; null when cancelled.
    db::Variant pesquisa(const pesquisasFiltro::TPesquisa& p);
    void ligaEventos();

    QPrinter* impressora_ = nullptr;
};

// The most recently created report window.
extern TF_RTituloReceberAberto* F_RTituloReceberAberto;

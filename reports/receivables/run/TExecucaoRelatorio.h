#pragma once
// One run of the receivables report with no widget involved: the filters as plain data in, the
// chosen layout (one of eight, with its band handlers bound to its pipelines) out, ready to be
// previewed, printed or written to a PDF file. The report window, the tests and the command-line
// report drive the same run.
//
//   TExecucaoRelatorio execucao;
//   execucao.GuardaTextos(visualizaRegioes);           // when the window is shown
//   report::Report& r = execucao.Prepara(filtros);     // checks, staging, texts, headers, open
//   execucao.Imprime(r);                                // print dialog; or the preview, or GeraPdf
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "reports/receivables/queries/TFiltrosRelatorio.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class QPrinter;
class TManipuladoresBandas;

namespace report {
class MemoryDataSource;
class QueryDataSource;
class Report;
} // namespace report

class TExecucaoRelatorio : public QObject {
    Q_OBJECT
public:
    explicit TExecucaoRelatorio(QObject* parent = nullptr);
    ~TExecucaoRelatorio() override;

    TConsultasRelatorio& Consultas();

    // The saved texts for the user's region permission (called when the window is shown).
    void GuardaTextos(bool visualizaRegioes);

    // The run up to the choice of the layout: checks the filters, stages the lists, gives the
    // queries their texts and parameters, writes the header items into all eight layouts, opens
    // the detail query and picks the layout from its first row. A filter that stops the run
    // throws EValidacaoRelatorio naming the filter and the control to focus; a detail without
    // rows throws it with TTipo::SemDados. Database failures propagate.
    report::Report& Prepara(const TFiltrosRelatorio& filtros);

    // The split: one detail query for every client or agent, each one's report produced from its
    // own rows. PreparaSeparacao checks, prepares and opens the detail as Prepara does (a detail
    // without rows throws EValidacaoRelatorio with TTipo::SemDados); PreparaParte then gives the
    // layout for one client or agent: `filtrosParte` (the filters with that client or agent added)
    // for the header, `chave` its code in the detail's column, `linhas` its rows of the detail
    // (0-based, ascending; kept by the caller until the next PreparaParte or TerminaSeparacao). Its
    // report holds what a run of `filtrosParte` gives. TerminaSeparacao (also called by Prepara)
    // closes the detail and gives the layouts back their whole-report sources.
    void PreparaSeparacao(const TFiltrosRelatorio& filtros, TSeparacao separacao);
    report::Report& PreparaParte(const TFiltrosRelatorio& filtrosParte, double chave,
                                 const std::vector<int>& linhas);
    void TerminaSeparacao();

    // Sends the report to the printer the user chooses in the print dialog (printing to a PDF
    // file allowed); false when the dialog was cancelled, nothing printed. `printer` (not owned)
    // replaces the default printer the dialog starts from.
    bool Imprime(report::Report& relatorio, QPrinter* printer = nullptr);
    // Writes the report into a PDF file.
    void GeraPdf(report::Report& relatorio, const QString& arquivo);

    // One of the eight layouts by name ("ppRelatorioCliente", ...).
    report::Report& Relatorio(const QString& nome);

    // The eight layouts: Cliente, Vencimento, Agente, ClienteSimples, VencimentoSimples,
    // AgenteSimples, EspCobrancaSimples, EspCobranca.
    static const QStringList& NomesLayouts();
    // The band handlers of a layout (tests look at the logo marker).
    TManipuladoresBandas& Manipuladores(const QString& nome);

private:
    struct LayoutCarregado;
    LayoutCarregado& carregado(const QString& nome);
    void escreveCabecalhos(const TFiltrosRelatorio& filtros);
    report::Report& layout(int quebra, bool detalhado);
    // Binds the layouts' pipelines to the whole report's sources or to the split's.
    void ligaFontes(bool separacao);
    // The reconciliation block of the summary band, shown when the filters ask for it.
    void conciliacao(report::Report& relatorio);

    TConsultasRelatorio consultas_;
    std::unique_ptr<report::QueryDataSource> fonteRelatorio_;
    std::unique_ptr<report::QueryDataSource> fonteResumoGeral_;
    std::unique_ptr<report::QueryDataSource> fonteCotacoes_;
    std::unique_ptr<report::MemoryDataSource> fonteConciliacao_;
    // The split's reconciliation side: the general summary document by document, opened once,
    // and its rows by client or agent.
    std::unique_ptr<db::TQuery> resumoPorDocumento_;
    std::map<double, std::vector<int>> linhasResumoPorParte_;
    const std::vector<int>* linhasParte_ = nullptr;
    double chaveParte_ = 0;
    std::vector<std::unique_ptr<LayoutCarregado>> layouts_;
};

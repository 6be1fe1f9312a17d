#pragma once
// The live queries of the receivables report and the preparation of a run on them: which text
// each query gets (region permission, cheque option), the break columns, the removal of the open
// or the settled members, the parameters, the optional blocks switched when a query opens, the
// per-group summary and the abatement list of a title. The checks of the filters and the staging
// of the lists are EstagioFiltros'.
//
// The report window drives it with the values of its controls; a run without a window drives
// it the same way. All queries run on "Data_Base".
#include "platform/db/TQuery.h"
#include "reports/receivables/queries/TFiltrosRelatorio.h"
#include "reports/receivables/queries/TResumosPorQuebra.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

// A run of the whole report, or of every client or agent at once (the split into one report
// per client or agent).
enum class TSeparacao { Nenhuma, Cliente, Agente };

class TConsultasRelatorio : public QObject {
    Q_OBJECT
public:
    explicit TConsultasRelatorio(QObject* parent = nullptr);
    ~TConsultasRelatorio() override;

    // The five live queries, the abatement list of a title and the index quotations.
    db::TQuery& Q_Relatorio() { return relatorio_; }
    db::TQuery& Q_ResumoRel() { return resumoRel_; }
    db::TQuery& Q_ResmGRel() { return resmGRel_; }
    db::TQuery& Q_ResumoRel_Simples() { return resumoRelSimples_; }
    db::TQuery& Q_ResmGRel_Simples() { return resmGRelSimples_; }
    db::TQuery& Q_Abatimento() { return abatimento_; }
    db::TQuery& Q_SubRelatorio() { return subRelatorio_; }

    // Saves the texts the live queries get when the cheque option is off: the texts for users
    // who see every region, or those restricted to the user's regions. Clears the ready flags.
    // Called when the window is shown; a new object starts with the restricted texts.
    void GuardaTextos(bool visualizaRegioes);

    // Checks the period and the lists and stages the lists (EstagioFiltros), gives the live
    // queries their texts and binds every parameter; nothing is opened. Throws
    // EValidacaoRelatorio for a filter that stops the run, database errors as they come.
    // With a split, the detail's windows (running total, title count, index count) read each
    // client's or agent's rows apart, as a run with that client or agent would, and the grouped
    // summaries are kept by client or agent too (SelecionaParte).
    void Preparar(const TFiltrosRelatorio& filtros, TSeparacao separacao = TSeparacao::Nenhuma);
    // Opens the detail query; false when it has no row.
    bool AbrirRelatorio();

    // Whether the simple layouts fit the opened detail from row `linha` (0-based, the first row
    // of a client or agent in a split): that row has one index, index 1.
    bool LayoutSimples(int linha = 0);

    TSeparacao Separacao() const { return separacao_; }
    // In a split: the client or agent whose report comes next (its code in the detail's column,
    // and the filters of a run with it added). Its per-group summaries and, for a detailed
    // layout (`detalhado`), its general summary (FonteResumoGeral) are answered from one grouped
    // pass each, and the printed indexes of its quotations start empty.
    void SelecionaParte(double chave, const TFiltrosRelatorio& filtrosParte, bool detalhado);
    // The general summary of the selected client or agent of a split.
    report::DataSource& FonteResumoGeral();

    // Header texts: the companies of the memo ("< Todas >" when blank), and the title kinds
    // considered and left out.
    static QString TextoEmpresas(const QString& empresas);
    static QString TextoEspecies(const QString& especies, const QString& especiesDesc);

    // The base date of the run (whole day): the base date field, or the server's date.
    double DataBase() const { return dataBase_; }
    const TFiltrosRelatorio& Filtros() const { return filtros_; }

    // Deletes the lines of the block `bloco` ("/*NAME(I)*/" ... "/*NAME(F)*/") from the query's
    // text: from the last start-marker line before the first end-marker line to that line. A
    // block on the first line, a missing marker or an end before the start changes nothing.
    static void RemoverBloco(db::TQuery& query, const QString& bloco);
    // The columns that replace %QUEBRA% for a grouping.
    static QString ColunasQuebra(int quebra);

    // Gives `query` the general summary of this run (same text family, blocks and parameters
    // as Q_ResmGRel) document by document, before its last sum: one row per document and
    // index, with the counts of its open and settled rows. Call after Preparar.
    void PreparaResumoPorDocumento(db::TQuery& query);

    // The per-group index summary of the group (break key and cost object) of the current row
    // of Q_Relatorio, readable through FonteResumoQuebra. One call of a run opens the grouped
    // form of Q_ResumoRel's text once and keeps every group's rows; later calls answer from
    // them. That pass costs in proportion to the report, so a detail of more than
    // DefineAdiamentoDaPassagem's rows answers its first groups (its first
    // pages) with the per-group statement and runs the pass at the next group; a smaller one
    // runs it at the first group. Where the grouped form cannot answer (break by collection
    // kind with cheques, whose cheques belong to every group; a cost object other than the
    // run's filter; cost object 0) and without ResumosNumaPassagem, Q_ResumoRel is
    // restricted to the group and opened: the group conditions enter its text at the first
    // such call of a run, later calls bind new values.
    void AbrirResumoQuebra();
    // What the per-group index summary of a report reads: the rows of the last
    // AbrirResumoQuebra, with the columns of Q_ResumoRel.
    report::DataSource& FonteResumoQuebra();
    // Whether AbrirResumoQuebra answers from the grouped pass (the default) or opens the
    // per-group statement for every group.
    bool ResumosNumaPassagem() const { return ajustes_.numaPassagem; }
    void DefineResumosNumaPassagem(bool numaPassagem) { ajustes_.numaPassagem = numaPassagem; }
    // A detail of more than `linhas` rows answers its first `grupos` groups before the grouped
    // pass (10,000 and 64 unless defined).
    void DefineAdiamentoDaPassagem(int linhas, int grupos) {
        ajustes_.linhasPassagemImediata = linhas;
        ajustes_.gruposAntesDaPassagem = grupos;
    }
    // Processor time (seconds of this thread) the run spent in AbrirResumoQuebra so far; the
    // run's benchmark reports it as a phase.
    double TempoResumosQuebra() const { return tempoResumosQuebra_; }
    // The grouped pass of the run (its query and the groups it found).
    TResumosPorQuebra& ResumosPorQuebra() { return resumosPorQuebra_; }

    // The abatement list of the title on the current row of Q_Relatorio (the rows Q_Abatimento
    // gives for it, in its order), readable through FonteAbatimento. Lists are read in batches
    // of up to TitulosPorLote titles in one statement (Q_Abatimento_PorLote): a title that is
    // not in the last batch loads the next one, that title and the next titles with an
    // abatement among the following rows of the detail.
    void AbrirAbatimento();
    report::DataSource& FonteAbatimento();
    static constexpr int TitulosPorLote = 100;
    // Fewer titles per batch (1 to TitulosPorLote): tests read many batches from a small demo.
    void DefineTitulosPorLote(int titulos) {
        ajustes_.titulosPorLote = std::clamp(titulos, 1, TitulosPorLote);
    }
    // How many batches the run has read so far.
    int LotesAbatimento() const { return lotesAbatimento_; }
    // The order in which the report reads the detail's rows, where it is not the detail's own (a
    // split reads each client's or agent's rows in turn): the batches look ahead in that order.
    // Empty: the detail's order. A new preparation forgets it.
    void DefineOrdemDeLeitura(std::vector<int> linhas);

    // Which summaries got their blocks and bordereau at their first open since the last
    // preparation (later opens of a run keep them).
    struct TResumosProntos {
        bool Q_ResumoRel = false;
        bool Q_ResmGRel = false;
        bool Q_ResumoRel_Simples = false;
        bool Q_ResmGRel_Simples = false;
    };
    const TResumosProntos& Prontos() const { return prontos_; }

private:
    // Before-open handlers (bound to the queries' BeforeOpen).
    void Q_RelatorioBeforeOpen(db::TQuery& query);
    void Q_ResumoRelBeforeOpen(db::TQuery& query);
    void Q_ResmGRelBeforeOpen(db::TQuery& query);
    void Q_ResumoRel_SimplesBeforeOpen(db::TQuery& query);
    void Q_ResmGRel_SimplesBeforeOpen(db::TQuery& query);
    void Q_AbatimentoBeforeOpen(db::TQuery& query);
    // The parameters and blocks that Q_Abatimento and its batch form share.
    void ligaAbatimento(db::TQuery& query) const;
    void carregaLoteAbatimentos(double titulo);

    void atribuiTextos(const TFiltrosRelatorio& filtros);
    void atribuiParametros(const TFiltrosRelatorio& filtros);
    void ativaBlocos(db::TQuery& query) const;
    void copiaParametros(db::TQuery& destino);
    void preparaResumo(db::TQuery& query, bool& pronta);
    void ligaFiltrosDaParte(db::TQuery& query) const;
    bool respondeNumaPassagem(double objeto) const;
    bool adiaPassagem();
    void abreResumoQuebra();
    // The field of Q_Relatorio that identifies the current row's group for the grouping.
    db::TField& campoQuebra();
    void abreResumoDoGrupo();

    db::TQuery relatorio_;
    db::TQuery resumoRel_;
    db::TQuery resmGRel_;
    db::TQuery resumoRelSimples_;
    db::TQuery resmGRelSimples_;
    db::TQuery abatimento_;
    db::TQuery subRelatorio_;
    TResumosPorQuebra resumosPorQuebra_;
    TResumosPorQuebra resumosGerais_;            // by client or agent, in a split
    TResumosPorQuebra abatimentos_;              // by title, one batch at a time
    std::unordered_set<double> loteAbatimentos_; // the titles of the batch read last
    int lotesAbatimento_ = 0;
    std::vector<int> ordemDeLeitura_; // rows in the order they are read; empty: the detail's
    std::vector<int> posicaoNaOrdem_; // each row's place in ordemDeLeitura_, -1 when absent
    struct {
        bool numaPassagem = true;
        int linhasPassagemImediata = 10000;
        int gruposAntesDaPassagem = 64;
        int titulosPorLote = TitulosPorLote;
    } ajustes_;
    TResumosProntos prontos_;
    TSeparacao separacao_ = TSeparacao::Nenhuma;
    double parte_ = 0; // the split's current client or agent
    TFiltrosRelatorio filtrosParte_;
    bool quebraNoTexto_ = false;
    int gruposAntesDaPassagem_ = 0; // groups of the run answered before the grouped pass
    double tempoResumosQuebra_ = 0;
    TFiltrosRelatorio filtros_;
    double dataBase_ = 0;
    double tipoCliente_ = 0;

    QString vSQL;
    QString SQL_Resumo;
    QString SQL_Resumo_Simples;
    QString SQL_ResmG;
    QString nomeResmGSemCheque_; // names of the general summary's texts
    QString nomeResmG_;
    QString SQL_ResmG_Simples;
    QString SQL_ResumoQuebras;
};

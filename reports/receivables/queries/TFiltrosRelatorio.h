#pragma once
// The filter values of one run of the receivables report, as plain data: what the report
// window holds in its controls, so that the window and a run without a window prepare the
// queries the same way. Dates are day numbers (days since 30 December 1899).
#include "reports/receivables/PesquisasFiltro.h"

#include <QString>
#include <optional>

// The texts the window shows beside its code boxes (the names of the chosen items), which the
// report headers echo. An unrestricted filter shows Todos() or Todas().
struct TDescricoesFiltro {
    QString Regiao = pesquisasFiltro::Todas();          // sales region name
    QString Agente = pesquisasFiltro::Todos();          // agent name
    QString Matriz = pesquisasFiltro::Todos();          // head office name
    QString Cliente = pesquisasFiltro::Todos();         // client name
    QString TipoCliente = pesquisasFiltro::Todos();     // client type
    QString EspecieCobranca = pesquisasFiltro::Todas(); // collection kind
    QString Indice = pesquisasFiltro::Todos();          // conversion index
    QString Banco = pesquisasFiltro::Todos();           // bank
    QString TipoBaixa = pesquisasFiltro::Todos();       // settlement kind
    QString ObjetoCusto = pesquisasFiltro::Todos();     // cost object
    QString Bordero = pesquisasFiltro::Todos();         // bordereau (its number once chosen)
    QString EmpresaLocal = pesquisasFiltro::Todas();    // the local company list's text

    bool operator==(const TDescricoesFiltro&) const = default;
};

struct TFiltrosRelatorio {
    // Period (start and end date fields) and the base date field; an empty field is nullopt.
    // The base date field counts only when it is enabled (`DataBaseHabilitada`).
    std::optional<double> DataInicial;
    std::optional<double> DataFinal;
    std::optional<double> DataBase;
    bool DataBaseHabilitada = true;

    int Periodo = 0;  // date the period applies to: 0 due date, 1 settlement date, 2 issue date
    int Situacao = 0; // 0 open titles ("Pendentes"), 1 settled ("Liquidados"), 2 both ("Todos")
    int Quebra = 0;   // grouping: 0 client, 1 due date, 2 agent, 3 collection kind

    // Memos, one code a line.
    QString Empresas;
    QString Especies;
    QString EspeciesDesc;

    // Title origins to include.
    bool OrigemAdiantamento = true; // "A"
    bool OrigemContrato = false;    // "T"
    bool OrigemConversao = true;    // "O"
    bool OrigemDiversos = true;     // "D"
    bool OrigemFaturamento = true;  // "F"
    bool OrigemPrevisoes = false;   // "P"

    // Client and head-office tax numbers as typed; empty or "0" means all. The head office is
    // compared with LIKE, so it may hold wildcards. At most TamanhoMaximoCnpj characters.
    QString Cliente;
    QString ClienteMatriz;
    static constexpr int TamanhoMaximoCnpj = 100;
    // One client by its code (0: all). No box of the window sets it: the split by client uses
    // it to keep apart clients that share a tax number.
    double CodigoCliente = 0;

    // Codes; 0 means all.
    double Regiao = 0;
    double Representante = 0;
    double TipoCliente = 0; // the client-type code users type (codigo_tipo_cliente)
    double EspecieCobranca = 0;
    double Indice = 0;
    double Banco = 0;
    double ObjetoCusto = 0;
    double EmpresaLocal = 0;
    QString TipoBaixa;     // settlement-kind box text; empty or "0" means all
    QString Bordero = "0"; // bordereau box text

    bool ChequePre = true;                 // include post-dated cheques
    bool TituloBordero = false;            // list titles that are in a bordereau
    bool TituloBaixaPerda = false;         // include titles written off as loss
    bool ImprimirBaixaCancelamento = true; // include settlements by cancellation

    bool ImprimirAbatimento = true; // print abatement instructions
    bool ResumoIndices = true;      // print the per-group index summaries
    bool Conciliacao = false;       // print the reconciliation of the detail with the summary

    // The user's region permission as read at the run (VISUALIZAR_REGIOES non-zero).
    bool VisualizaRegioes = false;

    TDescricoesFiltro Descricoes;

    // Every field, so that a field added later is compared too.
    bool operator==(const TFiltrosRelatorio&) const = default;
};

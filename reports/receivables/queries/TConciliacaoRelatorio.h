#pragma once
// The reconciliation of a run's detail with its general summary, index by index: the totals of
// the detail rows (what "SubTotal" and "Total Geral" add), every named difference with its
// amounts and documents, and the general summary's totals ("Resumo Geral"), so that
//
//     detail + sum of the differences = summary      (per index and column, to the cent)
//
// Differences are found document by document: the detail rows of a document are compared with
// that document's row of the general summary, and the whole difference of a document goes to
// the first rule it meets. What no rule explains stays "Diferença não explicada".
#include "platform/report/MemoryDataSource.h"
#include "reports/receivables/queries/ColunasTotais.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class TConsultasRelatorio;
namespace db {
class TQuery;
}

class TConciliacaoRelatorio {
public:
    // The rules, in the order a document is tested against them.
    enum class Regra {
        // The summary has no member for write-offs by instruction.
        BaixaPorInstrucao,
        // The detail shows every pre-dated cheque in index 1, the summary in its own index.
        ChequeEmOutroIndice,
        // A title with a settlement movement in the period: the summary lists it by its
        // settlements only, without its open row (fines, interest and discounts of that row).
        AbertoListadoPelasLiquidacoes,
        // The summary does not keep settlement rows whose net value is zero or negative.
        LiquidacaoNaoPositiva,
        // The detail text for every region without cheques lists invoice receipts of the
        // settlement types "D", "F" and "N"; the summary also those of type "CD".
        FaturaTipoCD,
        // The detail text for every region without cheques carries no updated value on the
        // receipts of a title; the summary carries the title's updated value at the base date.
        AtualizadoNasLiquidacoes,
        // The detail text for every region with cheques counts a whole abatement only when its
        // instruction kind has a numeric complement ("N"); the summary counts every one.
        AbatimentoIntegralSemComplementoNumerico,
        // The summary adds to the settled column what an open title received until the base
        // date; the detail's totals add the settlement rows only.
        RecebidoNaLinhaEmAberto,
        // A document of the summary the detail does not list.
        SoNoResumo,
        // Nothing above: a fault to look into.
        NaoExplicada,
    };
    static QString Descricao(Regra regra);

    struct Diferenca {
        ValoresTotais valores{};
        std::vector<std::pair<QString, qint64>> documentos; // document kind and id
    };
    struct Indice {
        qint64 codigo = 0;
        QString descricao;
        ValoresTotais detalhe{};
        int documentosDetalhe = 0;
        std::map<Regra, Diferenca> diferencas;
        ValoresTotais resumo{};
        int documentosResumo = 0;
        // Whether detail plus differences equals the summary in every column, to the cent.
        bool Fecha() const;
    };

    // Reads every row of the opened detail query of `consultas` (its current row is kept) and
    // opens the general summary of the run document by document.
    static TConciliacaoRelatorio Calcula(TConsultasRelatorio& consultas);
    // The reconciliation of one client or agent of a split: its rows `linhasDetalhe` of the
    // opened detail, and its rows `linhasResumo` of `resumoPorDocumento` (the run's summary
    // document by document, PreparaResumoPorDocumento, opened).
    static TConciliacaoRelatorio Calcula(TConsultasRelatorio& consultas,
                                         const std::vector<int>& linhasDetalhe,
                                         db::TQuery& resumoPorDocumento,
                                         const std::vector<int>& linhasResumo);

    const std::vector<Indice>& Indices() const { return indices_; }
    // Whether every index closes.
    bool Fecha() const;

    // The lines the report and the workbook print: per index a heading, the detail's totals,
    // one line per difference found and the summary's totals. Columns: TIPO_LINHA (0 heading,
    // 1 detail, 2 difference, 3 summary), LINHA (the text), DOCUMENTOS and the ten amounts.
    static std::vector<report::MemoryDataSource::Column> Colunas();
    void Preenche(report::MemoryDataSource& fonte) const;

private:
    std::vector<Indice> indices_;
};

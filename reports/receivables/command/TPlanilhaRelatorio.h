#pragma once
// The receivables report as a workbook, from a prepared run (the detail query opened by
// TExecucaoRelatorio::Prepara): the same rows, order, grouping and amounts as the report.
//
// Sheets:
// - "Relatório": a frozen heading row with an autofilter, one row per detail row (typed cells
//   with the report's display formats; a title's identifying columns repeated on each of its
//   rows; its face value, open amount and abatement on the one row of the title that carries
//   them in the detail, 0 on its other rows, so that plain sums count each title once), the
//   rows of each break group (cost object and break value) one outline level deep, then one
//   "SubTotal" row per index found in the group, and at the end one "Total Geral" row per index:
//   amounts of different indexes are never added together.
// - "Resumo de Índices": the general index summary of the run and the quotations of the
//   indexes on the base date.
// - "Faixas de Atraso": the open amount ("Pendente") of each break group and index in buckets
//   of days late at the base date: not yet due, then one bucket per limit ("1 a 30", ...) and
//   one above the last limit, and their total.
// - "Conciliação": per index, the "Total Geral" of the report sheet, the named differences and
//   the summary's totals (TConciliacaoRelatorio).
// The workbook (platform/xlsx, constant-memory mode) is written beside the target and renamed
// into place when complete: a failure leaves the target as it was.
#include "reports/receivables/queries/ColunasTotais.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class TExecucaoRelatorio;

class TPlanilhaRelatorio {
public:
    // Limits of the days-late buckets, ascending, each above 0.
    static std::vector<int> FaixasPadrao() { return {30, 60, 90, 120}; }
    // Reads "15,30,60": ascending whole numbers above 0. Throws EArquivoFiltros (option
    // --faixas).
    static std::vector<int> LeFaixas(const QString& texto);
    // The bucket titles for the limits: "A vencer", "1 a 30", ..., "Acima de 120".
    static std::vector<QString> TitulosFaixas(const std::vector<int>& faixas);

    // The position among `campos` (the report sheet's columns by their detail field) of each
    // totalled column, in the order of ColunasTotais. Throws std::logic_error naming a totalled
    // column the sheet lacks.
    static std::array<int, QuantasColunasTotais> ColunasSomadas(const QStringList& campos);

    // Called every 1,000 detail rows with the rows written so far.
    using Progresso = std::function<void(int linhas)>;

    // Writes the workbook of the run. Throws xlsx::XlsxError when the file cannot be written;
    // database failures propagate.
    static void Grava(TExecucaoRelatorio& execucao, const QString& arquivo,
                      const std::vector<int>& faixas = FaixasPadrao(),
                      const Progresso& progresso = {});
};

#pragma once
// The report split into one PDF per client or per agent (statements of account to send), and an
// index file listing them. One detail query and one grouped pass per summary serve every file:
// each file is the report of one client's or agent's rows, written as it is produced, and holds
// what a run with that client (tax number and code) or agent added to the user's filters gives.
//
// File names: the client's tax number (digits only) or the agent's code, "-", the name with
// accents removed and every character other than a letter or digit turned into "_" (at most
// 60 characters), ".pdf"; "-2", "-3" ... before ".pdf" when two names meet. They are valid and
// distinct on every common file system (no separators, no reserved names, no trailing dots or
// spaces, ASCII only).
//
// The index "indice.csv" (UTF-8, comma separated, texts quoted with doubled quotes and
// neutralised as spreadsheet formulas (files::SafeCsvText), '.' decimals): arquivo, documento
// (tax number or agent code), nome, indice, total_aberto; one line per file and index of its
// titles, the open total being the sum of the "Pendente" amount of every detail row of that
// index, as the report's own "Pendente" total adds them.
//
// Each file is one client (by its code, so two clients that share a tax number get a file each)
// or one agent. Its report is the user's report with that client or agent added: the addition
// is taken from the report's own rows and is not checked again as a code typed into the window
// (the user's region rules still restrict the run). Titles without a client row, of a client
// without a tax number, or without an agent cannot be split: they are counted and named through
// `aviso`, with their open amounts, so that the files' totals plus the titles left out are the
// report's totals. A file that cannot be written does not stop the others: the index lists the
// files written, and the split then throws naming every file it could not write and why.
#include "platform/report/PdfQueue.h"
#include "reports/receivables/queries/TFiltrosRelatorio.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TExecucaoRelatorio;
namespace report {
class PageList;
class Report;
} // namespace report

namespace separacaoRelatorio {

enum class TPor { Cliente, Agente };

struct TExtrato {
    QString arquivo;   // file name inside the folder
    QString documento; // tax number or agent code
    QString nome;
    double codigo = 0; // the client's or agent's code
    std::map<qint64, double> abertoPorIndice;
};

// What the split wrote and what it left out.
struct TResultado {
    std::vector<TExtrato> extratos;
    int titulosFora = 0;                               // titles left out
    std::map<qint64, double> abertoForaPorIndice;      // their open amounts
    std::map<qint64, double> abertoRelatorioPorIndice; // the whole report's open amounts
};

// The safe name part of a file name: accents removed, anything but ASCII letters and digits
// as "_", runs of "_" as one, none at either end, at most `limite` characters; "sem_nome" when
// nothing is left.
QString NomeSeguro(const QString& texto, int limite = 60);

// Writes the index file of `extratos` (files::ReplacementFile). Throws files::FileError.
void GravaIndice(const QString& arquivo, TPor por, const std::vector<TExtrato>& extratos);

// The filters of the run one file equals: `filtros` with the client (code `codigo`, tax number
// `documento`) or the agent (code `codigo`) added, and its name for the header.
TFiltrosRelatorio FiltrosDaParte(const TFiltrosRelatorio& filtros, TPor por, double codigo,
                                 const QString& documento, const QString& nome);

// Produces one file's pages on the calling thread (the run's queries are read there).
using TProducao = std::function<std::shared_ptr<const report::PageList>(report::Report&)>;

// Writes one PDF per client or agent of the report of `filtros` into `pasta` (created when
// missing), and the index file. Each file's pages come from `produz`; they are drawn (by
// `desenha`, the cairo PDF by default) on a second thread while the next file's pages are
// produced. Files are put in place in groups (files::ReplacementBatch): flushed to disk, then
// renamed, then the folder synced, and the index is written last, once every file it lists is on
// disk. `filtros` must have passed the code checks. The index's target is checked before the
// report runs. Throws EValidacaoRelatorio when the whole report has no row, std::runtime_error
// naming the files not written (after writing the others and the index); other failures
// propagate.
TResultado Separa(TExecucaoRelatorio& execucao, const TFiltrosRelatorio& filtros, TPor por,
                  const QString& pasta, const TProducao& produz,
                  const std::function<void(const QString&)>& aviso,
                  const report::PdfQueue::Draw& desenha = {});

} // namespace separacaoRelatorio

#pragma once
// The report split into one PDF per client or per agent (statements of account to send), each
// produced by its own run with the client (tax number) or agent filter added to the user's
// filters, and an index file listing them.
//
// File names: the client's tax number (digits only) or the agent's code, "-", the name with
// accents removed and every character other than a letter or digit turned into "_" (at most
// 60 characters), ".pdf"; "-2", "-3" ... before ".pdf" when two names meet. They are valid and
// distinct on every common file system (no separators, no reserved names, no trailing dots or
// spaces, ASCII only).
//
// The index "indice.csv" (UTF-8, comma separated, texts quoted with doubled quotes, '.'
// decimals): arquivo, documento (tax number or agent code), nome, indice, total_aberto; one line
// per file and index of its titles, the open total being the sum of the "Pendente" amounts of
// that index, each title counted once (the detail repeats it on the title's settlement rows).
// Clients without a tax number and titles without an agent cannot be selected by a filter: they are
// left out and named through `aviso`.
#include "reports/receivables/queries/TFiltrosRelatorio.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

class TExecucaoRelatorio;
namespace report {
class Report;
}

namespace separacaoRelatorio {

enum class TPor { Cliente, Agente };

struct TExtrato {
    QString arquivo;   // file name inside the folder
    QString documento; // tax number or agent code
    QString nome;
    std::map<qint64, double> abertoPorIndice;
};

// The safe name part of a file name: accents removed, anything but ASCII letters and digits
// as "_", runs of "_" as one, none at either end, at most `limite` characters; "sem_nome" when
// nothing is left.
QString NomeSeguro(const QString& texto, int limite = 60);

// Writes one PDF per client or agent of the report of `filtros` into `pasta` (created when
// missing) with `gravaPdf`, and the index file. `filtros` must have passed the code checks.
// Throws EValidacaoRelatorio when the whole report has no row; other failures propagate.
std::vector<TExtrato>
Separa(TExecucaoRelatorio& execucao, const TFiltrosRelatorio& filtros, TPor por,
       const QString& pasta,
       const std::function<void(report::Report&, const QString& arquivo)>& gravaPdf,
       const std::function<void(const QString&)>& aviso);

} // namespace separacaoRelatorio

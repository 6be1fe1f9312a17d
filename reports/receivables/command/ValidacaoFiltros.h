#pragma once
// The code boxes' checks of the receivables report window, run on plain filter data: each box's
// check (VerificacaoCodigos) in the window's tab order, for filters that come from a saved file
// or from the command line.
#include "reports/receivables/queries/TFiltrosRelatorio.h"

namespace validacaoFiltros {

// Reads the user's region permission (VISUALIZAR_REGIOES) into `filtros`, checks every code
// the way its box does, and writes the descriptions the report headers echo. A refused code
// throws EValidacaoRelatorio with the box's warning, named by its filter (the key of the saved
// filters file: "regiao", "agente", "matriz", "cliente", ...). The checks run with the
// command's rigour: a bordereau that does not exist and a settlement kind given for open titles
// are refused instead of being reset to 0 (a report run unattended must not silently drop a
// filter), an unknown client type is refused before the run instead of stopping it, and a local
// company the user may not see (which the window's list does not offer) is refused. Database
// failures propagate.
void ValidaCodigos(TFiltrosRelatorio& filtros);

} // namespace validacaoFiltros

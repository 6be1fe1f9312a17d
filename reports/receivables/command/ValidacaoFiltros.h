#pragma once
// The code boxes' checks of the receivables report window, run on plain filter data: what the
// window does when the focus leaves each box, in its tab order, for filters that come from a
// saved file or from the command line. The checks themselves are the filter window's
// (PesquisasFiltro); this unit only runs them in order and turns a failed one into the
// window's warning.
#include "reports/receivables/queries/TFiltrosRelatorio.h"

namespace validacaoFiltros {

// Reads the user's region permission (VISUALIZAR_REGIOES) into `filtros`, checks every code
// the way its box does, and writes the descriptions the report headers echo. A check that would
// stop the window throws EValidacaoRelatorio with the window's message; its field is the name
// of the filter (the key of the saved filters file: "regiao", "agente", "matriz", "cliente",
// ...). Unlike the window, a bordereau that does not exist and a settlement kind given for open
// titles are refused instead of being reset to 0 (a report run unattended must not silently
// drop a filter), an unknown client type is refused before the run instead of failing inside
// it, and a local company the user may not see (which the window's list does not offer) is
// refused. Database failures propagate.
void ValidaCodigos(TFiltrosRelatorio& filtros);

// The filter name of a control the run names when it stops ("chkOrigemAdiantamento" ->
// "origem"); empty for an unknown control.
QString FiltroDoControle(const QString& controle);

} // namespace validacaoFiltros

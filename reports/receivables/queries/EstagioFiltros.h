#pragma once
// The checks a run makes on its filters before any report query gets a text, and the staging of
// the list filters for the IN conditions of the texts (data/ChavesEstagio.h). A filter that
// stops the run throws EValidacaoRelatorio naming it; database failures propagate.
#include "reports/receivables/queries/TFiltrosRelatorio.h"

namespace estagioFiltros {

// Both dates are given and the period does not end before it starts.
void VerificaPeriodo(const TFiltrosRelatorio& filtros);
// Empties the printed indexes, stages the companies, the title kinds to consider and to leave
// out and the ticked origins; then checks that one origin at least is ticked and that no title
// kind is both considered and left out.
void EstagiaListas(const TFiltrosRelatorio& filtros);
// The sequence of client type `codigo` (0 for 0, no filter); stops the run when it has none.
double SequencialTipoCliente(double codigo);

} // namespace estagioFiltros

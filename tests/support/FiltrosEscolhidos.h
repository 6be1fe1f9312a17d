#pragma once
// Report filters for the tests of the saved filters file and of the report window: every filter
// a user chooses (a control of the window, a key of the file) away from its default, with codes
// of the window tests' fixture registry that pass the code boxes' checks. Filters compare whole
// (TFiltrosRelatorio's ==), so a field added later cannot be left out of a comparison; PrintTo
// shows them readably in a failed comparison.
#include "reports/receivables/queries/TFiltrosRelatorio.h"

#include <ostream>

namespace testsupport {

// The fields the window and the file hold, changed; the rest (descriptions, the region
// permission, the client code of the split, the base date field's state) at their defaults.
TFiltrosRelatorio FiltrosEscolhidos();

} // namespace testsupport

// GoogleTest's printer for filters (found beside the type).
void PrintTo(const TFiltrosRelatorio& filtros, std::ostream* saida);

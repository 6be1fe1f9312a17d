#pragma once
// A suite database for the dialog tests: a copy of a small demo database (made once per test
// binary) with a table of fruits to search, opened as DEMO with the suite role enabled and
// adopted by "Data_Base". Also answers modal displays by running a script on the shown window.
#include "tests/support/SuiteCopiada.h"

#include <QWidget>
#include <functional>

namespace testsupport {

class SuiteDialogos : public SuiteCopiada {
public:
    SuiteDialogos();
};

// Every modal display runs `roteiro` on the shown, active window, then returns its modal
// result (mrCancel when it has none). Returns the displays recorded so far afterwards.
void RespondeModais(std::function<void(QWidget*)> roteiro);
// Shows a window as the active one and lets queued events run.
void MostraAtiva(QWidget* janela);

} // namespace testsupport

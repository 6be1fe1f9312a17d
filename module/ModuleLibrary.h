#pragma once
// The module's life: what library load creates, the three entry points the host calls
// (attach to the host's connection, open the report window, release) and library unload.
// The exported C functions forward here.
#include <QString>
#include <functional>

namespace db {
class Connection;
}
namespace toolkit {
class TApplication;
}

namespace modulo {

// The module's application object (nullptr before load and after unload).
extern toolkit::TApplication* Application;

// Load: creates the search dialogs, the error window and the data module, owned by the
// application object, and sets the short date format "dd/mm/yyyy". Runs once. The library runs
// it from the event loop right after it is loaded (when every static object of the library is
// initialised), or at the first entry point if that comes first; without a QApplication it
// waits for the first entry point.
void CarregaModulo();
bool ModuloCarregado();
// Unload: the application object destroys whatever it still owns.
void DescarregaModulo();

// Adopts the host's connection, reads and consumes the session parameters, makes them
// Database1's parameters and applies LANGUAGE. Routes unhandled failures to F_Erro.
void DBSync(db::Connection* handle);
// Creates a report window; modal: checks the server clock, shows it and destroys it before
// returning; modeless: shows it and returns.
void Ex_F_RTituloReceberAberto(bool modal);
// Releases the dialogs, the error window and the data module (the adopted handle is released,
// never closed).
void LibExit();

// The local clock used by the clock check (day numbers); the machine's by default.
using Relogio = std::function<double()>;
void DefineRelogioLocal(Relogio relogio);
// True when the two clocks are more than 3 hours apart (compared to the millisecond; exactly
// 3 hours is not too far).
bool RelogiosDivergem(double servidor, double local);

// The warning shown when the clocks are too far apart.
QString MensagemRelogio();

} // namespace modulo

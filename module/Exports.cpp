// The exported entry points of libquira_receivables.so. Everything else in the library is
// hidden. Loading the library schedules the module's load sequence; unloading destroys what
// its application object still owns.
#include "module/ModuleExports.h"
#include "module/ModuleLibrary.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#define QUIRA_EXPORT __attribute__((visibility("default")))

extern "C" {

QUIRA_EXPORT void DBSync(std::uintptr_t, db::Connection* handle, std::uintptr_t) {
    modulo::DBSync(handle);
}

QUIRA_EXPORT void Ex_F_RTituloReceberAberto(std::uintptr_t, bool modal) {
    modulo::Ex_F_RTituloReceberAberto(modal);
}

QUIRA_EXPORT void LibExit() {
    modulo::LibExit();
}
}

namespace {

// Runs the load sequence from the event loop once dlopen has returned: the library's static
// objects are all initialised by then, whatever the order the linker gave their initialisers.
QObject* carregador = nullptr;

__attribute__((constructor)) void carrega() {
    if (QCoreApplication::instance()) {
        carregador = new QObject();
        QTimer::singleShot(0, carregador, [] { modulo::CarregaModulo(); });
    }
}

__attribute__((destructor)) void descarrega() {
    if (QCoreApplication::instance()) {
        delete carregador;
    }
    carregador = nullptr;
    modulo::DescarregaModulo();
}

// The exports must keep the types the host resolves them with.
[[maybe_unused]] constexpr TDBSync dbSync = &DBSync;
[[maybe_unused]] constexpr TEx_F_RTituloReceberAberto exRelatorio = &Ex_F_RTituloReceberAberto;
[[maybe_unused]] constexpr TLibExit libExit = &LibExit;

} // namespace

#pragma once
// The three entry points of the module library, as the host resolves them with dlsym.
// Call order: DBSync (again whenever the module should re-attach), Ex_F_RTituloReceberAberto
// (any number of times), LibExit once, then unload. The database handle is a pointer to the
// host's open db::Connection; the module adopts it and never closes it. A failure inside an
// entry point leaves it as a C++ exception derived from std::exception (the host is built with
// the same C++ runtime).
#include <cstdint>

namespace db {
class Connection;
}

extern "C" {
using TDBSync = void (*)(std::uintptr_t, db::Connection* handle, std::uintptr_t);
using TEx_F_RTituloReceberAberto = void (*)(std::uintptr_t, bool modal);
using TLibExit = void (*)();
}

// File name of the module library, and the variable that may name another path for it.
inline constexpr const char* NomeBibliotecaModulo = "libquira_receivables.so";
inline constexpr const char* VariavelBibliotecaModulo = "QUIRA_MODULE_LIBRARY";

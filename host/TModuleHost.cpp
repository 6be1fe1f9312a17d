/*
 * Loads the module library at run time and exposes its three entry points as function pointers.
 * The constructor either resolves all of them or throws, so a finished object is ready for calls.
 * The pointers are valid only while the object lives.
 */
#include "host/TModuleHost.h"

#include <QCoreApplication>
#include <QDir>
#include <dlfcn.h>
#include <stdexcept>

namespace {

template <class F> F resolve(void* library, const char* name, const QString& path) {
    void* symbol = dlsym(library, name);
    if (!symbol) {
        throw std::runtime_error(QStringLiteral("%1 has no entry point %2")
                                     .arg(path, QLatin1String(name))
                                     .toStdString());
    }
    return reinterpret_cast<F>(symbol);
}

} // namespace

TModuleHost::TModuleHost(const QString& path) {
    // RTLD_NOW makes unresolved functions fail here rather than in the middle of a later call;
    // RTLD_LOCAL keeps the module's symbols out of the lookup for other libraries.
    library_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        throw std::runtime_error(QStringLiteral("Cannot load the module library %1: %2")
                                     .arg(path, QString::fromLocal8Bit(dlerror()))
                                     .toStdString());
    }
    try {
        DBSync = resolve<TDBSync>(library_, "DBSync", path);
        Ex_F_RTituloReceberAberto =
            resolve<TEx_F_RTituloReceberAberto>(library_, "Ex_F_RTituloReceberAberto", path);
        LibExit = resolve<TLibExit>(library_, "LibExit", path);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the library is closed here.
        dlclose(library_);
        throw;
    }
}

// LibExit is not called here; the owner calls it beforehand, while the code is still loaded.
TModuleHost::~TModuleHost() {
    dlclose(library_);
}

QString TModuleHost::DefaultPath() {
    const QString configured = qEnvironmentVariable(VariavelBibliotecaModulo);
    if (!configured.isEmpty()) {
        return configured;
    }
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QLatin1String(NomeBibliotecaModulo));
}

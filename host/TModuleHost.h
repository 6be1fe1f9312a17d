#pragma once
// The module library as the host sees it: loaded with dlopen, its three entry points resolved,
// unloaded with dlclose when the object goes.
#include "module/ModuleExports.h"

#include <QString>

class TModuleHost {
public:
    // Loads the library at `path`; throws std::runtime_error naming the path and the loader's
    // reason when it cannot be loaded or lacks an entry point.
    explicit TModuleHost(const QString& path);
    ~TModuleHost();
    TModuleHost(const TModuleHost&) = delete;
    TModuleHost& operator=(const TModuleHost&) = delete;

    // $QUIRA_MODULE_LIBRARY when set, else libquira_receivables.so in the host's folder.
    static QString DefaultPath();

    TDBSync DBSync = nullptr;
    TEx_F_RTituloReceberAberto Ex_F_RTituloReceberAberto = nullptr;
    TLibExit LibExit = nullptr;

private:
    void* library_ = nullptr;
};

#include "platform/suitedb/engine/RoutineRegistry.h"

#include <QHash>
#include <mutex>

namespace suitedb {
namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, RegisteredRoutine> routines;
    std::vector<ConnectHook> hooks;
    quint64 generation = 0;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

QString sqliteObjectName(const QString& oracleName) {
    QString name = oracleName.trimmed().toUpper();
    return name.replace(u'.', QLatin1String("__"));
}

void registerRoutines(std::span<const RoutineDef> routines) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const RoutineDef& def : routines) {
        const QString name = sqliteObjectName(QString::fromUtf8(def.name));
        r.routines.insert(name, {name, def});
    }
    ++r.generation;
}

void registerConnectHook(ConnectHook hook) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (hook && std::find(r.hooks.begin(), r.hooks.end(), hook) == r.hooks.end()) {
        r.hooks.push_back(hook);
    }
}

std::vector<RegisteredRoutine> registeredRoutines() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return {r.routines.cbegin(), r.routines.cend()};
}

bool findRoutine(const QString& sqliteName, RegisteredRoutine* found) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.routines.constFind(sqliteName.toUpper());
    if (it == r.routines.cend()) {
        return false;
    }
    if (found) {
        *found = it.value();
    }
    return true;
}

std::vector<ConnectHook> connectHooks() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.hooks;
}

quint64 routineGeneration() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.generation;
}

} // namespace suitedb

/*
 * Keeps one table of connection factories by driver name and reads values from name=value lines.
 * Registering and finding lock the same mutex and fold names to upper case, so "oracle" finds
 * "ORACLE".
 */
#include "platform/db/Connection.h"

#include <QHash>
#include <QMutex>

namespace db {

namespace {

struct DriverRegistry {
    QMutex mutex;
    QHash<QString, ConnectionFactory> factories; // keyed by the upper-case driver name
};

DriverRegistry& registry() {
    static DriverRegistry instance;
    return instance;
}

} // namespace

void registerDriver(const QString& driverName, ConnectionFactory factory) {
    DriverRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    // Registering a null factory removes the driver.
    if (factory == nullptr) {
        r.factories.remove(driverName.toUpper());
    } else {
        r.factories.insert(driverName.toUpper(), factory);
    }
}

ConnectionFactory findDriver(const QString& driverName) {
    DriverRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.factories.value(driverName.toUpper(), nullptr);
}

QString connectionParameter(const QStringList& params, const QString& name) {
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(u'=');
        // The first match wins; a later '=' stays in the value.
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return line.mid(eq + 1).trimmed();
        }
    }
    return {};
}

} // namespace db

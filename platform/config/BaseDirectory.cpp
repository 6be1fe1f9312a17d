/*
 * Resolves a base folder from its environment variable or, failing that, from HOME, holding both
 * variables to the same rule.
 */
#include "platform/config/BaseDirectory.h"

#include <QDir>

namespace config {

namespace {

std::optional<QString> absoluteValue(const char* variable) {
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || !QDir::isAbsolutePath(value)) {
        return std::nullopt;
    }
    return QDir::cleanPath(value);
}

} // namespace

std::optional<QString> baseDirectory(const BaseDirectory& which) {
    if (const std::optional<QString> own = absoluteValue(which.variable)) {
        return own;
    }
    const std::optional<QString> home = absoluteValue("HOME");
    if (!home) {
        return std::nullopt;
    }
    // HOME=/home/u with kDataHome gives /home/u/.local/share; cleanPath removes a doubled slash.
    return QDir::cleanPath(*home + QLatin1Char('/') + QLatin1String(which.underHome));
}

} // namespace config

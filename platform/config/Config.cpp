/*
 * Finds the configuration file, reads the two passwords and rewrites the file with a new role
 * password. A password in the environment wins, and the file is then not looked at. Reading goes
 * through readLines, which checks the permissions before opening, and isEntry decides for both
 * reader and writer which lines belong to a key. Failures reach the caller as EConfigError.
 */
#include "platform/config/Config.h"

#include "platform/config/BaseDirectory.h"
#include "platform/files/ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace config {

namespace {

const char* const kRolePasswordKey = "role_password";
const char* const kDatabasePasswordKey = "database_password";

QString envValue(const char* name) {
    return qEnvironmentVariable(name);
}

std::string text(const QString& value) {
    return value.toStdString();
}

// Refuses a file that others than its owner may read: it may hold a secret.
void checkOwnerOnly(const QString& path) {
    // stat follows symbolic links, so the type and mode checked are those of the target.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        throw EConfigError("cannot read the configuration file " + text(path) + ": " +
                           std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throw EConfigError("the configuration file " + text(path) + " is not a regular file");
    }
    // Any group or other bit is enough to refuse, write and execute included: 0640 leaves 0040
    // under the mask, 0600 leaves nothing.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        throw EConfigError("the configuration file " + text(path) +
                           " can be read by other users; make it readable by its owner only "
                           "(chmod 600 " +
                           text(path) + ")");
    }
}

// The file's lines, or nullopt when it does not exist.
std::optional<QStringList> readLines(const QString& path) {
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    checkOwnerOnly(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw EConfigError("cannot read the configuration file " + text(path) + ": " +
                           text(file.errorString()));
    }
    return QString::fromUtf8(file.readAll()).split('\n');
}

// The key must match whole and in the same case, with blanks around it ignored: "role_password =
// x" is an entry, "#role_password=x" is not. A line starting with '=' has no key and is refused by
// eq > 0.
bool isEntry(const QString& line, const QString& key) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#')) {
        return false;
    }
    const qsizetype eq = trimmed.indexOf('=');
    return eq > 0 && trimmed.left(eq).trimmed() == key;
}

// A folder that already exists keeps its mode. When parents are created too, only the last folder
// is set to 0700.
void ensureFolder(const QString& folder) {
    if (QFileInfo::exists(folder)) {
        return;
    }
    if (!QDir().mkpath(folder)) {
        throw EConfigError("cannot create the configuration folder " + text(folder));
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}

} // namespace

QString configFilePath() {
    // An explicit path is taken as it stands, relative or not; the absolute-path rule applies to
    // the base folders only.
    const QString explicitPath = envValue("QUIRA_CONFIG");
    if (!explicitPath.isEmpty()) {
        return explicitPath;
    }
    const std::optional<QString> base = baseDirectory(kConfigHome);
    if (!base) {
        throw EConfigError("no configuration folder: neither XDG_CONFIG_HOME nor HOME holds an "
                           "absolute path; set HOME, or QUIRA_CONFIG to the configuration file");
    }
    return *base + "/quira/quira.conf";
}

std::optional<QString> readValue(const QString& path, const QString& key) {
    const std::optional<QStringList> lines = readLines(path);
    if (!lines) {
        return std::nullopt;
    }
    for (const QString& line : *lines) {
        if (isEntry(line, key)) {
            const QString trimmed = line.trimmed();
            // The first matching line wins, and its value starts after the first '=', so
            // "role_password = a=b" gives "a=b".
            return trimmed.mid(trimmed.indexOf('=') + 1).trimmed();
        }
    }
    return std::nullopt;
}

QString rolePassword() {
    const QString fromEnvironment = envValue("QUIRA_ROLE_PASSWORD");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    const QString path = configFilePath();
    const std::optional<QString> fromFile = readValue(path, kRolePasswordKey);
    if (!fromFile || fromFile->isEmpty()) {
        throw EConfigError("no role password configured: set QUIRA_ROLE_PASSWORD or write a line "
                           "role_password=... into " +
                           text(path) + " (mode 600)");
    }
    return *fromFile;
}

std::optional<QString> databasePassword() {
    const QString fromEnvironment = envValue("QUIRA_DB_PASSWORD");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    QString path;
    try {
        path = configFilePath();
    } catch (const EConfigError&) {
        return std::nullopt; // no place for a configuration file: nothing configured
    }
    // This read is outside the try block, so a file with open permissions still throws instead of
    // counting as not configured.
    const std::optional<QString> fromFile = readValue(path, kDatabasePasswordKey);
    if (!fromFile || fromFile->isEmpty()) {
        return std::nullopt;
    }
    return fromFile;
}

void writeRolePassword(const QString& password, const QString& path) {
    // A line break inside the password would end the entry early and turn the rest into a line of
    // its own.
    if (password.isEmpty() || password.contains('\n') || password.contains('\r')) {
        throw EConfigError("the role password must be one non-empty line");
    }
    ensureFolder(QFileInfo(path).absolutePath());
    try {
        // Opened first: a target that is not a regular file is refused before it is read.
        files::ReplacementFile file(path, 0600);
        QStringList lines;
        if (const std::optional<QStringList> existing = readLines(path)) {
            for (const QString& line : *existing) {
                // Every earlier role_password line is dropped: readValue takes the first match, so
                // one left behind would hide the new value.
                if (!isEntry(line, kRolePasswordKey)) {
                    lines << line;
                }
            }
            // Splitting a text that ends in a line break leaves an empty last item. Removing it
            // keeps the file from growing a blank line at each write.
            while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) {
                lines.removeLast();
            }
        }
        lines << QString::fromLatin1(kRolePasswordKey) + "=" + password;
        file.Write((lines.join('\n') + '\n').toUtf8());
        file.Commit();
    } catch (const files::FileError& error) {
        throw EConfigError(error.what());
    }
}

} // namespace config

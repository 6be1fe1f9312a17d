#pragma once
// Run-time settings of the suite's programs: where the configuration file lives, reading the
// database role password and the server login password, and writing the role password to a file
// only its owner can read.
//
// The file holds `key=value` lines; blank lines and lines starting with '#' are ignored.
// Location: $QUIRA_CONFIG when set, else $XDG_CONFIG_HOME/quira/quira.conf, else
// ~/.config/quira/quira.conf.
#include "platform/config/ConfigError.h"

#include <QString>
#include <optional>

namespace config {

// The configuration file in use (it may not exist). An empty or relative XDG_CONFIG_HOME is
// ignored; throws EConfigError when neither it nor HOME holds an absolute path.
QString configFilePath();

// One value of the configuration file at `path`; nullopt when the file or the key is absent.
// Throws EConfigError when the file can be read by group or others, or cannot be read.
std::optional<QString> readValue(const QString& path, const QString& key);

// The role password: $QUIRA_ROLE_PASSWORD when set and not empty, else `role_password` of the
// configuration file. Throws EConfigError when neither gives one or the file is unsafe.
QString rolePassword();

// The login password of the suite database's server user: $QUIRA_DB_PASSWORD when set and not
// empty, else `database_password` of the configuration file; nullopt when neither gives one (the
// server's client library then looks in ~/.pgpass). Throws EConfigError when the file is unsafe.
std::optional<QString> databasePassword();

// Writes `role_password=<password>` into the file at `path` (other lines kept), creating the file
// and its folder when needed. The file gets mode 0600, its new folder 0700; the file is replaced
// atomically. Throws EConfigError on failure.
void writeRolePassword(const QString& password, const QString& path = configFilePath());

} // namespace config

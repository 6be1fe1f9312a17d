#pragma once
// What the host does on its own connection before it hands the connection to the module: the
// current company and the session rows "*BDE*..." in quira.quira_session.
#include "platform/db/Connection.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace host {

struct HostOptions {
    QString database; // suite database: a file or a server name
    QString user = QStringLiteral("DEMO");
    int language = 1; // 1 Portuguese, 2 Spanish, 3 English
    int company = 1;
    bool modeless = false;
    QString filters; // saved filters file the report window opens with (absolute path), or empty
};

// The session parameters the host passes, in order: SERVER NAME, USER NAME, DEFAULT COMPANY,
// LANGUAGE, and FILTERS FILE when a filters file is given. Passwords are never among them.
std::vector<std::pair<QString, QString>> sessionParameters(const HostOptions& options);

// Makes `company` the session's current company.
void setCompany(db::Connection& connection, int company);

// Replaces the marked session rows by one row "*BDE*<name>" per parameter, numbered from 1.
void writeSessionRows(db::Connection& connection,
                      const std::vector<std::pair<QString, QString>>& parameters);

// $QUIRA_DEMO_DB, else $XDG_DATA_HOME/quira/demo.db, else $HOME/.local/share/quira/demo.db
// (an empty or relative XDG_DATA_HOME or HOME is ignored). Throws std::runtime_error saying where
// the file is expected when no variable gives a place.
QString defaultDemoDatabase();

// Creates the demo database at `path` when no file is there. The role password is the
// configured one; when none is configured a random one is generated and written to the
// configuration file (owner-only). A start that finds another one creating the file waits for it
// and uses it. Returns true when it created the file.
bool ensureDemoDatabase(const QString& path);

// The suite database the host opens: `given` when not empty (a server name as it is; a file
// name must exist, else std::runtime_error), else `database_server=` of the configuration file
// when set, else the default demo database, created on first use (`created` tells).
QString chooseDatabase(const QString& given, bool* created = nullptr);

// The user the host logs in as: `given` when not empty, else `database_user=` of the
// configuration file when set, else DEMO.
QString chooseUser(const QString& given);

// Opens options.database (a file or a server, suitedb::openSuite) as options.user the way the
// host does before it hands the connection over: the role QUIRA_USER enabled with the
// configured password, the NLS settings, and options.company the current company.
std::unique_ptr<db::Connection> openHostConnection(const HostOptions& options);

} // namespace host

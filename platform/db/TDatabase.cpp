/*
 * Manages the one connection that the queries of a named database share, either adopted or its
 * own, with Handle choosing between them. Open builds its own through the driver's factory, and
 * every way of letting a connection go passes through Close, which first makes the attached
 * queries release theirs. A registry of plain pointers serves lookups by name, so renaming and
 * destruction must keep it in step.
 */
#include "platform/db/TDatabase.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/TQuery.h"

#include <QHash>
#include <algorithm>

namespace db {

namespace {

// Databases by upper-case name. All database objects live on the user-interface thread.
QHash<QString, TDatabase*>& databases() {
    // Built on first use, so even a database with static storage can register, whatever the order
    // of initialisation.
    static QHash<QString, TDatabase*> registry;
    return registry;
}

int paramIndex(const QStringList& params, const QString& name) {
    for (int i = 0; i < params.size(); ++i) {
        const QString& line = params.at(i);
        const int eq = line.indexOf(QLatin1Char('='));
        // A line without '=' counts as a key as a whole; the first matching line wins.
        const QStringView key = eq < 0 ? QStringView(line) : QStringView(line).left(eq);
        if (key.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

TDatabase::TDatabase(const QString& databaseName) {
    SetDatabaseName(databaseName);
}

TDatabase::~TDatabase() {
    try {
        Close();
    } catch (...) {
        // A driver failing to close must not escape a destructor; the connection is gone anyway.
    }
    // Without this, FindDatabase would go on returning a pointer to a destroyed object.
    if (!name_.isEmpty()) {
        databases().remove(name_.toUpper());
    }
}

TDatabase* TDatabase::FindDatabase(const QString& databaseName) {
    return databases().value(databaseName.trimmed().toUpper(), nullptr);
}

void TDatabase::SetDatabaseName(const QString& databaseName) {
    const QString key = databaseName.trimmed().toUpper();
    // A change of letter case alone keeps the registry entry and the open connection.
    if (key == name_.toUpper()) {
        name_ = databaseName.trimmed();
        return;
    }
    // Checked before anything changes, so a refused name leaves the old one and the connection in
    // place.
    if (!key.isEmpty() && databases().contains(key)) {
        throw EDatabaseError(
            QStringLiteral("Duplicate database name '%1'").arg(databaseName).toStdString());
    }
    Close();
    if (!name_.isEmpty()) {
        databases().remove(name_.toUpper());
    }
    name_ = databaseName.trimmed();
    if (!key.isEmpty()) {
        databases().insert(key, this);
    }
}

QString TDatabase::ParamValue(const QString& name) const {
    const int i = paramIndex(params_, name);
    if (i < 0) {
        return QString();
    }
    const QString& line = params_.at(i);
    const int eq = line.indexOf(QLatin1Char('='));
    // Only the key is trimmed: "Server = db1" gives " db1", with its leading space.
    return eq < 0 ? QString() : line.mid(eq + 1);
}

void TDatabase::SetParamValue(const QString& name, const QString& value) {
    const QString line = name + QLatin1Char('=') + value;
    const int i = paramIndex(params_, name);
    if (i < 0) {
        params_ << line;
    } else {
        params_[i] = line;
    }
}

void TDatabase::SetHandle(Connection* handle) {
    // Setting the same handle again must not make the queries drop their statements.
    if (handle == adopted_ && own_ == nullptr) {
        return;
    }
    // Close also resets adopted_, so it has to come before the assignment.
    Close();
    adopted_ = handle;
}

Connection* TDatabase::Handle() const {
    return adopted_ != nullptr ? adopted_ : own_.get();
}

void TDatabase::Open() {
    if (Connected()) {
        return;
    }
    // Runs before the driver lookup, so the handler can still set the driver name and the
    // parameters.
    if (BeforeConnect) {
        BeforeConnect(*this);
    }
    const ConnectionFactory factory = findDriver(driverName_);
    if (factory == nullptr) {
        throw EDatabaseError(QStringLiteral("Database '%1': driver '%2' is not installed")
                                 .arg(name_, driverName_)
                                 .toStdString());
    }
    std::unique_ptr<Connection> connection = factory(params_);
    if (connection == nullptr) {
        throw EDatabaseError(QStringLiteral("Database '%1': the connection could not be opened")
                                 .arg(name_)
                                 .toStdString());
    }
    // Stored before AfterConnect, so a Connect call from the handler finds this connection instead
    // of opening another.
    own_ = std::move(connection);
    // The connection stays open when the preparation fails: what already ran stays in effect.
    if (AfterConnect) {
        AfterConnect(*this);
    }
}

void TDatabase::Close() {
    // The queries let go while the connection still exists; it is closed only afterwards.
    dropQueries();
    adopted_ = nullptr;
    if (own_ != nullptr) {
        // Moved out first: if close throws, the database already counts as unconnected and the
        // object is still destroyed.
        std::unique_ptr<Connection> own = std::move(own_);
        own->close();
    }
}

void TDatabase::SetConnected(bool connected) {
    if (connected) {
        Open();
    } else {
        Close();
    }
}

Connection& TDatabase::Connect() {
    Open();
    return *Handle();
}

bool TDatabase::ReopenIfBroken() {
    const Connection* connection = Handle();
    // A database with no connection is not broken: it returns false and stays closed.
    if (connection == nullptr || connection->isOpen()) {
        return false;
    }
    Close();
    Open();
    return true;
}

void TDatabase::attach(TQuery* query) {
    if (std::find(queries_.begin(), queries_.end(), query) == queries_.end()) {
        queries_.push_back(query);
    }
}

void TDatabase::detach(TQuery* query) {
    queries_.erase(std::remove(queries_.begin(), queries_.end(), query), queries_.end());
}

// Statements and cursors belong to the connection that goes away: the queries let them go.
void TDatabase::dropQueries() {
    // The loop walks a local list, so a detach during releaseConnection cannot disturb it.
    const std::vector<TQuery*> queries = std::move(queries_);
    queries_.clear();
    for (TQuery* query : queries) {
        query->releaseConnection();
    }
}

} // namespace db

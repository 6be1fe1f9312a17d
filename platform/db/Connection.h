#pragma once
// The driver interface: what the data access layer needs of a database connection.
// Statement texts reach the driver with positional placeholders '?', one per parameter
// occurrence, in order; the values come as a vector in the same order. The driver owns
// everything dialect-specific.
#include "platform/db/Variant.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {

struct ColumnInfo {
    QString name;   // as the statement names it (alias or column name)
    FieldType type; // DateTime for dates, never a bare number
};

// An executed statement. For a query the rows are fetched one by one; a statement that is
// no query has no columns and reports the rows it changed.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Reads the next row into `row` (resized to the column count); false at the end.
    virtual bool fetch(std::vector<Variant>& row) = 0;
    virtual qint64 rowsAffected() const = 0;
};

// A prepared statement: bound and executed any number of times.
class Statement {
public:
    virtual ~Statement() = default;
    virtual int parameterCount() const = 0;
    // Runs the statement with these values; the cursor stays valid while the statement lives
    // and until the next execute.
    virtual std::unique_ptr<Cursor> execute(const std::vector<Variant>& params) = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Throws EDatabaseError for a text the server rejects.
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // The database user the connection was opened as.
    virtual QString userName() const = 0;
};

// Opens connections for a driver name ("ORACLE") from name=value parameters.
using ConnectionFactory = std::unique_ptr<Connection> (*)(const QStringList& params);
void registerDriver(const QString& driverName, ConnectionFactory factory);
ConnectionFactory findDriver(const QString& driverName); // nullptr when unknown
// The value of parameter `name` (any case) in name=value lines; empty when absent.
QString connectionParameter(const QStringList& params, const QString& name);

} // namespace db

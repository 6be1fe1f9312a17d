#pragma once
// A scripted in-memory driver for tests: it records the texts it prepares, the values each
// execution receives and the close calls, and answers with scripted typed rows.
#include "platform/db/Connection.h"

#include <QHash>
#include <functional>
#include <memory>

namespace testsupport {

// Produces row `index` of a result into `row`; false when the result has no such row.
using RowSource = std::function<bool(int index, std::vector<db::Variant>& row)>;

struct FakeResult {
    std::vector<db::ColumnInfo> columns; // empty: a statement that is no query
    std::vector<std::vector<db::Variant>> rows;
    RowSource source; // used instead of `rows` when set
    qint64 rowsAffected = 0;
};

struct FakeExecution {
    QString text;
    std::vector<db::Variant> values;
};

// What the driver saw; shared by a connection, its statements and cursors.
struct FakeLog {
    QStringList prepared;
    std::vector<FakeExecution> executions;
    int closeCalls = 0;
    int fetchCalls = 0; // rows handed out, over all cursors
};

class FakeConnection : public db::Connection {
public:
    FakeConnection();
    // Answers statements whose driver text (trimmed) equals `text`; others have no columns.
    void script(const QString& text, FakeResult result);
    // Makes `prepare` of this text fail with an EDatabaseError carrying `message`.
    void failPrepare(const QString& text, const QString& message);

    std::unique_ptr<db::Statement> prepare(const QString& sql) override;
    bool isOpen() const override { return open_; }
    void close() override;
    // The server drops the connection: it reports itself closed, though nobody closed it.
    void breakLink() { open_ = false; }
    QString userName() const override { return QStringLiteral("TESTE"); }

    const std::shared_ptr<FakeLog>& log() const { return log_; }

private:
    std::shared_ptr<FakeLog> log_;
    QHash<QString, std::shared_ptr<FakeResult>> scripts_;
    QHash<QString, QString> failures_;
    bool open_ = true;
};

// A driver registered under a name whose connections come from a test-provided function.
class FakeDriver {
public:
    using Maker = std::function<std::unique_ptr<db::Connection>(const QStringList& params)>;
    // Registers the fake driver as `driverName` for the lifetime of the object.
    FakeDriver(const QString& driverName, Maker maker);
    ~FakeDriver();
    FakeDriver(const FakeDriver&) = delete;
    FakeDriver& operator=(const FakeDriver&) = delete;

    // Parameter lists of every connection opened so far.
    const std::vector<QStringList>& opened() const;

private:
    QString name_;
};

db::ColumnInfo column(const QString& name, db::FieldType type);

} // namespace testsupport

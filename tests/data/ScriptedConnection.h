#pragma once
// A scripted database connection for tests: rules map a piece of statement text to a handler
// that returns rows (or throws); every executed statement is recorded with its values. It also
// keeps a small session table (quira.quira_session) that the session statements read and
// delete, as the suite's server does.
#include "platform/db/Connection.h"

#include <QString>
#include <functional>
#include <ostream>
#include <vector>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace testsupport {

struct ScriptedResult {
    std::vector<db::ColumnInfo> columns;
    std::vector<std::vector<db::Variant>> rows;
    qint64 affected = 0;
};

struct SessionRow {
    QString name;
    QString c_value;
    double n_value;
};

class ScriptedConnection : public db::Connection {
public:
    using Handler = std::function<ScriptedResult(const std::vector<db::Variant>& params)>;
    struct Call {
        QString sql; // as the driver received it ('?' for each parameter occurrence)
        std::vector<db::Variant> params;
    };

    ScriptedConnection();

    // The first rule whose piece the statement contains (letter case and runs of blanks
    // ignored) answers it; later rules come first. A statement no rule knows fails like an
    // unknown table.
    void on(const QString& piece, Handler handler);
    // One row of one column.
    static ScriptedResult value(const QString& column, db::FieldType type, const db::Variant& v);

    std::unique_ptr<db::Statement> prepare(const QString& sql) override;
    bool isOpen() const override { return open_; }
    void close() override;
    QString userName() const override { return QStringLiteral("DEMO"); }

    std::vector<Call> calls;
    std::vector<SessionRow> session;
    int closeCalls = 0;

private:
    friend class ScriptedStatement;
    ScriptedResult run(const QString& sql, const std::vector<db::Variant>& params);

    std::vector<std::pair<QString, Handler>> rules_;
    bool open_ = true;
};

} // namespace testsupport

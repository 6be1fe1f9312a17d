/*
 * Plays the part of a database driver by answering statements from a list of rules. Preparing
 * gives a statement that keeps the text; executing it calls run, which records the call, hands the
 * values to the first matching rule and returns the rows through a cursor. The constructor adds
 * two rules that work on the session vector, and rules added later are tried before them.
 */
#include "tests/data/ScriptedConnection.h"

#include "platform/db/DatabaseError.h"

#include <QRegularExpression>
#include <algorithm>

namespace testsupport {

namespace {

// Applied to rule pieces and statements alike, so that "from  dual\n" and "FROM DUAL" compare
// equal. Text inside quotes is folded too.
QString normalised(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.simplified().replace(blanks, QStringLiteral(" ")).toUpper();
}

class ScriptedCursor : public db::Cursor {
public:
    explicit ScriptedCursor(ScriptedResult result) : result_(std::move(result)) {}
    const std::vector<db::ColumnInfo>& columns() const override { return result_.columns; }
    bool fetch(std::vector<db::Variant>& row) override {
        // At the end the caller's row is left as it was, and further calls keep returning false.
        if (next_ >= result_.rows.size()) {
            return false;
        }
        row = result_.rows[next_++];
        return true;
    }
    qint64 rowsAffected() const override { return result_.affected; }

private:
    ScriptedResult result_;
    std::size_t next_ = 0;
};

} // namespace

// Holds a reference to its connection, so it must not outlive it. It can be executed repeatedly,
// each time consulting the rules afresh.
class ScriptedStatement : public db::Statement {
public:
    ScriptedStatement(ScriptedConnection& connection, QString sql)
        : connection_(connection), sql_(std::move(sql)) {}
    // Counts question marks anywhere in the text, including those inside literals or comments.
    int parameterCount() const override { return static_cast<int>(sql_.count(QLatin1Char('?'))); }
    std::unique_ptr<db::Cursor> execute(const std::vector<db::Variant>& params) override {
        return std::make_unique<ScriptedCursor>(connection_.run(sql_, params));
    }

private:
    ScriptedConnection& connection_;
    QString sql_;
};

ScriptedConnection::ScriptedConnection() {
    // The handler reads session when the statement runs, so tests may fill it after construction.
    // It holds this connection's address, so a copied connection would still read the original's
    // rows.
    on("from quira.quira_session", [this](const std::vector<db::Variant>&) {
        std::vector<SessionRow> rows;
        std::copy_if(session.begin(), session.end(), std::back_inserter(rows),
                     [](const SessionRow& r) { return r.name.startsWith("*BDE*"); });
        // Sorts a copy, leaving session in its own order; rows with equal numbers keep the order
        // in which they were added.
        std::stable_sort(rows.begin(), rows.end(), [](const SessionRow& a, const SessionRow& b) {
            return a.n_value < b.n_value;
        });
        ScriptedResult result;
        result.columns = {{"NAME", db::FieldType::String},
                          {"C_VALUE", db::FieldType::String},
                          {"N_VALUE", db::FieldType::Float}};
        for (const SessionRow& r : rows) {
            result.rows.push_back({db::Variant::text(r.name), db::Variant::text(r.c_value),
                                   db::Variant::number(r.n_value)});
        }
        return result;
    });
    // The piece has no FROM, matching the statement the library sends; a deletion written with
    // FROM would meet the reading rule instead.
    on("delete quira.quira_session", [this](const std::vector<db::Variant>&) {
        ScriptedResult result;
        result.affected =
            std::erase_if(session, [](const SessionRow& r) { return r.name.startsWith("*BDE*"); });
        return result;
    });
}

void ScriptedConnection::on(const QString& piece, Handler handler) {
    // Inserting in front is what lets a test override a built-in or earlier rule. An empty piece
    // would match every statement.
    rules_.insert(rules_.begin(), {normalised(piece), std::move(handler)});
}

ScriptedResult ScriptedConnection::value(const QString& column, db::FieldType type,
                                         const db::Variant& v) {
    ScriptedResult result;
    result.columns = {{column, type}};
    result.rows = {{v}};
    return result;
}

std::unique_ptr<db::Statement> ScriptedConnection::prepare(const QString& sql) {
    if (!open_) {
        throw db::EDatabaseError("connection closed");
    }
    return std::make_unique<ScriptedStatement>(*this, sql);
}

void ScriptedConnection::close() {
    ++closeCalls;
    open_ = false;
}

ScriptedResult ScriptedConnection::run(const QString& sql, const std::vector<db::Variant>& params) {
    // Recorded before a rule is sought, so statements that fail are listed as well.
    calls.push_back({sql, params});
    const QString text = normalised(sql);
    for (const auto& [piece, handler] : rules_) {
        if (text.contains(piece)) {
            return handler(params);
        }
    }
    throw db::EDatabaseError("ORA-00942: table or view does not exist\n" + sql.toStdString(), 942);
}

} // namespace testsupport

/*
 * Plays the part of a database for tests by answering each prepared text from a result stored
 * under that text, trimmed. A connection prepares a statement, the statement executes into a
 * cursor, and the cursor walks the stored result. All three write to one shared log, and shared
 * pointers keep result and log alive for statements and cursors that outlast the connection
 * object. Connections opened by driver name come from a maker held in a single static state, so
 * one FakeDriver can be in use at a time.
 */
#include "tests/platform/db/FakeConnection.h"

#include "platform/db/DatabaseError.h"

namespace testsupport {

namespace {

class FakeCursor : public db::Cursor {
public:
    FakeCursor(std::shared_ptr<FakeResult> result, std::shared_ptr<FakeLog> log)
        : result_(std::move(result)), log_(std::move(log)) {}

    const std::vector<db::ColumnInfo>& columns() const override { return result_->columns; }

    bool fetch(std::vector<db::Variant>& row) override {
        // Without columns the statement is no query, so there are no rows even if some were
        // scripted.
        if (result_->columns.empty()) {
            return false;
        }
        bool more = false;
        if (result_->source) {
            more = result_->source(next_, row);
        } else if (next_ < static_cast<int>(result_->rows.size())) {
            row = result_->rows[next_];
            more = true;
        }
        // The position moves only when a row was delivered, so fetching again after the end asks
        // for the same missing index and is not counted.
        if (more) {
            ++next_;
            ++log_->fetchCalls;
        }
        return more;
    }

    qint64 rowsAffected() const override { return result_->rowsAffected; }

private:
    std::shared_ptr<FakeResult> result_;
    std::shared_ptr<FakeLog> log_;
    // Belongs to the cursor, not to the shared result, so executing a statement again starts at
    // the first row.
    int next_ = 0;
};

class FakeStatement : public db::Statement {
public:
    FakeStatement(QString text, int parameters, std::shared_ptr<FakeResult> result,
                  std::shared_ptr<FakeLog> log)
        : text_(std::move(text)), parameters_(parameters), result_(std::move(result)),
          log_(std::move(log)) {}

    int parameterCount() const override { return parameters_; }

    std::unique_ptr<db::Cursor> execute(const std::vector<db::Variant>& params) override {
        // A wrong number of values fails before anything is logged, so the executions in the log
        // all had matching values.
        if (static_cast<int>(params.size()) != parameters_) {
            throw db::EDatabaseError("ORA-01008: not all variables bound", 1008);
        }
        log_->executions.push_back({text_, params});
        return std::make_unique<FakeCursor>(result_, log_);
    }

private:
    QString text_;
    int parameters_;
    std::shared_ptr<FakeResult> result_;
    std::shared_ptr<FakeLog> log_;
};

struct DriverState {
    FakeDriver::Maker maker;
    std::vector<QStringList> opened;
};

DriverState& driverState() {
    static DriverState state;
    return state;
}

std::unique_ptr<db::Connection> openFake(const QStringList& params) {
    // Recorded before the maker runs, so an attempt whose maker throws is listed too.
    driverState().opened.push_back(params);
    return driverState().maker(params);
}

} // namespace

FakeConnection::FakeConnection() : log_(std::make_shared<FakeLog>()) {}

// Scripting the same trimmed text again replaces the earlier result for statements prepared
// afterwards.
void FakeConnection::script(const QString& text, FakeResult result) {
    scripts_.insert(text.trimmed(), std::make_shared<FakeResult>(std::move(result)));
}

void FakeConnection::failPrepare(const QString& text, const QString& message) {
    failures_.insert(text.trimmed(), message);
}

std::unique_ptr<db::Statement> FakeConnection::prepare(const QString& sql) {
    if (!open_) {
        throw db::EDatabaseError("ORA-03113: end-of-file on communication channel", 3113);
    }
    const QString key = sql.trimmed();
    // Failures are looked up before scripts and before logging: a text with both fails and does
    // not appear among the prepared ones.
    if (failures_.contains(key)) {
        throw db::EDatabaseError(failures_.value(key).toStdString());
    }
    log_->prepared << sql;
    auto result = scripts_.value(key);
    if (result == nullptr) {
        // An unscripted text is no error: it gets no columns, no rows and zero rows affected.
        result = std::make_shared<FakeResult>();
    }
    // Each question mark counts as one parameter, so "a = ? and b = ?" makes execute expect two
    // values.
    return std::make_unique<FakeStatement>(sql, static_cast<int>(sql.count(QLatin1Char('?'))),
                                           result, log_);
}

void FakeConnection::close() {
    open_ = false;
    ++log_->closeCalls;
}

FakeDriver::FakeDriver(const QString& driverName, Maker maker) : name_(driverName) {
    driverState() = DriverState{std::move(maker), {}};
    db::registerDriver(driverName, &openFake);
}

FakeDriver::~FakeDriver() {
    // The name is withdrawn before the maker is cleared, so it cannot lead to an empty maker.
    db::registerDriver(name_, nullptr);
    driverState() = DriverState{};
}

// The reference points into the static state: it grows with further openings and is emptied when
// the driver is destroyed.
const std::vector<QStringList>& FakeDriver::opened() const {
    return driverState().opened;
}

db::ColumnInfo column(const QString& name, db::FieldType type) {
    return db::ColumnInfo{name, type};
}

} // namespace testsupport

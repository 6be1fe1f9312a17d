/*
 * Runs one translated Oracle text on SQLite. The constructor refuses malformed text and compiles
 * the translated parts; execute checks the parameter count, moves the execution counter on so that
 * older cursors stop, and chooses a path by the kind of translation. Queries are stepped once and
 * handed to a cursor, other statements run to their end here. Blocks and session table work run
 * inside a savepoint. DDL for session tables is also stored in a catalog table, which a new
 * connection replays when it opens.
 */
#include "platform/suitedb/engine/EngineStatement.h"

#include "platform/suitedb/engine/EngineCursor.h"
#include "platform/suitedb/engine/EngineHandle.h"
#include "platform/suitedb/engine/OracleErrors.h"
#include "platform/suitedb/engine/ResultShape.h"

namespace suitedb {
namespace {

// SEQ is left out of the inserts, so SQLite numbers the rows upwards; connections replay them in
// that order, which puts a table before its indexes.
const char* const kCatalogDdl =
    "CREATE TABLE IF NOT EXISTS ENGINE_SESSION_TABLES (SEQ INTEGER PRIMARY KEY, "
    "TABLE_NAME TEXT NOT NULL, DDL TEXT NOT NULL)";

// Rolls back to a savepoint unless released: the statements of a block apply all or none.
class Savepoint {
public:
    // Outside a transaction SAVEPOINT starts one and the matching RELEASE commits it; inside one,
    // the work stays part of the caller's transaction.
    Savepoint(EngineHandle& handle, const QString& text) : handle_(handle), text_(text) {
        handle_.exec("SAVEPOINT ORA_BLOCK", text_);
    }
    // Calls SQLite directly because EngineHandle::exec throws, and this destructor may be running
    // while another exception unwinds. ROLLBACK TO undoes the changes but leaves the savepoint in
    // place, hence the RELEASE after it.
    ~Savepoint() {
        if (!released_ && handle_.isOpen()) {
            sqlite3_exec(handle_.db(), "ROLLBACK TO ORA_BLOCK; RELEASE ORA_BLOCK", nullptr, nullptr,
                         nullptr);
        }
    }
    void release() {
        handle_.exec("RELEASE ORA_BLOCK", text_);
        // Set after the RELEASE has succeeded: if that throws, the destructor still rolls back.
        released_ = true;
    }

private:
    EngineHandle& handle_;
    QString text_;
    bool released_ = false;
};

} // namespace

EngineStatement::EngineStatement(std::shared_ptr<EngineHandle> handle, QString text,
                                 std::shared_ptr<const Translation> translation)
    : handle_(std::move(handle)), text_(std::move(text)), translation_(std::move(translation)),
      execution_(std::make_shared<quint64>(0)) {
    if (translation_->firstWord.isEmpty() && translation_->kind != Translation::Kind::NoOp) {
        throw oracleError(900, QStringLiteral("invalid SQL statement"), text_);
    }
    // Has to come before the parts are prepared and gives the connection error priority over
    // errors in the text.
    ensureOpen();
    checkTerminated();
    if (translation_->errorCode != 0) {
        throw oracleError(translation_->errorCode, translation_->errorText, text_);
    }
    // Parts of a block are all compiled here, so one that SQLite rejects refuses the block before
    // any part has run. Session table DDL is not prepared; runSessionTable executes it as text.
    if (translation_->kind == Translation::Kind::Statement ||
        translation_->kind == Translation::Kind::Block) {
        try {
            for (const TranslatedPart& part : translation_->parts) {
                stmts_.push_back(handle_->prepare(part.sql, text_, translation_->firstWord));
            }
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the parts
            // already prepared are released here.
            for (sqlite3_stmt* stmt : stmts_) {
                handle_->finalize(stmt);
            }
            throw;
        }
    }
}

EngineStatement::~EngineStatement() {
    ++*execution_; // cursors of this statement must not touch its SQLite statements any more
    for (sqlite3_stmt* stmt : stmts_) {
        handle_->finalize(stmt);
    }
}

// SQLite would accept a comment left open at the end of a text; Oracle refuses it, and an
// open literal or quoted name too.
void EngineStatement::checkTerminated() const {
    for (const SqlToken& t : translation_->tokens) {
        // The size test covers a lone quote, which both starts and ends with itself: ' is open,
        // 'ab is open, 'ab' is closed.
        const bool open = t.text.size() < 2 || !t.text.endsWith(t.text[0]);
        if (t.kind == SqlToken::Kind::Comment && t.text.startsWith(QLatin1String("/*")) &&
            (t.text.size() < 4 || !t.text.endsWith(QLatin1String("*/")))) {
            throw oracleError(1742, QStringLiteral("comment not terminated properly"), text_);
        }
        if (t.kind == SqlToken::Kind::String && open) {
            throw oracleError(1756, QStringLiteral("quoted string not properly terminated"), text_);
        }
        if (t.kind == SqlToken::Kind::QuotedName && open) {
            throw oracleError(1740, QStringLiteral("missing double quote in identifier"), text_);
        }
    }
}

void EngineStatement::ensureOpen() const {
    if (!handle_->isOpen()) {
        throw oracleError(3114, QStringLiteral("not connected to ORACLE"), text_);
    }
}

void EngineStatement::fail(int rc) const {
    throw sqliteError(handle_->db(), rc, text_, translation_->firstWord);
}

// Binds the slice of params that belongs to this part. With paramOffset 2 and paramCount 1,
// params[2] goes to SQLite parameter 1, as SQLite counts from one. The range is not checked here;
// execute has compared the total count before.
void EngineStatement::bind(sqlite3_stmt* stmt, const TranslatedPart& part,
                           const std::vector<db::Variant>& params) const {
    sqlite3_reset(stmt);
    // Cleared parameters are NULL, so the cases below that bind nothing yield NULL and not the
    // value of the previous run.
    sqlite3_clear_bindings(stmt);
    for (int i = 0; i < part.paramCount; ++i) {
        const db::Variant& v = params[part.paramOffset + i];
        int rc = SQLITE_OK;
        switch (v.kind()) {
        case db::Variant::Kind::Null:
            break;
        case db::Variant::Kind::Integer:
        case db::Variant::Kind::Boolean:
            rc = sqlite3_bind_int64(stmt, i + 1, v.toInteger());
            break;
        case db::Variant::Kind::Float:
        case db::Variant::Kind::Currency:
            rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
            break;
        // Stored as a plain number, the form EngineCursor::valueOf turns back into a date.
        case db::Variant::Kind::DateTime:
            rc = sqlite3_bind_double(stmt, i + 1, v.toDateTime());
            break;
        case db::Variant::Kind::Text: {
            const QByteArray utf8 = v.toString().toUtf8();
            // Empty text is left NULL, as in Oracle. Other text is copied by SQLite, since utf8 is
            // gone before the statement is stepped.
            if (!utf8.isEmpty()) {
                rc = sqlite3_bind_text(stmt, i + 1, utf8.constData(), static_cast<int>(utf8.size()),
                                       SQLITE_TRANSIENT);
            }
            break;
        }
        case db::Variant::Kind::Blob: {
            const QByteArray bytes = v.toBlob();
            if (!bytes.isEmpty()) {
                rc = sqlite3_bind_blob(stmt, i + 1, bytes.constData(),
                                       static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            }
            break;
        }
        }
        if (rc != SQLITE_OK) {
            fail(rc);
        }
    }
}

qint64 EngineStatement::runToEnd(sqlite3_stmt* stmt) const {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        fail(rc);
    }
    // SQLite keeps the count of the last INSERT, UPDATE or DELETE, so a statement that returns
    // columns would otherwise report the changes of an earlier one.
    const qint64 changes = sqlite3_column_count(stmt) == 0 ? sqlite3_changes64(handle_->db()) : 0;
    sqlite3_reset(stmt);
    return changes;
}

std::unique_ptr<db::Cursor> EngineStatement::execute(const std::vector<db::Variant>& params) {
    ensureOpen();
    if (params.size() < size_t(translation_->paramCount)) {
        throw oracleError(1008, QStringLiteral("not all variables bound"), text_);
    }
    if (params.size() > size_t(translation_->paramCount)) {
        throw oracleError(1006, QStringLiteral("bind variable does not exist"), text_);
    }
    // Done after the count checks, so a refused call leaves an open cursor usable. From here on
    // the SQLite statement may be reset, and cursors of earlier runs must stop reading it.
    ++*execution_;
    switch (translation_->kind) {
    case Translation::Kind::NoOp:
        return std::make_unique<EngineCursor>(0);
    case Translation::Kind::Block:
        return runBlock(params);
    case Translation::Kind::SessionTable:
        return runSessionTable();
    case Translation::Kind::Statement:
        break;
    }
    sqlite3_stmt* stmt = stmts_.front();
    // Having result columns decides what is a query, not the first word of the text.
    if (sqlite3_column_count(stmt) > 0) {
        return runQuery(params);
    }
    const QString sessionTable = indexedSessionTable();
    // An index on a session table must exist on later connections too. The savepoint keeps the
    // index and its catalog row together: both stay or neither does.
    if (!sessionTable.isEmpty()) {
        Savepoint savepoint(*handle_, text_);
        bind(stmt, translation_->parts.front(), params);
        runToEnd(stmt);
        recordSessionDdl(sessionTable, translation_->parts.front().sql);
        savepoint.release();
        return std::make_unique<EngineCursor>(0);
    }
    bind(stmt, translation_->parts.front(), params);
    const qint64 changes = runToEnd(stmt);
    const QString& word = translation_->firstWord;
    const bool ddl = word == QLatin1String("CREATE") || word == QLatin1String("DROP") ||
                     word == QLatin1String("ALTER");
    // Drops the cached table columns and makes the result shapes worked out by other statements of
    // this connection stale.
    if (ddl) {
        handle_->schemaChanged();
    }
    // DDL does not reset SQLite's change count, which may still be that of earlier DML, so zero is
    // reported.
    return std::make_unique<EngineCursor>(ddl ? 0 : changes);
}

std::unique_ptr<db::Cursor> EngineStatement::runQuery(const std::vector<db::Variant>& params) {
    sqlite3_stmt* stmt = stmts_.front();
    bind(stmt, translation_->parts.front(), params);
    // The first step is taken here because resultColumns may need the first row's values to settle
    // a type. The statement is then left on that row for the cursor.
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        fail(rc);
    }
    const bool hasRow = rc == SQLITE_ROW;
    return std::make_unique<EngineCursor>(handle_, stmt, resultColumns(params, hasRow), hasRow,
                                          execution_, text_, translation_->firstWord);
}

// Settles each column's type from the first source that knows it: the declared type of the table
// column, then the shape worked out from the text, then the first row's value.
std::vector<db::ColumnInfo> EngineStatement::resultColumns(const std::vector<db::Variant>& params,
                                                           bool hasRow) {
    sqlite3_stmt* stmt = stmts_.front();
    const int count = sqlite3_column_count(stmt);
    std::vector<db::FieldType> paramTypes;
    paramTypes.reserve(params.size());
    for (const db::Variant& v : params) {
        // A null parameter carries no type, so running first with NULL and then with 5 gives
        // different paramTypes and the shape is worked out again.
        paramTypes.push_back(v.isNull() ? db::FieldType::Unknown : v.fieldType());
    }
    EngineHandle* handle = handle_.get();
    if (!shape_ || shape_->parameterTypes != paramTypes ||
        shape_->schemaGeneration != handle->schemaGeneration()) {
        const ResultShape shape(
            translation_->tokens,
            [handle](
                const QString& table) -> const std::vector<std::pair<QString, db::FieldType>>& {
                return handle->tableColumns(table);
            },
            paramTypes);
        shape_ = ShapeKnown{std::move(paramTypes), handle->schemaGeneration(), shape.columns()};
    }
    const std::vector<ResultShape::Column>& shaped = shape_->columns;
    // Shaped columns are matched by position, so if the counts differ none is used: names then
    // come from SQLite and types from the other two sources.
    const bool itemsMatch = shaped.size() == size_t(count);
    std::vector<db::ColumnInfo> columns(count);
    for (int i = 0; i < count; ++i) {
        db::ColumnInfo& c = columns[i];
        c.name =
            itemsMatch ? shaped[i].name : QString::fromUtf8(sqlite3_column_name(stmt, i)).toUpper();
        // Null for an expression; SQLite knows a declared type just for a column taken straight
        // from a table.
        const char* declared = sqlite3_column_decltype(stmt, i);
        c.type =
            declared ? fieldTypeOfDeclared(QString::fromUtf8(declared)) : db::FieldType::Unknown;
        if (c.type == db::FieldType::Unknown && itemsMatch) {
            c.type = shaped[i].type;
        }
        if (c.type == db::FieldType::Unknown) {
            // Nothing in the text tells: the first row's value decides; numbers are Oracle NUMBERs.
            const int storage = hasRow ? sqlite3_column_type(stmt, i) : SQLITE_TEXT;
            c.type = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT ? db::FieldType::Float
                     : storage == SQLITE_BLOB                             ? db::FieldType::Blob
                                                                          : db::FieldType::String;
        }
    }
    return columns;
}

// Runs the parts in order and adds up their changes, so parts changing 2 and 3 rows report 5. An
// exception from any part leaves through the savepoint, which undoes the parts before it.
std::unique_ptr<db::Cursor> EngineStatement::runBlock(const std::vector<db::Variant>& params) {
    Savepoint savepoint(*handle_, text_);
    qint64 changes = 0;
    for (size_t i = 0; i < stmts_.size(); ++i) {
        bind(stmts_[i], translation_->parts[i], params);
        changes += runToEnd(stmts_[i]);
    }
    savepoint.release();
    // Done without looking at whether a part was DDL; the cost is reading table columns again.
    handle_->schemaChanged();
    return std::make_unique<EngineCursor>(changes);
}

// Creates the table and records its DDL for later connections. The catalog is in the database, so
// the probe also finds a name that another connection has recorded since this one opened.
std::unique_ptr<db::Cursor> EngineStatement::runSessionTable() {
    const QString& table = translation_->sessionTable;
    Savepoint savepoint(*handle_, text_);
    handle_->exec(kCatalogDdl, text_);
    sqlite3_stmt* probe =
        handle_->prepare(QStringLiteral("SELECT 1 FROM ENGINE_SESSION_TABLES WHERE TABLE_NAME = ?"),
                         text_, QString());
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(probe, 1, name.constData(), -1, SQLITE_TRANSIENT);
    const bool exists = sqlite3_step(probe) == SQLITE_ROW;
    handle_->finalize(probe);
    if (exists) {
        throw oracleError(955, QStringLiteral("name is already used by an existing object"), text_);
    }
    const QByteArray ddl = translation_->parts.front().sql.toUtf8();
    handle_->exec(ddl.constData(), text_);
    recordSessionDdl(table, translation_->parts.front().sql);
    savepoint.release();
    // The in-memory state changes after the release, so a failed run does not leave a table listed
    // that was rolled back.
    handle_->sessionTables().insert(table);
    handle_->schemaChanged();
    return std::make_unique<EngineCursor>(0);
}

// The session table a CREATE [UNIQUE] INDEX ... ON <table> statement indexes; empty otherwise.
QString EngineStatement::indexedSessionTable() const {
    if (translation_->firstWord != QLatin1String("CREATE")) {
        return {};
    }
    std::vector<const SqlToken*> sig;
    for (const SqlToken& t : translation_->tokens) {
        if (t.significant()) {
            sig.push_back(&t);
        }
    }
    // Starts after CREATE, which the check of firstWord has established.
    size_t k = 1;
    if (k < sig.size() && sig[k]->isWord("UNIQUE")) {
        ++k;
    }
    if (k >= sig.size() || !sig[k]->isWord("INDEX")) {
        return {};
    }
    while (k < sig.size() && !sig[k]->isWord("ON")) {
        ++k;
    }
    QStringList parts;
    // Collects a dotted name: for ON S.T (C) it takes S, steps over the dot, takes T and stops at
    // the bracket, giving S__T. Without an ON the loop does not run and the result is empty.
    for (++k; k < sig.size(); k += 2) {
        parts << unquotedName(*sig[k]).toUpper();
        if (k + 1 >= sig.size() || !sig[k + 1]->is(".")) {
            break;
        }
    }
    const QString table = parts.join(QLatin1String("__"));
    return handle_->sessionTables().contains(table) ? table : QString();
}

// The DDL stored is the translated SQL, because a new connection passes it straight to SQLite.
// Callers hold a savepoint, so a failure here also undoes the table or index just created.
void EngineStatement::recordSessionDdl(const QString& table, const QString& ddl) {
    sqlite3_stmt* insert = handle_->prepare(
        QStringLiteral("INSERT INTO ENGINE_SESSION_TABLES (TABLE_NAME, DDL) VALUES (?, ?)"), text_,
        QStringLiteral("INSERT"));
    const QByteArray name = table.toUtf8();
    const QByteArray text = ddl.toUtf8();
    sqlite3_bind_text(insert, 1, name.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, text.constData(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert);
    handle_->finalize(insert);
    if (rc != SQLITE_DONE) {
        fail(rc);
    }
}

} // namespace suitedb

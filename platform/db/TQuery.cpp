/*
 * Runs parsed SQL through a prepared statement and keeps the rows it returns for a movable cursor.
 * A text change only closes the query and marks the parameters stale; ensureParams parses again on
 * demand, boundValues collects the values, and statement() prepares or reuses the statement. Open
 * then takes the driver's cursor, binds fields to its columns and fetches the first row. Movement
 * calls go through fetchTo, which pulls rows only as far as needed, and moveTo, which posts a
 * pending edit. A null cursor_ in an open query means the driver has no more rows.
 */
#include "platform/db/TQuery.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlParameters.h"
#include "platform/db/TDatabase.h"

#include <algorithm>
#include <limits>

namespace db {

namespace {

// Open ids are shared by all queries and start at 1, so 0 can mark a null bookmark and an id from
// one open never matches another.
quint64 nextOpenId() {
    static quint64 counter = 0;
    return ++counter;
}

// Values read as the column's type: a whole number in a float column is still a float.
void normalize(std::vector<Variant>& row, const std::vector<ColumnInfo>& columns) {
    for (size_t i = 0; i < row.size() && i < columns.size(); ++i) {
        Variant& v = row[i];
        // Values that are not numeric stay as they are, and so do numbers already of the column's
        // type. A whole 3 in a Currency column becomes a currency 3.
        if (!v.isNumeric() || v.fieldType() == columns[i].type) {
            continue;
        }
        switch (columns[i].type) {
        case FieldType::Float:
            v = Variant::number(v.toDouble());
            break;
        case FieldType::Currency:
            v = Variant::currency(v.toDouble());
            break;
        case FieldType::DateTime:
            v = Variant::dateTime(v.toDouble());
            break;
        default:
            break;
        }
    }
}

// Makes a column name unique among the fields before it, ignoring case, so that lookup by name has
// one answer. Columns ID, id, ID become ID, id_1, ID_2: each suffix starts at 1 and counts up
// until the candidate is free.
QString uniqueName(const QString& name, const std::vector<std::unique_ptr<TField>>& fields) {
    auto taken = [&](const QString& candidate) {
        for (const auto& f : fields) {
            if (f->FieldName().compare(candidate, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
        return false;
    };
    QString candidate = name;
    for (int n = 1; taken(candidate); ++n) {
        candidate = name + QLatin1Char('_') + QString::number(n);
    }
    return candidate;
}

} // namespace

TQuery::TQuery(QObject* parent) : QObject(parent) {
    sql_.OnChange = [this] { textChanged(); };
}

TQuery::TQuery(const QString& databaseName, QObject* parent) : TQuery(parent) {
    databaseName_ = databaseName;
}

TQuery::~TQuery() {
    // The cursor goes before the statement that produced it, and both go before the database is
    // told. Close is not called, so no close handler or closed signal runs during destruction.
    cursor_.reset();
    statement_.reset();
    if (database_ != nullptr) {
        database_->detach(this);
    }
}

QString TQuery::prefixed(const QString& message) const {
    return name_.isEmpty() ? message : name_ + QStringLiteral(": ") + message;
}

void TQuery::fail(const QString& message) const {
    throw EDatabaseError(prefixed(message).toStdString());
}

void TQuery::SetDatabaseName(const QString& databaseName) {
    if (databaseName == databaseName_) {
        return;
    }
    // Both calls come before the name changes, so close handlers still see the old database name
    // and the old statement is released from the old database.
    Close();
    UnPrepare();
    databaseName_ = databaseName;
}

void TQuery::textChanged() {
    Close();
    paramsStale_ = true;
}

// The parameter list follows the text; it is rebuilt when first needed after a change.
void TQuery::ensureParams() {
    if (!paramsStale_) {
        return;
    }
    const ParsedSql parsed = parseSqlParameters(sql_.Text());
    params_.Rebuild(parsed.names);
    driverText_ = parsed.driverText;
    occurrences_ = parsed.occurrences;
    // Cleared last, so that a parse that throws is tried again on the next use.
    paramsStale_ = false;
}

TParams& TQuery::Params() {
    ensureParams();
    return params_;
}

TParam& TQuery::ParamByName(const QString& name) {
    // Uses FindParam rather than the list's own ParamByName so that the error carries this query's
    // name as a prefix.
    TParam* param = Params().FindParam(name);
    if (param == nullptr) {
        fail(QStringLiteral("Parameter '%1' not found").arg(name));
    }
    return *param;
}

// Gives one value per occurrence in the text, in order, not one per parameter. If occurrences_ is
// a, b, a, the result is the values of a, b and a again. The lookup result is used unchecked, so
// each occurrence must also be among the parsed names.
std::vector<Variant> TQuery::boundValues() {
    ensureParams();
    std::vector<Variant> values;
    values.reserve(occurrences_.size());
    for (const QString& name : std::as_const(occurrences_)) {
        const TParam* param = params_.FindParam(name);
        if (!param->Bound()) {
            fail(QStringLiteral("No value for parameter '%1'").arg(param->Name()));
        }
        values.push_back(param->AsVariant());
    }
    return values;
}

// Returns the statement for the current text, preparing it only when needed. The database is
// looked up and connected on each call, because the name may now lead to another database object
// or connection; a change in either, or in the driver text, discards the old statement.
Statement& TQuery::statement() {
    ensureParams();
    if (driverText_.trimmed().isEmpty()) {
        fail(QStringLiteral("No SQL statement available"));
    }
    if (databaseName_.trimmed().isEmpty()) {
        fail(QStringLiteral("No database name given"));
    }
    TDatabase* database = TDatabase::FindDatabase(databaseName_);
    if (database == nullptr) {
        fail(QStringLiteral("Unknown database '%1'").arg(databaseName_));
    }
    Connection& connection = database->Connect();
    if (database != database_ || &connection != connection_ || preparedText_ != driverText_) {
        UnPrepare();
    }
    if (statement_ == nullptr) {
        statement_ = connection.prepare(driverText_);
        preparedText_ = driverText_;
        database_ = database;
        connection_ = &connection;
        // Attaching lets the database call releaseConnection before its connection goes away;
        // UnPrepare and the destructor detach again.
        database->attach(this);
    }
    return *statement_;
}

std::unique_ptr<Cursor> TQuery::execute() {
    // Values are collected first, so a parameter without a value fails before any connection or
    // prepare is attempted.
    std::vector<Variant> values = boundValues();
    return statement().execute(values);
}

void TQuery::Prepare() {
    statement();
}

bool TQuery::Prepared() {
    // Brings driverText_ up to date first; otherwise a changed text would be compared in its old
    // form.
    ensureParams();
    return statement_ != nullptr && preparedText_ == driverText_;
}

void TQuery::UnPrepare() {
    // Close comes first so that its handlers run while the statement and connection are still in
    // place.
    if (Active()) {
        Close();
    }
    cursor_.reset();
    statement_.reset();
    preparedText_.clear();
    connection_ = nullptr;
    if (database_ != nullptr) {
        database_->detach(this);
        database_ = nullptr;
    }
}

void TQuery::Open() {
    if (Active()) {
        return;
    }
    if (BeforeOpen) {
        BeforeOpen(*this);
    }
    // Runs after BeforeOpen, so text and values set by the handler are used. The cursor stays
    // local until it is known to have columns, so a statement without a result set leaves the
    // query closed.
    std::unique_ptr<Cursor> cursor = execute();
    if (cursor->columns().empty()) {
        fail(QStringLiteral("The statement returns no result set: %1")
                 .arg(driverText_.trimmed().section(QLatin1Char('\n'), 0, 0)));
    }
    cursor_ = std::move(cursor);
    rows_.clear();
    openId_ = nextOpenId();
    rowsAffected_ = -1;
    bindFields();
    // The query counts as active before the first fetch, so listeners receive rowsFetched(0, 0)
    // ahead of opened when there is a row.
    state_ = TDataSetState::dsBrowse;
    try {
        fetchTo(0);
    } catch (...) {
        // If the first fetch fails, the query goes back to inactive and the error is passed on;
        // the close handlers and the closed signal do not run.
        cursor_.reset();
        rows_.clear();
        state_ = TDataSetState::dsInactive;
        throw;
    }
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    emit opened();
    if (AfterOpen) {
        AfterOpen(*this);
    }
}

void TQuery::ExecSQL() {
    Close();
    // Reset before running, so a failed statement leaves -1 rather than the count of an earlier
    // one.
    rowsAffected_ = -1;
    std::unique_ptr<Cursor> cursor = execute();
    rowsAffected_ = cursor->rowsAffected();
}

void TQuery::Close() {
    if (!Active()) {
        return;
    }
    if (BeforeClose) {
        BeforeClose(*this);
    }
    // State changes between the two handlers: BeforeClose can still read rows and fields,
    // AfterClose sees a closed query.
    closeCursor();
    if (AfterClose) {
        AfterClose(*this);
    }
}

// Leaves the open state: kept rows and local edits are dropped.
void TQuery::closeCursor() {
    cursor_.reset();
    rows_.clear();
    editBackup_.clear();
    for (auto& field : fields_) {
        // Index -1 detaches the field from any column: fieldValue answers null for it. The object
        // itself is kept, so a pointer to it can outlive the close.
        field->bind(-1, field->DataType(), field->FieldName());
        // One kept field per name, so texts with ever new columns do not pile them up.
        std::erase_if(retired_, [&](const auto& old) {
            return old->FieldName().compare(field->FieldName(), Qt::CaseInsensitive) == 0;
        });
        retired_.push_back(std::move(field));
    }
    fields_.clear();
    state_ = TDataSetState::dsInactive;
    current_ = -1;
    bof_ = true;
    eof_ = true;
    emit closed();
}

void TQuery::SetActive(bool active) {
    if (active) {
        Open();
    } else {
        Close();
    }
}

// The database's connection is going away: drop everything that belongs to it.
void TQuery::releaseConnection() {
    // Cleared first because the database is the caller here, so nothing may detach from it.
    // closeCursor is used instead of Close: BeforeClose and AfterClose do not run, but closed is
    // still emitted.
    database_ = nullptr;
    if (Active()) {
        closeCursor();
    }
    cursor_.reset();
    statement_.reset();
    preparedText_.clear();
    connection_ = nullptr;
}

// Fields of the new result reuse the objects (and display settings) of fields of the same
// name from an earlier open.
void TQuery::bindFields() {
    const std::vector<ColumnInfo>& columns = cursor_->columns();
    std::vector<std::unique_ptr<TField>> fields;
    fields.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString name = uniqueName(columns[i].name, fields);
        auto reuse = std::find_if(retired_.begin(), retired_.end(), [&](const auto& f) {
            return f->FieldName().compare(name, Qt::CaseInsensitive) == 0;
        });
        std::unique_ptr<TField> field;
        if (reuse != retired_.end()) {
            field = std::move(*reuse);
            // The slot was emptied by the move and must be erased, since later searches
            // dereference each retired field.
            retired_.erase(reuse);
        } else {
            field = std::make_unique<TField>(*this, name);
        }
        field->bind(static_cast<int>(i), columns[i].type, name);
        fields.push_back(std::move(field));
    }
    fields_ = std::move(fields);
}

bool TQuery::fetchRow() {
    if (cursor_ == nullptr) {
        return false;
    }
    std::vector<Variant> row;
    if (!cursor_->fetch(row)) {
        // Dropping the cursor at the end of the rows is what makes AllFetched true and lets later
        // fetches return at once.
        cursor_.reset();
        return false;
    }
    normalize(row, cursor_->columns());
    // Each kept row has exactly one value per field, so a checked field index is also valid within
    // the row. A short row is filled up with default values.
    row.resize(fields_.size());
    rows_.append(std::move(row));
    return true;
}

// Fetches until `row` (0-based) is kept or the driver has no more; true when it is kept.
bool TQuery::fetchTo(int row) {
    const int first = FetchedCount();
    while (FetchedCount() <= row && fetchRow()) {
    }
    if (FetchedCount() > first) {
        emit rowsFetched(first, FetchedCount() - 1);
    }
    return row < FetchedCount();
}

// Reads past the kept rows without emitting rowsFetched, so afterwards FetchedCount is unchanged
// and the cursor cannot reach the rows handed out. One buffer serves all rows, so the callback
// must copy what it wants to keep.
void TQuery::ReadForward(const std::function<void(const std::vector<Variant>&)>& row) {
    checkActive();
    std::vector<Variant> values;
    while (cursor_ != nullptr) {
        if (!cursor_->fetch(values)) {
            cursor_.reset();
            break;
        }
        normalize(values, cursor_->columns());
        values.resize(fields_.size());
        row(values);
    }
}

int TQuery::FetchMore(int count) {
    const int before = FetchedCount();
    // With 100 rows kept, a count of 256 asks for row 355, which makes 356 rows in all.
    fetchTo(before + count - 1);
    return FetchedCount() - before;
}

void TQuery::checkActive() const {
    if (!Active()) {
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
}

void TQuery::postPending() {
    if (state_ == TDataSetState::dsEdit) {
        Post();
    }
}

void TQuery::moveTo(int row) {
    // Posting comes before current_ changes, because Cancel writes the backup to the current row
    // and would otherwise overwrite another one.
    postPending();
    if (row != current_) {
        current_ = row;
        emit currentChanged(row);
    }
}

void TQuery::First() {
    checkActive();
    postPending();
    if (!rows_.empty()) {
        moveTo(0);
        eof_ = false;
    }
    bof_ = true;
}

void TQuery::Next() {
    checkActive();
    postPending();
    if (rows_.empty()) {
        return;
    }
    bof_ = false;
    if (fetchTo(current_ + 1)) {
        moveTo(current_ + 1);
        eof_ = false;
    } else {
        // Running off the end sets Eof but stays on the last row. With three rows, Next from the
        // third leaves RecNo at 3, so a loop until Eof visits each row once.
        eof_ = true;
    }
}

void TQuery::Prior() {
    checkActive();
    postPending();
    if (rows_.empty()) {
        return;
    }
    eof_ = false;
    if (current_ > 0) {
        moveTo(current_ - 1);
        bof_ = false;
    } else {
        // Mirrors Next: Bof becomes true only on the attempt to go before the first row, not on
        // arriving there.
        bof_ = true;
    }
}

void TQuery::Last() {
    checkActive();
    postPending();
    // The highest index that still fits a row count in an int, so the fetch runs until the driver
    // is done. Unlike Next, Last sets Eof as soon as it reaches the last row.
    fetchTo(std::numeric_limits<int>::max() - 1);
    if (!rows_.empty()) {
        moveTo(FetchedCount() - 1);
        bof_ = false;
    }
    eof_ = true;
}

// Steps one row at a time and stops at either end. From the first of three rows, MoveBy(10) makes
// two moves, and the third Next sets Eof. On a closed query both flags are true, so nothing
// happens and nothing is thrown.
void TQuery::MoveBy(int distance) {
    for (; distance > 0 && !eof_; --distance) {
        Next();
    }
    for (; distance < 0 && !bof_; ++distance) {
        Prior();
    }
}

int TQuery::RecNo() const {
    return Active() && current_ >= 0 ? current_ + 1 : 0;
}

// Out of range numbers are clamped: with three rows, 0 goes to the first and 5 to the last with
// Eof set. Only the rows up to the wanted one are fetched.
void TQuery::SetRecNo(int recNo) {
    checkActive();
    if (recNo < 1 || rows_.empty()) {
        First();
    } else if (!fetchTo(recNo - 1)) {
        Last();
    } else {
        moveTo(recNo - 1);
        bof_ = false;
        eof_ = false;
    }
}

int TQuery::RecordCount() {
    if (!Active()) {
        return 0;
    }
    fetchTo(std::numeric_limits<int>::max() - 1);
    return FetchedCount();
}

bool TQuery::IsEmpty() const {
    return !Active() || rows_.empty();
}

TField& TQuery::Fields(int index) {
    if (index < 0 || index >= FieldCount()) {
        fail(QStringLiteral("Field index out of range (%1)").arg(index));
    }
    return *fields_[index];
}

TField* TQuery::FindField(const QString& name) {
    const QString wanted = name.trimmed();
    for (auto& field : fields_) {
        if (field->FieldName().compare(wanted, Qt::CaseInsensitive) == 0) {
            return field.get();
        }
    }
    return nullptr;
}

TField& TQuery::FieldByName(const QString& name) {
    TField* field = FindField(name);
    if (field == nullptr) {
        fail(QStringLiteral("Field '%1' not found").arg(name));
    }
    return *field;
}

QStringList TQuery::FieldNames() const {
    QStringList names;
    for (const auto& field : fields_) {
        names << field->FieldName();
    }
    return names;
}

const Variant& TQuery::Value(int row, int field) const {
    if (row < 0 || row >= FetchedCount() || field < 0 || field >= FieldCount()) {
        fail(QStringLiteral("Row %1, field %2 out of range").arg(row).arg(field));
    }
    return rows_.row(row)[field];
}

const Variant& TQuery::fieldValue(int field) const {
    // One shared null gives the returned reference something lasting to point to when there is no
    // current row or the field is unbound. Value, by contrast, throws for a bad position.
    static const Variant null;
    if (current_ < 0 || field < 0 || current_ >= FetchedCount() || field >= FieldCount()) {
        return null;
    }
    return rows_.row(current_)[field];
}

void TQuery::setFieldValue(int field, const Variant& value) {
    if (state_ != TDataSetState::dsEdit) {
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    }
    if (field < 0 || field >= FieldCount()) {
        fail(QStringLiteral("Field is not part of the open query"));
    }
    // Written straight into the kept row, so the new value is visible before Post; the backup
    // taken by Edit is the only way back.
    rows_.editable(current_)[field] = value;
    emit rowChanged(current_);
}

TBookmark TQuery::GetBookmark() const {
    if (!Active() || current_ < 0) {
        return {};
    }
    return {openId_, current_};
}

bool TQuery::BookmarkValid(const TBookmark& bookmark) const {
    return Active() && !bookmark.isNull() && bookmark.openId == openId_ && bookmark.row >= 0 &&
           bookmark.row < FetchedCount();
}

void TQuery::GotoBookmark(const TBookmark& bookmark) {
    if (!BookmarkValid(bookmark)) {
        fail(QStringLiteral("Record not found"));
    }
    moveTo(bookmark.row);
    bof_ = false;
    eof_ = false;
}

void TQuery::Edit() {
    checkActive();
    if (state_ == TDataSetState::dsEdit) {
        return;
    }
    if (rows_.empty()) {
        fail(QStringLiteral("Cannot edit: the dataset is empty"));
    }
    // The whole row is copied before the state changes, so if the row cannot be edited the query
    // stays in browse state.
    editBackup_ = rows_.editable(current_);
    state_ = TDataSetState::dsEdit;
}

void TQuery::Post() {
    if (state_ != TDataSetState::dsEdit) {
        return;
    }
    // The values are already in the row, so posting only gives up the means to undo them.
    editBackup_.clear();
    state_ = TDataSetState::dsBrowse;
}

void TQuery::Cancel() {
    if (state_ != TDataSetState::dsEdit) {
        return;
    }
    rows_.editable(current_) = std::move(editBackup_);
    editBackup_.clear();
    state_ = TDataSetState::dsBrowse;
    emit rowChanged(current_);
}

} // namespace db

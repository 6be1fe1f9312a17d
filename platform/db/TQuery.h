#pragma once
// A parameterised SQL statement on a named database: SQL text as lines, named parameters,
// open (rows through a cursor, fields by name) or execute. Rows are fetched from the driver as
// the cursor advances and kept; RecordCount and Last fetch the rest. Local edits change only
// the kept rows and vanish when the query closes.
#include "platform/db/RowStore.h"
#include "platform/db/TField.h"
#include "platform/db/TParams.h"
#include "platform/db/TStrings.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Connection;
class Cursor;
class Statement;
class TDatabase;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit };

// A position in an open query's rows; valid until the query closes.
struct TBookmark {
    quint64 openId = 0;
    int row = -1;
    bool isNull() const { return openId == 0; }
};

class TQuery : public QObject {
    Q_OBJECT
public:
    explicit TQuery(QObject* parent = nullptr);
    explicit TQuery(const QString& databaseName, QObject* parent = nullptr);
    ~TQuery() override;

    // Used as a prefix of error messages when set ("Q_Relatorio: Field 'X' not found").
    QString Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& databaseName); // closes the query

    // Changing the text closes the query and rebuilds the parameters, keeping the values of
    // names that remain.
    TStrings& SQL() { return sql_; }
    const TStrings& SQL() const { return sql_; }

    TParams& Params();
    int ParamCount() { return Params().Count(); }
    TParam& ParamByName(const QString& name); // throws EDatabaseError "Parameter 'X' not found"

    // Events. BeforeOpen may change the SQL text; the open then runs the new text.
    std::function<void(TQuery&)> BeforeOpen;
    std::function<void(TQuery&)> AfterOpen;
    std::function<void(TQuery&)> BeforeClose;
    std::function<void(TQuery&)> AfterClose;

    // Runs the statement and positions on the first row. A statement without result columns
    // throws EDatabaseError; a parameter without a value too.
    void Open();
    // Runs a statement that returns no rows; RowsAffected tells how many it changed.
    void ExecSQL();
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool active);
    TDataSetState State() const { return state_; }
    qint64 RowsAffected() const { return rowsAffected_; }
    // Prepares the text now (Open and ExecSQL prepare on demand). The prepared statement is
    // kept while the text stays the same, also when the same text is set again.
    void Prepare();
    void UnPrepare();
    bool Prepared();

    // Cursor. RecNo is 1-based (0 for an empty or closed query).
    void First();
    void Next();
    void Prior();
    void Last();
    void MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount(); // fetches every remaining row
    bool IsEmpty() const;
    // Rows fetched so far and whether the driver has no more.
    int FetchedCount() const { return rows_.size(); }
    bool AllFetched() const { return cursor_ == nullptr; }
    // Fetches up to `count` more rows; returns how many arrived.
    int FetchMore(int count);
    // Hands every row the driver has not given yet to `row`, one at a time, in the query's
    // order, without keeping them, then lets the driver's cursor go (AllFetched is true). The
    // rows fetched before stay kept. For a caller that packs a large result in a form of its
    // own: the rows are never held twice.
    void ReadForward(const std::function<void(const std::vector<Variant>&)>& row);
    // Fetched rows past `limit` bytes in memory move to a temporary file in `folder` (empty:
    // the system's temporary folder) and are read back when visited again; the default limit
    // is RowStore::kDefaultSpoolLimit. Rows moved there cannot be edited.
    void SetRowSpool(std::size_t limit, const QString& folder = {}) {
        rows_.setSpoolLimit(limit);
        rows_.setSpoolFolder(folder);
    }
    int SpooledRows() const { return rows_.spooledRows(); }

    // Fields of the open query, in column order.
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index);
    TField& FieldByName(const QString& name); // throws EDatabaseError "Field 'X' not found"
    TField* FindField(const QString& name);
    QStringList FieldNames() const;
    // A value of any fetched row (0-based), without moving the cursor.
    const Variant& Value(int row, int field) const;

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark); // throws EDatabaseError when not valid
    bool BookmarkValid(const TBookmark& bookmark) const;

    // Local edits of the current row. Moving the cursor posts a pending edit.
    void Edit();
    void Post();
    void Cancel();

signals:
    void opened();
    void closed();
    // Rows [first, last] (0-based) arrived from the driver.
    void rowsFetched(int first, int last);
    // A row's values changed through a local edit.
    void rowChanged(int row);
    // The cursor moved to another row.
    void currentChanged(int row);

private:
    friend class TField;
    friend class TDatabase;

    QString prefixed(const QString& message) const;
    [[noreturn]] void fail(const QString& message) const;
    void textChanged();
    void ensureParams();
    std::vector<Variant> boundValues();
    Statement& statement();
    std::unique_ptr<Cursor> execute();
    void bindFields();
    bool fetchRow();
    bool fetchTo(int row);
    void moveTo(int row);
    void checkActive() const;
    void closeCursor();
    void postPending();
    void releaseConnection();
    const Variant& fieldValue(int field) const;
    void setFieldValue(int field, const Variant& value);

    QString name_;
    QString databaseName_;
    TStrings sql_;
    TParams params_;
    bool paramsStale_ = true;
    QString parsedText_;
    QString driverText_;
    QStringList occurrences_;

    TDatabase* database_ = nullptr; // the database whose connection prepared statement_
    Connection* connection_ = nullptr;
    std::unique_ptr<Statement> statement_;
    QString preparedText_;
    std::unique_ptr<Cursor> cursor_;

    TDataSetState state_ = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<std::unique_ptr<TField>> retired_; // fields of earlier opens, reused by name
    RowStore rows_;
    std::vector<Variant> editBackup_;
    int current_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    quint64 openId_ = 0;
    qint64 rowsAffected_ = -1;
};

} // namespace db

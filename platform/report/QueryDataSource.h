#pragma once
// The data source of a pipeline over a query of the database layer: the report moves the
// query's own cursor, so handlers reading the query see the row being printed. It can be
// restricted to some rows of the query (a report over part of an opened query, in order).
#include "platform/report/DataSource.h"

#include <QHash>
#include <QMetaObject>
#include <vector>

namespace db {
class TQuery;
}

namespace report {

class QueryDataSource : public DataSource {
public:
    explicit QueryDataSource(db::TQuery& query);
    ~QueryDataSource() override;
    QueryDataSource(const QueryDataSource&) = delete;
    QueryDataSource& operator=(const QueryDataSource&) = delete;

    db::TQuery& query() const { return query_; }

    // Restricts the cursor to these rows of the query (0-based, ascending; not owned), or to
    // every row with nullptr. The cursor moves over them as over a query of those rows alone.
    void setRows(const std::vector<int>* rows);

    void open() override;
    void close() override;
    bool isActive() const override;
    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override;
    int recordCount() const override;
    int fieldIndex(const QString& name) const override;
    db::Variant value(int field) const override;
    db::FieldType fieldType(int field) const override;

private:
    void moveToRow();

    db::TQuery& query_;
    const std::vector<int>* rows_ = nullptr;
    std::size_t position_ = 0; // in rows_
    bool eof_ = true;          // of rows_
    // Field positions by upper-case name; forgotten whenever the query opens or closes, since
    // a new text may bring other columns.
    mutable QHash<QString, int> fields_;
    QMetaObject::Connection opened_;
    QMetaObject::Connection closed_;
};

} // namespace report

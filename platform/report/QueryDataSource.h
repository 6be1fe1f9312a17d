#pragma once
// The data source of a pipeline over a query of the database layer: the report moves the
// query's own cursor, so handlers reading the query see the row being printed.
#include "platform/report/DataSource.h"

#include <QHash>
#include <QMetaObject>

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
    db::TQuery& query_;
    // Field positions by upper-case name; forgotten whenever the query opens or closes, since
    // a new text may bring other columns.
    mutable QHash<QString, int> fields_;
    QMetaObject::Connection opened_;
    QMetaObject::Connection closed_;
};

} // namespace report

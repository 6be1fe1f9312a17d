#include "platform/report/QueryDataSource.h"

#include "platform/db/TQuery.h"

namespace report {

QueryDataSource::QueryDataSource(db::TQuery& query) : query_(query) {
    opened_ = QObject::connect(&query_, &db::TQuery::opened, [this] { fields_.clear(); });
    closed_ = QObject::connect(&query_, &db::TQuery::closed, [this] { fields_.clear(); });
}

QueryDataSource::~QueryDataSource() {
    QObject::disconnect(opened_);
    QObject::disconnect(closed_);
}

void QueryDataSource::open() {
    if (!query_.Active()) {
        query_.Open();
    }
}

void QueryDataSource::close() {
    query_.Close();
}

bool QueryDataSource::isActive() const {
    return query_.Active();
}

void QueryDataSource::setRows(const std::vector<int>* rows) {
    rows_ = rows;
    position_ = 0;
    eof_ = true;
}

void QueryDataSource::moveToRow() {
    query_.SetRecNo((*rows_)[position_] + 1);
}

void QueryDataSource::first() {
    if (!rows_) {
        query_.First();
        return;
    }
    position_ = 0;
    eof_ = rows_->empty();
    if (!eof_) {
        moveToRow();
    }
}

// As the query's own cursor: Next on the last row sets Eof and keeps the row; Prior from there
// goes to the row before it.
void QueryDataSource::next() {
    if (!rows_) {
        query_.Next();
        return;
    }
    if (position_ + 1 < rows_->size()) {
        ++position_;
        moveToRow();
    } else {
        eof_ = true;
    }
}

void QueryDataSource::prior() {
    if (!rows_) {
        query_.Prior();
        return;
    }
    eof_ = rows_->empty();
    if (position_ > 0) {
        --position_;
        moveToRow();
    }
}

bool QueryDataSource::eof() const {
    return !query_.Active() || (rows_ ? eof_ : query_.Eof());
}

int QueryDataSource::recordCount() const {
    if (!query_.Active()) {
        return 0;
    }
    return rows_ ? int(rows_->size()) : query_.RecordCount();
}

int QueryDataSource::fieldIndex(const QString& name) const {
    // Layouts ask the same few names on every row: a name found once is looked up as written,
    // without building its upper-case form again.
    const auto asWritten = fields_.constFind(name);
    if (asWritten != fields_.constEnd()) {
        return asWritten.value();
    }
    const QString key = name.toUpper();
    const auto it = fields_.constFind(key);
    if (it != fields_.constEnd()) {
        fields_.insert(name, it.value());
        return it.value();
    }
    const db::TField* field = query_.FindField(name);
    const int index = field ? field->Index() : -1;
    if (index >= 0) {
        fields_.insert(key, index);
        fields_.insert(name, index);
    }
    return index;
}

db::Variant QueryDataSource::value(int field) const {
    return query_.Fields(field).AsVariant();
}

db::FieldType QueryDataSource::fieldType(int field) const {
    return query_.Fields(field).DataType();
}

} // namespace report

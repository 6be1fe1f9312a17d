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

void QueryDataSource::first() {
    query_.First();
}

void QueryDataSource::next() {
    query_.Next();
}

void QueryDataSource::prior() {
    query_.Prior();
}

bool QueryDataSource::eof() const {
    return !query_.Active() || query_.Eof();
}

int QueryDataSource::recordCount() const {
    return query_.Active() ? query_.RecordCount() : 0;
}

int QueryDataSource::fieldIndex(const QString& name) const {
    const QString key = name.toUpper();
    const auto it = fields_.constFind(key);
    if (it != fields_.constEnd()) {
        return it.value();
    }
    const db::TField* field = query_.FindField(name);
    const int index = field ? field->Index() : -1;
    if (index >= 0) {
        fields_.insert(key, index);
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

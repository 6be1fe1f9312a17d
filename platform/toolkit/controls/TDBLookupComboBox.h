#pragma once
// A drop-down list over a query: each row of the query is an entry showing its list field and
// standing for its key field. The list follows the query: it is filled when the query opens and
// emptied when it closes. The key chosen is KeyValue (null when nothing is chosen).
#include "platform/db/TQuery.h"
#include "platform/db/Variant.h"

#include <QComboBox>
#include <QPointer>
#include <functional>

namespace controls {

class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);

    db::TQuery* ListSource() const { return query_; }
    void SetListSource(db::TQuery* query);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& fieldName);
    QString ListField() const { return listField_; }
    void SetListField(const QString& fieldName);

    // The key of the chosen row; a key no row has is kept and shows no entry.
    db::Variant KeyValue() const { return keyValue_; }
    void SetKeyValue(const db::Variant& key);
    // The list text of the chosen row, empty when none.
    QString Text() const { return currentText(); }

    // Re-reads the rows of the open query (the cursor ends where it was).
    void Reload();

    // The user chose another row.
    std::function<void(QObject* Sender)> OnClick;

private:
    int indexOfKey(const db::Variant& key) const;
    void showKey();

    QPointer<db::TQuery> query_;
    QString keyField_;
    QString listField_;
    std::vector<db::Variant> keys_;
    db::Variant keyValue_;
    bool loading_ = false;
};

} // namespace controls

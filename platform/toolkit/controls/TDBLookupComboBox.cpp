/*
 * Mirrors the rows of a query as combo-box entries, with keys_ holding, at each entry's position,
 * the key that entry stands for. Changing the source or a field name, or the query opening or
 * closing, leads to Reload, which rebuilds both lists and then looks up the retained key again. A
 * user's choice travels the other way, from entry index through keys_ to keyValue_ and then to
 * OnClick.
 */
#include "platform/toolkit/controls/TDBLookupComboBox.h"

#include "platform/db/TQuery.h"
#include "platform/toolkit/Handlers.h"

namespace controls {

namespace {

// A null key matches nothing, not even another null. Two numeric keys compare by value, so 5
// matches 5.0; otherwise the texts must be equal.
bool sameKey(const db::Variant& a, const db::Variant& b) {
    if (a.isNull() || b.isNull()) {
        return false;
    }
    if (a.isNumeric() && b.isNumeric()) {
        return a.toDouble() == b.toDouble();
    }
    return a.toString() == b.toString();
}

} // namespace

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (loading_ || index < 0 || index >= static_cast<int>(keys_.size())) {
            return;
        }
        keyValue_ = keys_[static_cast<std::size_t>(index)];
        toolkit::RunHandler(this, [this] {
            if (OnClick) {
                OnClick(this);
            }
        });
    });
}

void TDBLookupComboBox::SetListSource(db::TQuery* query) {
    // Without this the previous query would still reload the list when it opens or closes.
    if (query_) {
        disconnect(query_, nullptr, this, nullptr);
    }
    query_ = query;
    if (query_) {
        auto reload = [this] { toolkit::RunHandler(this, [this] { Reload(); }); };
        connect(query_, &db::TQuery::opened, this, reload);
        connect(query_, &db::TQuery::closed, this, reload);
    }
    Reload();
}

void TDBLookupComboBox::SetKeyField(const QString& fieldName) {
    keyField_ = fieldName;
    Reload();
}

void TDBLookupComboBox::SetListField(const QString& fieldName) {
    listField_ = fieldName;
    Reload();
}

void TDBLookupComboBox::SetKeyValue(const db::Variant& key) {
    keyValue_ = key;
    showKey();
}

int TDBLookupComboBox::indexOfKey(const db::Variant& key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (sameKey(keys_[i], key)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TDBLookupComboBox::showKey() {
    loading_ = true;
    // An index of -1 shows no entry but leaves keyValue_ alone, so a later reload can still find
    // the key.
    setCurrentIndex(indexOfKey(keyValue_));
    loading_ = false;
}

void TDBLookupComboBox::Reload() {
    loading_ = true;
    clear();
    keys_.clear();
    if (query_ && query_->Active() && !keyField_.isEmpty() && !listField_.isEmpty()) {
        db::TField& key = query_->FieldByName(keyField_);
        db::TField& list = query_->FieldByName(listField_);
        int rows = query_->RecordCount();
        for (int row = 0; row < rows; ++row) {
            // Key and entry are added in step; skipping a row in just one of them would shift the
            // later choices to wrong keys.
            keys_.push_back(query_->Value(row, key.Index()));
            addItem(list.DisplayTextOf(query_->Value(row, list.Index())));
        }
    }
    loading_ = false;
    showKey();
}

} // namespace controls

#include "platform/toolkit/controls/TCustomDBGrid.h"

#include "platform/db/TQuery.h"
#include "platform/db/TQueryModel.h"
#include "platform/toolkit/Handlers.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace controls {

db::TField* TColumn::Field() const {
    return Grid ? Grid->QueryModel()->FieldAt(Index) : nullptr;
}

QString TColumn::FieldName() const {
    db::TField* field = Field();
    return field ? field->FieldName() : QString();
}

TCustomDBGrid::TCustomDBGrid(QWidget* parent)
    : QTableView(parent), model_(new db::TQueryModel(nullptr, this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        toolkit::RunHandler(this, [&] {
            if (OnTitleClick) {
                OnTitleClick(TColumn{this, section});
            }
        });
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyHiddenFields(); });
}

TCustomDBGrid::~TCustomDBGrid() = default;

db::TQuery* TCustomDBGrid::DataSet() const {
    return model_->Query();
}

void TCustomDBGrid::SetDataSet(db::TQuery* query) {
    if (db::TQuery* old = model_->Query()) {
        disconnect(old, nullptr, this, nullptr);
    }
    model_->SetQuery(query);
    if (query) {
        connect(query, &db::TQuery::currentChanged, this, [this](int row) { followQueryRow(row); });
    }
    applyHiddenFields();
}

int TCustomDBGrid::FieldCount() const {
    return model_->columnCount();
}

void TCustomDBGrid::SetFieldVisible(const QString& fieldName, bool visible) {
    hidden_.removeAll(fieldName.toUpper());
    if (!visible) {
        hidden_ << fieldName.toUpper();
    }
    if (db::TQuery* query = DataSet(); query && query->Active()) {
        if (db::TField* field = query->FindField(fieldName)) {
            field->SetVisible(visible);
            model_->Refresh();
        }
    }
}

void TCustomDBGrid::applyHiddenFields() {
    db::TQuery* query = DataSet();
    if (!query || !query->Active() || hidden_.isEmpty()) {
        return;
    }
    bool changed = false;
    for (int i = 0; i < query->FieldCount(); ++i) {
        db::TField& field = query->Fields(i);
        bool visible = !hidden_.contains(field.FieldName().toUpper());
        if (field.Visible() != visible) {
            field.SetVisible(visible);
            changed = true;
        }
    }
    if (changed) {
        model_->Refresh();
    }
}

void TCustomDBGrid::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    setEditTriggers(readOnly
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

void TCustomDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    db::TQuery* query = DataSet();
    if (syncing_ || !query || !query->Active() || !current.isValid() ||
        current.row() == previous.row()) {
        return;
    }
    syncing_ = true;
    toolkit::RunHandler(this, [&] { query->SetRecNo(current.row() + 1); });
    syncing_ = false;
}

void TCustomDBGrid::followQueryRow(int row) {
    if (syncing_ || row < 0 || row >= model_->rowCount()) {
        return;
    }
    syncing_ = true;
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(model_->index(row, qBound(0, column, qMax(0, model_->columnCount() - 1))));
    syncing_ = false;
}

void TCustomDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    toolkit::RunHandler(this, [&] {
        if (OnDblClick) {
            OnDblClick(this);
        }
    });
}

} // namespace controls

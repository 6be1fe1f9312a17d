/*
 * Maps a query's visible fields and fetched rows to table columns and rows. Refresh builds the
 * column map and row count under a model reset, and the query's signals keep them current
 * afterwards. Views pull more rows through canFetchMore and fetchMore, but the rows enter the
 * model through onRowsFetched, whoever caused the fetch. Edits take the same route: setData
 * changes the query, whose rowChanged signal comes back as dataChanged.
 */
#include "platform/db/TQueryModel.h"

#include "platform/db/TQuery.h"

namespace db {

namespace {
// The most rows one view request fetches; the last batch may be smaller.
constexpr int fetchBatch = 256;
}

TQueryModel::TQueryModel(TQuery* query, QObject* parent) : QAbstractTableModel(parent) {
    SetQuery(query);
}

void TQueryModel::SetQuery(TQuery* query) {
    if (query_ != nullptr) {
        // Drops all connections from the old query, so its signals can no longer reset this model.
        disconnect(query_, nullptr, this, nullptr);
    }
    query_ = query;
    if (query_ != nullptr) {
        connect(query_, &TQuery::opened, this, &TQueryModel::Refresh);
        connect(query_, &TQuery::closed, this, &TQueryModel::Refresh);
        connect(query_, &TQuery::rowsFetched, this, &TQueryModel::onRowsFetched);
        connect(query_, &TQuery::rowChanged, this, &TQueryModel::onRowChanged);
        // Qt clears the QPointer before it emits destroyed, so Refresh finds no query and empties
        // the model.
        connect(query_, &QObject::destroyed, this, &TQueryModel::Refresh);
    }
    Refresh();
}

void TQueryModel::Refresh() {
    // Views may react to the reset by asking for rows; the flag makes canFetchMore refuse until
    // the counts are settled. Clearing fetchFailed_ allows fetching again after an earlier error.
    changing_ = true;
    fetchFailed_ = false;
    beginResetModel();
    columns_.clear();
    rows_ = 0;
    if (query_ != nullptr && query_->Active()) {
        for (int i = 0; i < query_->FieldCount(); ++i) {
            if (query_->Fields(i).Visible()) {
                columns_.push_back(i);
            }
        }
        rows_ = query_->FetchedCount();
    }
    endResetModel();
    changing_ = false;
}

TField* TQueryModel::FieldAt(int column) const {
    if (query_ == nullptr || !query_->Active() || column < 0 ||
        column >= static_cast<int>(columns_.size())) {
        return nullptr;
    }
    // A view column is not a field index. With fields 0, 1, 2 and field 1 hidden, columns_ is 0,
    // 2, so column 1 shows field 2.
    return &query_->Fields(columns_[column]);
}

int TQueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TQueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TQueryModel::data(const QModelIndex& index, int role) const {
    TField* field = FieldAt(index.column());
    if (field == nullptr || index.row() < 0 || index.row() >= rows_) {
        return QVariant();
    }
    // Read by position, so painting does not move the query's cursor.
    const Variant& value = query_->Value(index.row(), field->Index());
    switch (role) {
    case Qt::DisplayRole:
        return field->DisplayTextOf(value);
    case Qt::EditRole:
        return value.isNull() ? QVariant() : QVariant(field->AsStringOf(value));
    case Qt::CheckStateRole:
        if (field->DataType() != FieldType::Boolean) {
            return QVariant();
        }
        return value.toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Alignment follows the single value, not the column's type.
        return value.isNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

Qt::ItemFlags TQueryModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const TField* field = FieldAt(index.column());
    if (editable_ && field != nullptr) {
        // Boolean cells get a check box in place of a text editor.
        flags |=
            field->DataType() == FieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return flags;
}

bool TQueryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TField* field = FieldAt(index.column());
    if (!editable_ || field == nullptr || index.row() < 0 || index.row() >= rows_) {
        return false;
    }
    const bool check = role == Qt::CheckStateRole && field->DataType() == FieldType::Boolean;
    if (!check && role != Qt::EditRole) {
        return false;
    }
    // Called from Qt's views: a refused value must not cross the event loop.
    try {
        // Moves by one-based record number, which also posts any edit already pending. A Cancel
        // after a refused value therefore undoes only this change.
        query_->SetRecNo(index.row() + 1);
        query_->Edit();
        if (check) {
            field->SetAsBoolean(value.toInt() == Qt::Checked);
        } else {
            field->SetAsString(value.toString());
        }
        query_->Post();
        return true;
    } catch (const std::exception& e) {
        query_->Cancel();
        emit editFailed(QString::fromStdString(e.what()));
        return false;
    }
}

QVariant TQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    if (orientation == Qt::Vertical) {
        // Row headers count from 1, as RecNo does.
        return section + 1;
    }
    TField* field = FieldAt(section);
    return field == nullptr ? QVariant() : QVariant(field->DisplayLabel());
}

bool TQueryModel::canFetchMore(const QModelIndex& parent) const {
    // After a failed fetch the answer stays false until the next Refresh, so a view does not
    // repeat the failing request each time it paints or scrolls.
    return !parent.isValid() && !changing_ && !fetchFailed_ && query_ != nullptr &&
           query_->Active() && !query_->AllFetched();
}

void TQueryModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    // Called from Qt's views: a driver failure must not cross the event loop.
    try {
        query_->FetchMore(fetchBatch);
    } catch (const std::exception& e) {
        fetchFailed_ = true;
        emit fetchFailed(QString::fromStdString(e.what()));
    }
}

void TQueryModel::onRowsFetched(int, int last) {
    // Rows already counted by a Refresh are not inserted twice. The insert starts at the model's
    // own count, so it stays contiguous: with rows_ at 256, a last of 511 adds 256 to 511 and
    // makes rows_ 512.
    if (last < rows_) {
        return;
    }
    changing_ = true;
    beginInsertRows(QModelIndex(), rows_, last);
    rows_ = last + 1;
    endInsertRows();
    changing_ = false;
}

void TQueryModel::onRowChanged(int row) {
    // Rows not yet in the model are skipped, and with no visible column there would be no valid
    // last index to report.
    if (row >= 0 && row < rows_ && !columns_.empty()) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

} // namespace db

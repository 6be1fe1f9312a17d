/*
 * Keeps a selected column alongside the grid's current cell: setting the column moves the current
 * cell within its row, and a move of the current cell to a valid index stores its column here.
 */
#include "platform/toolkit/controls/TDBGrid.h"

#include "platform/db/TQuery.h"
#include "platform/db/TQueryModel.h"

namespace controls {

TDBGrid::TDBGrid(QWidget* parent) : TCustomDBGrid(parent) {}

int TDBGrid::SelectedIndex() const {
    return selectedIndex_;
}

void TDBGrid::SetSelectedIndex(int index) {
    selectedIndex_ = qMax(0, index);
    int row = currentIndex().isValid() ? currentIndex().row() : 0;
    // Without rows this test fails and only the stored column changes; row 0 stands in when there
    // is no current cell.
    if (row < QueryModel()->rowCount() && selectedIndex_ < QueryModel()->columnCount()) {
        setCurrentIndex(QueryModel()->index(row, selectedIndex_));
    }
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    TCustomDBGrid::currentChanged(current, previous);
    if (current.isValid()) {
        selectedIndex_ = current.column();
    }
}

} // namespace controls

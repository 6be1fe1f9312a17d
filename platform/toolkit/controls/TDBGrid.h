#pragma once
// The data grid over a query, with a selected column that the Enter-key navigation of the
// module's forms moves.
#include "platform/toolkit/controls/TCustomDBGrid.h"

namespace controls {

class TDBGrid : public TCustomDBGrid {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    // The selected column (0-based); kept while the grid has no rows.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int selectedIndex_ = 0;
};

} // namespace controls

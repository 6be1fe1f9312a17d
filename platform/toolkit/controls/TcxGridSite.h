#pragma once
// The grid of the multi-selection search: rows of a query, a check-box column bound to a mark
// field ("1" marked, "0" not; marks are local edits of the query, never written to the
// database) and a cell-drawing event that chooses each cell's colours.
#include "platform/toolkit/controls/TCustomDBGrid.h"

#include <QColor>

namespace controls {

// Colours of one cell, as the drawing event may change them.
struct TCellColors {
    QColor Background;
    QColor Text;
};

class TcxGridSite : public TCustomDBGrid {
    Q_OBJECT
public:
    explicit TcxGridSite(QWidget* parent = nullptr);

    // The field shown as a check box (any letter case); empty for none.
    QString CheckField() const { return checkField_; }
    void SetCheckField(const QString& fieldName);
    bool IsChecked(int row) const;
    // Marks or unmarks a row (a local edit of the query, posted at once).
    void SetChecked(int row, bool checked);

    // Called for every cell before it is drawn: row and column (0-based), whether the row is
    // the selected one, and the colours to use (filled with the defaults).
    std::function<void(int Row, int Column, bool Selected, TCellColors& Colors)> OnCustomDrawCell;

    int CheckColumn() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString checkField_;
};

} // namespace controls

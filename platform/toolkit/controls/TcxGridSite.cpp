/*
 * Draws a query's rows through its own cell delegate and lets one column act as a check box stored
 * in a field of the query. Painting lets OnCustomDrawCell adjust the colours, then draws either
 * the box, from IsChecked, or the cell's text. A left click in that column or the space bar
 * toggles the mark through SetChecked, which edits and posts the row and asks for a repaint. The
 * check column is looked up by field name at each use, so no stored index has to follow the model.
 */
#include "platform/toolkit/controls/TcxGridSite.h"

#include "platform/db/TQuery.h"
#include "platform/db/TQueryModel.h"
#include "platform/toolkit/Handlers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace controls {

namespace {

// Paints the cells and takes the clicks in the check column. The grid is its parent, so the
// delegate is deleted along with the grid that grid_ points to.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TcxGridSite* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The view's own selection is switched off, so the row of the current cell stands for it;
        // each cell in that row counts as selected.
        bool selected =
            grid_->currentIndex().isValid() && grid_->currentIndex().row() == index.row();
        TCellColors colors{option.palette.color(QPalette::Base),
                           option.palette.color(QPalette::Text)};
        if (grid_->OnCustomDrawCell) {
            toolkit::RunHandler(grid_, [&] {
                grid_->OnCustomDrawCell(index.row(), index.column(), selected, colors);
            });
        }
        painter->fillRect(option.rect, colors.Background);
        if (index.column() == grid_->CheckColumn()) {
            QStyleOptionButton box;
            // The style supplies the size of the indicator; the next line moves it to the middle
            // of the cell.
            box.rect = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box);
            box.rect.moveCenter(option.rect.center());
            box.state = QStyle::State_Enabled |
                        (grid_->IsChecked(index.row()) ? QStyle::State_On : QStyle::State_Off);
            QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter);
            return;
        }
        QStyleOptionViewItem text(option);
        initStyleOption(&text, index);
        painter->save();
        painter->setPen(colors.Text);
        // Keeps 3 pixels free at either side. Only the horizontal part of the model's alignment is
        // used, as the text is centred vertically in any case.
        painter->drawText(option.rect.adjusted(3, 0, -3, 0),
                          Qt::AlignVCenter | int(text.displayAlignment & Qt::AlignHorizontal_Mask),
                          text.text);
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Acting on the release alone makes one click toggle once; the press goes to the base
        // class.
        if (index.column() == grid_->CheckColumn() && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            int row = index.row();
            toolkit::RunHandler(grid_, [&] { grid_->SetChecked(row, !grid_->IsChecked(row)); });
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    TcxGridSite* grid_;
};

} // namespace

TcxGridSite::TcxGridSite(QWidget* parent) : TCustomDBGrid(parent) {
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
}

void TcxGridSite::SetCheckField(const QString& fieldName) {
    checkField_ = fieldName;
    viewport()->update();
}

// Gives -1 without a check field or when no column shows it. A valid cell never has that column,
// so cells are then drawn as text and clicks toggle nothing.
int TcxGridSite::CheckColumn() const {
    if (checkField_.isEmpty()) {
        return -1;
    }
    for (int column = 0; column < QueryModel()->columnCount(); ++column) {
        if (QueryModel()->FieldAt(column)->FieldName().compare(checkField_, Qt::CaseInsensitive) ==
            0) {
            return column;
        }
    }
    return -1;
}

bool TcxGridSite::IsChecked(int row) const {
    db::TQuery* query = DataSet();
    db::TField* field = query && query->Active() ? query->FindField(checkField_) : nullptr;
    // A row at or past FetchedCount() reads as unmarked, and its value is not asked for.
    if (!field || row < 0 || row >= query->FetchedCount()) {
        return false;
    }
    const db::Variant& value = query->Value(row, field->Index());
    // The mark may come as a number or as text: 1.0 and "1" are marked, 2 and "01" are not.
    return value.isNumeric() ? value.toDouble() == 1.0 : value.toString() == QLatin1String("1");
}

void TcxGridSite::SetChecked(int row, bool checked) {
    db::TQuery* query = DataSet();
    if (!query || !query->Active() || !query->FindField(checkField_)) {
        return;
    }
    // Record numbers start at 1 and grid rows at 0, so row 4 is record 5. The move must come
    // before Edit, which works on the current record, and the cursor is not moved back afterwards.
    query->SetRecNo(row + 1);
    query->Edit();
    query->FieldByName(checkField_)
        .SetAsString(checked ? QStringLiteral("1") : QStringLiteral("0"));
    query->Post();
    viewport()->update();
}

void TcxGridSite::keyPressEvent(QKeyEvent* event) {
    // Space toggles the mark from any column of the current row; without a check column the key
    // keeps its usual effect in the base grid.
    if (event->key() == Qt::Key_Space && currentIndex().isValid() && CheckColumn() >= 0) {
        int row = currentIndex().row();
        toolkit::RunHandler(this, [&] { SetChecked(row, !IsChecked(row)); });
        event->accept();
        return;
    }
    TCustomDBGrid::keyPressEvent(event);
}

} // namespace controls

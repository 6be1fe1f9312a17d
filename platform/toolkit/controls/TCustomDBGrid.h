#pragma once
// The common part of the grids over a query: rows and visible fields of the query through a
// table model, read-only by default, the current row following the query's cursor and back,
// title clicks and double clicks as events. Shown one line per row, with a row indicator
// beside the current row; each opening sizes the columns to their contents (none wider than
// about 45 characters) and the last one stretches to the grid's edge.
#include <QTableView>
#include <functional>

namespace db {
class TQuery;
class TQueryModel;
class TField;
} // namespace db

namespace controls {

class TCustomDBGrid;

// A column of a grid: the grid and the column's position among the visible fields.
struct TColumn {
    TCustomDBGrid* Grid = nullptr;
    int Index = -1;
    // The field shown in the column; nullptr when the query is closed.
    db::TField* Field() const;
    // Its field name; empty when the query is closed.
    QString FieldName() const;
};

class TCustomDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TCustomDBGrid(QWidget* parent = nullptr);
    ~TCustomDBGrid() override;

    db::TQuery* DataSet() const;
    void SetDataSet(db::TQuery* query);
    db::TQueryModel* QueryModel() const { return model_; }

    // Number of columns shown (visible fields of the open query).
    int FieldCount() const;
    TColumn Columns(int index) { return TColumn{this, index}; }
    // Hides or shows the column of a field (by name, any letter case); the field keeps its
    // value. Hidden fields stay hidden across reopenings of the query.
    void SetFieldVisible(const QString& fieldName, bool visible);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    std::function<void(TColumn Column)> OnTitleClick;
    std::function<void(QObject* Sender)> OnDblClick;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sizes the columns to their contents; `growOnly` keeps wider columns as they are.
    void fitColumns(bool growOnly);
    void applyHiddenFields();
    void followQueryRow(int row);

    db::TQueryModel* model_;
    QStringList hidden_;
    bool readOnly_ = true;
    bool syncing_ = false;
};

} // namespace controls

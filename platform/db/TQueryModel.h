#pragma once
// A table model over a query so Qt views can show it: the visible fields are the columns
// (DisplayLabel as header), DisplayText the display role. Follows the query's open, close,
// fetched rows and local edits; rows still in the driver are fetched as the view scrolls.
#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

namespace db {

class TQuery;
class TField;

class TQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TQueryModel(TQuery* query = nullptr, QObject* parent = nullptr);

    TQuery* Query() const { return query_; }
    void SetQuery(TQuery* query);
    // The field shown in a column, nullptr when out of range.
    TField* FieldAt(int column) const;
    // Re-reads the visible fields (after Visible or DisplayLabel changed).
    void Refresh();
    // An editable model lets views change values: a local edit of the query's row (the cursor
    // moves to it), never a change in the database. Boolean fields show as check boxes.
    bool Editable() const { return editable_; }
    void SetEditable(bool editable) { editable_ = editable; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // Fetching more rows for a view failed; the model shows the rows it has.
    void fetchFailed(const QString& message);
    // A value typed into a view was refused (not a number, not a date...).
    void editFailed(const QString& message);

private:
    void onRowsFetched(int first, int last);
    void onRowChanged(int row);

    QPointer<TQuery> query_;
    std::vector<int> columns_; // field index of each visible column
    int rows_ = 0;
    bool editable_ = false;
    bool fetchFailed_ = false;
    bool changing_ = false; // views may ask for more rows while the model is changing
};

} // namespace db

/*
 * Shows a query's rows through a table model and keeps the view's current row and the query's
 * cursor on the same record. Moves in the view reach the query through SetRecNo, moves of the
 * query come back through its currentChanged signal, and syncing_ stops one from setting off the
 * other. Each model reset first applies the list of hidden fields and then sizes the columns.
 */
#include "platform/toolkit/controls/TCustomDBGrid.h"

#include "platform/db/TQuery.h"
#include "platform/db/TQueryModel.h"
#include "platform/toolkit/Handlers.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace controls {

namespace {

// The widest a column grows to show its contents, in average characters of the grid's font.
constexpr int kCaracteresMaximos = 45;
// Rows measured for the widths: the first ones, as far as the view measures them itself.
constexpr int kLinhasMedidas = 1000;

// The row indicator at the left of the rows: a triangle beside the current row, no numbers.
class TIndicadorLinha : public QHeaderView {
public:
    explicit TIndicadorLinha(QTableView* grade) : QHeaderView(Qt::Vertical, grade), grade_(grade) {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
    }

    QSize sizeHint() const override { return QSize(14, QHeaderView::sizeHint().height()); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        painter->save();
        QStyleOptionHeader opcao;
        initStyleOption(&opcao);
        opcao.rect = rect;
        opcao.section = logicalIndex;
        // Drawing only the section, not its label, is what leaves out the row number.
        style()->drawControl(QStyle::CE_HeaderSection, &opcao, painter, this);
        const QModelIndex atual = grade_->currentIndex();
        if (atual.isValid() && atual.row() == logicalIndex) {
            const QPoint centro = rect.center();
            // In a section 14 wide and 20 high, meio is 14 / 4 = 3: the triangle reaches 3 above
            // and below the centre and runs from 1 left of it to 3 right of it.
            const int meio = std::max(2, std::min(rect.width(), rect.height()) / 4);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette().color(QPalette::WindowText));
            painter->drawPolygon(QPolygon({QPoint(centro.x() - meio / 2, centro.y() - meio),
                                           QPoint(centro.x() - meio / 2, centro.y() + meio),
                                           QPoint(centro.x() + meio - meio / 2 + 1, centro.y())}));
        }
        painter->restore();
    }

private:
    QTableView* grade_;
};

} // namespace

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
    // Tab leaves the grid for the next control instead of moving between cells.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    // One line per row, as tall as the font needs; the current row marked by the indicator.
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setVerticalHeader(new TIndicadorLinha(this));
    // Without this, the style's own minimum could keep rows taller than the height set next.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        toolkit::RunHandler(this, [&] {
            if (OnTitleClick) {
                OnTitleClick(TColumn{this, section});
            }
        });
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // Hiding comes before measuring, so the widths are fitted to the columns that remain.
        applyHiddenFields();
        fitColumns(false);
    });
    // Rows come in batches as the grid needs them: the first ones may widen the columns.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first) {
        // Rows count from 0: a batch starting at row 999 still triggers a fit, one starting at
        // 1000 does not.
        if (first < kLinhasMedidas) {
            fitColumns(true);
        }
    });
}

TCustomDBGrid::~TCustomDBGrid() = default;

db::TQuery* TCustomDBGrid::DataSet() const {
    return model_->Query();
}

void TCustomDBGrid::SetDataSet(db::TQuery* query) {
    if (db::TQuery* old = model_->Query()) {
        // Cuts the old query's signals to the grid, so its cursor no longer moves this view.
        disconnect(old, nullptr, this, nullptr);
    }
    model_->SetQuery(query);
    if (query) {
        connect(query, &db::TQuery::currentChanged, this, [this](int row) { followQueryRow(row); });
    }
    // Needed for a query that is already open; for a closed one this returns at once and the list
    // is applied on a later model reset.
    applyHiddenFields();
}

int TCustomDBGrid::FieldCount() const {
    return model_->columnCount();
}

void TCustomDBGrid::SetFieldVisible(const QString& fieldName, bool visible) {
    // Removing the name first keeps it in the list at most once, and upper case makes the match
    // ignore letter case.
    hidden_.removeAll(fieldName.toUpper());
    if (!visible) {
        hidden_ << fieldName.toUpper();
    }
    // With no open query only the list changes, and applyHiddenFields uses it later.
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
        // Once the list has an entry it decides for each field: an unlisted field that was made
        // invisible elsewhere is shown again. With an empty list the fields keep their own
        // setting.
        bool visible = !hidden_.contains(field.FieldName().toUpper());
        if (field.Visible() != visible) {
            field.SetVisible(visible);
            changed = true;
        }
    }
    // The modelReset handler calls this method, so refreshing only after a change ends the cycle
    // if the refresh resets the model: the second pass finds nothing to change.
    if (changed) {
        model_->Refresh();
    }
}

void TCustomDBGrid::fitColumns(bool growOnly) {
    const int limite = fontMetrics().averageCharWidth() * kCaracteresMaximos;
    for (int coluna = 0; coluna < model_->columnCount(); ++coluna) {
        // Columns whose width the window gave to the header (stretching, fitted) keep it.
        if (horizontalHeader()->sectionResizeMode(coluna) != QHeaderView::Interactive) {
            continue;
        }
        // Read before the resize, which overwrites the width.
        const int antes = columnWidth(coluna);
        resizeColumnToContents(coluna);
        const int largura = std::min(columnWidth(coluna), limite);
        // With an average character width of 7 the limit is 315. Contents of 400 are cut to 315; a
        // column the user dragged to 500 stays at 500 when only growing, but drops to 315 on a
        // full fit.
        setColumnWidth(coluna, growOnly ? std::max(antes, largura) : largura);
    }
}

// The row height is a fixed number worked out from the font, so a new font needs it set again.
void TCustomDBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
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
    // The triangle depends on the current index, so the row header is repainted even for moves
    // that do not reach the query.
    verticalHeader()->viewport()->update();
    db::TQuery* query = DataSet();
    // A move between columns of one row, or one made by followQueryRow, must not set the query's
    // cursor.
    if (syncing_ || !query || !query->Active() || !current.isValid() ||
        current.row() == previous.row()) {
        return;
    }
    syncing_ = true;
    // Records count from 1 and rows from 0, so row 0 is record 1.
    toolkit::RunHandler(this, [&] { query->SetRecNo(current.row() + 1); });
    syncing_ = false;
}

void TCustomDBGrid::followQueryRow(int row) {
    if (syncing_ || row < 0 || row >= model_->rowCount()) {
        return;
    }
    syncing_ = true;
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // Keeps the user's column within the columns that exist: column 5 with three columns becomes
    // 2. The inner qMax keeps the upper bound at 0 when there are none.
    setCurrentIndex(model_->index(row, qBound(0, column, qMax(0, model_->columnCount() - 1))));
    syncing_ = false;
}

void TCustomDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The view acts first, so when editing is allowed a cell editor may already be open as
    // OnDblClick runs.
    QTableView::mouseDoubleClickEvent(event);
    toolkit::RunHandler(this, [&] {
        if (OnDblClick) {
            OnDblClick(this);
        }
    });
}

} // namespace controls

#pragma once
// One worksheet of a Workbook: typed cell writes, column widths, row outline levels, an
// autofilter and frozen panes. Rows and columns are 0-based. Every call that the kit refuses
// (row or column out of range, a row behind the current one in constant-memory mode, text
// longer than a cell holds) throws XlsxError.
//
// Dates are day numbers (days since 30/12/1899, the fraction the time of day), which is what a
// workbook stores; WriteDateTime picks the built-in format by the value's parts.
#include <QByteArray>
#include <QString>
#include <algorithm>

struct lxw_worksheet;
struct lxw_format;

namespace xlsx {

class Workbook;

class Worksheet {
public:
    Worksheet(Workbook& book, lxw_worksheet* sheet, const QString& name);
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    const QString& Name() const { return name_; }

    // `format` comes from Workbook::Format or Workbook::BuiltinFormat; null is the default.
    void WriteText(int row, int col, const QString& text, lxw_format* format = nullptr);
    void WriteText(int row, int col, const QByteArray& utf8, lxw_format* format = nullptr);
    void WriteNumber(int row, int col, double value, lxw_format* format = nullptr);
    // A date cell: short date (format 14) without a time part, time (20) when the day part is 0
    // and the time part is not, date and time (22) otherwise.
    void WriteDateTime(int row, int col, double days);
    // An empty cell; with a format it keeps that format for what the user types later.
    void WriteBlank(int row, int col, lxw_format* format = nullptr);
    // Width in characters of the default font.
    void SetColumnWidth(int col, double width);
    // The outline level of a row, 0 (none) to MaxOutlineLevel: consecutive rows of a higher
    // level fold under the row below them. In constant-memory mode, before the row's cells.
    void SetRowLevel(int row, int level);
    static constexpr int MaxOutlineLevel = 7;
    // Filter buttons on the first row of the range, the rows below it filtered.
    void SetAutoFilter(int firstRow, int firstCol, int lastRow, int lastCol);
    // Keeps the rows above `row` and the columns left of `col` in view while scrolling.
    void FreezePanes(int row, int col);

    // The built-in format WriteDateTime uses for `days`: 14, 20 or 22.
    static int DateFormatFor(double days);

private:
    friend class Workbook;
    // The last row given a cell or an outline level, -1 when none: the last row element the
    // sheet's part must hold.
    int LastRow() const { return lastRow_; }
    // The kit's sheet; throws XlsxError once the workbook is closed, because closing frees it.
    lxw_worksheet* open();
    void check(int error, int row, int col);
    void wrote(int row) { lastRow_ = std::max(lastRow_, row); }

    Workbook& book_;
    lxw_worksheet* sheet_;
    QString name_;
    int lastRow_ = -1;
};

} // namespace xlsx

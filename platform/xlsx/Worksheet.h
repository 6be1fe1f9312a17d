#pragma once
// One worksheet of a Workbook: typed cell writes and column widths. Rows and columns are
// 0-based. Every write that the kit refuses (row or column out of range, a row behind the
// current one in constant-memory mode, text longer than a cell holds) throws XlsxError.
//
// Dates are day numbers (days since 30/12/1899, the fraction the time of day), which is what a
// workbook stores; WriteDateTime picks the built-in format by the value's parts.
#include <QByteArray>
#include <QString>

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
    // The kit's worksheet, for what this class does not wrap (formatted text, outline levels,
    // frozen panes, autofilter).
    lxw_worksheet* Native() { return sheet_; }

    void WriteText(int row, int col, const QString& text);
    void WriteText(int row, int col, const QByteArray& utf8);
    void WriteNumber(int row, int col, double value, lxw_format* format = nullptr);
    // A date cell: short date (format 14) without a time part, time (20) when the day part is 0
    // and the time part is not, date and time (22) otherwise.
    void WriteDateTime(int row, int col, double days);
    // An empty cell; with a format it keeps that format for what the user types later.
    void WriteBlank(int row, int col, lxw_format* format = nullptr);
    // Width in characters of the default font.
    void SetColumnWidth(int col, double width);

    // The built-in format WriteDateTime uses for `days`: 14, 20 or 22.
    static int DateFormatFor(double days);

private:
    friend class Workbook;
    // False when the rows streamed to the kit's temporary file (constant-memory mode) could not
    // all be written, a full disk for instance: the kit itself does not notice.
    bool StreamWritten() const;

    Workbook& book_;
    lxw_worksheet* sheet_;
    QString name_;
};

} // namespace xlsx

/*
 * Passes cell, row and column requests for one sheet to libxlsxwriter. A cell write goes through
 * open, which refuses a closed workbook, then the kit call, then check, which turns an error code
 * into an XlsxError. Only after that does wrote raise the last row reached, the figure
 * Workbook::Close compares with the finished file.
 */
#include "platform/xlsx/Worksheet.h"

#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxError.h"

#include <cmath>
#include <xlsxwriter.h>

namespace xlsx {

Worksheet::Worksheet(Workbook& book, lxw_worksheet* sheet, const QString& name)
    : book_(book), sheet_(sheet), name_(name) {}

lxw_worksheet* Worksheet::open() {
    book_.requireOpen();
    return sheet_;
}

// The message counts from 1 as the spreadsheet does: row 0, column 2 is reported as linha 1,
// coluna 3.
void Worksheet::check(int error, int row, int col) {
    if (error != LXW_NO_ERROR) {
        throw XlsxError(QStringLiteral("Planilha %1, linha %2, coluna %3: %4")
                            .arg(name_)
                            .arg(row + 1)
                            .arg(col + 1)
                            .arg(QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error))))
                            .toStdString(),
                        error);
    }
}

void Worksheet::WriteText(int row, int col, const QString& text, lxw_format* format) {
    WriteText(row, col, text.toUtf8(), format);
}

void Worksheet::WriteText(int row, int col, const QByteArray& utf8, lxw_format* format) {
    // A row of -1 becomes 4294967295 in the cast, which the kit refuses as out of range, so check
    // reports it.
    check(worksheet_write_string(open(), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                 utf8.constData(), format),
          row, col);
    wrote(row);
}

void Worksheet::WriteNumber(int row, int col, double value, lxw_format* format) {
    check(worksheet_write_number(open(), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                 value, format),
          row, col);
    wrote(row);
}

int Worksheet::DateFormatFor(double days) {
    double whole = 0;
    const double time = std::modf(days, &whole);
    // Tested first, so 0 gives 14 and not 20. Of the rest, 0.25 has no day part and gives 20,
    // while 45000.5 gives 22.
    if (time == 0) {
        return 14;
    }
    return whole == 0 ? 20 : 22;
}

void Worksheet::WriteDateTime(int row, int col, double days) {
    WriteNumber(row, col, days, book_.BuiltinFormat(DateFormatFor(days)));
}

void Worksheet::WriteBlank(int row, int col, lxw_format* format) {
    check(worksheet_write_blank(open(), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                format),
          row, col);
    wrote(row);
}

void Worksheet::SetColumnWidth(int col, double width) {
    // A width belongs to no row, so an error is reported against the first one and the last row
    // stays unchanged.
    check(worksheet_set_column(open(), static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                               width, nullptr),
          0, col);
}

void Worksheet::SetRowLevel(int row, int level) {
    // Must precede the cast to uint8_t below, where 256 would turn into 0 and pass unnoticed.
    if (level < 0 || level > MaxOutlineLevel) {
        throw XlsxError(QStringLiteral("Planilha %1, linha %2: nível de agrupamento %3 fora de "
                                       "0 a %4")
                            .arg(name_)
                            .arg(row + 1)
                            .arg(level)
                            .arg(MaxOutlineLevel)
                            .toStdString());
    }
    lxw_row_col_options options{};
    options.level = static_cast<uint8_t>(level);
    check(worksheet_set_row_opt(open(), static_cast<lxw_row_t>(row), LXW_DEF_ROW_HEIGHT, nullptr,
                                &options),
          row, 0);
    // A level alone already puts a row element in the sheet, so the row counts even without cells.
    wrote(row);
}

void Worksheet::SetAutoFilter(int firstRow, int firstCol, int lastRow, int lastCol) {
    check(worksheet_autofilter(open(), static_cast<lxw_row_t>(firstRow),
                               static_cast<lxw_col_t>(firstCol), static_cast<lxw_row_t>(lastRow),
                               static_cast<lxw_col_t>(lastCol)),
          firstRow, firstCol);
}

void Worksheet::FreezePanes(int row, int col) {
    // The kit takes any position without a word; one outside the sheet is refused here.
    if (row < 0 || col < 0 || row >= int(LXW_ROW_MAX) || col >= int(LXW_COL_MAX)) {
        // The code is never LXW_NO_ERROR, so check throws and the kit call below is not reached.
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, row, col);
    }
    worksheet_freeze_panes(open(), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col));
}

} // namespace xlsx

#include "platform/xlsx/Worksheet.h"

#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxError.h"

#include <cmath>
#include <cstdio>
#include <xlsxwriter.h>

namespace xlsx {

namespace {

void check(lxw_error error, const QString& sheet, int row, int col) {
    if (error != LXW_NO_ERROR) {
        throw XlsxError(QStringLiteral("Planilha %1, linha %2, coluna %3: %4")
                            .arg(sheet)
                            .arg(row + 1)
                            .arg(col + 1)
                            .arg(QString::fromUtf8(lxw_strerror(error)))
                            .toStdString(),
                        error);
    }
}

} // namespace

Worksheet::Worksheet(Workbook& book, lxw_worksheet* sheet, const QString& name)
    : book_(book), sheet_(sheet), name_(name) {}

void Worksheet::WriteText(int row, int col, const QString& text) {
    WriteText(row, col, text.toUtf8());
}

void Worksheet::WriteText(int row, int col, const QByteArray& utf8) {
    check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                 utf8.constData(), nullptr),
          name_, row, col);
}

void Worksheet::WriteNumber(int row, int col, double value, lxw_format* format) {
    check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                 value, format),
          name_, row, col);
}

int Worksheet::DateFormatFor(double days) {
    double whole = 0;
    const double time = std::modf(days, &whole);
    if (time == 0) {
        return 14;
    }
    return whole == 0 ? 20 : 22;
}

void Worksheet::WriteDateTime(int row, int col, double days) {
    WriteNumber(row, col, days, book_.BuiltinFormat(DateFormatFor(days)));
}

void Worksheet::WriteBlank(int row, int col, lxw_format* format) {
    check(worksheet_write_blank(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col),
                                format),
          name_, row, col);
}

void Worksheet::SetColumnWidth(int col, double width) {
    check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                               width, nullptr),
          name_, 0, col);
}

bool Worksheet::StreamWritten() const {
    FILE* stream = sheet_->optimize_tmpfile;
    return !stream || (std::fflush(stream) == 0 && !std::ferror(stream));
}

} // namespace xlsx

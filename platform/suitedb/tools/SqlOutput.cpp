/*
 * Writes query results as tab-separated text: headerLine gives name and type of each column,
 * rowLine the values of one row. The column's type, not the value's own, decides how a value is
 * written. Both functions follow the order of the column list, so the same list must be passed to
 * both for the items to line up.
 */
#include "platform/suitedb/tools/SqlOutput.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace suitedb {

namespace {

// The backslash itself is doubled so that a text holding a backslash and an n stays distinct from
// a line break, and the text \N from the null marker.
QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString item(db::FieldType type, const db::Variant& value) {
    // Settled before the type, so a null stays distinct from a zero or an empty text.
    if (value.isNull()) {
        return QStringLiteral("\\N");
    }
    switch (type) {
    case db::FieldType::DateTime:
        return db::fromDays(value.toDateTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case db::FieldType::Float:
    case db::FieldType::Currency:
        return formatFloat(value.toDouble());
    case db::FieldType::Integer:
    case db::FieldType::Boolean:
        return QString::number(value.toInteger());
    case db::FieldType::Blob:
        return QString::fromLatin1(value.toBlob().toHex());
    default:
        return escaped(value.toString());
    }
}

} // namespace

QString typeName(db::FieldType type) {
    switch (type) {
    case db::FieldType::DateTime:
        return QStringLiteral("date");
    case db::FieldType::Float:
    case db::FieldType::Currency:
        return QStringLiteral("float");
    case db::FieldType::Integer:
    case db::FieldType::Boolean:
        return QStringLiteral("integer");
    case db::FieldType::Blob:
        return QStringLiteral("blob");
    default:
        return QStringLiteral("text");
    }
}

// Writes up to 15 significant digits without an exponent. For 1234.5 there are 4 integer digits,
// hence 11 decimals, and 1234.50000000000 is cut to 1234.5. For 0.05 the digit count is -1, hence
// 16 decimals, and the result is 0.05.
QString formatFloat(double value) {
    // Zero and non-finite values leave early because their logarithm gives no usable digit count.
    if (value == 0 || !std::isfinite(value)) {
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    }
    const int integerDigits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    const int decimals = std::clamp(15 - integerDigits, 0, 340);
    QString text = QString::number(value, 'f', decimals);
    // Without this test the zeros of a whole number would go too: 1000000000000000 has 16 integer
    // digits and is printed with no decimals.
    if (text.contains('.')) {
        while (text.endsWith('0')) {
            text.chop(1);
        }
        if (text.endsWith('.')) {
            text.chop(1);
        }
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString headerLine(const std::vector<db::ColumnInfo>& columns) {
    QStringList items;
    for (const db::ColumnInfo& column : columns) {
        items << column.name + ':' + typeName(column.type);
    }
    return items.join('\t');
}

QString rowLine(const std::vector<db::ColumnInfo>& columns, const std::vector<db::Variant>& row) {
    QStringList items;
    for (size_t i = 0; i < columns.size(); ++i) {
        // A row shorter than the column list is filled up with nulls, so each line has as many
        // items as the header; surplus values are ignored.
        items << item(columns[i].type, i < row.size() ? row[i] : db::Variant());
    }
    return items.join('\t');
}

} // namespace suitedb

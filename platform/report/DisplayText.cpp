/*
 * Picks the text form of a value in a fixed order: null gives an empty string, then dates, then
 * numbers, then the value's own text.
 */
#include "platform/report/DisplayText.h"

#include "platform/db/Formatting.h"

namespace report {

QString displayText(const db::Variant& value, db::FieldType type, const QString& format) {
    if (value.isNull()) {
        return {};
    }
    const bool isDate =
        type == db::FieldType::DateTime || value.kind() == db::Variant::Kind::DateTime;
    if (isDate) {
        const double days = value.toDateTime();
        return format.isEmpty() ? db::DateTimeToStr(days) : db::FormatDateTime(format, days);
    }
    const bool isNumber = type == db::FieldType::Float || type == db::FieldType::Currency ||
                          type == db::FieldType::Integer || value.isNumeric();
    // A value held as text in a numeric column skips number formatting and prints as it stands.
    if (isNumber && value.kind() != db::Variant::Kind::Text) {
        if (!format.isEmpty()) {
            return db::FormatFloat(format, value.toDouble());
        }
        // Integers are written without a detour through double.
        if (value.kind() == db::Variant::Kind::Integer) {
            return db::IntToStr(value.toInteger());
        }
        return db::FloatToStr(value.toDouble());
    }
    return value.toString();
}

} // namespace report

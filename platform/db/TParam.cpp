/*
 * Sets a parameter's value, type and bound mark together: every setter, Clear included, ends in
 * assign, so a NULL given on purpose differs from a parameter never set.
 */
#include "platform/db/TParam.h"

#include "platform/db/Formatting.h"

namespace db {

void TParam::assign(const Variant& value, FieldType type) {
    value_ = value;
    dataType_ = type;
    bound_ = true;
}

void TParam::SetAsFloat(double value) {
    assign(Variant::number(value), FieldType::Float);
}

void TParam::SetAsCurrency(double value) {
    assign(Variant::currency(value), FieldType::Currency);
}

void TParam::SetAsInteger(qint64 value) {
    assign(Variant::integer(value), FieldType::Integer);
}

void TParam::SetAsString(const QString& value) {
    assign(Variant::text(value), FieldType::String);
}

void TParam::SetAsDateTime(double daysSince1899) {
    assign(Variant::dateTime(daysSince1899), FieldType::DateTime);
}

void TParam::SetAsDate(const QDate& value) {
    assign(Variant::date(value), FieldType::DateTime);
}

void TParam::SetAsBoolean(bool value) {
    assign(Variant::boolean(value), FieldType::Boolean);
}

void TParam::SetAsVariant(const Variant& value) {
    // A NULL says nothing about its type, so the known one stays: after SetAsInteger(5), a NULL
    // leaves an Integer parameter without a value.
    assign(value, value.isNull() ? dataType_ : value.fieldType());
}

QString TParam::AsString() const {
    return VarToStr(value_);
}

void TParam::Clear() {
    assign(Variant(), dataType_);
}

} // namespace db

/*
 * Gives typed access to one column of a query's current row. The field stores no value: readers
 * fetch it from the query by index_, and the setters all pass through SetAsVariant, which converts
 * to the column's type before handing the value to the query. Text is parsed and values are shown
 * through the formatting functions, so typed input and display follow the same module settings.
 */
#include "platform/db/TField.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/db/TQuery.h"

#include <cmath>

namespace db {

namespace {

// Converts a value to the type of the field that stores it.
Variant coerce(const Variant& value, FieldType type) {
    // NULL stays NULL for every type; converting it would turn it into a real value such as 0 or
    // empty text.
    if (value.isNull()) {
        return value;
    }
    switch (type) {
    case FieldType::String:
        return Variant::text(value.toString());
    case FieldType::Integer:
        return Variant::integer(value.toInteger());
    case FieldType::Float:
        return Variant::number(value.toDouble());
    case FieldType::Currency:
        return Variant::currency(value.toDouble());
    case FieldType::DateTime:
        return Variant::dateTime(value.toDateTime());
    case FieldType::Boolean:
        return Variant::boolean(value.toBool());
    case FieldType::Blob:
        return Variant::blob(value.toBlob());
    case FieldType::Unknown:
        break;
    }
    return value;
}

} // namespace

TField::TField(TQuery& query, const QString& name) : query_(query), name_(name) {}

// Sets only name, position and type, so a label, format or width given earlier survives a new
// binding.
void TField::bind(int index, FieldType type, const QString& name) {
    name_ = name;
    index_ = index;
    dataType_ = type;
}

int TField::DisplayWidth() const {
    // Zero or less means no width was set, and the type decides.
    if (displayWidth_ > 0) {
        return displayWidth_;
    }
    switch (dataType_) {
    case FieldType::DateTime:
        return 18;
    case FieldType::Integer:
        return 10;
    case FieldType::Float:
    case FieldType::Currency:
        return 15;
    case FieldType::Boolean:
        return 5;
    default:
        // At least 20: a label of 4 characters gives 20, one of 27 gives 27.
        return std::max<int>(static_cast<int>(DisplayLabel().size()), 20);
    }
}

const Variant& TField::AsVariant() const {
    return query_.fieldValue(index_);
}

QString TField::AsStringOf(const Variant& v) const {
    return VarToStr(v);
}

double TField::AsFloat() const {
    const Variant& v = AsVariant();
    // Text is parsed with the module's format settings rather than by the Variant; blank text
    // reads as 0 instead of failing to convert. AsInteger and AsDateTime follow the same rule.
    if (v.kind() == Variant::Kind::Text) {
        const QString text = v.toString();
        return text.trimmed().isEmpty() ? 0.0 : StrToFloat(text);
    }
    return v.toDouble();
}

qint64 TField::AsInteger() const {
    const Variant& v = AsVariant();
    if (v.kind() == Variant::Kind::Text) {
        const QString text = v.toString();
        return text.trimmed().isEmpty() ? 0 : StrToInt(text);
    }
    return v.toInteger();
}

double TField::AsDateTime() const {
    const Variant& v = AsVariant();
    if (v.kind() == Variant::Kind::Text) {
        const QString text = v.toString();
        return text.trimmed().isEmpty() ? 0.0 : StrToDateTime(text);
    }
    return v.toDateTime();
}

bool TField::AsBoolean() const {
    return AsVariant().toBool();
}

QString TField::DisplayTextOf(const Variant& v) const {
    if (v.isNull()) {
        return QString();
    }
    // The kind of the value decides, not the field's type, so a value from elsewhere is shown as
    // what it holds.
    switch (v.kind()) {
    case Variant::Kind::Float:
    case Variant::Kind::Currency:
        return displayFormat_.isEmpty() ? FloatToStr(v.toDouble())
                                        : FormatFloat(displayFormat_, v.toDouble());
    case Variant::Kind::Integer:
        // Without a format, whole numbers get no thousands separators.
        return displayFormat_.isEmpty()
                   ? QString::number(v.toInteger())
                   : FormatFloat(displayFormat_, static_cast<double>(v.toInteger()));
    case Variant::Kind::DateTime:
        return displayFormat_.isEmpty() ? DateTimeToStr(v.toDateTime())
                                        : FormatDateTime(displayFormat_, v.toDateTime());
    default:
        return v.toString();
    }
}

void TField::SetAsVariant(const Variant& value) {
    // The column's type wins over the setter's: SetAsFloat on a String field stores text, and on
    // an Integer field a whole number.
    query_.setFieldValue(index_, coerce(value, dataType_));
}

void TField::SetAsString(const QString& value) {
    // Text typed for a number or a date follows the module's format settings.
    if (dataType_ == FieldType::Float || dataType_ == FieldType::Currency) {
        // Blank input means NULL for numbers and dates. A Currency field gets a plain number here,
        // which SetAsVariant then turns into currency.
        SetAsVariant(value.trimmed().isEmpty() ? Variant() : Variant::number(StrToFloat(value)));
    } else if (dataType_ == FieldType::Integer) {
        SetAsVariant(value.trimmed().isEmpty() ? Variant() : Variant::integer(StrToInt(value)));
    } else if (dataType_ == FieldType::DateTime) {
        SetAsVariant(value.trimmed().isEmpty() ? Variant()
                                               : Variant::dateTime(StrToDateTime(value)));
    } else {
        // For a String field, blank input stays text and does not become NULL.
        SetAsVariant(Variant::text(value));
    }
}

void TField::SetAsFloat(double value) {
    SetAsVariant(Variant::number(value));
}

void TField::SetAsInteger(qint64 value) {
    SetAsVariant(Variant::integer(value));
}

void TField::SetAsDateTime(double daysSince1899) {
    SetAsVariant(Variant::dateTime(daysSince1899));
}

void TField::SetAsBoolean(bool value) {
    SetAsVariant(Variant::boolean(value));
}

void TField::Clear() {
    // Passes through the conversion unchanged, so the column becomes NULL whatever its type.
    SetAsVariant(Variant());
}

} // namespace db

/*
 * Holds one database value as a kind tag plus a std::variant payload, and converts it between
 * kinds. The static factories set both together, and the conversions switch on kind_ to know which
 * payload std::get may read; Float, Currency and DateTime share the double, so only the tag tells
 * them apart. Text is parsed on demand by the helpers at the top, and forms that a kind cannot
 * take end in cannotConvert. The free functions at the end map between day numbers and Qt dates,
 * and the date-time factories and toQDateTime rely on them.
 */
#include "platform/db/Variant.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"

#include <QLocale>
#include <cmath>

namespace db {

namespace {

const QDate& dayZero() {
    static const QDate zero(1899, 12, 30);
    return zero;
}

constexpr qint64 msPerDay = 86400000;

// The C locale without thousands grouping: "1,500" is no number here.
const QLocale& plainLocale() {
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    return locale;
}

// Being noreturn lets the Blob cases call this without a break or return after it. A null value
// would be named "Unknown" in the message, as fieldType() has no other name for it.
[[noreturn]] void cannotConvert(const Variant& value, const char* target) {
    throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(fieldTypeName(value.fieldType()), QLatin1String(target))
                            .toStdString());
}

// Plain text numbers: '.' decimals always; the module's decimal separator as well.
double textToDouble(const QString& text) {
    bool ok = false;
    // The C locale goes first, so "1.5" reads the same whatever the module's separator is. What it
    // rejects, empty text included, goes on to StrToFloat.
    const double value = plainLocale().toDouble(text.trimmed(), &ok);
    if (ok) {
        return value;
    }
    return StrToFloat(text);
}

double textToDateTime(const QString& text) {
    const QString trimmed = text.trimmed();
    // ISO forms are tried before StrToDateTime, which gets only what neither of them reads. toDays
    // takes the date and time as written, so an offset in the text shifts nothing:
    // "2024-01-15T10:00:00Z" stays at 10:00.
    const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (iso.isValid()) {
        return toDays(iso);
    }
    const QDate isoDate = QDate::fromString(trimmed, Qt::ISODate);
    if (isoDate.isValid()) {
        return toDays(isoDate);
    }
    return StrToDateTime(trimmed);
}

} // namespace

QString fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    case FieldType::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

Variant Variant::integer(qint64 value) {
    Variant v;
    v.kind_ = Kind::Integer;
    v.value_ = value;
    return v;
}

Variant Variant::number(double value) {
    Variant v;
    v.kind_ = Kind::Float;
    v.value_ = value;
    return v;
}

Variant Variant::currency(double value) {
    Variant v;
    v.kind_ = Kind::Currency;
    v.value_ = value;
    return v;
}

Variant Variant::dateTime(double daysSince1899) {
    Variant v;
    v.kind_ = Kind::DateTime;
    v.value_ = daysSince1899;
    return v;
}

Variant Variant::dateTime(const QDateTime& value) {
    // An invalid date-time becomes Null here, so no meaningless day number gets stored; date()
    // does the same.
    return value.isValid() ? dateTime(toDays(value)) : Variant();
}

Variant Variant::date(const QDate& value) {
    return value.isValid() ? dateTime(toDays(value)) : Variant();
}

Variant Variant::text(const QString& value) {
    Variant v;
    v.kind_ = Kind::Text;
    v.value_ = value;
    return v;
}

Variant Variant::boolean(bool value) {
    Variant v;
    v.kind_ = Kind::Boolean;
    v.value_ = value;
    return v;
}

Variant Variant::blob(const QByteArray& value) {
    Variant v;
    v.kind_ = Kind::Blob;
    v.value_ = value;
    return v;
}

bool Variant::isNumeric() const {
    return kind_ == Kind::Integer || kind_ == Kind::Float || kind_ == Kind::Currency;
}

FieldType Variant::fieldType() const {
    switch (kind_) {
    case Kind::Integer:
        return FieldType::Integer;
    case Kind::Float:
        return FieldType::Float;
    case Kind::Currency:
        return FieldType::Currency;
    case Kind::DateTime:
        return FieldType::DateTime;
    case Kind::Text:
        return FieldType::String;
    case Kind::Boolean:
        return FieldType::Boolean;
    case Kind::Blob:
        return FieldType::Blob;
    case Kind::Null:
        break;
    }
    return FieldType::Unknown;
}

qint64 Variant::toInteger() const {
    switch (kind_) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return std::get<qint64>(value_);
    case Kind::Boolean:
        return std::get<bool>(value_) ? 1 : 0;
    case Kind::Text: {
        bool ok = false;
        const QString text = std::get<QString>(value_).trimmed();
        // Whole numbers are parsed directly because a double is exact only up to 2^53:
        // 9007199254740993 would come back ending in 2. Text with decimals fails here and is
        // rounded below, so "2.5" gives 3.
        const qint64 value = text.toLongLong(&ok);
        if (ok) {
            return value;
        }
        return static_cast<qint64>(std::llround(textToDouble(text)));
    }
    case Kind::Blob:
        cannotConvert(*this, "Integer");
    default:
        break;
    }
    // Only Float, Currency and DateTime get this far, and all three store a double; std::get would
    // throw for another payload.
    const double d = std::get<double>(value_);
    // The limit sits just under the largest qint64, about 9.223e18, since llround has no defined
    // result beyond it. NaN and infinities are refused for the same reason.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) {
        cannotConvert(*this, "Integer");
    }
    // Rounds half away from zero, as a number stored with decimals is read as a whole one.
    return static_cast<qint64>(std::llround(d));
}

double Variant::toDouble() const {
    switch (kind_) {
    case Kind::Null:
        return 0.0;
    case Kind::Integer:
        return static_cast<double>(std::get<qint64>(value_));
    case Kind::Boolean:
        return std::get<bool>(value_) ? 1.0 : 0.0;
    case Kind::Text:
        return textToDouble(std::get<QString>(value_));
    case Kind::Blob:
        cannotConvert(*this, "Float");
    default:
        return std::get<double>(value_);
    }
}

double Variant::toDateTime() const {
    switch (kind_) {
    case Kind::Text:
        return textToDateTime(std::get<QString>(value_));
    case Kind::Boolean:
    case Kind::Blob:
        cannotConvert(*this, "DateTime");
    // Null and the numeric kinds count as day numbers: Null gives day zero and integer 2 gives 1
    // January 1900.
    default:
        return toDouble();
    }
}

QDateTime Variant::toQDateTime() const {
    return fromDays(toDateTime());
}

bool Variant::toBool() const {
    switch (kind_) {
    case Kind::Null:
        return false;
    case Kind::Boolean:
        return std::get<bool>(value_);
    case Kind::Text: {
        const QString text = std::get<QString>(value_).trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            return true;
        }
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            return false;
        }
        bool ok = false;
        const double value = plainLocale().toDouble(text, &ok);
        if (!ok) {
            cannotConvert(*this, "Boolean");
        }
        return value != 0.0;
    }
    case Kind::Blob:
        cannotConvert(*this, "Boolean");
    default:
        return toDouble() != 0.0;
    }
}

QString Variant::toString() const {
    switch (kind_) {
    case Kind::Null:
        return QString();
    case Kind::Integer:
        return QString::number(std::get<qint64>(value_));
    case Kind::Float:
    case Kind::Currency: {
        // Works on a copy, so the decimal separator is changed for this call alone and the
        // module's settings stay as they are.
        FormatSettings plain = formatSettings();
        plain.DecimalSeparator = QLatin1Char('.');
        return FloatToStr(std::get<double>(value_), plain);
    }
    case Kind::DateTime: {
        const double days = std::get<double>(value_);
        // A whole day number is written without a time: 45000 gives 15/03/2023 and 45000.5 gives
        // 15/03/2023 12:00:00. A date-time at exactly midnight therefore reads as a plain date.
        const bool hasTime = days != std::trunc(days);
        return FormatDateTime(
            hasTime ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : QStringLiteral("dd/mm/yyyy"), days);
    }
    case Kind::Text:
        return std::get<QString>(value_);
    case Kind::Boolean:
        return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Blob:
        return QString::fromUtf8(std::get<QByteArray>(value_));
    }
    return QString();
}

QByteArray Variant::toBlob() const {
    switch (kind_) {
    case Kind::Null:
        return QByteArray();
    case Kind::Blob:
        return std::get<QByteArray>(value_);
    default:
        // UTF-8 matches how toString() decodes a blob, so text survives the way there and back.
        return toString().toUtf8();
    }
}

bool Variant::operator==(const Variant& other) const {
    // Numeric kinds compare by value, so integer 5 equals currency 5.0. Other kinds must match
    // exactly: Boolean true differs from integer 1, and text "5" from integer 5. Two nulls are
    // equal, unlike in SQL.
    if (isNumeric() && other.isNumeric()) {
        return toDouble() == other.toDouble();
    }
    return kind_ == other.kind_ && value_ == other.value_;
}

double toDays(const QDate& value) {
    return static_cast<double>(dayZero().daysTo(value));
}

// The sign belongs to the day and the fraction is a distance from it: 06:00 on 29 December 1899 is
// day -1 with fraction 0.25, stored as -1.25, not -0.75.
double toDays(const QDateTime& value) {
    const double day = toDays(value.date());
    const double fraction = static_cast<double>(value.time().msecsSinceStartOfDay()) / msPerDay;
    // Before day zero the fraction still counts forward from midnight of that day.
    return day < 0 ? day - fraction : day + fraction;
}

std::pair<QDate, QTime> daysToDateAndTime(double days) {
    // trunc cuts toward zero and fabs drops the sign of the rest, which undoes toDays: -1.25
    // splits into day -1 and 21600000 ms, which is 06:00.
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * msPerDay);
    qint64 day = static_cast<qint64>(whole);
    // Rounding to milliseconds can fill a whole day, which QTime cannot hold: 1.9999999999 gives
    // 86400000 ms and becomes day 2 at 00:00.
    if (ms >= msPerDay) {
        ms -= msPerDay;
        day += days < 0 ? -1 : 1;
    }
    return {dayZero().addDays(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms))};
}

QDateTime fromDays(double days) {
    const auto [date, time] = daysToDateAndTime(days);
    return QDateTime(date, time);
}

} // namespace db

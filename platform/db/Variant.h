#pragma once
// A database value: null, integer, float, currency, date-time, text, Boolean or blob.
// A date-time is the number of days since 30 December 1899 as a double; the fraction is the
// time of day. This is the one value type that crosses every layer boundary.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <utility>
#include <variant>

namespace db {

// Column and field types, as a driver reports them and as fields expose them.
enum class FieldType { Unknown, String, Integer, Float, Currency, DateTime, Boolean, Blob };

QString fieldTypeName(FieldType type);

class Variant {
public:
    enum class Kind { Null, Integer, Float, Currency, DateTime, Text, Boolean, Blob };

    Variant() = default;
    static Variant integer(qint64 value);
    static Variant number(double value);
    static Variant currency(double value);
    static Variant dateTime(double daysSince1899);
    static Variant dateTime(const QDateTime& value);
    static Variant date(const QDate& value);
    static Variant text(const QString& value);
    static Variant boolean(bool value);
    static Variant blob(const QByteArray& value);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isNumeric() const;
    // The field type a column holding this value would report.
    FieldType fieldType() const;

    // Conversions; they throw EConvertError (a std::runtime_error) when the value has no such
    // form, as a text that is not a number. Null converts to 0, empty text or 30/12/1899.
    qint64 toInteger() const;
    double toDouble() const;
    double toDateTime() const;
    QDateTime toQDateTime() const;
    bool toBool() const;
    QString toString() const; // plain text form: '.' decimals, dates as dd/mm/yyyy[ hh:nn:ss]
    QByteArray toBlob() const;

    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    Kind kind_ = Kind::Null;
    std::variant<std::monostate, qint64, double, bool, QString, QByteArray> value_;
};

// Date-time conversions between the day-number form and Qt (local time, no time zone shift).
double toDays(const QDateTime& value);
double toDays(const QDate& value);
QDateTime fromDays(double days);
// The calendar day and the time of day of fromDays, without building a QDateTime (which looks up
// the local time zone on every call).
std::pair<QDate, QTime> daysToDateAndTime(double days);

} // namespace db

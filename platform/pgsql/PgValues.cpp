/*
 * Turns the server's text results into values of the data layer, and such values into libpq's
 * parameter arrays. On the way in, columnsOf settles a field type per column through fieldTypeOf,
 * and valueOf needs that type to choose how the text is parsed. On the way out, the PgParameters
 * constructor writes a value in the form its placeholder's type expects; typeForValue and
 * typeForUntypedNull name a type where the server gave none. The arrays of PgParameters point into
 * its own byte buffers.
 */
#include "platform/pgsql/PgValues.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

namespace pgsql {
namespace {

// Type OIDs of the server's built-in types (pg_type.dat); they never change.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// "2024-01-31", "2024-01-31 10:20:30[.123456][+03[:30]]" (DateStyle ISO) as a date-time in
// local time; a zone offset is converted to the local zone.
db::Variant parseDateTime(const QString& text) {
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        return db::Variant::text(text); // infinity, BC dates: shown as the server wrote them
    }
    if (text.size() <= 10) {
        return db::Variant::date(date);
    }
    QString rest = text.mid(11);
    int offsetSeconds = 0;
    bool hasOffset = false;
    // A sign that is absent gives -1, so the larger position is the sign that is there; the date's
    // own hyphens went with the first 11 characters.
    const qsizetype sign = std::max(rest.indexOf(u'+'), rest.indexOf(u'-'));
    if (sign > 0) {
        const QStringList parts = rest.mid(sign + 1).split(u':');
        // Parts the server left out read as 0: +03 makes 10800 seconds, and -03:30 makes 12600,
        // negated below.
        offsetSeconds =
            parts.value(0).toInt() * 3600 + parts.value(1).toInt() * 60 + parts.value(2).toInt();
        if (rest.at(sign) == u'-') {
            offsetSeconds = -offsetSeconds;
        }
        hasOffset = true;
        rest = rest.left(sign);
    }
    const QStringList hms = rest.split(u':');
    const double seconds = hms.value(2).toDouble();
    const int whole = int(seconds);
    // The server's microseconds are rounded to milliseconds: 30.123456 gives whole 30 and millis
    // 123.
    const int millis = int(std::lround((seconds - whole) * 1000.0));
    QTime time(hms.value(0).toInt(), hms.value(1).toInt(), whole);
    time = time.addMSecs(millis);
    if (!hasOffset) {
        return db::Variant::dateTime(QDateTime(date, time));
    }
    // The clock time belongs to the offset, so it is fixed there before the conversion:
    // 10:20:30+03 is 07:20:30 UTC, which then moves to the local zone.
    const QDateTime there(date, time, Qt::OffsetFromUTC, offsetSeconds);
    return db::Variant::dateTime(there.toLocalTime());
}

QByteArray numberText(double value) {
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

db::FieldType fieldTypeOf(Oid type, int modifier) {
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return db::FieldType::Integer;
    // NUMERIC(10,0) arrives as 655364; less 4 that is precision 10 and scale 0, so Integer.
    // NUMERIC(10,2) arrives as 655366 and has scale 2, so Float, as is a NUMERIC declared without
    // precision, whose modifier is -1.
    case kNumeric:
        // The modifier of NUMERIC(p,s) is ((p << 16) | s) + 4; scale 0 with up to 18 digits
        // holds whole numbers that fit an integer.
        if (modifier >= 4 && ((modifier - 4) & 0xffff) == 0 && ((modifier - 4) >> 16) <= 18) {
            return db::FieldType::Integer;
        }
        return db::FieldType::Float;
    case kFloat4:
    case kFloat8:
        return db::FieldType::Float;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return db::FieldType::DateTime;
    case kBool:
        return db::FieldType::Boolean;
    case kBytea:
        return db::FieldType::Blob;
    default:
        return db::FieldType::String;
    }
}

std::vector<db::ColumnInfo> columnsOf(const PGresult* result) {
    std::vector<db::ColumnInfo> columns;
    const int count = PQnfields(result);
    columns.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(PQfname(result, i));
        // A column named total becomes TOTAL, while Total, which the server keeps only when
        // quoted, stays as it is.
        if (name == name.toLower()) {
            name = name.toUpper();
        }
        columns.push_back({name, fieldTypeOf(PQftype(result, i), PQfmod(result, i))});
    }
    return columns;
}

db::Variant valueOf(const PGresult* result, int row, int column, db::FieldType type) {
    // libpq gives an empty string for a NULL too, so NULL has to be tested before the value is
    // read.
    if (PQgetisnull(result, row, column)) {
        return {};
    }
    const char* raw = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (type) {
    case db::FieldType::Integer: {
        bool ok = false;
        // fromRawData wraps libpq's buffer without a copy, so the bytes must be used while the
        // result lives. Digits beyond 64 bits fail this parse and fall back to a double.
        const qint64 value = QByteArray::fromRawData(raw, length).toLongLong(&ok);
        return ok ? db::Variant::integer(value)
                  : db::Variant::number(QByteArray::fromRawData(raw, length).toDouble());
    }
    case db::FieldType::Float: {
        const QByteArray text = QByteArray::fromRawData(raw, length);
        if (text == "NaN" || text.endsWith("Infinity")) {
            return db::Variant::number(text == "NaN"          ? std::nan("")
                                       : text.startsWith('-') ? -HUGE_VAL
                                                              : HUGE_VAL);
        }
        return db::Variant::number(text.toDouble());
    }
    case db::FieldType::DateTime:
        return parseDateTime(QString::fromLatin1(raw, length));
    case db::FieldType::Boolean:
        return db::Variant::boolean(raw[0] == 't');
    case db::FieldType::Blob: {
        size_t size = 0;
        // libpq allocates the decoded bytes, so they are copied into data and given back through
        // PQfreemem.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &size);
        const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return db::Variant::blob(data);
    }
    default:
        if (length == 0) {
            return {};
        }
        return db::Variant::text(QString::fromUtf8(raw, length));
    }
}

Oid PgParameters::typeForValue(const db::Variant& value) {
    switch (value.kind()) {
    case db::Variant::Kind::Integer:
        return kInt8;
    case db::Variant::Kind::Float:
    case db::Variant::Kind::Currency:
        return kNumeric;
    case db::Variant::Kind::DateTime:
        return kTimestamp;
    case db::Variant::Kind::Boolean:
        return kBool;
    case db::Variant::Kind::Blob:
        return kBytea;
    case db::Variant::Kind::Text:
        return kText;
    case db::Variant::Kind::Null:
        return 0; // the server takes the type the other operands give
    }
    return kText;
}

Oid PgParameters::typeForUntypedNull() {
    return kText;
}

// The slots start as null pointers, which libpq sends as NULL, so a NULL or an empty text simply
// moves on to the next value. data_ gets its full size first because pointers_ will refer to its
// buffers.
PgParameters::PgParameters(const std::vector<db::Variant>& values, const std::vector<Oid>& types) {
    const size_t n = values.size();
    data_.resize(n);
    pointers_.assign(n, nullptr);
    lengths_.assign(n, 0);
    formats_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const db::Variant& v = values[i];
        const Oid type = i < types.size() ? types[i] : 0;
        QByteArray& text = data_[i];
        switch (v.kind()) {
        case db::Variant::Kind::Null:
            continue;
        case db::Variant::Kind::Text:
            // An empty text is NULL, as the module's texts expect.
            if (v.toString().isEmpty()) {
                continue;
            }
            text = v.toString().toUtf8();
            break;
        case db::Variant::Kind::Integer:
            text = QByteArray::number(v.toInteger());
            break;
        case db::Variant::Kind::Float:
        case db::Variant::Kind::Currency:
            text = numberText(v.toDouble());
            break;
        case db::Variant::Kind::DateTime:
            // A date placeholder drops the time of day; timestamps keep milliseconds, as in
            // 2024-01-31 10:20:30.123, and carry no zone offset.
            if (type == kDate) {
                text = v.toQDateTime().date().toString(Qt::ISODate).toLatin1();
            } else if (type == kTimestamp || type == kTimestampTz) {
                text =
                    v.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
            } else {
                // Read as text: the session's date format, as the module writes dates.
                text = v.toString().toUtf8();
            }
            break;
        case db::Variant::Kind::Boolean:
            // A flag bound to a numeric placeholder has to be 1 or 0, since true would not parse
            // as a number.
            text = type == kBool ? QByteArray(v.toBool() ? "true" : "false")
                                 : QByteArray(v.toBool() ? "1" : "0");
            break;
        case db::Variant::Kind::Blob:
            text = v.toBlob();
            // Format 1 is libpq's binary form: the bytes go over unescaped and their length
            // counts, while libpq ignores the length of text values.
            formats_[i] = 1;
            break;
        }
        // constData is not null even for an empty blob, which therefore stays distinct from NULL.
        pointers_[i] = text.constData();
        lengths_[i] = int(text.size());
    }
}

} // namespace pgsql

/*
 * Turns one command-line parameter text into a typed db::Variant. The letter before the colon
 * picks the conversion, and a body that does not convert leaves the switch and ends in the same
 * error as an unknown letter.
 */
#include "platform/suitedb/tools/SqlParameterValue.h"

#include "platform/db/DatabaseError.h"

#include <QDateTime>

namespace suitedb {

namespace {

[[noreturn]] void invalid(const QString& text) {
    throw db::EConvertError("invalid parameter value '" + text.toStdString() +
                            "' (use n:NUMBER, i:INTEGER, d:YYYY-MM-DD[ HH:MM:SS], s:TEXT or null)");
}

} // namespace

db::Variant parseParameterValue(const QString& text) {
    if (text == QLatin1String("null")) {
        return {};
    }
    // After this check both text[0] and text[1] exist. An empty body passes here: "s:" gives an
    // empty text, while "n:" fails in its conversion.
    if (text.size() < 2 || text[1] != ':') {
        invalid(text);
    }
    const QString body = text.mid(2);
    bool ok = false;
    switch (text[0].unicode()) {
    case 'n': {
        const double value = body.toDouble(&ok);
        if (ok) {
            return db::Variant::number(value);
        }
        break;
    }
    case 'i': {
        // Only a whole decimal number within 64 bits converts, so "i:3" gives 3 while "i:3.0" and
        // an overflowing number are refused.
        const qint64 value = body.toLongLong(&ok);
        if (ok) {
            return db::Variant::integer(value);
        }
        break;
    }
    case 'd': {
        // Each format must match the whole body, so "d:2026-12-15" fails here and is then read as
        // a plain date.
        const QDateTime withTime =
            QDateTime::fromString(body, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (withTime.isValid()) {
            return db::Variant::dateTime(withTime);
        }
        const QDate date = QDate::fromString(body, QStringLiteral("yyyy-MM-dd"));
        if (date.isValid()) {
            return db::Variant::date(date);
        }
        break;
    }
    case 's':
        return db::Variant::text(body);
    default:
        break;
    }
    invalid(text);
}

} // namespace suitedb

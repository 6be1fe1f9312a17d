/*
 * Carries values between SQLite's C function interface and the routines' C++ types. The number and
 * date readers throw RoutineError on unusable input, so they belong inside guarded, which keeps
 * the exception from crossing SQLite. The session is the user data registered with the SQL
 * function, which must therefore point to a live Session.
 */
#include "platform/suitedb/suite/RoutineSupport.h"

#include <cmath>

namespace suitedb {

Session& sessionOf(sqlite3_context* ctx) {
    return *static_cast<Session*>(sqlite3_user_data(ctx));
}

std::optional<double> numberArg(sqlite3_value* value) {
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    default:
        throw RoutineError("ORA-01722: invalid number");
    }
}

std::optional<double> dateArg(sqlite3_value* value) {
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        return std::nullopt;
    }
    // Text that looks numeric, such as '45000', is converted by the numeric type call and accepted
    // as a day number.
    if (sqlite3_value_numeric_type(value) == SQLITE_TEXT ||
        sqlite3_value_numeric_type(value) == SQLITE_BLOB) {
        throw RoutineError("ORA-01858: a non-numeric character was found where a numeric was "
                           "expected");
    }
    return sqlite3_value_double(value);
}

QString textArg(sqlite3_value* value) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // The byte count is read after the text call, which may convert the value to UTF-8 and change
    // its length.
    return data ? QString::fromUtf8(data, sqlite3_value_bytes(value)) : QString();
}

void resultNumber(sqlite3_context* ctx, std::optional<double> value) {
    if (value) {
        sqlite3_result_double(ctx, *value);
    } else {
        sqlite3_result_null(ctx);
    }
}

void resultText(sqlite3_context* ctx, const QString& value) {
    if (value.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed on return.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

double roundCents(double value) {
    // The nudge keeps sums of cents such as 0.1 + 0.2 on the right side of the half.
    const double scaled = value * 100.0;
    // 1.005 scales to just under 100.5; the nudge lifts it over, giving 1.01, and copysign mirrors
    // this for negatives.
    return std::round(scaled + std::copysign(1e-7, scaled)) / 100.0;
}

double endOfDay(double date) {
    return std::floor(date) + 1.0;
}

} // namespace suitedb

/*
 * Implements Oracle's built-in functions as SQLite callbacks and publishes them under ORA_ names
 * from one table, which also answers what type a call returns. A typical callback tests for NULL,
 * converts its arguments with textOf or numberOf, computes, and answers through resultText or
 * resultNumber. Conversions read the number and date settings of the Session attached as user
 * data, so the same call may write different text in two sessions. Dates travel as plain day
 * numbers, so at run time nothing tells a date from another number. The distinct counter for
 * windows is registered apart from the table and keeps its own heap state between rows.
 */
#include "platform/suitedb/engine/OracleFunctions.h"

#include "platform/suitedb/engine/OracleFormats.h"
#include "platform/suitedb/engine/Session.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace suitedb {
namespace {

using FT = db::FieldType;

// The user data is whatever registerOracleFunctions passed; the cast is unchecked, so these
// callbacks must be registered with a Session pointer and nothing else.
Session* session(sqlite3_context* ctx) {
    return static_cast<Session*>(sqlite3_user_data(ctx));
}

// A setting that is missing and one that is empty both read as empty text, and both give the
// fallback.
QString sessionValue(sqlite3_context* ctx, const char* name, const char* fallback) {
    const QVariant value = session(ctx)->values().value(QLatin1String(name));
    const QString text = value.toString();
    return text.isEmpty() ? QLatin1String(fallback) : text;
}

// Looked up again at each conversion, so a changed setting counts from the next call on. With ",."
// the number 1.5 reads and writes as "1,5".
NumericChars numericChars(sqlite3_context* ctx) {
    return NumericChars::fromNls(sessionValue(ctx, "NLS_NUMERIC_CHARACTERS", ".,"));
}

// Writing a date as text and reading it back without a format both come here; they have to agree
// on the format for the round trip to work.
QString dateFormat(sqlite3_context* ctx) {
    return sessionValue(ctx, "NLS_DATE_FORMAT", "DD/MM/YYYY");
}

// SQL NULL alone counts; a zero-length text is still text to this test.
bool isNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Looks at the storage class, not at the content: the text '12' is not numeric here, while a date
// is, being a day number.
bool isNumeric(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// Passing the byte count keeps text with an embedded zero character whole. A NULL value has a null
// pointer and size 0, which gives a null QString.
QString rawText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

// Oracle's implicit conversion of any value to text; null stays a null QString.
QString textOf(sqlite3_context* ctx, sqlite3_value* v) {
    // Integers skip the double on purpose: 9007199254740993 would come out ending in 2. Dates are
    // floats, so they are written as their day number here; date text needs fnDateText or a
    // format.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return oracleNumberText(sqlite3_value_double(v), numericChars(ctx));
    default:
        return rawText(v);
    }
}

// Oracle's implicit conversion to a number: text must be a valid number (ORA-01722).
double numberOf(sqlite3_context* ctx, sqlite3_value* v) {
    // An integer becomes a double, exact up to 2^53. Callers test for NULL first, because a NULL
    // would reach parseNumber as empty text.
    if (isNumeric(v)) {
        return sqlite3_value_double(v);
    }
    return parseNumber(rawText(v), numericChars(ctx));
}

// Oracle does not tell an empty string from NULL, so a result without characters goes back as
// NULL. Callers rely on this and pass empty results without a test.
void resultText(sqlite3_context* ctx, const QString& text) {
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; utf8 is destroyed when this function
    // returns.
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double value) {
    // Whole values go back as integers, so 3.0 is returned as 3. The bound 9e15 lies just under
    // 2^53, within which a double holds each whole number exactly. NaN fails the first test and
    // goes to sqlite3_result_double, which makes it NULL.
    if (value == std::trunc(value) && std::fabs(value) < 9e15) {
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    } else {
        sqlite3_result_double(ctx, value);
    }
}

// Runs one function body; conversion failures become the function's ORA- error.
template <typename Body> void guarded(sqlite3_context* ctx, Body body) {
    // SQLite calls these functions from C, and an exception must not unwind through its frames. An
    // error set here also replaces a result the body had already given. A return inside a body
    // leaves the lambda, not the callback.
    try {
        body();
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// Serves Oracle's usual rule that one NULL argument makes the whole result NULL. NVL, DECODE,
// REPLACE and CONCAT give NULL a meaning of its own and do their own tests.
bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) {
            return true;
        }
    }
    return false;
}

// Oracle comparison of two non-null values: numerically when the first is a number.
int compareValues(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b) {
    // One number on either side is enough: 10 against '9' compares as 10 > 9, while the texts '10'
    // and '9' compare by character and put '10' first. Text that is not a number throws, so
    // callers must run inside guarded.
    if (isNumeric(a) || isNumeric(b)) {
        const double x = numberOf(ctx, a);
        const double y = numberOf(ctx, b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(rawText(a), rawText(b));
}

// compareValues(...) == 0, with texts compared as their bytes: a query compares a code with its
// cases on every row. Only bytes that differ outside ASCII (text that is not valid UTF-8 may read
// the same) go through the text form.
bool equalValues(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b) {
    if (isNumeric(a) || isNumeric(b)) {
        return compareValues(ctx, a, b) == 0;
    }
    // The text is fetched before its size because sqlite3_value_text may convert the value, and
    // the byte count has to describe the converted form.
    const auto* x = sqlite3_value_text(a);
    const int xSize = sqlite3_value_bytes(a);
    const auto* y = sqlite3_value_text(b);
    const int ySize = sqlite3_value_bytes(b);
    // Empty texts are settled by size alone, since their pointer may be null and memcmp must not
    // be given a null pointer.
    if (xSize == ySize && (xSize == 0 || std::memcmp(x, y, std::size_t(xSize)) == 0)) {
        return true;
    }
    const auto ascii = [](const unsigned char* text, int size) {
        return std::all_of(text, text + size, [](unsigned char c) { return c < 0x80; });
    };
    if (ascii(x, xSize) && ascii(y, ySize)) {
        return false;
    }
    return compareValues(ctx, a, b) == 0;
}

// --- functions -------------------------------------------------------------------------------

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    // The computer's local time, with milliseconds cut off because an Oracle DATE holds whole
    // seconds.
    const QDateTime now = QDateTime::currentDateTime();
    sqlite3_result_double(ctx, joinDays(now.date(), now.time().msecsSinceStartOfDay() / 1000));
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, session(ctx)->user().toUpper());
}

// The chosen argument goes back with its own storage class, without conversion to the type of the
// other. Nothing here can throw, so guarded is not needed.
void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

// Mind the order, which is the reverse of NVL: the second argument is the answer when the first is
// not NULL, the third when it is.
void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[2] : argv[1]);
}

void fnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        // DECODE is registered for any number of arguments, so SQLite does not check the count and
        // it has to be done here.
        if (argc < 3) {
            throw std::runtime_error("ORA-00938: not enough arguments for function");
        }
        // Walks the pairs (case, result) from argument 1. DECODE(x, 1, 'a', 'b') has four
        // arguments: the pair at 1 is tried, then i = 3 stops the loop because no result follows
        // it.
        for (int i = 1; i + 1 < argc; i += 2) {
            // Unlike the SQL '=', DECODE takes NULL as equal to NULL. Testing both sides for NULL
            // first also keeps equalValues to the non-null values it expects.
            const bool bothNull = isNull(argv[0]) && isNull(argv[i]);
            const bool equal =
                !isNull(argv[0]) && !isNull(argv[i]) && equalValues(ctx, argv[0], argv[i]);
            if (bothNull || equal) {
                sqlite3_result_value(ctx, argv[i + 1]);
                return;
            }
        }
        // After the value and its pairs, an even count leaves one argument over, the default; an
        // odd count leaves none and the result is NULL.
        if (argc % 2 == 0) {
            sqlite3_result_value(ctx, argv[argc - 1]);
        } else {
            sqlite3_result_null(ctx);
        }
    });
}

// One loop serves both functions: sign -1 turns the comparison round, so "greater" then means
// "less".
void fnGreatestLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv, int sign) {
    guarded(ctx, [&] {
        if (anyNull(argc, argv)) {
            sqlite3_result_null(ctx);
            return;
        }
        int best = 0;
        for (int i = 1; i < argc; ++i) {
            // The strict test keeps the earliest of equal arguments. Keeping the index rather than
            // the converted number returns the winner unchanged: GREATEST(2, '10') compares as
            // numbers and gives the text '10'.
            if (compareValues(ctx, argv[i], argv[best]) * sign > 0) {
                best = i;
            }
        }
        sqlite3_result_value(ctx, argv[best]);
    });
}

void fnGreatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    fnGreatestLeast(ctx, argc, argv, 1);
}

void fnLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    fnGreatestLeast(ctx, argc, argv, -1);
}

// TRUNC(n[, digits]) and TRUNC(date[, 'DD'|'MM'|'YYYY'|...]); the second argument's kind
// tells them apart.
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (anyNull(argc, argv)) {
            sqlite3_result_null(ctx);
            return;
        }
        const double value = numberOf(ctx, argv[0]);
        // A text as second argument can only be a date unit, so '2' in quotes would be taken as a
        // unit and not as a number of digits.
        if (argc == 2 && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
            const QString unit = rawText(argv[1]).toUpper();
            // 'DD' matches neither branch below and so keeps the day; joinDays with 0 seconds then
            // removes the time.
            QDate date = splitDays(value).date;
            if (unit == QLatin1String("MM") || unit == QLatin1String("MON") ||
                unit == QLatin1String("MONTH")) {
                date = QDate(date.year(), date.month(), 1);
            } else if (unit == QLatin1String("YYYY") || unit == QLatin1String("YEAR") ||
                       unit == QLatin1String("YY") || unit == QLatin1String("RR")) {
                date = QDate(date.year(), 1, 1);
            }
            sqlite3_result_double(ctx, joinDays(date, 0));
            return;
        }
        // The digits wanted are moved before the decimal point, the rest is cut, and the value is
        // moved back. A negative count works too: TRUNC(1234, -2) has scale 0.01, so 12.34 becomes
        // 12 and then 1200.
        const double scale = std::pow(10.0, argc == 2 ? numberOf(ctx, argv[1]) : 0.0);
        const double result = truncDecimal(value * scale) / scale;
        // A float stays a float, so a truncated date has the same storage class as the dates from
        // SYSDATE and TO_DATE; resultNumber would turn 45000.0 into an integer.
        if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT && argc == 1) {
            sqlite3_result_double(ctx, result);
        } else {
            resultNumber(ctx, result);
        }
    });
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (anyNull(argc, argv)) {
            sqlite3_result_null(ctx);
            return;
        }
        const double value = numberOf(ctx, argv[0]);
        // ROUND(1.005, 2) shows why decimalForm is needed: 1.005 * 100 is 100.49999999999999 in
        // binary, which would round to 100. As decimal digits it is 100.5, which rounds to 101 and
        // gives 1.01.
        const double scale = std::pow(10.0, argc == 2 ? numberOf(ctx, argv[1]) : 0.0);
        // Half away from zero on the decimal value, not on its binary approximation.
        resultNumber(ctx, std::round(decimalForm(value * scale)) / scale);
    });
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) {
            sqlite3_result_null(ctx);
            return;
        }
        // Without a format a date would be written as its day number. The translator therefore
        // wraps an argument it knows to be a date in ORA_DATE_TEXT, and text arrives here.
        if (argc == 1) {
            resultText(ctx, textOf(ctx, argv[0]));
            return;
        }
        const QString format = textOf(ctx, argv[1]);
        const double value = numberOf(ctx, argv[0]);
        // A format made of number elements only (with a digit) formats a number; else a date.
        static const QRegularExpression numberModel(
            QStringLiteral("^(FM)?S?[$L]?[90GD.,]*[90][90GD.,]*(MI|S)?$"),
            QRegularExpression::CaseInsensitiveOption);
        // '999G990D00' matches. 'DD/MM/YYYY' does not, and neither does a lone 'D', which without
        // a 9 or 0 is the day of the week.
        const bool numberFormat = numberModel.match(format).hasMatch();
        resultText(ctx, numberFormat ? formatNumber(value, format, numericChars(ctx))
                                     : formatDate(value, format));
    });
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) {
            sqlite3_result_null(ctx);
            return;
        }
        resultNumber(ctx, numberOf(ctx, argv[0]));
    });
}

// TO_DATE(text[, format]); a date value given where text is expected is first written in the
// session's date format, as Oracle's implicit conversion does.
void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) {
            sqlite3_result_null(ctx);
            return;
        }
        // A NULL format counts as a missing one and falls back to the session's.
        const QString format = argc > 1 && !isNull(argv[1]) ? rawText(argv[1]) : dateFormat(ctx);
        // Writing and reading back loses what the session format does not show: with DD/MM/YYYY,
        // TO_DATE(SYSDATE) comes back without its time of day.
        const QString text = isNumeric(argv[0])
                                 ? formatDate(sqlite3_value_double(argv[0]), dateFormat(ctx))
                                 : rawText(argv[0]);
        sqlite3_result_double(ctx, parseDate(text, format));
    });
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (anyNull(argc, argv)) {
            sqlite3_result_null(ctx);
            return;
        }
        const QString text = textOf(ctx, argv[0]);
        // Fractions are cut toward zero, so a start of 2.9 means 2.
        qint64 start = static_cast<qint64>(std::trunc(numberOf(ctx, argv[1])));
        // Positions count from 1, and Oracle reads 0 as 1. A negative start counts from the end:
        // for 'ABCDE' and -3 it becomes 5 - 3 + 1 = 3, the 'C'. Before the first character, the
        // result is NULL.
        if (start == 0) {
            start = 1;
        } else if (start < 0) {
            start = text.size() + start + 1;
            if (start < 1) {
                sqlite3_result_null(ctx);
                return;
            }
        }
        // The full size is a sufficient length for "up to the end", because mid stops at the end
        // of the text. A start beyond the end gives empty text and so NULL.
        qint64 length = text.size();
        if (argc == 3) {
            length = static_cast<qint64>(std::trunc(numberOf(ctx, argv[2])));
            if (length < 1) {
                sqlite3_result_null(ctx);
                return;
            }
        }
        resultText(ctx, text.mid(start - 1, length));
    });
}

// NULL needs no test: textOf gives a null QString, which stays empty in upper case and which
// resultText returns as NULL.
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultText(ctx, textOf(ctx, argv[0]).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultText(ctx, textOf(ctx, argv[0]).toLower());
}

// The second argument is a set of characters, not a prefix or suffix: LTRIM('xyxA', 'xy') removes
// three characters and leaves 'A'.
void trimSides(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left, bool right) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = textOf(ctx, argv[0]);
    const QString set = argc > 1 ? textOf(ctx, argv[1]) : QStringLiteral(" ");
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (left && begin < end && set.contains(text[begin])) {
        ++begin;
    }
    // Stopping at begin keeps the range valid when the left scan has consumed the whole text; the
    // empty rest then becomes NULL.
    while (right && end > begin && set.contains(text[end - 1])) {
        --end;
    }
    resultText(ctx, text.mid(begin, end - begin));
}

void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    trimSides(ctx, argc, argv, true, true);
}

void fnLtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    trimSides(ctx, argc, argv, true, false);
}

void fnRtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    trimSides(ctx, argc, argv, false, true);
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString text = textOf(ctx, argv[0]);
    const QString search = textOf(ctx, argv[1]);
    // An empty search must not reach QString::replace, which would match between the characters;
    // Oracle leaves the text as it is.
    if (!search.isEmpty()) {
        // A missing or NULL replacement is empty text, so the matches are deleted: REPLACE('a-b',
        // '-') is 'ab'.
        text.replace(search, argc > 2 ? textOf(ctx, argv[2]) : QString());
    }
    resultText(ctx, text);
}

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    guarded(ctx, [&] {
        if (anyNull(argc, argv)) {
            sqlite3_result_null(ctx);
            return;
        }
        const QString text = textOf(ctx, argv[0]);
        const qint64 width = static_cast<qint64>(numberOf(ctx, argv[1]));
        const QString filler = argc > 2 ? textOf(ctx, argv[2]) : QStringLiteral(" ");
        // An empty filler has to be turned away here, since the loop below would add nothing and
        // not end.
        if (width <= 0 || filler.isEmpty()) {
            sqlite3_result_null(ctx);
            return;
        }
        // A text longer than the width is cut on the right by both LPAD and RPAD: LPAD('ABCD', 2)
        // is 'AB'.
        if (text.size() >= width) {
            resultText(ctx, text.left(width));
            return;
        }
        QString fill;
        // Whole fillers are added until the gap is covered, then the excess is cut. LPAD('7', 4,
        // 'ab') needs 3 characters, builds 'abab', keeps 'aba' and gives 'aba7'.
        while (fill.size() < width - text.size()) {
            fill += filler;
        }
        fill.truncate(width - text.size());
        resultText(ctx, left ? fill + text : text + fill);
    });
}

void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    pad(ctx, argc, argv, true);
}

void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    pad(ctx, argc, argv, false);
}

// INSTR(text, search[, position[, occurrence]]); a negative position searches backwards.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (anyNull(argc, argv)) {
            sqlite3_result_null(ctx);
            return;
        }
        const QString text = textOf(ctx, argv[0]);
        const QString search = textOf(ctx, argv[1]);
        const qint64 position = argc > 2 ? static_cast<qint64>(numberOf(ctx, argv[2])) : 1;
        qint64 occurrence = argc > 3 ? static_cast<qint64>(numberOf(ctx, argv[3])) : 1;
        // No character has position 0, so such a search answers 0, "not found", rather than an
        // error.
        if (position == 0 || occurrence < 1) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        qsizetype found = -1;
        // Turns Oracle's position into a 0-based index: 1 is the first character, -1 the last
        // (size - 1).
        qsizetype from = position > 0 ? position - 1 : text.size() + position;
        while (occurrence-- > 0) {
            found = position > 0 ? text.indexOf(search, from) : text.lastIndexOf(search, from);
            if (found < 0) {
                break;
            }
            // Moving by one character rather than by the length of the match lets matches overlap.
            // INSTR('ABCABC', 'BC', 1, 2) finds index 1, goes on from 2, finds 4 and returns 5.
            from = position > 0 ? found + 1 : found - 1;
        }
        sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
    });
}

// Counts QString's UTF-16 units, so a character outside the basic plane counts as two. Empty text
// gives NULL, not 0.
void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString text = textOf(ctx, argv[0]);
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
    } else {
        sqlite3_result_int64(ctx, text.size());
    }
}

void fnAbs(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) {
            sqlite3_result_null(ctx);
        } else if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
            sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
        } else {
            sqlite3_result_double(ctx, std::fabs(numberOf(ctx, argv[0])));
        }
    });
}

// MOD(a, b): the sign of a; MOD(a, 0) is a.
void fnMod(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (anyNull(argc, argv)) {
            sqlite3_result_null(ctx);
            return;
        }
        const double a = numberOf(ctx, argv[0]);
        const double b = numberOf(ctx, argv[1]);
        // Without the test, fmod by zero would be NaN, which SQLite stores as NULL. Otherwise fmod
        // takes the sign of a: MOD(-7, 3) is -1.
        resultNumber(ctx, b == 0 ? a : std::fmod(a, b));
    });
}

void fnSign(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) {
            sqlite3_result_null(ctx);
            return;
        }
        const double v = numberOf(ctx, argv[0]);
        sqlite3_result_int(ctx, v > 0 ? 1 : (v < 0 ? -1 : 0));
    });
}

void fnFloor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) {
            sqlite3_result_null(ctx);
        } else {
            // Goes toward minus infinity: FLOOR(-2.5) is -3 where TRUNC gives -2.
            resultNumber(ctx, std::floor(numberOf(ctx, argv[0])));
        }
    });
}

void fnCeil(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) {
            sqlite3_result_null(ctx);
        } else {
            // CEIL(-0.5) is -0.0 in floating point; resultNumber returns it as the integer 0.
            resultNumber(ctx, std::ceil(numberOf(ctx, argv[0])));
        }
    });
}

// ADD_MONTHS keeps the time of day; the last day of a month maps to the last day.
void fnAddMonths(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (anyNull(argc, argv)) {
            sqlite3_result_null(ctx);
            return;
        }
        const DateParts parts = splitDays(numberOf(ctx, argv[0]));
        const int months = static_cast<int>(numberOf(ctx, argv[1]));
        // Months are added to the first of the month, a day that exists in each month, so QDate
        // has nothing to shorten and the day can be chosen by Oracle's rule afterwards.
        const QDate first = QDate(parts.date.year(), parts.date.month(), 1).addMonths(months);
        const bool lastDay = parts.date.day() == parts.date.daysInMonth();
        // In a common year, 28 February plus one month gives 31 March, since it is a last day. 30
        // January plus one month is not, and is held to 28 February by the minimum.
        const int day =
            lastDay ? first.daysInMonth() : std::min(parts.date.day(), first.daysInMonth());
        sqlite3_result_double(ctx,
                              joinDays(QDate(first.year(), first.month(), day), parts.seconds));
    });
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) {
            sqlite3_result_null(ctx);
            return;
        }
        const DateParts parts = splitDays(numberOf(ctx, argv[0]));
        const QDate last(parts.date.year(), parts.date.month(), parts.date.daysInMonth());
        // The time of day is kept, as in ADD_MONTHS.
        sqlite3_result_double(ctx, joinDays(last, parts.seconds));
    });
}

void fnConcat(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL argument adds nothing, so the result is NULL when both sides are empty and not when
    // one is.
    resultText(ctx, textOf(ctx, argv[0]) + textOf(ctx, argv[1]));
}

// An operand of ||: null reads as the empty text, numbers in Oracle's text form.
void fnConcatOperand(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Does not use resultText, which would turn empty text into NULL; SQLite's || gives NULL as
    // soon as one operand is NULL, and the rest of the text would be lost.
    const QString text = textOf(ctx, argv[0]);
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// The right operand of '/': zero is ORA-01476, as in Oracle (SQLite would give null).
void fnDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0])) {
            sqlite3_result_null(ctx);
            return;
        }
        const double divisor = numberOf(ctx, argv[0]);
        if (divisor == 0.0) {
            throw std::runtime_error("ORA-01476: divisor is equal to zero");
        }
        // The divisor may go back as an integer. Fractions survive because the translator
        // multiplies the left operand by 1.0, which makes the division a floating-point one.
        resultNumber(ctx, divisor);
    });
}
// An arithmetic operand: text converts as TO_NUMBER would (ORA-01722 when it is no number).
void fnNumberOperand(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        // Numbers pass untouched, so 64-bit integers keep their digits; NULL stays NULL and does
        // not reach parseNumber.
        if (isNull(argv[0]) || isNumeric(argv[0])) {
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
        resultNumber(ctx, numberOf(ctx, argv[0]));
    });
}
// A date where text is expected: written in the session's NLS_DATE_FORMAT.
void fnDateText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        // Text and NULL pass through unchanged, so a wrapped operand that turns out to hold text
        // does no harm.
        if (isNumeric(argv[0])) {
            resultText(ctx, formatDate(sqlite3_value_double(argv[0]), dateFormat(ctx)));
        } else {
            sqlite3_result_value(ctx, argv[0]);
        }
    });
}

// COUNT(DISTINCT x) OVER (...): a multiset of the frame's values; xInverse removes one.
struct DistinctCounter {
    // SQLite hands out zeroed memory and runs no constructor, so the map cannot live there itself.
    // Null means not created yet; countDistinctFinal deletes it.
    std::map<std::string, qint64>* values;
};

std::string distinctKey(sqlite3_value* v) {
    // The prefix keeps the number 1 apart from the text '1', while integer 1 and float 1.0 share a
    // key. Seventeen digits are enough to tell two different doubles apart.
    if (isNumeric(v)) {
        return "n" + QByteArray::number(sqlite3_value_double(v), 'g', 17).toStdString();
    }
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(v));
    return "t" + std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_value_bytes(v)));
}

std::map<std::string, qint64>& counterOf(sqlite3_context* ctx) {
    // SQLite returns the same block for each call of one aggregate, so the map made on the first
    // call is found again on later ones.
    auto* state =
        static_cast<DistinctCounter*>(sqlite3_aggregate_context(ctx, sizeof(DistinctCounter)));
    if (!state->values) {
        state->values = new std::map<std::string, qint64>();
    }
    return *state->values;
}

void countDistinctStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // COUNT(DISTINCT) leaves NULLs out; the inverse step must skip them in the same way to keep
    // the counts balanced.
    if (!isNull(argv[0])) {
        ++counterOf(ctx)[distinctKey(argv[0])];
    }
}

void countDistinctInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) {
        return;
    }
    auto& values = counterOf(ctx);
    const auto it = values.find(distinctKey(argv[0]));
    // Occurrences are counted because another row of the frame may hold the same value: when one 5
    // leaves the frame 5, 5, 7, there are still two distinct values.
    if (it != values.end() && --it->second == 0) {
        values.erase(it);
    }
}

void countDistinctValue(sqlite3_context* ctx) {
    // Size 0 asks for the existing block without creating one. It is null when no non-null value
    // was stepped, and the count is then 0.
    auto* state = static_cast<DistinctCounter*>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_int64(ctx,
                         state && state->values ? static_cast<qint64>(state->values->size()) : 0);
}

// The result is set before the map is deleted, because it is read from the map's size. The pointer
// is then cleared so that it does not dangle.
void countDistinctFinal(sqlite3_context* ctx) {
    countDistinctValue(ctx);
    auto* state = static_cast<DistinctCounter*>(sqlite3_aggregate_context(ctx, 0));
    if (state) {
        delete state->values;
        state->values = nullptr;
    }
}

// One row per name and number of arguments; arity -1 accepts any number, and the callback then
// checks the count where it matters. A row whose result may change with the session's settings has
// to say deterministic = false.
struct FunctionDef {
    const char* name;
    int arity;
    ResultRule rule;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic = true;
};

// A negative argument index tells the reader of the rule to take the type itself.
ResultRule fixed(FT type) {
    return {type, -1};
}

ResultRule argType(int index) {
    return {FT::Unknown, index};
}

// The table of built-ins. SYSDATE and USER count as deterministic so that SQLite evaluates
// them once per execution, as Oracle does; functions that convert through the session's
// formats are not.
const FunctionDef kFunctions[] = {
    {"SYSDATE", 0, fixed(FT::DateTime), fnSysdate},
    {"USER", 0, fixed(FT::String), fnUser},
    {"NVL", 2, argType(0), fnNvl},
    {"NVL2", 3, argType(1), fnNvl2},
    {"DECODE", -1, argType(2), fnDecode, false},
    {"GREATEST", -1, argType(0), fnGreatest, false},
    {"LEAST", -1, argType(0), fnLeast, false},
    {"TRUNC", 1, argType(0), fnTrunc, false},
    {"TRUNC", 2, argType(0), fnTrunc, false},
    {"ROUND", 1, argType(0), fnRound, false},
    {"ROUND", 2, argType(0), fnRound, false},
    {"TO_CHAR", 1, fixed(FT::String), fnToChar, false},
    {"TO_CHAR", 2, fixed(FT::String), fnToChar, false},
    {"TO_NUMBER", 1, fixed(FT::Float), fnToNumber, false},
    {"TO_DATE", 1, fixed(FT::DateTime), fnToDate, false},
    {"TO_DATE", 2, fixed(FT::DateTime), fnToDate, false},
    {"SUBSTR", 2, fixed(FT::String), fnSubstr},
    {"SUBSTR", 3, fixed(FT::String), fnSubstr},
    {"UPPER", 1, fixed(FT::String), fnUpper},
    {"LOWER", 1, fixed(FT::String), fnLower},
    {"TRIM", 1, fixed(FT::String), fnTrim},
    {"LTRIM", 1, fixed(FT::String), fnLtrim},
    {"LTRIM", 2, fixed(FT::String), fnLtrim},
    {"RTRIM", 1, fixed(FT::String), fnRtrim},
    {"RTRIM", 2, fixed(FT::String), fnRtrim},
    {"REPLACE", 2, fixed(FT::String), fnReplace},
    {"REPLACE", 3, fixed(FT::String), fnReplace},
    {"LPAD", 2, fixed(FT::String), fnLpad},
    {"LPAD", 3, fixed(FT::String), fnLpad},
    {"RPAD", 2, fixed(FT::String), fnRpad},
    {"RPAD", 3, fixed(FT::String), fnRpad},
    {"INSTR", 2, fixed(FT::Integer), fnInstr},
    {"INSTR", 3, fixed(FT::Integer), fnInstr},
    {"INSTR", 4, fixed(FT::Integer), fnInstr},
    {"LENGTH", 1, fixed(FT::Integer), fnLength},
    {"ABS", 1, argType(0), fnAbs},
    {"MOD", 2, fixed(FT::Float), fnMod},
    {"SIGN", 1, fixed(FT::Integer), fnSign},
    {"FLOOR", 1, fixed(FT::Float), fnFloor},
    {"CEIL", 1, fixed(FT::Float), fnCeil},
    {"ADD_MONTHS", 2, fixed(FT::DateTime), fnAddMonths},
    {"LAST_DAY", 1, fixed(FT::DateTime), fnLastDay},
    {"CONCAT", 2, fixed(FT::String), fnConcat, false},
    {"STR", 1, fixed(FT::String), fnConcatOperand, false},
    {"DIVISOR", 1, argType(0), fnDivisor},
    {"NUM", 1, argType(0), fnNumberOperand, false},
    {"DATE_TEXT", 1, fixed(FT::String), fnDateText, false},
};

const QHash<QString, ResultRule>& rules() {
    static const QHash<QString, ResultRule> table = [] {
        QHash<QString, ResultRule> t;
        for (const FunctionDef& f : kFunctions) {
            // A name with several arities is inserted once per row and the last one stays, so the
            // rows of one name must carry the same rule.
            t.insert(QLatin1String(f.name), f.rule);
        }
        return t;
    }();
    return table;
}

} // namespace

bool oracleFunctionRule(const QString& name, ResultRule* rule) {
    // Names are looked up without the ORA_ prefix and must match in case. When the name is
    // missing, *rule keeps its old value.
    const auto it = rules().constFind(name);
    if (it == rules().cend()) {
        return false;
    }
    *rule = it.value();
    return true;
}

bool isOracleFunction(const QString& upperName) {
    return rules().contains(upperName);
}

void registerOracleFunctions(sqlite3* db, Session* s) {
    for (const FunctionDef& f : kFunctions) {
        const QByteArray name = "ORA_" + QByteArray(f.name);
        // The flag lets SQLite compute a call with constant arguments once per statement. It also
        // refuses functions without the flag in places such as CHECK constraints and indexes.
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // SQLite tells functions apart by name and number of arguments, so the rows of TRUNC or
        // SUBSTR live side by side. No destructor is given for s: the connection does not own the
        // Session, which must outlive its calls.
        sqlite3_create_function_v2(db, name.constData(), f.arity, flags, s, f.fn, nullptr, nullptr,
                                   nullptr);
    }
    // Needs the window form of registration, with value and inverse callbacks, to serve moving
    // frames. It is not in kFunctions, so the translator writes this name itself.
    sqlite3_create_window_function(db, "ORA_COUNT_DISTINCT", 1, SQLITE_UTF8, s, countDistinctStep,
                                   countDistinctFinal, countDistinctValue, countDistinctInverse,
                                   nullptr);
}

} // namespace suitedb

/*
 * Converts numbers and dates to and from text by Oracle format models. A date is a day number: the
 * whole part counts days from 30 December 1899 and the fraction is the time of day. splitDays and
 * joinDays translate that to and from QDate for formatDate and parseDate, which both recognise
 * format elements through matchElement. Numbers are written from 15 significant digits, so the
 * binary noise of a double does not show. Text that cannot be parsed ends in an OracleFormatError
 * whose message starts with the Oracle number.
 */
#include "platform/suitedb/engine/OracleFormats.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace suitedb {
namespace {

// Added to a day number it gives the Julian day QDate works with: 36526 + 2415019 = 2451545, which
// is 1 January 2000.
constexpr qint64 kJulianOf18991230 = 2415019;

const char* const kMonths[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                               "MAY",       "JUNE",     "JULY",     "AUGUST",
                               "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
// Monday comes first because QDate::dayOfWeek gives 1 for Monday, and the names are indexed with
// that value less one.
const char* const kDays[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                             "FRIDAY", "SATURDAY", "SUNDAY"};

[[noreturn]] void fail(const char* message) {
    throw OracleFormatError(message);
}

} // namespace

// Rounding down rather than towards zero keeps the time of day positive before the epoch as well:
// -0.25 is day -1 plus 0.75, so 29 December 1899 at 18:00.
DateParts splitDays(double days) {
    const double whole = std::floor(days);
    qint64 secs = std::llround((days - whole) * 86400.0);
    qint64 day = static_cast<qint64>(whole);
    // A time within half a second of midnight rounds to 86400 seconds, which is no valid time of
    // day, so it becomes second 0 of the next day.
    if (secs >= 86400) {
        secs -= 86400;
        ++day;
    }
    return {QDate::fromJulianDay(kJulianOf18991230 + day), static_cast<int>(secs)};
}

// The inverse of splitDays: 1 January 2000 with 21600 seconds (06:00) gives 36526.25.
double joinDays(const QDate& date, int seconds) {
    return static_cast<double>(date.toJulianDay() - kJulianOf18991230) + seconds / 86400.0;
}

namespace {

// The date format elements, longest first so that MONTH wins over MON and HH24 over HH.
const char* const kDateElements[] = {"YYYY", "RRRR", "MONTH", "HH24", "HH12", "DAY", "MON",
                                     "YY",   "RR",   "MM",    "DD",   "DY",   "HH",  "MI",
                                     "SS",   "AM",   "PM",    "FM",   "D"};

// Returns the element as the format spells it, not as the table does, because caseLike takes the
// case of a name from that spelling. An empty result means no element starts at this position.
QString matchElement(const QString& format, qsizetype pos) {
    for (const char* element : kDateElements) {
        const QLatin1String e(element);
        if (format.mid(pos, e.size()).compare(e, Qt::CaseInsensitive) == 0) {
            return format.mid(pos, e.size());
        }
    }
    return {};
}

// MON / Mon / mon: the case of the element's first two letters decides the name's case.
QString caseLike(const QString& element, const QString& upperName) {
    if (element.size() > 1 && element[0].isUpper() && element[1].isUpper()) {
        return upperName;
    }
    if (element[0].isUpper()) {
        return upperName.left(1) + upperName.mid(1).toLower();
    }
    return upperName.toLower();
}

// The width is a minimum: a longer number is not cut. Fill mode, switched by FM, drops the leading
// zeros.
QString padNumber(int value, int width, bool fillMode) {
    return fillMode ? QString::number(value) : QString::number(value).rightJustified(width, u'0');
}

// Midnight and noon both read 12 on a twelve-hour clock: 0 gives 12, 12 gives 12 and 13 gives 1.
int hour12(int hour) {
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

} // namespace

// Takes the decimal mark first and the group mark second, so ",." means a decimal comma. A value
// that is too short, or has the same character twice, would be ambiguous and leaves the defaults.
NumericChars NumericChars::fromNls(const QString& value) {
    NumericChars chars;
    if (value.size() >= 2 && value[0] != value[1]) {
        chars.decimal = value[0];
        chars.group = value[1];
    }
    return chars;
}

// Goes through text with 15 significant digits to drop binary noise: 0.1 + 0.2 is held as
// 0.30000000000000004 and comes back as 0.3.
double decimalForm(double value) {
    return QByteArray::number(value, 'g', 15).toDouble();
}

double truncDecimal(double value) {
    // Rounding to 15 significant digits moves a value by at most half a unit of its last kept
    // digit: below 1e8 at least 7 decimals are kept, below 1e14 at least one. A fraction clear
    // of the next whole number by more than that keeps its whole part, so only values just
    // under a whole number need the decimal text.
    const double magnitude = std::fabs(value);
    const double fraction = magnitude - std::trunc(magnitude);
    const bool clear =
        (magnitude < 1e8 && fraction < 1 - 1e-6) || (magnitude < 1e14 && fraction < 0.9);
    // For example (0.1 + 0.7) * 10 is held as 7.999999999999999. Its fraction is too close to 1 to
    // be clear, so it is rounded to 8 first and gives 8, where a plain trunc would give 7.
    return clear ? std::trunc(value) : std::trunc(decimalForm(value));
}

QString oracleNumberText(double value, NumericChars chars) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    // Whole numbers below 1e15 have at most 15 digits and fit qint64, so they are printed exactly
    // and without an exponent.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        return QString::number(static_cast<qint64>(value));
    }
    QString text = QString::number(value, 'g', 15);
    if (text.contains(u'e')) {
        return text.replace(u'.', chars.decimal);
    }
    // Oracle writes no zero before the decimal mark: 0.5 becomes .5 and -0.5 becomes -.5.
    if (text.startsWith(QLatin1String("0."))) {
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("-0."))) {
        text.remove(1, 1);
    }
    return text.replace(u'.', chars.decimal);
}

QString formatNumber(double value, const QString& formatText, NumericChars chars) {
    QString format = formatText.toUpper();
    // The modifiers are peeled off in a fixed order, FM before S at the front and MI at the end,
    // so that what remains holds just the digit pattern and its marks.
    const bool fillMode = format.startsWith(QLatin1String("FM"));
    if (fillMode) {
        format.remove(0, 2);
    }
    bool leadingSign = false;
    bool trailingMinus = false;
    if (format.startsWith(u'S')) {
        leadingSign = true;
        format.remove(0, 1);
    }
    if (format.endsWith(QLatin1String("MI"))) {
        trailingMinus = true;
        format.chop(2);
    }
    qsizetype point = -1;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'D' || format[i] == u'.') {
            point = i;
            break;
        }
    }
    const QString intPattern = point < 0 ? format : format.left(point);
    const QString fracPattern = point < 0 ? QString() : format.mid(point + 1);
    const auto isDigit = [](QChar c) { return c == u'9' || c == u'0'; };
    const qsizetype fracDigits = std::count_if(fracPattern.begin(), fracPattern.end(), isDigit);
    const qsizetype intDigitsWanted = std::count_if(intPattern.begin(), intPattern.end(), isDigit);

    // The value is scaled, cleaned by decimalForm and then rounded half away from zero. With two
    // decimals 1.005 * 100 is held just under 100.5; the cleaning restores 100.5, which rounds to
    // 101 and gives 1.01 instead of 1.00.
    const double scale = std::pow(10.0, static_cast<double>(fracDigits));
    const double decimal = std::round(decimalForm(std::fabs(value) * scale)) / scale;
    const QString rounded = QString::number(decimal, 'f', static_cast<int>(fracDigits));
    const qsizetype dot = rounded.indexOf(u'.');
    QString intDigits = dot < 0 ? rounded : rounded.left(dot);
    const QString fracValue = dot < 0 ? QString() : rounded.mid(dot + 1);
    // A zero whole part is not a digit to print when decimals follow, so 0.5 in 999.99 shows .50.
    // A 0 in the pattern brings it back: 990.99 shows 0.50.
    if (intDigits == QLatin1String("0") && point >= 0) {
        intDigits.clear();
    }
    // The sign follows the rounded value, so -0.001 with two decimals prints as zero without a
    // minus.
    const bool negative = value < 0 && (rounded.toDouble() != 0.0);
    // A number too wide for the pattern must not lose digits, so the field is filled with #
    // instead: 1234 in 999 gives ####, the pattern's length plus one place for the sign.
    if (intDigits.size() > intDigitsWanted) {
        return QString(formatText.size() + 1, u'#');
    }

    // Integer part, left to right; digits are right-aligned, a '0' forces zeros from there on.
    const qsizetype firstZero = intPattern.indexOf(u'0');
    QString body;
    qsizetype position = 0;
    bool printed = false;
    for (qsizetype i = 0; i < intPattern.size(); ++i) {
        const QChar p = intPattern[i];
        if (isDigit(p)) {
            // k is the index into the digits once they are pushed to the right end of the pattern;
            // below zero the place lies left of the number. For 42 in 9,999 the four places get k
            // = -2, -1, 0, 1, so two blanks come before 4 and 2.
            const qsizetype k = position - (intDigitsWanted - intDigits.size());
            ++position;
            if (k >= 0) {
                body += intDigits[k];
                printed = true;
            } else if (firstZero >= 0 && i >= firstZero) {
                body += u'0';
                printed = true;
            } else {
                body += u' ';
            }
        } else if (p == u'G' || p == u',') {
            // A group mark left of the first printed digit turns into a blank, which keeps the
            // width and avoids a stray comma.
            body += printed ? (p == u'G' ? chars.group : QChar(u',')) : QChar(u' ');
        } else if (p == u'$') {
            body += u'$';
        } else {
            body += p;
        }
    }
    if (point >= 0) {
        QString frac;
        qsizetype digit = 0;
        for (QChar p : fracPattern) {
            // fracValue was produced with exactly as many decimals as the pattern has digit
            // places, so the index stays in range.
            frac += isDigit(p) ? fracValue[digit++] : p;
        }
        if (fillMode) {
            // Fill mode drops trailing zeros, but only in 9 places: 1.5 gives 1.5 with FM9.99 and
            // 1.50 with FM9.00. frac and fracPattern have the same length at the start, so i
            // addresses the last character of both on each pass.
            for (qsizetype i = fracPattern.size() - 1; i >= 0 && fracPattern[i] == u'9'; --i) {
                if (frac[i] != u'0') {
                    break;
                }
                frac.chop(1);
            }
        }
        body += (format[point] == u'D' ? chars.decimal : QChar(u'.')) + frac;
    }

    if (leadingSign || trailingMinus) {
        QString trimmed = fillMode ? body.trimmed() : body;
        if (leadingSign) {
            // The sign goes directly before the first visible character, behind the padding
            // blanks, and a plus is printed too.
            const qsizetype first = trimmed.indexOf(QRegularExpression(QStringLiteral("\\S")));
            trimmed.insert(first < 0 ? trimmed.size() : first, negative ? u'-' : u'+');
            return trimmed;
        }
        // Outside fill mode a number that is not negative gets a blank where the minus would
        // stand, so columns stay aligned.
        return trimmed +
               (negative ? QStringLiteral("-") : (fillMode ? QString() : QStringLiteral(" ")));
    }
    // One place is reserved for the sign. A minus then overwrites the last blank before the
    // number: -1.5 in 999.99 is built as three blanks and 1.50, and the third blank becomes the
    // minus.
    QString result = QStringLiteral(" ") + body;
    qsizetype first = 0;
    while (first < result.size() && result[first] == u' ') {
        ++first;
    }
    if (negative && first > 0) {
        result[first - 1] = u'-';
    }
    return fillMode ? result.trimmed() : result;
}

double parseNumber(const QString& text, NumericChars chars) {
    QString t = text.trimmed();
    if (chars.decimal != u'.') {
        // With another decimal mark, text holding both marks is refused, because replacing the
        // mark would leave two points.
        if (t.contains(u'.') && t.contains(chars.decimal)) {
            fail("ORA-01722: invalid number");
        }
        t.replace(chars.decimal, u'.');
    }
    // The whole text must be one plain number, so group marks, currency signs and empty text are
    // refused. At least one digit is needed, before or after the point: "5." and ".5" pass, "."
    // does not.
    static const QRegularExpression valid(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!valid.match(t).hasMatch()) {
        fail("ORA-01722: invalid number");
    }
    return QLocale::c().toDouble(t);
}

// Walks the format from left to right: quoted text is copied without its quotes, a recognised
// element is replaced by its value and other characters are copied as they are.
QString formatDate(double dayNumber, const QString& format) {
    const DateParts parts = splitDays(dayNumber);
    const QDate& d = parts.date;
    const int hour = parts.seconds / 3600;
    const int minute = parts.seconds / 60 % 60;
    const int second = parts.seconds % 60;
    QString out;
    bool fillMode = false;
    qsizetype i = 0;
    while (i < format.size()) {
        if (format[i] == u'"') {
            const qsizetype close = format.indexOf(u'"', i + 1);
            // A quote that is never closed takes the rest of the format as literal text.
            const qsizetype end = close < 0 ? format.size() : close;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QString element = matchElement(format, i);
        if (element.isEmpty()) {
            out += format[i++];
            continue;
        }
        i += element.size();
        const QString e = element.toUpper();
        if (e == QLatin1String("FM")) {
            // FM is a switch, so a second FM turns the padding on again for the elements after it.
            fillMode = !fillMode;
        } else if (e == QLatin1String("YYYY") || e == QLatin1String("RRRR")) {
            out += padNumber(d.year(), 4, fillMode);
        } else if (e == QLatin1String("YY") || e == QLatin1String("RR")) {
            out += padNumber(d.year() % 100, 2, fillMode);
        } else if (e == QLatin1String("MM")) {
            out += padNumber(d.month(), 2, fillMode);
        } else if (e == QLatin1String("MONTH")) {
            const QString name = caseLike(element, QLatin1String(kMonths[d.month() - 1]));
            // Padded to nine characters, the length of SEPTEMBER and of WEDNESDAY, so the text
            // after the name lines up.
            out += fillMode ? name : name.leftJustified(9);
        } else if (e == QLatin1String("MON")) {
            out += caseLike(element, QLatin1String(kMonths[d.month() - 1]).left(3));
        } else if (e == QLatin1String("DD")) {
            out += padNumber(d.day(), 2, fillMode);
        } else if (e == QLatin1String("DAY")) {
            const QString name = caseLike(element, QLatin1String(kDays[d.dayOfWeek() - 1]));
            out += fillMode ? name : name.leftJustified(9);
        } else if (e == QLatin1String("DY")) {
            out += caseLike(element, QLatin1String(kDays[d.dayOfWeek() - 1]).left(3));
        } else if (e == QLatin1String("D")) {
            // Counts the week from Sunday: Qt's 7 for Sunday becomes 1, and its 1 for Monday
            // becomes 2.
            out += QString::number(d.dayOfWeek() % 7 + 1);
        } else if (e == QLatin1String("HH24")) {
            out += padNumber(hour, 2, fillMode);
        } else if (e == QLatin1String("HH") || e == QLatin1String("HH12")) {
            out += padNumber(hour12(hour), 2, fillMode);
        } else if (e == QLatin1String("MI")) {
            out += padNumber(minute, 2, fillMode);
        } else if (e == QLatin1String("SS")) {
            out += padNumber(second, 2, fillMode);
        } else {
            // AM and PM are the same element here: the hour decides which word is printed, and the
            // format's spelling decides just its case.
            out += caseLike(element, hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
        }
    }
    return out;
}

// Reads the text in the order of the format's elements, collects the fields and checks them
// together at the end, since the valid days depend on a month and year that may come later. Fields
// the format does not name keep these defaults: the current year and month, day 1, midnight.
double parseDate(const QString& text, const QString& format) {
    int year = QDate::currentDate().year();
    int month = QDate::currentDate().month();
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool pm = false;
    bool twelveHour = false;
    qsizetype t = 0;
    const auto skipSeparators = [&] {
        while (t < text.size() && !text[t].isLetterOrNumber()) {
            ++t;
        }
    };
    // The digit limit splits fields written without separators: with YYYYMMDD, 20240305 is read as
    // 2024, 03 and 05. Fewer digits are accepted, but none at all is an error, so each numeric
    // element of the format needs a value in the text.
    const auto readNumber = [&](int maxDigits) {
        skipSeparators();
        qsizetype start = t;
        while (t < text.size() && text[t].isDigit() && t - start < maxDigits) {
            ++t;
        }
        if (t == start) {
            fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        }
        return text.mid(start, t - start).toInt();
    };
    const auto readWord = [&] {
        skipSeparators();
        qsizetype start = t;
        while (t < text.size() && text[t].isLetter()) {
            ++t;
        }
        return text.mid(start, t - start).toUpper();
    };
    qsizetype f = 0;
    while (f < format.size()) {
        if (format[f] == u'"') {
            const qsizetype close = format.indexOf(u'"', f + 1);
            const QString literal = format.mid(f + 1, (close < 0 ? format.size() : close) - f - 1);
            skipSeparators();
            if (text.mid(t, literal.size()).compare(literal, Qt::CaseInsensitive) != 0) {
                fail("ORA-01861: literal does not match format string");
            }
            t += literal.size();
            f = close < 0 ? format.size() : close + 1;
            continue;
        }
        const QString e = matchElement(format, f).toUpper();
        if (e.isEmpty()) {
            // Punctuation in the format is not compared with the text, whose own separators are
            // skipped before each field. So 2024-03-05 is accepted for YYYY/MM/DD.
            ++f;
            continue;
        }
        f += e.size();
        if (e == QLatin1String("YYYY") || e == QLatin1String("RRRR")) {
            const qsizetype start = t;
            year = readNumber(4);
            if (e == QLatin1String("RRRR") && t - start <= 2) {
                year += year < 50 ? 2000 : 1900;
            }
        } else if (e == QLatin1String("YY")) {
            // YY stays in the current century, without the pivot RR has: in a year from 2000 to
            // 2099, 99 means 2099.
            year = QDate::currentDate().year() / 100 * 100 + readNumber(2);
        } else if (e == QLatin1String("RR")) {
            const qsizetype start = t;
            year = readNumber(4);
            skipSeparators();
            // A year below 100 is placed around a pivot of 50: 49 becomes 2049 and 50 becomes
            // 1950.
            if (t - start <= 2 || year < 100) {
                year += year < 50 ? 2000 : 1900;
            }
        } else if (e == QLatin1String("MM")) {
            month = readNumber(2);
        } else if (e == QLatin1String("MON") || e == QLatin1String("MONTH")) {
            const QString word = readWord();
            month = 0;
            // A name may be shortened to no fewer than three letters, because JU would fit both
            // June and July. When nothing fits, month stays 0 and is refused by the range check
            // below.
            for (int m = 0; m < 12 && word.size() >= 3; ++m) {
                if (QLatin1String(kMonths[m]).startsWith(word)) {
                    month = m + 1;
                }
            }
        } else if (e == QLatin1String("DD")) {
            day = readNumber(2);
        } else if (e == QLatin1String("DY") || e == QLatin1String("DAY")) {
            // The weekday is read past but not compared with the date.
            readWord();
        } else if (e == QLatin1String("D")) {
            readNumber(1);
        } else if (e == QLatin1String("HH24")) {
            hour = readNumber(2);
        } else if (e == QLatin1String("HH") || e == QLatin1String("HH12")) {
            hour = readNumber(2);
            twelveHour = true;
        } else if (e == QLatin1String("MI")) {
            minute = readNumber(2);
        } else if (e == QLatin1String("SS")) {
            second = readNumber(2);
        } else if (e == QLatin1String("AM") || e == QLatin1String("PM")) {
            // Either element accepts either word. The result is kept aside because it may be read
            // before the hour.
            pm = readWord().startsWith(u'P');
        }
    }
    skipSeparators();
    // Text left over after the last element is an error, except for trailing separators.
    if (t < text.size()) {
        fail("ORA-01830: date format picture ends before converting entire input string");
    }
    // The range is checked on the hour as written; then 12 becomes 0 before the afternoon is
    // added, so 12 AM is 0, 12 PM is 12 and 1 PM is 13.
    if (twelveHour) {
        if (hour < 1 || hour > 12) {
            fail("ORA-01849: hour must be between 1 and 12");
        }
        hour = hour % 12 + (pm ? 12 : 0);
    }
    if (month < 1 || month > 12) {
        fail("ORA-01843: not a valid month");
    }
    if (year < 1 || year > 9999) {
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    }
    // The first of the month is a valid date once month and year have passed their checks, and it
    // gives the month's length with leap years counted: 29 February is accepted in 2024 and
    // refused in 2023.
    const QDate date(year, month, 1);
    if (day < 1 || day > date.daysInMonth()) {
        fail("ORA-01847: day of month must be between 1 and last day of month");
    }
    if (hour > 23) {
        fail("ORA-01850: hour must be between 0 and 23");
    }
    if (minute > 59) {
        fail("ORA-01851: minutes must be between 0 and 59");
    }
    if (second > 59) {
        fail("ORA-01852: seconds must be between 0 and 59");
    }
    // A time of 15:30 adds 55800 seconds, a fraction of about 0.6458 of the day.
    return joinDays(QDate(year, month, day), hour * 3600 + minute * 60 + second);
}

} // namespace suitedb

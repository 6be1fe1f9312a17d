/*
 * Turns numbers, dates and times into text and back, following format strings and the separators
 * and names in a FormatSettings. A number becomes a Decimal, is rounded there digit by digit, and
 * is written by NumberWriter after a parsed format section. A date is a day number whose fraction
 * is the time of day: decode splits it for DateWriter, while parseDate and parseTime build it from
 * text. formatSettings() holds settings shared by its callers, which FormatSettingsGuard replaces
 * for a scope. Parsed number formats are kept per thread.
 */
#include "platform/db/Formatting.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Variant.h"

#include <QDateTime>
#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace db {

namespace {

constexpr double msPerDay = 86400000.0;

[[noreturn]] void convertError(const QString& pattern, const QString& text) {
    throw EConvertError(pattern.arg(text).toStdString());
}

// ---------------------------------------------------------------------------------------------
// Decimal digits of a double: value = 0.<digits> x 10^exponent, at most 15 significant digits
// (what a double holds reliably), so 2.675 rounds to 2.68 as it reads.

struct Decimal {
    // Up to 15 digits, no trailing zeros; none for zero. A carry while rounding adds one.
    std::array<char, 17> digits{};
    int size = 0;
    // Places the point relative to the first digit: 12.5 is digits 125 with exponent 2, and 0.05
    // is digit 5 with exponent -1.
    int exponent = 0;
    bool isZero() const { return size == 0; }
    QString text() const { return QString::fromLatin1(digits.data(), size); }
};

// The sign is dropped, so callers must keep it. NaN and infinity come out as zero and have to be
// handled before the call. For 1234.5 the buffer reads 1.23450000000000e+03, which becomes digits
// 12345 with exponent 4.
Decimal toDecimal(double value) {
    Decimal d;
    if (value == 0.0 || !std::isfinite(value)) {
        return d;
    }
    // "d.dddddddddddddde[+-]xx": the value correctly rounded to 15 significant digits.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 14);
    const char* e = std::find(buffer, written.ptr, 'e');
    d.digits[0] = buffer[0];
    d.size = 1;
    // Position 1 holds the point, so the copy goes on at 2 and stops before the 'e'.
    for (const char* c = buffer + 2; c < e; ++c) {
        d.digits[d.size++] = *c;
    }
    int exponent = 0;
    // from_chars does not accept a plus sign, so it is skipped; a minus is left for it to read.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
    // The scientific form has one digit before the point and Decimal has none, hence the extra
    // one.
    d.exponent = exponent + 1;
    while (d.size > 0 && d.digits[d.size - 1] == '0') {
        --d.size;
    }
    return d;
}

// Rounds half away from zero to `decimals` digits after the point.
void roundDecimal(Decimal& d, int decimals) {
    // The number of digits that survive. For 2.675 and two decimals it is 1 + 2 = 3, so the fourth
    // digit, 5, decides and the result is 2.68.
    const int keep = d.exponent + decimals;
    if (d.isZero() || keep >= d.size) {
        return;
    }
    // The value is below a tenth of the last place kept, so it cannot round up. With keep at 0 it
    // still can: 0.006 to two decimals becomes 0.01 through the carry below.
    if (keep < 0) {
        d.size = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.size = keep;
    if (up) {
        // A nine that is raised becomes a zero, and trailing zeros are not stored, so nines are
        // simply removed. When none but nines were kept, a single 1 one place higher remains:
        // 9.996 to two decimals becomes 10.
        while (d.size > 0 && d.digits[d.size - 1] == '9') {
            --d.size;
        }
        if (d.size == 0) {
            d.digits[0] = '1';
            d.size = 1;
            ++d.exponent;
        } else {
            ++d.digits[d.size - 1];
        }
    }
    // Cutting can leave zeros at the end: 1.204 to two decimals keeps 120, stored as 12.
    // NumberWriter puts back the zeros a format asks for.
    while (d.size > 0 && d.digits[d.size - 1] == '0') {
        --d.size;
    }
}

using DigitBuffer = QVarLengthArray<char, 64>;

// The digits before the point, zeros filling up to the exponent.
void appendIntegerDigits(const Decimal& d, DigitBuffer& out) {
    // Digits 12 with exponent 4 give 1200. An exponent of zero or less writes nothing, so 0.5 has
    // no integer digits and callers add a zero where they need one.
    for (int i = 0; i < d.exponent; ++i) {
        out.append(i < d.size ? d.digits[i] : '0');
    }
}

// The digits after the point, leading zeros first for a value below 0.1.
void appendFractionDigits(const Decimal& d, DigitBuffer& out) {
    // For 0.05 the exponent is -1, so one zero comes before the 5.
    for (int i = d.exponent; i < 0; ++i) {
        out.append('0');
    }
    for (int i = std::max(d.exponent, 0); i < d.size; ++i) {
        out.append(d.digits[i]);
    }
}

QString integerDigits(const Decimal& d) {
    DigitBuffer digits;
    appendIntegerDigits(d, digits);
    return QString::fromLatin1(digits.data(), digits.size());
}

QString fractionDigits(const Decimal& d) {
    DigitBuffer digits;
    appendFractionDigits(d, digits);
    return QString::fromLatin1(digits.data(), digits.size());
}

// ---------------------------------------------------------------------------------------------
// Number format strings.

QStringList splitSections(const QString& format) {
    // A semicolon inside quotes does not split. The quotes stay in the section text because
    // parseSection needs them to find the literals. The result has at least one section, and an
    // empty one keeps its position.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

struct NumberElement {
    enum Kind { Literal, Zero, Hash, Point } kind;
    QString text;
};

struct NumberSection {
    std::vector<NumberElement> elements;
    bool grouping = false;
    int integerPlaces = 0; // '0' and '#' before the point
    // In "#,##0" there are 4 integer places and this is 1; in "0##" it is 3, because each place
    // after the first '0' counts as well.
    int minInteger = 0;    // places from the first '0' before the point
    int maxDecimals = 0;
    int minDecimals = 0;
    int literalSize = 0; // characters of the literal texts
};

NumberSection parseSection(const QString& text) {
    NumberSection s;
    bool afterPoint = false;
    bool seenZero = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = text.indexOf(c, i + 1);
            // A quote that is not closed makes a literal of all the rest.
            const int stop = end < 0 ? text.size() : end;
            s.elements.push_back({NumberElement::Literal, text.mid(i + 1, stop - i - 1)});
            s.literalSize += stop - i - 1;
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            const bool zero = c == QLatin1Char('0');
            s.elements.push_back({zero ? NumberElement::Zero : NumberElement::Hash, QString()});
            if (afterPoint) {
                ++s.maxDecimals;
                if (zero) {
                    // The last '0' after the point sets the minimum: "0.0#" gives at least 1 and
                    // at most 2 decimals, "0.#0" exactly 2.
                    s.minDecimals = s.maxDecimals;
                }
            } else {
                ++s.integerPlaces;
                seenZero = seenZero || zero;
                if (seenZero) {
                    ++s.minInteger;
                }
            }
        } else if (c == QLatin1Char('.')) {
            // Further points are ignored; what follows the first one stays in the fraction.
            if (!afterPoint) {
                afterPoint = true;
                s.elements.push_back({NumberElement::Point, QString()});
            }
        } else if (c == QLatin1Char(',')) {
            // The comma's position does not matter: anywhere before the point it turns on grouping
            // by three.
            s.grouping = s.grouping || !afterPoint;
        } else {
            s.elements.push_back({NumberElement::Literal, QString(c)});
            ++s.literalSize;
        }
    }
    return s;
}

// A number format's sections, parsed once: a report formats the same few formats on every row.
struct FormatSections {
    std::vector<NumberSection> parsed; // one per section
    std::vector<bool> empty;           // whether the section's text is empty
};

const FormatSections& sectionsOf(const QString& format) {
    // One cache per thread needs no lock. The returned reference survives later insertions, but
    // not the clear below, so a caller must be done with it before asking for another format.
    thread_local std::unordered_map<QString, FormatSections> cache;
    const auto found = cache.find(format);
    if (found != cache.end()) {
        return found->second;
    }
    if (cache.size() >= 256) {
        cache.clear(); // formats built on the fly: keep the cache small
    }
    FormatSections f;
    for (const QString& text : splitSections(format)) {
        f.parsed.push_back(parseSection(text));
        f.empty.push_back(text.isEmpty());
    }
    return cache.emplace(format, std::move(f)).first->second;
}

// Writes a rounded value in one section's form straight into one text, with no intermediate
// strings: a report writes a number this way for every amount on every row.
class NumberWriter {
public:
    // Prepares the digits so that write() only has to place them. The value must already be
    // rounded to the section's maxDecimals, as surplus digits are not cut here. For 5.5 with
    // "00.00#" the integer part is filled to 05 and the fraction to 500, then cut back to 50,
    // which gives 05.50.
    NumberWriter(const NumberSection& section, const Decimal& value, const FormatSettings& settings)
        : section_(section), settings_(settings) {
        appendIntegerDigits(value, digits_);
        if (digits_.size() < section.minInteger) {
            digits_.insert(digits_.begin(), section.minInteger - digits_.size(), '0');
        }
        integerSize_ = int(digits_.size());
        appendFractionDigits(value, digits_);
        while (digits_.size() - integerSize_ < section.maxDecimals) {
            digits_.append('0');
        }
        // Optional places lose their zeros, but only down to the last '0' in the format.
        while (digits_.size() - integerSize_ > section.minDecimals && digits_.back() == '0') {
            digits_.removeLast();
        }
        fractionSize_ = int(digits_.size()) - integerSize_;
    }

    QString write(bool minus) {
        out_.reserve(int(minus) + integerSize_ + integerSize_ / 3 + fractionSize_ + 1 +
                     section_.literalSize);
        if (minus) {
            out_ += QLatin1Char('-');
        }
        int place = 0;
        int decimal = 0;
        for (const NumberElement& e : section_.elements) {
            switch (e.kind) {
            case NumberElement::Literal:
                out_ += e.text;
                break;
            case NumberElement::Zero:
            case NumberElement::Hash:
                // Integer places come first in the element list, so once they are used up each
                // further '0' or '#' is a decimal. A decimal place with no digit left writes
                // nothing.
                if (place < section_.integerPlaces) {
                    writeIntegerPlace(place++);
                } else if (decimal < fractionSize_) {
                    out_ += QLatin1Char(digits_[integerSize_ + decimal++]);
                }
                break;
            case NumberElement::Point:
                // A format such as ".00" has no place to carry the integer digits, so they are
                // written at the point: 12.5 gives 12.50, and 0.5 gives .50.
                if (section_.integerPlaces == 0) {
                    writeIntegerDigits(0, integerSize_ - 1);
                }
                // No separator is written without decimals: 3 with "0.##" gives 3.
                if (fractionSize_ > 0) {
                    out_ += settings_.DecimalSeparator;
                }
                break;
            }
        }
        return out_;
    }

private:
    // The leftmost place takes every digit that has no place of its own.
    void writeIntegerPlace(int place) {
        // Lines the places up with the digits from the right. For 12345 in "#,##0" the first of 4
        // places gets index 1 and writes both 1 and 2; for 7 the first three indexes are negative
        // and write nothing.
        const int index = integerSize_ - section_.integerPlaces + place;
        if (index < 0) {
            return;
        }
        writeIntegerDigits(place == 0 ? 0 : index, index);
    }

    void writeIntegerDigits(int from, int to) {
        for (int j = from; j <= to; ++j) {
            out_ += QLatin1Char(digits_[j]);
            // The number of integer digits still to come. A separator follows when it is a
            // multiple of three other than zero, so 12345 is split after the 2.
            const int left = integerSize_ - 1 - j;
            if (section_.grouping && left > 0 && left % 3 == 0) {
                out_ += settings_.ThousandSeparator;
            }
        }
    }

    // The section and the settings are held by reference and must outlive the writer; FormatFloat
    // uses it as a temporary.
    const NumberSection& section_;
    const FormatSettings& settings_;
    DigitBuffer digits_; // the integer digits, then the fraction's
    int integerSize_ = 0;
    int fractionSize_ = 0;
    QString out_;
};

// ---------------------------------------------------------------------------------------------
// Dates.

struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, msec = 0;
    int dayOfWeek = 0; // 0 Sunday
};

DateParts decode(double value) {
    const auto [date, time] = daysToDateAndTime(value);
    DateParts p;
    p.year = date.year();
    p.month = date.month();
    p.day = date.day();
    p.hour = time.hour();
    p.minute = time.minute();
    p.second = time.second();
    p.msec = time.msec();
    // Qt counts Monday as 1 and Sunday as 7; the remainder makes Sunday 0, the order in which
    // localeNames lists the days.
    p.dayOfWeek = date.dayOfWeek() % 7;
    return p;
}

QString pad(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// An index outside the list gives an empty text, so a settings object without names leaves a gap
// instead of failing.
QString nameAt(const QStringList& names, int index) {
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

// `letter` must be in upper case, since only the format's characters are folded.
int runLength(const QString& format, int from, QChar letter) {
    int n = 0;
    while (from + n < format.size() && format.at(from + n).toUpper() == letter) {
        ++n;
    }
    return n;
}

bool startsWithNoCase(const QString& text, int at, QLatin1String what) {
    return QStringView(text).mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

class DateWriter {
public:
    DateWriter(double value, const FormatSettings& settings)
        : value_(value), parts_(decode(value)), settings_(settings) {}

    QString write(const QString& format) {
        append(format, 0);
        return out_;
    }

private:
    void append(const QString& format, int depth) {
        // "c", "t" and long runs of "d" insert a format from the settings, which may itself
        // contain such codes. The limit ends the recursion when a format refers to itself.
        if (depth > 2) {
            return;
        }
        // The hour is usually written before the marker is reached, so the whole format is
        // searched first. An inserted format is searched on its own.
        const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                                format.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                                format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
        // The last letter seen decides whether "m" means month or minute. In "hh:mm" the colon
        // leaves H in place and minutes are written; in "dd/mm" the month is.
        QChar last;
        int i = 0;
        while (i < format.size()) {
            const QChar c = format.at(i);
            const QChar up = c.toUpper();
            int n = 1;
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const int end = format.indexOf(c, i + 1);
                const int stop = end < 0 ? format.size() : end;
                out_ += format.mid(i + 1, stop - i - 1);
                i = stop + 1;
                continue;
            }
            if (up == QLatin1Char('C')) {
                append(settings_.ShortDateFormat, depth + 1);
                // A whole day number has no time to show, so midnight is written as the date
                // alone.
                if (value_ != std::trunc(value_)) {
                    out_ += QLatin1Char(' ');
                    append(settings_.LongTimeFormat, depth + 1);
                }
            } else if (up == QLatin1Char('D')) {
                n = runLength(format, i, up);
                writeDay(n, depth);
            } else if (up == QLatin1Char('M')) {
                n = std::min(runLength(format, i, up), 4);
                // Three or more letters mean a month name even after an hour.
                if (last == QLatin1Char('H') && n <= 2) {
                    out_ += n == 1 ? QString::number(parts_.minute) : pad(parts_.minute, 2);
                } else {
                    writeMonth(n);
                }
            } else if (up == QLatin1Char('Y')) {
                n = runLength(format, i, up);
                // One or two letters give the year within the century, so 2005 becomes 05; longer
                // runs give four digits.
                out_ += n <= 2 ? pad(parts_.year % 100, 2) : pad(parts_.year, 4);
            } else if (up == QLatin1Char('H')) {
                n = std::min(runLength(format, i, up), 2);
                int hour = parts_.hour;
                if (twelveHour) {
                    // Midnight and noon both read 12, and 13 becomes 1.
                    hour = hour % 12 == 0 ? 12 : hour % 12;
                }
                out_ += n == 1 ? QString::number(hour) : pad(hour, 2);
            } else if (up == QLatin1Char('N')) {
                n = std::min(runLength(format, i, up), 2);
                out_ += n == 1 ? QString::number(parts_.minute) : pad(parts_.minute, 2);
            } else if (up == QLatin1Char('S')) {
                n = std::min(runLength(format, i, up), 2);
                out_ += n == 1 ? QString::number(parts_.second) : pad(parts_.second, 2);
            } else if (up == QLatin1Char('Z')) {
                n = std::min(runLength(format, i, up), 3);
                // Only "zzz" fills with zeros: 5 ms is 5 with "z" and 005 with "zzz".
                out_ += n < 3 ? QString::number(parts_.msec) : pad(parts_.msec, 3);
            } else if (up == QLatin1Char('T')) {
                n = std::min(runLength(format, i, up), 2);
                append(n == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat, depth + 1);
            } else if (up == QLatin1Char('A')) {
                n = writeAmPm(format, i);
            } else if (c == QLatin1Char('/')) {
                // '/' and ':' stand for the separators in the settings; to get the character
                // itself a format must quote it.
                out_ += settings_.DateSeparator;
            } else if (c == QLatin1Char(':')) {
                out_ += settings_.TimeSeparator;
            } else {
                out_ += c;
            }
            if (up.isLetter()) {
                last = up;
            }
            // Moves past all the characters the code has used, so one run is not read twice.
            i += n;
        }
    }

    void writeDay(int n, int depth) {
        switch (n) {
        case 1:
            out_ += QString::number(parts_.day);
            break;
        case 2:
            out_ += pad(parts_.day, 2);
            break;
        case 3:
            out_ += nameAt(settings_.ShortDayNames, parts_.dayOfWeek);
            break;
        case 4:
            out_ += nameAt(settings_.LongDayNames, parts_.dayOfWeek);
            break;
        case 5:
            // Five letters insert the short date format and six or more the long one, one level
            // deeper so that the depth limit applies.
            append(settings_.ShortDateFormat, depth + 1);
            break;
        default:
            append(settings_.LongDateFormat, depth + 1);
            break;
        }
    }

    void writeMonth(int n) {
        switch (n) {
        case 1:
            out_ += QString::number(parts_.month);
            break;
        case 2:
            out_ += pad(parts_.month, 2);
            break;
        case 3:
            out_ += nameAt(settings_.ShortMonthNames, parts_.month - 1);
            break;
        default:
            out_ += nameAt(settings_.LongMonthNames, parts_.month - 1);
            break;
        }
    }

    // am/pm and a/p keep the letter case of the format; ampm uses the settings' texts.
    int writeAmPm(const QString& format, int i) {
        const bool pm = parts_.hour >= 12;
        if (startsWithNoCase(format, i, QLatin1String("am/pm"))) {
            // The afternoon word starts three characters on, past "am/". Returning the marker's
            // length lets the caller skip it.
            const QString word = format.mid(pm ? i + 3 : i, 2);
            out_ += word;
            return 5;
        }
        if (startsWithNoCase(format, i, QLatin1String("a/p"))) {
            out_ += format.at(pm ? i + 2 : i);
            return 3;
        }
        if (startsWithNoCase(format, i, QLatin1String("ampm"))) {
            out_ += pm ? settings_.TimePMString : settings_.TimeAMString;
            return 4;
        }
        // An "a" that starts no marker is plain text.
        out_ += format.at(i);
        return 1;
    }

    double value_;
    DateParts parts_;
    const FormatSettings& settings_;
    QString out_;
};

// Splits a text at `separator` into numbers; false when a part is not a plain number.
bool numberParts(const QString& text, QChar separator, std::vector<int>& parts,
                 std::vector<int>* widths = nullptr) {
    parts.clear();
    const QStringList pieces = text.split(separator);
    for (const QString& piece : pieces) {
        const QString p = piece.trimmed();
        // At most four characters keep toInt within range. An empty part, as in "10//2024", makes
        // the whole text invalid.
        if (p.isEmpty() || p.size() > 4) {
            return false;
        }
        for (const QChar c : p) {
            if (!c.isDigit()) {
                return false;
            }
        }
        parts.push_back(p.toInt());
        if (widths != nullptr) {
            // The typed width tells the year 24 from 0024, which have the same value.
            widths->push_back(static_cast<int>(p.size()));
        }
    }
    return true;
}

bool parseDate(const QString& text, const FormatSettings& settings, double& result) {
    std::vector<int> parts;
    std::vector<int> widths;
    if (!numberParts(text, settings.DateSeparator, parts, &widths) || parts.size() < 2 ||
        parts.size() > 3) {
        return false;
    }
    // The order of day, month and year follows the short date format.
    const QString order = settings.ShortDateFormat.toUpper();
    // The first position of each letter gives the order: "dd/mm/yyyy" has 0, 3 and 6, so sorting
    // puts the day first, while "mm/dd/yyyy" puts the month first.
    const int posD = order.indexOf(QLatin1Char('D'));
    const int posM = order.indexOf(QLatin1Char('M'));
    const int posY = order.indexOf(QLatin1Char('Y'));
    std::vector<std::pair<int, char>> fields{{posD, 'D'}, {posM, 'M'}, {posY, 'Y'}};
    std::sort(fields.begin(), fields.end());
    const int currentYear = QDate::currentDate().year();
    int day = 0, month = 0, year = currentYear;
    bool yearShort = false;
    size_t next = 0;
    for (const auto& [pos, field] : fields) {
        // With two parts the year is left at the current one, and `next` does not move, so day and
        // month still get the right parts.
        if (field == 'Y' && parts.size() == 2) {
            continue;
        }
        const int value = parts.at(next);
        const int width = widths.at(next);
        ++next;
        if (field == 'D') {
            day = value;
        } else if (field == 'M') {
            month = value;
        } else {
            year = value;
            yearShort = width <= 2;
        }
    }
    if (yearShort) {
        // Picks the century that puts the year in a window starting this many years back. In 2025
        // with a window of 50 the threshold is 1975: 80 becomes 1980, while 24 becomes 1924, lies
        // below it and moves to 2024. A window of 0 stays in the current century.
        const int threshold = currentYear - settings.TwoDigitYearCenturyWindow;
        year += threshold / 100 * 100;
        if (settings.TwoDigitYearCenturyWindow > 0 && year < threshold) {
            year += 100;
        }
    }
    const QDate date(year, month, day);
    // Catches what the digit checks cannot, such as 31/02 or month 13.
    if (!date.isValid()) {
        return false;
    }
    result = toDays(date);
    return true;
}

bool parseTime(const QString& text, const FormatSettings& settings, double& result) {
    QString body = text.trimmed();
    int shift = -1; // -1 no AM/PM, 0 AM, 12 PM
    for (const auto& [marker, hours] :
         {std::pair{settings.TimeAMString, 0}, std::pair{settings.TimePMString, 12}}) {
        // Some locales have no AM/PM texts. An empty marker would match the end of any text, so it
        // is skipped.
        if (!marker.isEmpty() && body.endsWith(marker, Qt::CaseInsensitive)) {
            body = body.left(body.size() - marker.size()).trimmed();
            shift = hours;
        }
    }
    QString millis;
    const int dot = body.indexOf(settings.DecimalSeparator);
    // The digits after the decimal separator count milliseconds and are not a decimal fraction:
    // 250 is 250 ms and 5 is 5 ms, as "z" writes them.
    if (dot >= 0) {
        millis = body.mid(dot + 1);
        body = body.left(dot);
    }
    std::vector<int> parts;
    if (!numberParts(body, settings.TimeSeparator, parts) || parts.size() > 3) {
        return false;
    }
    // Parts not given become zero, so "10" is 10:00:00.
    parts.resize(3, 0);
    int msec = 0;
    if (dot >= 0) {
        bool ok = false;
        msec = millis.toInt(&ok);
        if (!ok || millis.size() > 3) {
            return false;
        }
    }
    int hour = parts[0];
    if (shift >= 0) {
        if (hour < 1 || hour > 12) {
            return false;
        }
        // 12 counts as 0 before the shift: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
        hour = hour % 12 + shift;
    }
    if (hour > 23 || parts[1] > 59 || parts[2] > 59) {
        return false;
    }
    // Milliseconds since midnight, then a fraction of a day: 18:00 is 64800000 ms, or 0.75.
    result = ((hour * 60.0 + parts[1]) * 60.0 + parts[2]) * 1000.0 + msec;
    result /= msPerDay;
    return true;
}

bool parseDateTime(const QString& text, const FormatSettings& settings, double& result) {
    const QString trimmed = text.trimmed();
    // The first space ends the date; later ones belong to the time, as in "10:30 PM".
    const int space = trimmed.indexOf(QLatin1Char(' '));
    const QString datePart = space < 0 ? trimmed : trimmed.left(space);
    double date = 0;
    if (!parseDate(datePart, settings, date)) {
        // A text with no date part is a time on day zero.
        return !datePart.contains(settings.DateSeparator) && parseTime(trimmed, settings, result);
    }
    double time = 0;
    if (space >= 0 && !parseTime(trimmed.mid(space + 1), settings, time)) {
        return false;
    }
    result = date + time;
    return true;
}

QStringList localeNames(const QLocale& locale, bool months, QLocale::FormatType type) {
    QStringList names;
    if (months) {
        for (int m = 1; m <= 12; ++m) {
            names << locale.monthName(m, type);
        }
    } else {
        for (int d = 0; d < 7; ++d) {
            // Qt's day 7 is Sunday, which goes first to match DateParts::dayOfWeek.
            names << locale.dayName(d == 0 ? 7 : d, type);
        }
    }
    return names;
}

FormatSettings withLocaleNames(FormatSettings s, const QLocale& locale) {
    s.ShortMonthNames = localeNames(locale, true, QLocale::ShortFormat);
    s.LongMonthNames = localeNames(locale, true, QLocale::LongFormat);
    s.ShortDayNames = localeNames(locale, false, QLocale::ShortFormat);
    s.LongDayNames = localeNames(locale, false, QLocale::LongFormat);
    return s;
}

} // namespace

namespace {

FormatSettings ofLocale(const QLocale& locale) {
    // Qt gives the separators as strings and the settings hold single characters, so the first
    // character is taken, with '.' and ',' when a string is empty.
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    return FormatSettings::withSeparators(point.isEmpty() ? QLatin1Char('.') : point.at(0),
                                          group.isEmpty() ? QLatin1Char(',') : group.at(0), locale);
}

} // namespace

FormatSettings FormatSettings::fromSystem() {
    return ofLocale(QLocale::system());
}

FormatSettings FormatSettings::fromSystem(const FormatSettings& fallback) {
    return fromLocale(QLocale::system(), fallback);
}

FormatSettings FormatSettings::fromLocale(const QLocale& locale, const FormatSettings& fallback) {
    // The C locale carries no user's choice, so the caller's fallback is used whole, names
    // included.
    return locale.language() == QLocale::C ? fallback : ofLocale(locale);
}

FormatSettings FormatSettings::withSeparators(QChar decimal, QChar thousands,
                                              const QLocale& names) {
    FormatSettings s;
    s.DecimalSeparator = decimal;
    s.ThousandSeparator = thousands;
    return withLocaleNames(s, names);
}

FormatSettings FormatSettings::brazilian() {
    return withSeparators(QLatin1Char(','), QLatin1Char('.'),
                          QLocale(QLocale::Portuguese, QLocale::Brazil));
}

FormatSettings& formatSettings() {
    // Built from the system locale at the first call. The reference can be written through, so a
    // change is seen by every later caller.
    static FormatSettings settings = FormatSettings::fromSystem();
    return settings;
}

// Guards have to end in the reverse order of their creation, as scoped objects do, since each puts
// back the settings it found. This also happens when an exception leaves the scope.
FormatSettingsGuard::FormatSettingsGuard(const FormatSettings& settings)
    : saved_(formatSettings()) {
    formatSettings() = settings;
}

FormatSettingsGuard::~FormatSettingsGuard() {
    formatSettings() = saved_;
}

QString FormatFloat(const QString& format, double value, const FormatSettings& settings) {
    if (format.isEmpty() || !std::isfinite(value)) {
        return FloatToStr(value, settings);
    }
    const FormatSections& f = sectionsOf(format);
    const std::size_t count = f.parsed.size();
    // A missing or empty section falls back to the first one.
    const auto sectionAt = [&f, count](std::size_t index) -> const NumberSection& {
        return index < count && !f.empty[index] ? f.parsed[index] : f.parsed[0];
    };
    const bool hasZeroSection = count >= 3 && !f.empty[2];
    // A negative section shows the sign in its own way, so no minus is added: -5 with
    // "0.00;(0.00)" gives (5.00), but with "0.00" alone -5.00.
    const bool negativeSection = value < 0 && count >= 2 && !f.empty[1];
    const NumberSection& section = sectionAt(value < 0 ? 1 : 0);
    Decimal digits = toDecimal(value);
    // The section is chosen by the sign before rounding, since its decimals decide how far to
    // round.
    roundDecimal(digits, section.maxDecimals);
    // A value that rounds to zero is written by the zero section, without a sign.
    if (digits.isZero()) {
        return NumberWriter(hasZeroSection ? f.parsed[2] : f.parsed[0], digits, settings)
            .write(false);
    }
    return NumberWriter(section, digits, settings).write(value < 0 && !negativeSection);
}

QString FloatToStr(double value, const FormatSettings& settings) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    }
    const Decimal d = toDecimal(value);
    if (d.isZero()) {
        return QStringLiteral("0");
    }
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // Very large and very small values take the exponent form: 1e15 has exponent 16 here and is
    // written 1E15, and 0.000001 is written 1E-6.
    if (d.exponent > 15 || std::fabs(value) < 0.00001) {
        const QString digits = d.text();
        QString mantissa = digits.left(1);
        if (digits.size() > 1) {
            mantissa += settings.DecimalSeparator + digits.mid(1);
        }
        return sign + mantissa + QLatin1Char('E') + QString::number(d.exponent - 1);
    }
    QString integer = integerDigits(d);
    // A value below 1 has no integer digits, so 0.5 needs its zero added.
    if (integer.isEmpty()) {
        integer = QStringLiteral("0");
    }
    const QString fraction = fractionDigits(d);
    return sign + integer + (fraction.isEmpty() ? QString() : settings.DecimalSeparator + fraction);
}

// Copies the text into a form with '.' as the point while checking it, then lets the C locale
// convert it. Thousands separators are not accepted: with ',' as decimal separator, "1.234,5"
// stops at the point and fails.
bool TryStrToFloat(const QString& text, double& value, const FormatSettings& settings) {
    const QString t = text.trimmed();
    QString plain;
    int i = 0;
    auto digitsAt = [&]() {
        const int start = i;
        while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128) {
            plain += t.at(i++);
        }
        return i - start;
    };
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        plain += t.at(i++);
    }
    // Digits on both sides of the separator are counted together, so ",5" and "5," pass and a lone
    // "," does not.
    int mantissa = digitsAt();
    if (i < t.size() && t.at(i) == settings.DecimalSeparator) {
        ++i;
        plain += QLatin1Char('.');
        mantissa += digitsAt();
    }
    if (mantissa == 0) {
        return false;
    }
    if (i < t.size() && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        plain += QLatin1Char('e');
        ++i;
        if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
            plain += t.at(i++);
        }
        if (digitsAt() == 0) {
            return false;
        }
    }
    // Anything left over makes the text invalid; up to here `value` has not been touched.
    if (i != t.size()) {
        return false;
    }
    bool ok = false;
    value = QLocale::c().toDouble(plain, &ok);
    return ok;
}

double StrToFloat(const QString& text, const FormatSettings& settings) {
    double value = 0;
    if (!TryStrToFloat(text, value, settings)) {
        convertError(QStringLiteral("'%1' is not a valid floating point value"), text);
    }
    return value;
}

double StrToFloatDef(const QString& text, double fallback, const FormatSettings& settings) {
    double value = 0;
    return TryStrToFloat(text, value, settings) ? value : fallback;
}

QString IntToStr(qint64 value) {
    return QString::number(value);
}

// On failure `value` becomes 0, so a caller with a default must set it again.
bool TryStrToInt(const QString& text, qint64& value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

qint64 StrToInt(const QString& text) {
    qint64 value = 0;
    if (!TryStrToInt(text, value)) {
        convertError(QStringLiteral("'%1' is not a valid integer value"), text);
    }
    return value;
}

QString FormatDateTime(const QString& format, double dateTime, const FormatSettings& settings) {
    // An empty format means "c": the short date, with the time added unless it is midnight.
    return DateWriter(dateTime, settings).write(format.isEmpty() ? QStringLiteral("c") : format);
}

QString DateToStr(double date, const FormatSettings& settings) {
    return FormatDateTime(settings.ShortDateFormat, date, settings);
}

QString TimeToStr(double time, const FormatSettings& settings) {
    return FormatDateTime(settings.LongTimeFormat, time, settings);
}

QString DateTimeToStr(double dateTime, const FormatSettings& settings) {
    return FormatDateTime(QStringLiteral("c"), dateTime, settings);
}

// A text with a time after the date is refused, because its last part is not a plain number.
bool TryStrToDate(const QString& text, double& value, const FormatSettings& settings) {
    return parseDate(text.trimmed(), settings, value);
}

bool TryStrToDateTime(const QString& text, double& value, const FormatSettings& settings) {
    return parseDateTime(text, settings, value);
}

double StrToDate(const QString& text, const FormatSettings& settings) {
    double value = 0;
    if (!TryStrToDate(text, value, settings)) {
        convertError(QStringLiteral("'%1' is not a valid date"), text);
    }
    return value;
}

double StrToTime(const QString& text, const FormatSettings& settings) {
    double value = 0;
    if (!parseTime(text, settings, value)) {
        convertError(QStringLiteral("'%1' is not a valid time"), text);
    }
    return value;
}

double StrToDateTime(const QString& text, const FormatSettings& settings) {
    double value = 0;
    if (!TryStrToDateTime(text, value, settings)) {
        convertError(QStringLiteral("'%1' is not a valid date and time"), text);
    }
    return value;
}

QString VarToStr(const Variant& value, const FormatSettings& settings) {
    // Only numbers with decimals and dates depend on the settings; the other kinds use the
    // variant's own text.
    switch (value.kind()) {
    case Variant::Kind::Float:
    case Variant::Kind::Currency:
        return FloatToStr(value.toDouble(), settings);
    case Variant::Kind::DateTime:
        return DateTimeToStr(value.toDateTime(), settings);
    default:
        return value.toString();
    }
}

// Cuts towards zero, not down: 2.75 gives 2 and -1.25 gives -1.
double DateOf(double dateTime) {
    return std::trunc(dateTime);
}

double EncodeDate(int year, int month, int day) {
    const QDate date(year, month, day);
    if (!date.isValid()) {
        throw EConvertError("Invalid argument to date encode");
    }
    return toDays(date);
}

double EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999) {
        throw EConvertError("Invalid argument to time encode");
    }
    // Six o'clock gives 0.25. The range checks keep the result below 1, so adding it to a date
    // cannot reach the next day.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / msPerDay;
}

} // namespace db

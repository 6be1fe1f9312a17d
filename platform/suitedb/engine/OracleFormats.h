#pragma once
// Oracle's conversions between numbers, dates and text: TO_CHAR / TO_NUMBER / TO_DATE format
// models and the implicit number-to-text form. Dates are day numbers (days since 30 December
// 1899, fraction = time of day). Failures throw OracleFormatError carrying the ORA- message.
#include <QDate>
#include <QString>
#include <stdexcept>

namespace suitedb {

class OracleFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A day number split into its calendar day and the seconds of the day, and back.
struct DateParts {
    QDate date;
    int seconds = 0;
};
DateParts splitDays(double days);
double joinDays(const QDate& date, int seconds);

struct NumericChars {
    QChar decimal = u'.';
    QChar group = u',';
    // From an NLS_NUMERIC_CHARACTERS value such as ".," (decimal first); bad values give ".,".
    static NumericChars fromNls(const QString& value);
};

// The value as its 15 significant decimal digits: 0.29 * 100 is 28.999999999999996 in binary,
// but Oracle computes in decimal and gets 29; rounding and truncation work on this form.
double decimalForm(double value);
// trunc(decimalForm(value)), without the decimal text where the whole part cannot change.
double truncDecimal(double value);

// A number as Oracle writes it without a format: no trailing zeros, no leading zero before
// the decimal character (0.5 -> ".5"), up to 15 significant digits.
QString oracleNumberText(double value, NumericChars chars);
// TO_CHAR(n, format): 9 0 G D , . S MI and the FM prefix; too narrow a format gives '#'s.
QString formatNumber(double value, const QString& format, NumericChars chars);
// TO_NUMBER(text): the decimal character or '.', optional sign and exponent; ORA-01722 else.
double parseNumber(const QString& text, NumericChars chars);

// TO_CHAR(date, format): YYYY YY RR RRRR MM MON MONTH DD DY DAY D HH HH12 HH24 MI SS AM PM
// "literal" and punctuation; FM suppresses padding.
QString formatDate(double dayNumber, const QString& format);
// TO_DATE(text, format) with the same elements; separators are matched loosely.
double parseDate(const QString& text, const QString& format);

} // namespace suitedb

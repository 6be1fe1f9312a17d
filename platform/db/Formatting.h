#pragma once
// Module-wide format settings and the number and date conversions every layer uses.
// Numbers are written with the settings' separators; dates use day numbers (days since
// 30/12/1899, the fraction the time of day) and the short date format "dd/mm/yyyy".
// Failed conversions throw EConvertError.
#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace db {

class Variant;

struct FormatSettings {
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QStringList ShortMonthNames; // 12 names, January first
    QStringList LongMonthNames;
    QStringList ShortDayNames; // 7 names, Sunday first
    QStringList LongDayNames;
    // Two-digit years are placed within this many years before or after the current year.
    int TwoDigitYearCenturyWindow = 50;

    // Separators and names of the machine's regional settings, dates as "dd/mm/yyyy".
    static FormatSettings fromSystem();
    // The same, but `fallback` where the machine has no regional settings: the C (POSIX)
    // locale, which it has when LC_ALL, LC_NUMERIC and LANG are unset, "C", "C.UTF-8" or
    // "POSIX".
    static FormatSettings fromSystem(const FormatSettings& fallback);
    // Separators and names of `locale`, or `fallback` when it is the C locale.
    static FormatSettings fromLocale(const QLocale& locale, const FormatSettings& fallback);
    // The given separators with the day and month names of `names`, dates as "dd/mm/yyyy".
    static FormatSettings withSeparators(QChar decimal, QChar thousands, const QLocale& names);
    // "," decimals, "." thousands, Portuguese names.
    static FormatSettings brazilian();
};

// The process-wide settings every routine below uses by default. Tests may assign to it.
FormatSettings& formatSettings();

// Replaces the process-wide settings for its lifetime and restores them afterwards.
class FormatSettingsGuard {
public:
    explicit FormatSettingsGuard(const FormatSettings& settings);
    ~FormatSettingsGuard();
    FormatSettingsGuard(const FormatSettingsGuard&) = delete;
    FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;

private:
    FormatSettings saved_;
};

// Numbers. Format strings: up to three sections "positive;negative;zero"; '0' a digit always
// shown, '#' a digit shown when significant, '.' the decimal separator, ',' thousands grouping,
// "..." and '...' literal texts; other characters are copied. An empty format gives FloatToStr.
QString FormatFloat(const QString& format, double value,
                    const FormatSettings& settings = formatSettings());
// Up to 15 significant digits; scientific notation for very large or very small values.
QString FloatToStr(double value, const FormatSettings& settings = formatSettings());
double StrToFloat(const QString& text, const FormatSettings& settings = formatSettings());
bool TryStrToFloat(const QString& text, double& value,
                   const FormatSettings& settings = formatSettings());
double StrToFloatDef(const QString& text, double fallback,
                     const FormatSettings& settings = formatSettings());
QString IntToStr(qint64 value);
qint64 StrToInt(const QString& text);
bool TryStrToInt(const QString& text, qint64& value);

// Dates and times as day numbers. Format specifiers: d dd ddd dddd ddddd dddddd, m mm mmm mmmm
// (minutes right after an hour specifier), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm, a/p,
// '/' and ':' for the date and time separators, quoted literals.
QString FormatDateTime(const QString& format, double dateTime,
                       const FormatSettings& settings = formatSettings());
QString DateToStr(double date, const FormatSettings& settings = formatSettings());
QString TimeToStr(double time, const FormatSettings& settings = formatSettings());
// The date, followed by the time when the value is not exactly midnight.
QString DateTimeToStr(double dateTime, const FormatSettings& settings = formatSettings());
double StrToDate(const QString& text, const FormatSettings& settings = formatSettings());
double StrToTime(const QString& text, const FormatSettings& settings = formatSettings());
double StrToDateTime(const QString& text, const FormatSettings& settings = formatSettings());
bool TryStrToDate(const QString& text, double& value,
                  const FormatSettings& settings = formatSettings());
bool TryStrToDateTime(const QString& text, double& value,
                      const FormatSettings& settings = formatSettings());
// A value as text for a user: numbers with the settings' decimal separator (FloatToStr),
// date-times as DateTimeToStr, NULL as empty text.
QString VarToStr(const Variant& value, const FormatSettings& settings = formatSettings());

// The date part of a day number (time of day removed).
double DateOf(double dateTime);
double EncodeDate(int year, int month, int day); // throws EConvertError for an invalid date
double EncodeTime(int hour, int minute, int second, int msec);

} // namespace db

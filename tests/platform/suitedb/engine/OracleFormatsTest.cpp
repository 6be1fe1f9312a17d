// Oracle's number and date format models, case by case against Oracle's stated results.
#include "platform/suitedb/engine/OracleFormats.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <vector>

namespace {

using suitedb::NumericChars;

// The expected text is compared in full, so its leading blanks are part of the result.
struct NumberCase {
    double value;
    const char* format;
    const char* expected;
};

TEST(OracleFormats, NumberFormatModels) {
    // Without FM a column is reserved for the sign: 5 in "09" gives " 05", -5 gives "-05". 2.675
    // and 1.005 are stored slightly below the half, yet must round up to 2.68 and 1.01, so
    // rounding has to follow the decimal digits. 123456 does not fit "99" and fills the whole
    // width, sign column included, with "###".
    const NumberCase cases[] = {
        {5, "09", " 05"},
        {2.675, "9D99", " 2.68"},
        {1.005, "FM9D99", "1.01"},
        {-5, "09", "-05"},
        {5, "99", "  5"},
        {-5, "99", " -5"},
        {0, "999", "   0"},
        {0.5, "999D99", "    .50"},
        {0.5, "990D00", "   0.50"},
        {1234.567, "9G999D99", " 1,234.57"},
        {-1234.567, "9G999D99", "-1,234.57"},
        {12, "9G999", "    12"},
        {1234.5, "FM999G999D99", "1,234.5"},
        {1234, "FM999G999D99", "1,234."},
        {7, "FM00", "07"},
        {123456, "99", "###"},
        {2.5, "S9D9", "+2.5"},
        {-2.5, "9D9MI", "2.5-"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(suitedb::formatNumber(c.value, QString::fromLatin1(c.format), NumericChars{}),
                  QString::fromLatin1(c.expected))
            << c.value << " " << c.format;
    }
    // The first character given to fromNls is the decimal mark and the second the group mark. The
    // three blanks are the sign column and two unused digits.
    EXPECT_EQ(
        suitedb::formatNumber(1234.5, QStringLiteral("999G999D99"), NumericChars::fromNls(",.")),
        QStringLiteral("   1.234,50"));
}

TEST(OracleFormats, NumbersWithoutAFormat) {
    // No zero is written before the decimal mark, so 0.5 becomes ".5" and -0.25 becomes "-.25".
    const std::pair<double, const char*> cases[] = {
        {12, "12"}, {0.5, ".5"}, {-0.25, "-.25"}, {100.125, "100.125"}, {1e20, "1e+20"}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(suitedb::oracleNumberText(value, NumericChars{}), QString::fromLatin1(expected));
    }
    EXPECT_EQ(suitedb::oracleNumberText(2.5, NumericChars::fromNls(",.")), QStringLiteral("2,5"));
}

// Truncation skips the decimal text where the whole part cannot change: it must agree with the
// text everywhere, above all just under whole numbers and around the magnitudes where fewer
// decimals are kept.
TEST(OracleFormats, TruncationAgreesWithTheDecimalForm) {
    // 0.29 * 100 is stored as 28.999999999999996, where a plain trunc gives 28 although 15
    // significant digits read 29. 4503599627370495.5 is the largest double that still has a
    // fraction.
    std::vector<double> values = {0.29 * 100,
                                  1.1 * 3 * 10,
                                  46000.999999,
                                  46000.9999999,
                                  99999999.9999995,
                                  99999999.999999,
                                  1e8 - 1e-7,
                                  1e8 + 0.95,
                                  12345678901234.9,
                                  12345678901234.95,
                                  1e14 - 0.01,
                                  1e14 + 0.5,
                                  4503599627370495.5,
                                  1e300,
                                  5e-324,
                                  0.0,
                                  -0.0};
    for (const double scale : {1.0, 100.0, 1e4}) {
        // The amounts are built once by division and once by multiplication, as the two can differ
        // in the last bit.
        for (int cents = 0; cents < 20000; ++cents) {
            values.push_back(cents / 100.0 * scale);
            values.push_back(cents * 0.01 * scale + 46000 * scale);
        }
    }
    for (int step = 0; step < 20000; ++step) {
        // Step 0 lies 1e-11 below 46001; the later steps move on by 0.00005 to cover fractions
        // across the following day.
        values.push_back(46000 + step / 20000.0 + 0.99999999999);
    }
    for (const double value : values) {
        // Both signs are tried because truncation goes towards zero. EXPECT_EQ treats 0.0 and -0.0
        // as equal, so the sign of a zero result is not checked.
        for (const double v : {value, -value}) {
            EXPECT_EQ(suitedb::truncDecimal(v), std::trunc(suitedb::decimalForm(v)))
                << std::setprecision(17) << v;
        }
    }
}

TEST(OracleFormats, ParsingNumbers) {
    EXPECT_DOUBLE_EQ(suitedb::parseNumber(QStringLiteral(" -12.5 "), NumericChars{}), -12.5);
    EXPECT_DOUBLE_EQ(suitedb::parseNumber(QStringLiteral("1e3"), NumericChars{}), 1000);
    EXPECT_DOUBLE_EQ(suitedb::parseNumber(QStringLiteral("2,5"), NumericChars::fromNls(",.")), 2.5);
    // Empty text is an error, not zero, and "1,234" is refused although formatNumber can write
    // such group marks.
    for (const char* bad : {"", "1.2.3", "12a", "--1", "1,234"}) {
        EXPECT_THROW(suitedb::parseNumber(QString::fromLatin1(bad), NumericChars{}),
                     suitedb::OracleFormatError)
            << bad;
    }
}

TEST(OracleFormats, DatesBothWays) {
    // The time is passed as seconds since midnight, here 29229.
    const double day = suitedb::joinDays(QDate(2024, 3, 5), 8 * 3600 + 7 * 60 + 9);
    // DAY is padded to nine letters, the length of WEDNESDAY, hence the two blanks after TUESDAY;
    // fm drops both that padding and the leading zero of the day. The case of the element sets the
    // case of the name.
    const std::pair<const char*, const char*> out[] = {
        {"DD/MM/YYYY HH24:MI:SS", "05/03/2024 08:07:09"},
        {"DD-MON-RR", "05-MAR-24"},
        {"fmDD \"de\" Month", "5 de March"},
        {"Dy DAY", "Tue TUESDAY  "},
        {"HH:MI AM", "08:07 AM"},
    };
    for (const auto& [format, expected] : out) {
        EXPECT_EQ(suitedb::formatDate(day, QString::fromLatin1(format)),
                  QString::fromLatin1(expected))
            << format;
    }
    EXPECT_DOUBLE_EQ(suitedb::parseDate(QStringLiteral("05/03/2024 08:07:09"),
                                        QStringLiteral("DD/MM/YYYY HH24:MI:SS")),
                     day);
    // RR puts 49 in 2049 and, below, 50 in 1950. The input may use other separators than the
    // format and single digits for day and month.
    EXPECT_EQ(
        suitedb::splitDays(suitedb::parseDate(QStringLiteral("1-2-49"), QStringLiteral("DD/MM/RR")))
            .date,
        QDate(2049, 2, 1));
    EXPECT_EQ(
        suitedb::splitDays(suitedb::parseDate(QStringLiteral("1/2/50"), QStringLiteral("DD/MM/RR")))
            .date,
        QDate(1950, 2, 1));
    EXPECT_EQ(suitedb::splitDays(
                  suitedb::parseDate(QStringLiteral("15-dec-2026"), QStringLiteral("DD-MON-YYYY")))
                  .date,
              QDate(2026, 12, 15));
    // Day numbers count from 30/12/1899, so 45322 is 31/01/2024.
    EXPECT_EQ(suitedb::splitDays(45322.0).date, QDate(2024, 1, 31));
    // A day the month lacks, a month 13, letters for digits and text left over after the format
    // must each throw.
    for (const char* bad : {"31/04/2024", "10/13/2024", "xx/01/2024", "01/01/2024 10"}) {
        EXPECT_THROW(suitedb::parseDate(QString::fromLatin1(bad), QStringLiteral("DD/MM/YYYY")),
                     suitedb::OracleFormatError)
            << bad;
    }
}

} // namespace

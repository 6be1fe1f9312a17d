// Number and date conversions with the Brazilian settings pinned.
#include "platform/db/Formatting.h"

#include "platform/db/DatabaseError.h"

#include <gtest/gtest.h>

namespace {

using namespace db;

class FormattingTest : public ::testing::Test {
protected:
    // Holds the settings for as long as the fixture object lives, which covers the whole body of a
    // case, and puts the former ones back afterwards.
    FormatSettingsGuard pin{FormatSettings::brazilian()};
};

struct FloatCase {
    const char* format;
    double value;
    const char* expected;
};

// googletest finds this function through the namespace of FloatCase and uses it to show the
// parameter; otherwise it would print the raw bytes of the struct.
void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << '"' << c.format << "\" of " << c.value;
}

// Takes the pinned settings from one base and the case from the other; WithParamInterface adds
// parameters to a fixture that already derives from Test.
class FormatFloatTest : public FormattingTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FormatFloatTest, WritesWithTheModuleSeparators) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected))
        << "format " << c.format << " value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatFloatTest,
    ::testing::Values(
        FloatCase{",0.00", 1234567.5, "1.234.567,50"},
        FloatCase{",0.00", -1234567.891, "-1.234.567,89"}, FloatCase{"#,0.00;-#,0.00", -3, "-3,00"},
        FloatCase{"#,0.00;-#,0.00", 3, "3,00"},
        FloatCase{"#,0.00;-#,0.00", 1e9, "1.000.000.000,00"}, FloatCase{"0.00", 2.675, "2,68"},
        FloatCase{"0.00", -0.001, "0,00"}, FloatCase{"0.000", 0.0005, "0,001"},
        FloatCase{"0.00", 999.999, "1000,00"}, FloatCase{"#", 0, ""}, FloatCase{"#", 5.5, "6"},
        FloatCase{"#", -5.5, "-6"}, FloatCase{"0", 0.4, "0"}, FloatCase{"#,##0", 1234, "1.234"},
        FloatCase{"#,##0", 999, "999"}, FloatCase{"#,##0", 0, "0"}, FloatCase{"0.##", 1.5, "1,5"},
        FloatCase{"0.##", 1, "1"}, FloatCase{"#.##", 0.5, ",5"}, FloatCase{"000", 7, "007"},
        FloatCase{"\"R$ \"#,0.00", 1234.5, "R$ 1.234,50"},
        FloatCase{"0.00;(0.00);'zero'", -2.5, "(2,50)"}, FloatCase{"0.00;(0.00);'zero'", 0, "zero"},
        FloatCase{"0.00;(0.00);'zero'", 0.001, "zero"}, FloatCase{"0.00;;'zero'", -2.5, "-2,50"},
        FloatCase{"", 1234.5, "1234,5"}));

TEST_F(FormattingTest, FloatToStrUsesFifteenDigitsAndTheDecimalSeparator) {
    EXPECT_EQ(FloatToStr(1234.5), "1234,5");
    // The binary sum is slightly above 0.3, near 0.30000000000000004; fifteen significant digits
    // hide the difference.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
    EXPECT_EQ(FloatToStr(-2), "-2");
    EXPECT_EQ(FloatToStr(100), "100");
    EXPECT_EQ(FloatToStr(0.00001), "0,00001");
    // One decimal place further than the line above, the text changes to an exponent, written
    // without plus sign or leading zeros.
    EXPECT_EQ(FloatToStr(0.000001), "1E-6");
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    EXPECT_EQ(FloatToStr(0), "0");
}

TEST_F(FormattingTest, StrToFloatAcceptsOnlyTheDecimalSeparator) {
    EXPECT_DOUBLE_EQ(StrToFloat("1234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(StrToFloat(" -0,5 "), -0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("1,5e3"), 1500);
    EXPECT_DOUBLE_EQ(StrToFloat("12"), 12);
    // Group separators are refused as well, so "1.234,5", which FormatFloat can produce, does not
    // read back.
    for (const char* bad : {"1.234,5", "1.5", "abc", "", "12a", "-", ",", "1e"}) {
        EXPECT_THROW(StrToFloat(QString::fromUtf8(bad)), EConvertError) << bad;
    }
    try {
        StrToFloat("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
    // The variant with a default returns it where StrToFloat would throw.
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", 1), 1);
    EXPECT_EQ(StrToInt(" 42 "), 42);
    EXPECT_THROW(StrToInt("4,2"), EConvertError);
}

TEST_F(FormattingTest, FormatDateTimeSpecifiers) {
    // A moment is a number of days: the date is the whole part and the time of day is the
    // fraction, so the two can be added.
    const double dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 250);
    // The specifier mm depends on its place: after hh it means minutes, even across a blank, and
    // otherwise the month. Quoted text is copied, so "dd" in quotes stays as letters. With am/pm
    // the hour 14 becomes 2, and the marker keeps the case of the format.
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"dd/mm/yyyy hh:mm", "05/03/2024 14:07"},
        {"hh:nn:ss", "14:07:09"},
        {"hh mm", "14 07"},
        {"mm", "03"},
        {"d/m/yy", "5/3/24"},
        {"yyyy-mm-dd", "2024-03-05"},
        {"hh:nn:ss.zzz", "14:07:09.250"},
        {"h:nn am/pm", "2:07 pm"},
        {"h:nn AM/PM", "2:07 PM"},
        {"'Data:' dd", "Data: 05"},
        {"\"dd\" dd", "dd 05"},
        {"mmmm", "março"},
        {"c", "05/03/2024 14:07:09"},
        {"ddddd", "05/03/2024"},
        {"tt", "14:07:09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), dt), QString::fromUtf8(c.expected))
            << c.format;
    }
}

TEST_F(FormattingTest, DateToTextShowsTheTimeOnlyWhenThereIsOne) {
    const double day = EncodeDate(2024, 12, 31);
    // Half a day is noon; DateToStr leaves the fraction out.
    EXPECT_EQ(DateToStr(day + 0.5), "31/12/2024");
    EXPECT_EQ(DateTimeToStr(day), "31/12/2024");
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(8, 0, 1, 0)), "31/12/2024 08:00:01");
    // Day zero is 30 December 1899, so 1 January 2000 is day 36526.
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(EncodeDate(2000, 1, 1), 36526);
}

TEST_F(FormattingTest, TextToDateFollowsTheShortDateFormat) {
    EXPECT_DOUBLE_EQ(StrToDate("05/03/2024"), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDate("5/3/2024"), EncodeDate(2024, 3, 5));
    // A year of two digits is completed to the full one, here 24 to 2024.
    EXPECT_DOUBLE_EQ(StrToDate("05/03/24"), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 14:07"),
                     EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 14:07:09"),
                     EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024"), EncodeDate(2024, 3, 5));
    // These fail for different reasons: a day the month does not have, another order of parts, no
    // date at all, month 13, and one part too many.
    for (const char* bad : {"31/02/2024", "2024-03-05", "", "abc", "05/13/2024", "1/2/3/4"}) {
        EXPECT_THROW(StrToDate(QString::fromUtf8(bad)), EConvertError) << bad;
    }
    for (const char* bad : {"05/03/2024 25:00", "05/03/2024 xx", "31/02/2024 10:00"}) {
        EXPECT_THROW(StrToDateTime(QString::fromUtf8(bad)), EConvertError) << bad;
    }
    try {
        StrToDate("31/02/2024");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'31/02/2024' is not a valid date");
    }
}

TEST_F(FormattingTest, DatesRoundTripThroughText) {
    // Whole seconds only, because the text carries no milliseconds and could not give them back.
    const double dt = EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0);
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(dt)), dt);
    EXPECT_DOUBLE_EQ(StrToDate(DateToStr(dt)), EncodeDate(1999, 12, 31));
}

TEST(FormatSettingsGuardTest, RestoresTheSettingsItReplaced) {
    const QChar before = formatSettings().DecimalSeparator;
    {
        FormatSettings dotted = FormatSettings::brazilian();
        // An unusual separator, so that its appearance in the text below can only come from the
        // guard.
        dotted.DecimalSeparator = QLatin1Char('#');
        FormatSettingsGuard guard(dotted);
        EXPECT_EQ(FloatToStr(1.5), "1#5");
    }
    EXPECT_EQ(formatSettings().DecimalSeparator, before);
}

} // namespace

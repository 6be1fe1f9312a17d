// The value type: kinds, conversions and day numbers.
#include "platform/db/Variant.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"

#include <gtest/gtest.h>

namespace {

using namespace db;

TEST(VariantTest, NullConvertsToEmptyValues) {
    // Null converts to zero or an empty text without an error, unlike text that cannot be read as
    // a number.
    const Variant null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.toInteger(), 0);
    EXPECT_EQ(null.toDouble(), 0.0);
    EXPECT_EQ(null.toString(), QString());
    EXPECT_EQ(null.fieldType(), FieldType::Unknown);
}

TEST(VariantTest, TextConvertsOnlyWhenItIsANumber) {
    EXPECT_DOUBLE_EQ(Variant::text("1.5").toDouble(), 1.5);
    // Blanks around the number are ignored.
    EXPECT_EQ(Variant::text(" 42 ").toInteger(), 42);
    EXPECT_THROW(Variant::text("abc").toDouble(), EConvertError);
    EXPECT_THROW(Variant::text("abc").toInteger(), EConvertError);
    EXPECT_THROW(Variant::text("maybe").toBool(), EConvertError);
    EXPECT_THROW(Variant::text("not a date").toDateTime(), EConvertError);
    EXPECT_TRUE(Variant::text("TRUE").toBool());
}

TEST(VariantTest, NumbersCompareAcrossKinds) {
    EXPECT_EQ(Variant::integer(2), Variant::number(2.0));
    // Integers and floats compare by value, but a number never equals its text, just as null
    // differs from an empty text below.
    EXPECT_NE(Variant::integer(2), Variant::text("2"));
    EXPECT_EQ(Variant(), Variant());
    EXPECT_NE(Variant(), Variant::text(""));
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(Variant::number(2.5).toInteger(), 3);
    EXPECT_EQ(Variant::number(-2.5).toInteger(), -3);
}

TEST(VariantTest, DayNumbersCountFromTheLastDayOf1899) {
    // Day 0 is 30 December 1899, which makes 1 January 1900 day 2.
    EXPECT_DOUBLE_EQ(toDays(QDate(1899, 12, 30)), 0);
    EXPECT_DOUBLE_EQ(toDays(QDate(1900, 1, 1)), 2);
    EXPECT_DOUBLE_EQ(toDays(QDate(2000, 1, 1)), 36526);
    EXPECT_DOUBLE_EQ(toDays(QDateTime(QDate(2000, 1, 1), QTime(18, 0))), 36526.75);
    EXPECT_EQ(fromDays(36526.75), QDateTime(QDate(2000, 1, 1), QTime(18, 0)));
    // Before day zero the fraction still means the time of that day.
    EXPECT_EQ(fromDays(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // The whole part -1 picks 29 December and the 0.25 is added as 06:00. Plain subtraction would
    // give 18:00 on the 28th.
    EXPECT_DOUBLE_EQ(toDays(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // The last millisecond of a leap day shows that the trip through a double keeps milliseconds
    // and does not slip into the next day.
    const QDateTime t(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(fromDays(toDays(t)), t);
}

TEST(VariantTest, PlainTextFormIsIndependentOfTheSettings) {
    // Pins a decimal comma to show that toString still writes a point.
    FormatSettingsGuard pin(FormatSettings::brazilian());
    EXPECT_EQ(Variant::number(1234.5).toString(), "1234.5");
    EXPECT_EQ(Variant::date(QDate(2024, 3, 5)).toString(), "05/03/2024");
    EXPECT_EQ(Variant::dateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))).toString(),
              "05/03/2024 09:05:07");
    EXPECT_EQ(Variant::boolean(true).toString(), "True");
    EXPECT_EQ(Variant::text("05/03/2024").fieldType(), FieldType::String);
    EXPECT_DOUBLE_EQ(Variant::text("05/03/2024").toDateTime(), toDays(QDate(2024, 3, 5)));
    // Reading accepts the comma, although writing uses the point.
    EXPECT_DOUBLE_EQ(Variant::text("1,5").toDouble(), 1.5);
}

} // namespace

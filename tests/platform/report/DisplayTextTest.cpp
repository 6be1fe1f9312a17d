// Field values to text: the field's type decides how a value is read, the display format how
// it is written, with the module's format settings.
#include "platform/report/DisplayText.h"

#include "platform/db/Formatting.h"

#include <gtest/gtest.h>

using report::displayText;

namespace {

// Runs a table of field values through displayText under Brazilian format settings and compares
// the texts. Each row pairs a value with a field type and a display format, so the same kind of
// value can be tried as different column types.
struct Case {
    const char* name;
    db::Variant value;
    db::FieldType type;
    const char* format;
    const char* expected;
};

TEST(DisplayTextTest, FormatsByFieldTypeAndDisplayFormat) {
    db::FormatSettingsGuard settings(db::FormatSettings::brazilian());
    const double day = db::EncodeDate(2024, 3, 5);
    // Dates are day numbers and times fractions of a day, so 14:07 adds 847/1440, about 0.588.
    const double dayAndTime = day + db::EncodeTime(14, 7, 0, 0);
    // In a format, ',' and '.' only mark grouping and the decimal point; the settings choose the
    // printed characters, so 1234567.891 with ",0.00" gives 1.234.567,89. After ';' comes the
    // section for negatives, which writes its own minus. "mm" is the month in dd/mm but the
    // minutes after hh.
    const Case cases[] = {
        {"thousands and two decimals", db::Variant::number(1234567.891), db::FieldType::Float,
         ",0.00", "1.234.567,89"},
        {"negative section", db::Variant::number(-1234.5), db::FieldType::Float, "#,0.00;-#,0.00",
         "-1.234,50"},
        {"zero keeps its decimals", db::Variant::number(0), db::FieldType::Currency, ",0.00",
         "0,00"},
        {"integer column with a format", db::Variant::integer(1500), db::FieldType::Integer,
         ",0.00", "1.500,00"},
        {"integer without format", db::Variant::integer(42), db::FieldType::Integer, "", "42"},
        {"float without format", db::Variant::number(2.5), db::FieldType::Float, "", "2,5"},
        {"date format", db::Variant::dateTime(dayAndTime), db::FieldType::DateTime, "dd/mm/yyyy",
         "05/03/2024"},
        {"date and time format", db::Variant::dateTime(dayAndTime), db::FieldType::DateTime,
         "dd/mm/yyyy hh:mm", "05/03/2024 14:07"},
        {"date column read from a number", db::Variant::number(day), db::FieldType::DateTime,
         "dd/mm/yyyy", "05/03/2024"},
        {"date default text", db::Variant::dateTime(day), db::FieldType::DateTime, "",
         "05/03/2024"},
        {"null prints nothing", db::Variant(), db::FieldType::Float, ",0.00", ""},
        {"text stays text", db::Variant::text("0012"), db::FieldType::String, ",0.00", "0012"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayText(c.value, c.type, c.format), QString::fromUtf8(c.expected)) << c.name;
    }
}

} // namespace

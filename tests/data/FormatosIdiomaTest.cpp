// The user's number format: the machine's regional settings, or the module's language where the
// machine has none (the C or POSIX locale); dates stay "dd/mm/yyyy" either way.
#include "data/FormatosIdioma.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatosIdioma, RegionalDoComputadorOuIdiomaDoModuloSemRegional) {
    const struct {
        const char* local; // the machine's regional settings
        int idioma;        // the module's language
        const char* valor; // -1234567.5 and 6518.67 as the report prints them
        const char* mes;   // December's name
    } casos[] = {
        {"C", 1, "-1.234.567,50 6.518,67", "dezembro"},
        {"C", 2, "-1.234.567,50 6.518,67", "diciembre"},
        {"C", 3, "-1,234,567.50 6,518.67", "December"},
        {"POSIX", 1, "-1.234.567,50 6.518,67", "dezembro"},
        {"C.UTF-8", 3, "-1,234,567.50 6,518.67", "December"},
        {"C", 9, "-1.234.567,50 6.518,67", "dezembro"}, // an unknown language is Portuguese
        // A machine with regional settings keeps them, whatever the language.
        {"pt_BR", 3, "-1.234.567,50 6.518,67", "dezembro"},
        {"en_US", 1, "-1,234,567.50 6,518.67", "December"},
        {"es_ES", 3, "-1.234.567,50 6.518,67", "diciembre"},
        {"de_DE", 1, "-1.234.567,50 6.518,67", "Dezember"},
        {"fr_FR", 1, "-1\u202f234\u202f567,50 6\u202f518,67", "décembre"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.local) + " / " + std::to_string(c.idioma));
        const db::FormatSettings f = db::FormatSettings::fromLocale(
            QLocale(QString::fromLatin1(c.local)), FormatosDoIdioma(c.idioma));
        EXPECT_EQ((db::FormatFloat(QStringLiteral("#,0.00;-#,0.00"), -1234567.5, f) +
                   QLatin1Char(' ') + db::FormatFloat(QStringLiteral(",0.00"), 6518.67, f))
                      .toStdString(),
                  c.valor);
        const double dia = db::EncodeDate(2026, 12, 15);
        EXPECT_EQ(db::DateToStr(dia, f).toStdString(), "15/12/2026");
        EXPECT_EQ(db::FormatDateTime(QStringLiteral("mmmm"), dia, f).toStdString(), c.mes);
        // What the user types back in that format is the same number.
        EXPECT_DOUBLE_EQ(db::StrToFloat(db::FloatToStr(6518.67, f), f), 6518.67);
    }
}

TEST(FormatosIdioma, AplicaFormatosMudaOsFormatosDoModulo) {
    const db::FormatSettingsGuard guarda(db::FormatSettings::brazilian());
    AplicaFormatos(3);
    const db::FormatSettings esperado = FormatosDoComputador(3);
    EXPECT_EQ(db::formatSettings().DecimalSeparator, esperado.DecimalSeparator);
    EXPECT_EQ(db::formatSettings().ThousandSeparator, esperado.ThousandSeparator);
    EXPECT_EQ(db::formatSettings().ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
}

} // namespace

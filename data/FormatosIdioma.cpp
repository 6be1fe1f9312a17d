/*
 * Chooses number formats by language, prefers the machine's own where it has them, and can make
 * the result module-wide.
 */
#include "data/FormatosIdioma.h"

db::FormatSettings FormatosDoIdioma(int idioma) {
    switch (idioma) {
    case 2:
        // The decimal separator comes first, then the thousands one: 6.518,67.
        return db::FormatSettings::withSeparators(QLatin1Char(','), QLatin1Char('.'),
                                                  QLocale(QLocale::Spanish, QLocale::Spain));
    case 3:
        return db::FormatSettings::withSeparators(QLatin1Char('.'), QLatin1Char(','),
                                                  QLocale(QLocale::English, QLocale::UnitedStates));
    default:
        return db::FormatSettings::brazilian();
    }
}

db::FormatSettings FormatosDoComputador(int idioma) {
    // The language's formats are passed as the fallback.
    return db::FormatSettings::fromSystem(FormatosDoIdioma(idioma));
}

void AplicaFormatos(int idioma) {
    db::formatSettings() = FormatosDoComputador(idioma);
}

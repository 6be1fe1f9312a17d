#pragma once
// The number formats of the user: the machine's regional settings; where it has none (the C or
// POSIX locale of a fresh server), those of the module's language: Portuguese 6.518,67,
// Spanish 6.518,67, English 6,518.67. Dates stay "dd/mm/yyyy" in every case; day and month
// names follow the same choice. The one place the module-wide settings are chosen: the window,
// the preview, the PDF files and the text exports all format through them.
//
// Text sent to the database is not chosen here: values are bound typed, and the few bound as
// text follow these same settings (the server reads them under its NLS settings).
#include "platform/db/Formatting.h"

// Languages of the LANGUAGE session parameter: 1 Portuguese, 2 Spanish, 3 English; any other
// value is Portuguese.
db::FormatSettings FormatosDoIdioma(int idioma);

// The machine's settings, or the language's where the machine has none.
db::FormatSettings FormatosDoComputador(int idioma);

// Makes FormatosDoComputador(idioma) the module-wide settings (db::formatSettings()).
void AplicaFormatos(int idioma);

/*
 * Quotes a cell by its first character alone: "-5" becomes "'-5", while "5-3" and empty text stay
 * unchanged.
 */
#include "platform/files/CsvText.h"

namespace files {

QString SafeCsvText(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return QLatin1Char('\'') + text;
    default:
        return text;
    }
}

} // namespace files

/*
 * Turns SQL with named parameters into text with '?' markers in one pass from left to right.
 * Quoted texts and comments are copied whole, so a colon inside them is never examined. The
 * occurrences list lines up with the markers, while names holds each parameter once.
 */
#include "platform/db/SqlParameters.h"

namespace db {

namespace {

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

// Copies a quoted text or a comment starting at `i` unchanged; returns the index after it.
int copyUntil(const QString& sql, int i, int skip, const QString& end, QString& out) {
    const int stop = sql.indexOf(end, i + skip);
    // Without an end mark, the rest of the SQL is copied as it stands.
    const int next = stop < 0 ? sql.size() : stop + static_cast<int>(end.size());
    out += QStringView(sql).mid(i, next - i);
    return next;
}

} // namespace

ParsedSql parseSqlParameters(const QString& sql) {
    ParsedSql parsed;
    QString& out = parsed.driverText;
    out.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside the text ends one piece and starts the next: same result.
            i = copyUntil(sql, i, 1, QString(c), out);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            i = copyUntil(sql, i, 2, QStringLiteral("\n"), out);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i = copyUntil(sql, i, 2, QStringLiteral("*/"), out);
        } else if (c == QLatin1Char(':') && next == QLatin1Char(':')) {
            out += QLatin1Char(':');
            i += 2;
        } else if (c == QLatin1Char(':') && !next.isNull() && isNameChar(next)) {
            int end = i + 1;
            while (end < n && isNameChar(sql.at(end))) {
                ++end;
            }
            const QString name = sql.mid(i + 1, end - i - 1);
            // "a = :Id or b = :ID" gives "a = ? or b = ?", occurrences Id and ID, and the single
            // name Id.
            parsed.occurrences << name;
            if (!parsed.names.contains(name, Qt::CaseInsensitive)) {
                parsed.names << name;
            }
            out += QLatin1Char('?');
            i = end;
        } else {
            // A colon with no name character after it, as in ":=", also lands here and stays.
            out += c;
            ++i;
        }
    }
    return parsed;
}

} // namespace db

#include "platform/report/TextFinder.h"

#include "platform/db/Formatting.h"

#include <array>

namespace report {

namespace {

// The decimal mark of folded amounts: a noncharacter, so it matches nothing else in a text.
constexpr char16_t kDecimalMark = 0xFDD0;
// Characters below this are folded from a table made once.
constexpr char16_t kTableEnd = 0x0590;

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isMark(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// One character folded: lower case, without its accents; white space as ' '; 0 for what
// folding drops (combining accents, control characters).
char16_t foldOne(char16_t code) {
    QChar c(code);
    if (c.isSpace()) {
        return u' ';
    }
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
        return 0;
    }
    while (c.decompositionTag() == QChar::Canonical) {
        const QString parts = c.decomposition();
        if (parts.isEmpty() || parts.at(0) == c) {
            break;
        }
        c = parts.at(0);
    }
    if (c.isMark()) {
        return 0;
    }
    return c.toCaseFolded().unicode();
}

const std::array<char16_t, kTableEnd>& foldTable() {
    static const std::array<char16_t, kTableEnd> table = [] {
        std::array<char16_t, kTableEnd> t{};
        for (char16_t code = 0; code < kTableEnd; ++code) {
            t[code] = foldOne(code);
        }
        return t;
    }();
    return table;
}

char16_t foldChar(char16_t code) {
    return code < kTableEnd ? foldTable()[code] : foldOne(code);
}

// Whether the trimmed query is an amount: digits and marks only, at least one digit, an
// optional leading minus.
bool looksLikeAmount(QStringView query) {
    qsizetype i = query.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool digit = false;
    for (; i < query.size(); ++i) {
        if (isDigit(query[i])) {
            digit = true;
        } else if (!isMark(query[i])) {
            return false;
        }
    }
    return digit;
}

// The readings of an amount query: its digits with the decimal mark (if any) as kDecimalMark.
std::vector<QString> amountReadings(QStringView query) {
    const bool negative = query.startsWith(QLatin1Char('-'));
    const QStringView body = negative ? query.mid(1) : query;
    qsizetype last = -1;
    int dots = 0;
    int commas = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (isMark(body[i])) {
            last = i;
            (body[i] == QLatin1Char('.') ? dots : commas) += 1;
        }
    }
    // The digits with the mark at `decimalAt` (-1: none) kept as the decimal one.
    auto reading = [&](qsizetype decimalAt) {
        QString out;
        if (negative) {
            out.append(QLatin1Char('-'));
        }
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (isDigit(body[i])) {
                out.append(body[i]);
            } else if (i == decimalAt) {
                out.append(QChar(kDecimalMark));
            }
        }
        return out;
    };
    if (last < 0) {
        return {reading(-1)};
    }
    if (dots > 0 && commas > 0) {
        return {reading(last)}; // the last mark is the decimal one, the others group digits
    }
    if (dots + commas > 1) {
        return {reading(-1)}; // one kind, repeated: group marks only
    }
    const qsizetype after = body.size() - last - 1;
    if (after == 3 && last >= 1 && last <= 3) {
        return {reading(-1), reading(last)}; // "6.518": 6518 or 6 point 518
    }
    return {reading(last)};
}

} // namespace

NumberMarks NumberMarks::current() {
    const db::FormatSettings& settings = db::formatSettings();
    return NumberMarks{settings.DecimalSeparator, settings.ThousandSeparator};
}

TextFinder::TextFinder(QStringView query, NumberMarks marks)
    : query_(query.toString()), marks_(marks) {
    const QStringView trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    amount_ = looksLikeAmount(trimmed);
    if (amount_) {
        patterns_ = amountReadings(trimmed);
        return;
    }
    QString folded;
    fold(trimmed, folded);
    if (!folded.trimmed().isEmpty()) {
        patterns_.push_back(folded.trimmed());
    }
}

void TextFinder::fold(QStringView text, QString& out, std::vector<qsizetype>* from) const {
    out.reserve(out.size() + text.size());
    const qsizetype n = text.size();
    bool afterSpace = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        char16_t folded;
        if (amount_ && (c == marks_.decimal || c == marks_.group) && i > 0 && i + 1 < n &&
            isDigit(text[i - 1]) && isDigit(text[i + 1])) {
            if (c == marks_.group) {
                continue;
            }
            folded = kDecimalMark;
        } else {
            folded = foldChar(c.unicode());
            if (folded == 0 || (folded == u' ' && afterSpace)) {
                continue;
            }
        }
        afterSpace = folded == u' ';
        out.append(QChar(folded));
        if (from) {
            from->push_back(i);
        }
    }
}

std::vector<TextRange> TextFinder::find(QStringView text) const {
    std::vector<TextRange> found;
    if (isEmpty()) {
        return found;
    }
    QString folded;
    std::vector<qsizetype> from;
    fold(text, folded, &from);
    matches(folded, [&](qsizetype start, qsizetype end) {
        found.push_back(sourceRange(text, from, start, end));
    });
    return found;
}

TextRange TextFinder::sourceRange(QStringView text, const std::vector<qsizetype>& from,
                                  qsizetype start, qsizetype end) {
    const qsizetype first = from[static_cast<std::size_t>(start)];
    qsizetype last = from[static_cast<std::size_t>(end - 1)] + 1;
    // The accents written as marks after the last letter belong to it.
    while (last < text.size() && text[last].isMark()) {
        ++last;
    }
    return TextRange{first, last - first};
}

} // namespace report

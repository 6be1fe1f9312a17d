#pragma once
// Finding a typed text in the texts of a report the way a reader looks for it: without regard
// to case or accents, runs of spaces and line breaks as one space, and amounts as printed.
//
// A query made only of digits, '.' and ',' (an optional leading '-') is an amount: digit-group
// marks are ignored and either mark is taken as the decimal one, so "6.518,67", "6,518.67" and
// "6518,67" all find the amount the report printed as "6.518,67" (or as "6,518.67" with the
// other marks). With one kind of mark, once, before exactly three digits ("6.518"), the query
// finds both readings: 6518 and 6 point 518. A query of anything else is matched as text.
//
// Matches are searched in a folded copy of the text (see fold()); every folded character
// remembers where it came from, so a match is given back as a range of the original text.
#include <QChar>
#include <QString>
#include <QStringView>
#include <vector>

namespace report {

// The marks the report printed its numbers with.
struct NumberMarks {
    QChar decimal = QLatin1Char(',');
    QChar group = QLatin1Char('.');

    // The module-wide format settings' marks (platform/db/Formatting.h).
    static NumberMarks current();
};

// A range of a text: its first character and its length.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const TextRange&) const = default;
};

class TextFinder {
public:
    // An empty query (or one of spaces only) finds nothing.
    explicit TextFinder(QStringView query = {}, NumberMarks marks = NumberMarks::current());

    bool isEmpty() const { return patterns_.empty(); }
    bool isAmount() const { return amount_; }
    const QString& query() const { return query_; }

    // Every match in `text`, left to right, none overlapping the one before.
    std::vector<TextRange> find(QStringView text) const;

    // The folded form of `text` appended to `out`, for matching with matches(). `from`, when
    // given, receives for every folded character the index in `text` it came from. Folding
    // lowers the case, drops accents, turns runs of white space into one space and, for an
    // amount, drops the group marks between digits and replaces the decimal mark between digits
    // by the one mark the folded query uses.
    void fold(QStringView text, QString& out, std::vector<qsizetype>* from = nullptr) const;

    // Calls `found(start, end)` for every match in a folded text, left to right and none
    // overlapping the one before. A match never spans a NUL character: folded texts of several
    // items joined with NUL between them are matched as separate texts.
    template <class Found> void matches(QStringView folded, Found&& found) const;

    // The range of the original text a match [start, end) of its folded form came from.
    static TextRange sourceRange(QStringView text, const std::vector<qsizetype>& from,
                                 qsizetype start, qsizetype end);

private:
    QString query_;
    NumberMarks marks_;
    bool amount_ = false;
    // One pattern, or the two readings of an ambiguous amount.
    std::vector<QString> patterns_;
};

template <class Found> void TextFinder::matches(QStringView folded, Found&& found) const {
    if (patterns_.size() == 1) {
        const QString& pattern = patterns_.front();
        for (qsizetype at = folded.indexOf(pattern); at >= 0;
             at = folded.indexOf(pattern, at + pattern.size())) {
            found(at, at + pattern.size());
        }
        return;
    }
    // Two readings: the earliest match of either (the longer when both start together).
    std::vector<qsizetype> next(patterns_.size());
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        next[i] = folded.indexOf(patterns_[i]);
    }
    qsizetype position = 0;
    for (;;) {
        qsizetype bestStart = -1;
        qsizetype bestEnd = -1;
        for (std::size_t i = 0; i < patterns_.size(); ++i) {
            if (next[i] >= 0 && next[i] < position) {
                next[i] = folded.indexOf(patterns_[i], position);
            }
            if (next[i] < 0) {
                continue;
            }
            const qsizetype end = next[i] + patterns_[i].size();
            if (bestStart < 0 || next[i] < bestStart || (next[i] == bestStart && end > bestEnd)) {
                bestStart = next[i];
                bestEnd = end;
            }
        }
        if (bestStart < 0) {
            return;
        }
        found(bestStart, bestEnd);
        position = bestEnd;
    }
}

} // namespace report

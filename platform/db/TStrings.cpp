/*
 * Keeps an ordered list of text lines and reports edits by one route: a mutator changes lines_
 * first, then calls changed(), which runs OnChange or, inside an update block, only sets pending_
 * for EndUpdate to deliver. Index checks come before the edit, so a bad index throws with the list
 * untouched and nobody notified. No values are compared: clearing an empty list still notifies.
 */
#include "platform/db/TStrings.h"

#include "platform/db/DatabaseError.h"

#include <QRegularExpression>

namespace db {

QString TStrings::Strings(int index) const {
    checkIndex(index, Count() - 1);
    return lines_.at(index);
}

void TStrings::SetStrings(int index, const QString& line) {
    checkIndex(index, Count() - 1);
    lines_[index] = line;
    changed();
}

void TStrings::Add(const QString& line) {
    lines_.append(line);
    changed();
}

void TStrings::AddStrings(const QStringList& lines) {
    lines_.append(lines);
    changed();
}

void TStrings::Insert(int index, const QString& line) {
    checkIndex(index, Count());
    lines_.insert(index, line);
    changed();
}

void TStrings::Delete(int index) {
    checkIndex(index, Count() - 1);
    lines_.removeAt(index);
    changed();
}

void TStrings::Clear() {
    lines_.clear();
    changed();
}

QString TStrings::Text() const {
    QString text;
    for (const QString& line : lines_) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

void TStrings::SetText(const QString& text) {
    // \r\n stands first so that a Windows line break splits once, not twice. "a\r\nb\n" splits
    // into "a", "b" and "", and ends as two lines; empty text ends as none.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // A final line break ends the last line; it does not start an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    lines_ = lines;
    changed();
}

void TStrings::Assign(const QStringList& lines) {
    lines_ = lines;
    changed();
}

int TStrings::IndexOf(const QString& line) const {
    for (int i = 0; i < lines_.size(); ++i) {
        if (lines_.at(i).compare(line, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void TStrings::BeginUpdate() {
    ++updating_;
}

void TStrings::EndUpdate() {
    // Blocks nest: only the outermost EndUpdate notifies, and an unmatched one does nothing. The
    // count must reach 0 before changed() runs, or it would just set pending_ again.
    if (updating_ > 0 && --updating_ == 0 && pending_) {
        changed();
    }
}

void TStrings::changed() {
    if (updating_ > 0) {
        pending_ = true;
        return;
    }
    pending_ = false;
    if (OnChange) {
        OnChange();
    }
}

void TStrings::checkIndex(int index, int limit) const {
    if (index < 0 || index > limit) {
        throw EDatabaseError(
            QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
    }
}

} // namespace db

#pragma once
// Tokens of an SQL text in the Oracle dialect (the module's texts). Every character of the text
// belongs to exactly one token, so joining the token texts gives back the text unchanged: comments,
// string literals and quoted names pass through translation byte for byte.
#include <QString>
#include <initializer_list>
#include <vector>

namespace sqltext {

struct SqlToken {
    enum class Kind {
        Space,       // blanks and line breaks
        Comment,     // -- to end of line, or /* ... */
        String,      // '...' with '' as an escaped quote
        QuotedName,  // "..."
        Number,      // 12, 1.5, .5, 1e3
        Name,        // unquoted identifier or keyword
        Placeholder, // ?
        Operator,    // || <= >= <> != = < > + - * / %
        Punct        // ( ) , . ; and anything else
    };
    Kind kind;
    QString text;

    bool significant() const { return kind != Kind::Space && kind != Kind::Comment; }
    // Upper-case text of an unquoted name; empty for every other kind.
    QString word() const { return kind == Kind::Name ? text.toUpper() : QString(); }
    bool is(const char* punctOrOperator) const {
        return (kind == Kind::Punct || kind == Kind::Operator) &&
               text == QLatin1String(punctOrOperator);
    }
    bool isWord(const char* upperWord) const {
        return kind == Kind::Name &&
               text.compare(QLatin1String(upperWord), Qt::CaseInsensitive) == 0;
    }
    bool isWordOf(std::initializer_list<const char*> upperWords) const {
        for (const char* w : upperWords) {
            if (isWord(w)) {
                return true;
            }
        }
        return false;
    }
    // A name, quoted or not.
    bool isName() const { return kind == Kind::Name || kind == Kind::QuotedName; }
};

using SqlTokens = std::vector<SqlToken>;

// Splits a text into tokens. An unterminated string, name or comment runs to the end of the
// text (the database then reports the syntax error).
SqlTokens tokenizeSql(const QString& text);

// Whether the token can end an operand, so that a following '+', '-' or '*' is binary: a
// name other than a keyword that expects an operand after it, a quoted name, a number, a string,
// a placeholder or ')'.
bool endsOperand(const SqlToken& t);

// The text of a quoted name without its quotes ("A""B" gives A"B); for a plain name its text.
QString unquotedName(const SqlToken& token);

} // namespace sqltext

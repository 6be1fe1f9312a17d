/*
 * Splits SQL text in one scan from left to right. tokenizeSql() chooses a kind from the current
 * character and the one after it, finds where the token ends, and cuts out that piece. Each turn
 * takes at least one character and continues exactly at the end of the last token, so nothing is
 * lost. endsOperand() and unquotedName() work on the finished tokens.
 */
#include "platform/sqltext/SqlTokenizer.h"

namespace sqltext {
namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

// Digits, '$' and '#' count only after the first character.
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// End of a quoted run starting at `pos` (the opening quote); a doubled quote is part of it.
qsizetype quotedEnd(const QString& s, qsizetype pos, QChar quote) {
    qsizetype i = pos + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

qsizetype numberEnd(const QString& s, qsizetype pos) {
    qsizetype i = pos;
    while (i < s.size() && s[i].isDigit()) {
        ++i;
    }
    // A dot followed by another dot is not a decimal point: 1..n gives the number 1 and leaves
    // both dots for later tokens.
    if (i < s.size() && s[i] == u'.' && !(i + 1 < s.size() && s[i + 1] == u'.')) {
        ++i;
        while (i < s.size() && s[i].isDigit()) {
            ++i;
        }
    }
    if (i + 1 < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        // The exponent is looked at ahead and taken only when a digit follows: 1e+3 is one number,
        // but 1em is the number 1 and the name em.
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) {
            ++j;
        }
        if (j < s.size() && s[j].isDigit()) {
            while (j < s.size() && s[j].isDigit()) {
                ++j;
            }
            i = j;
        }
    }
    return i;
}

} // namespace

SqlTokens tokenizeSql(const QString& s) {
    using K = SqlToken::Kind;
    SqlTokens tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        // A null character at the end of the text matches none of the second characters tested
        // below.
        const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
        qsizetype end = i + 1;
        K kind = K::Punct;
        if (c.isSpace()) {
            kind = K::Space;
            while (end < s.size() && s[end].isSpace()) {
                ++end;
            }
        } else if (c == u'-' && next == u'-') {
            kind = K::Comment;
            // The line break is left out of the comment and starts a Space token.
            end = s.indexOf(u'\n', i);
            end = end < 0 ? s.size() : end;
        } else if (c == u'/' && next == u'*') {
            kind = K::Comment;
            end = s.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? s.size() : end + 2;
        } else if (c == u'\'') {
            kind = K::String;
            end = quotedEnd(s, i, c);
        } else if (c == u'"') {
            kind = K::QuotedName;
            end = quotedEnd(s, i, c);
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            kind = K::Number;
            end = numberEnd(s, i);
        } else if (isNameStart(c)) {
            kind = K::Name;
            while (end < s.size() && isNamePart(s[end])) {
                ++end;
            }
        } else if (c == u'?') {
            kind = K::Placeholder;
        } else {
            // Pairs are tried before single characters; otherwise "<=" would become two operators.
            static const char* const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^="};
            for (const char* op : twoChar) {
                if (c == QLatin1Char(op[0]) && next == QLatin1Char(op[1])) {
                    kind = K::Operator;
                    end = i + 2;
                }
            }
            if (kind != K::Operator && QStringLiteral("=<>+-*/%").contains(c)) {
                kind = K::Operator;
            }
        }
        tokens.push_back({kind, s.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

bool endsOperand(const SqlToken& t) {
    using K = SqlToken::Kind;
    if (t.kind == K::Name) {
        // After these words an operand is still to come, so the minus in SELECT -1 is a sign,
        // while in A - 1 it subtracts.
        return !t.isWordOf({"SELECT", "WHEN", "THEN",  "ELSE",  "AND",     "OR",       "NOT",
                            "CASE",   "IN",   "IS",    "LIKE",  "BETWEEN", "DISTINCT", "DEFAULT",
                            "WHERE",  "ON",   "SET",   "BY",    "HAVING",  "RETURN",   "VALUES",
                            "ALL",    "ANY",  "PRIOR", "ESCAPE"});
    }
    return t.kind == K::QuotedName || t.kind == K::Number || t.kind == K::String ||
           t.kind == K::Placeholder || t.is(")");
}

QString unquotedName(const SqlToken& token) {
    if (token.kind != SqlToken::Kind::QuotedName) {
        return token.text;
    }
    QString inner = token.text.mid(1);
    // An unterminated name has no closing quote to remove. The outer quotes go first, so that only
    // inner pairs are reduced to one.
    if (inner.endsWith(u'"')) {
        inner.chop(1);
    }
    return inner.replace(QLatin1String("\"\""), QLatin1String("\""));
}

} // namespace sqltext

#include "platform/suitedb/engine/OracleTranslator.h"

#include "platform/suitedb/engine/OracleFunctions.h"
#include "platform/suitedb/engine/RoutineRegistry.h"

#include <algorithm>

namespace suitedb {
namespace {

using K = SqlToken::Kind;

bool isNameToken(const SqlToken& t) {
    return t.kind == K::Name || t.kind == K::QuotedName;
}

QString upperName(const SqlToken& t) {
    return unquotedName(t).toUpper();
}

// Rewrites the tokens [begin, end) of a text: the significant tokens are addressed by their
// position k among the significant ones; every token keeps its text unless a rule replaces it.
class Rewriter {
public:
    Rewriter(const SqlTokens& tokens, size_t begin, size_t end)
        : t_(tokens), begin_(begin), out_(end - begin), prefix_(end - begin), suffix_(end - begin) {
        for (size_t i = begin; i < end; ++i) {
            out_[i - begin] = tokens[i].text;
            if (tokens[i].significant()) {
                sig_.push_back(i);
            }
        }
    }

    size_t size() const { return sig_.size(); }
    const SqlToken& at(size_t k) const { return t_[sig_[k]]; }
    bool has(size_t k) const { return k < sig_.size(); }
    void set(size_t k, const QString& text) { out_[sig_[k] - begin_] = text; }

    // Drops every token from significant position k to the end of the range.
    void eraseFrom(size_t k) {
        for (size_t i = sig_[k] - begin_; i < out_.size(); ++i) {
            out_[i].clear();
        }
    }

    // Position of the ')' matching the '(' at k (the last position when unbalanced).
    size_t closing(size_t k) const {
        int depth = 0;
        for (size_t j = k; j < sig_.size(); ++j) {
            depth += at(j).is("(") ? 1 : (at(j).is(")") ? -1 : 0);
            if (depth == 0) {
                return j;
            }
        }
        return sig_.size() - 1;
    }

    size_t opening(size_t k) const {
        int depth = 0;
        for (size_t j = k + 1; j-- > 0;) {
            depth += at(j).is(")") ? 1 : (at(j).is("(") ? -1 : 0);
            if (depth == 0) {
                return j;
            }
        }
        return 0;
    }

    // Last position of the name chain a.b.c starting at k.
    size_t chainEnd(size_t k) const {
        while (has(k + 2) && at(k + 1).is(".") && isNameToken(at(k + 2))) {
            k += 2;
        }
        return k;
    }

    void rewrite() {
        for (size_t k = 0; k < sig_.size(); ++k) {
            k = rewriteAt(k);
        }
        applyWraps();
        for (size_t k = 0; k + 1 < sig_.size(); ++k) {
            if (at(k).isWord("ORDER") && at(k + 1).isWord("BY")) {
                orderNulls(k + 2);
            }
        }
    }

    QString text() const {
        QString s;
        for (size_t i = 0; i < out_.size(); ++i) {
            s += prefix_[i] + out_[i] + suffix_[i];
        }
        return s;
    }

private:
    struct Wrap {
        size_t first;
        size_t last;
        const char* function;
    };

    // Applies the token rules at k; returns the last position it consumed.
    size_t rewriteAt(size_t k) {
        const SqlToken& tok = at(k);
        const bool afterDot = k > 0 && at(k - 1).is(".");
        if (tok.kind == K::String && tok.text == QLatin1String("''")) {
            set(k, QStringLiteral("NULL"));
        } else if (tok.is("||") && k > 0 && has(k + 1)) {
            wrap(operandStart(k - 1), k - 1, "ORA_STR");
            wrap(k + 1, operandEnd(k + 1), "ORA_STR");
        } else if (tok.is("/") && k > 0 && has(k + 1)) {
            set(k, QStringLiteral("*1.0/"));
            const size_t last = operandEnd(k + 1);
            const bool nonZeroLiteral =
                last == k + 1 && at(k + 1).kind == K::Number && at(k + 1).text.toDouble() != 0.0;
            if (!nonZeroLiteral) {
                wrap(k + 1, last, "ORA_DIVISOR");
            }
        } else if (tok.is("^=")) {
            set(k, QStringLiteral("<>"));
        } else if (isNameToken(tok) && !afterDot) {
            return rewriteName(k);
        }
        return k;
    }

    size_t rewriteName(size_t k) {
        const size_t last = chainEnd(k);
        if (last > k && rewriteChain(k, last)) {
            return last;
        }
        const SqlToken& tok = at(k);
        if (tok.kind != K::Name) {
            return k;
        }
        const QString word = tok.word();
        const bool call = has(k + 1) && at(k + 1).is("(");
        if (call && word == QLatin1String("COUNT") && has(k + 2) && at(k + 2).isWord("DISTINCT") &&
            has(closing(k + 1) + 1) && at(closing(k + 1) + 1).isWord("OVER")) {
            set(k, QStringLiteral("ORA_COUNT_DISTINCT"));
            set(k + 2, QString());
        } else if (call && isOracleFunction(word) && last == k) {
            set(k, QStringLiteral("ORA_") + word);
        } else if (!call && last == k &&
                   (word == QLatin1String("SYSDATE") || word == QLatin1String("USER"))) {
            set(k, QStringLiteral("ORA_") + word + QStringLiteral("()"));
        } else if (last == k && word == QLatin1String("DUAL")) {
            set(k, QStringLiteral("(SELECT 'X' AS DUMMY)"));
        } else if (word == QLatin1String("MINUS")) {
            set(k, QStringLiteral("EXCEPT"));
        }
        return k;
    }

    // Oracle sorts NULL as the greatest value: NULLS LAST ascending, NULLS FIRST descending,
    // unless an item says otherwise. `k` is the first position after ORDER BY.
    void orderNulls(size_t k) {
        size_t itemStart = k;
        bool explicitNulls = false;
        int depth = 0;
        for (; k <= sig_.size(); ++k) {
            const bool end = k == sig_.size() || at(k).is(";") ||
                             (depth == 0 && (at(k).is(")") || isOrderEnd(at(k))));
            if (end || (depth == 0 && at(k).is(","))) {
                if (k > itemStart && !explicitNulls) {
                    const bool descending = at(k - 1).isWord("DESC");
                    suffix_[sig_[k - 1] - begin_] +=
                        descending ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
                }
                itemStart = k + 1;
                explicitNulls = false;
                if (end) {
                    return;
                }
                continue;
            }
            explicitNulls = explicitNulls || (depth == 0 && at(k).isWord("NULLS"));
            depth += at(k).is("(") ? 1 : (at(k).is(")") ? -1 : 0);
        }
    }

    static bool isOrderEnd(const SqlToken& t) {
        for (const char* w : {"ROWS", "RANGE", "GROUPS", "LIMIT", "OFFSET", "FETCH", "FOR", "UNION",
                              "MINUS", "INTERSECT", "EXCEPT"}) {
            if (t.isWord(w)) {
                return true;
            }
        }
        return false;
    }

    // SCHEMA.PACKAGE.ROUTINE, X.ROUTINE (registered routines, with or without parentheses)
    // and SCHEMA.TABLE[.COLUMN] (suite schemas).
    bool rewriteChain(size_t k, size_t last) {
        QStringList parts;
        for (size_t j = k; j <= last; j += 2) {
            parts << upperName(at(j));
        }
        for (qsizetype n = std::min<qsizetype>(parts.size(), 3); n >= 2; --n) {
            const QString name = parts.mid(0, n).join(QLatin1String("__"));
            if (n == parts.size() && findRoutine(name, nullptr)) {
                const bool withArguments = has(last + 1) && at(last + 1).is("(");
                replaceChain(k, last, withArguments ? name : name + QStringLiteral("()"));
                return true;
            }
        }
        const bool call = has(last + 1) && at(last + 1).is("(");
        if (isSuiteSchema(parts[0]) && call) {
            // A suite routine nobody registered: SQLite reports the missing function.
            replaceChain(k, last, parts.join(QLatin1String("__")));
            return true;
        }
        if (isSuiteSchema(parts[0]) && parts.size() <= 3) {
            replaceChain(k, k + 2, parts[0] + QStringLiteral("__") + parts[1]);
            return true;
        }
        return false;
    }

    void replaceChain(size_t first, size_t last, const QString& text) {
        for (size_t i = sig_[first]; i <= sig_[last]; ++i) {
            out_[i - begin_].clear();
        }
        set(first, text);
    }

    // First position of the operand that ends at k (a literal, name chain, call, window call,
    // parenthesised expression or CASE ... END).
    size_t operandStart(size_t k) const {
        size_t s = k;
        if (at(k).is(")")) {
            s = opening(k);
            if (s > 0 && at(s - 1).isWord("OVER") && s > 1 && at(s - 2).is(")")) {
                s = opening(s - 2);
            }
            if (s > 0 && isNameToken(at(s - 1))) {
                s = chainStart(s - 1);
            }
        } else if (at(k).isWord("END")) {
            int depth = 0;
            for (size_t j = k + 1; j-- > 0;) {
                depth += at(j).isWord("END") ? 1 : (at(j).isWord("CASE") ? -1 : 0);
                if (depth == 0) {
                    return j;
                }
            }
        } else if (isNameToken(at(k))) {
            s = chainStart(k);
        }
        return s;
    }

    size_t chainStart(size_t k) const {
        while (k >= 2 && at(k - 1).is(".") && isNameToken(at(k - 2))) {
            k -= 2;
        }
        return k;
    }

    size_t operandEnd(size_t k) const {
        size_t e = k;
        while (has(e + 1) && (at(e).is("-") || at(e).is("+"))) {
            ++e;
        }
        if (at(e).is("(")) {
            return closing(e);
        }
        if (at(e).isWord("CASE")) {
            int depth = 0;
            for (size_t j = e; j < sig_.size(); ++j) {
                depth += at(j).isWord("CASE") ? 1 : (at(j).isWord("END") ? -1 : 0);
                if (depth == 0) {
                    return j;
                }
            }
            return sig_.size() - 1;
        }
        if (isNameToken(at(e))) {
            e = chainEnd(e);
            if (has(e + 1) && at(e + 1).is("(")) {
                e = closing(e + 1);
                if (has(e + 2) && at(e + 1).isWord("OVER") && at(e + 2).is("(")) {
                    e = closing(e + 2);
                }
            }
        }
        return e;
    }

    void wrap(size_t first, size_t last, const char* function) {
        for (const Wrap& w : wraps_) {
            if (w.first == first && w.last == last && qstrcmp(w.function, function) == 0) {
                return;
            }
        }
        wraps_.push_back({first, last, function});
    }

    // Inner ranges first, so an enclosing call opens before and closes after them.
    void applyWraps() {
        std::stable_sort(wraps_.begin(), wraps_.end(), [this](const Wrap& a, const Wrap& b) {
            return sig_[a.last] - sig_[a.first] < sig_[b.last] - sig_[b.first];
        });
        for (const Wrap& w : wraps_) {
            QString& open = prefix_[sig_[w.first] - begin_];
            open = QLatin1String(w.function) + QStringLiteral("(") + open;
            suffix_[sig_[w.last] - begin_] += QStringLiteral(")");
        }
    }

    const SqlTokens& t_;
    size_t begin_;
    std::vector<size_t> sig_;
    std::vector<QString> out_;
    std::vector<QString> prefix_;
    std::vector<QString> suffix_;
    std::vector<Wrap> wraps_;
};

int countPlaceholders(const SqlTokens& tokens, size_t begin, size_t end) {
    return static_cast<int>(
        std::count_if(tokens.begin() + begin, tokens.begin() + end,
                      [](const SqlToken& t) { return t.kind == K::Placeholder; }));
}

// One statement: DELETE without FROM gains it, a trailing ';' goes.
QString translateStatement(const SqlTokens& tokens, size_t begin, size_t end) {
    Rewriter r(tokens, begin, end);
    r.rewrite();
    if (r.size() > 1 && r.at(0).isWord("DELETE") && !r.at(1).isWord("FROM")) {
        r.set(0, r.at(0).text + QStringLiteral(" FROM"));
    }
    if (r.size() > 0 && r.at(r.size() - 1).is(";")) {
        r.set(r.size() - 1, QString());
    }
    return r.text();
}

// The statements of BEGIN ... END; a call of a registered routine runs as a SELECT of it.
void translateBlock(const SqlTokens& tokens, Translation& tr) {
    std::vector<size_t> sig;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].significant()) {
            sig.push_back(i);
        }
    }
    size_t last = sig.size() - 1;
    if (tokens[sig[last]].is(";") && last > 0) {
        --last;
    }
    if (!tokens[sig[last]].isWord("END")) {
        tr.errorCode = 6550;
        tr.errorText = QStringLiteral("PLS-00103: the block ends before its END");
        return;
    }
    size_t pieceBegin = sig[0] + 1;
    int depth = 0;
    int offset = 0;
    for (size_t i = pieceBegin; i < sig[last]; ++i) {
        depth += tokens[i].is("(") ? 1 : (tokens[i].is(")") ? -1 : 0);
        const bool endOfPiece = depth == 0 && tokens[i].is(";");
        if (!endOfPiece && i + 1 < sig[last]) {
            continue;
        }
        const size_t pieceEnd = endOfPiece ? i : i + 1;
        Rewriter probe(tokens, pieceBegin, pieceEnd);
        if (probe.size() > 0 && !(probe.size() == 1 && probe.at(0).isWord("NULL"))) {
            const size_t chain = probe.chainEnd(0);
            QStringList parts;
            for (size_t j = 0; j <= chain; j += 2) {
                parts << upperName(probe.at(j));
            }
            const bool call =
                isNameToken(probe.at(0)) && findRoutine(parts.join(QLatin1String("__")), nullptr) &&
                (chain + 1 == probe.size() ||
                 (probe.at(chain + 1).is("(") && probe.closing(chain + 1) + 1 == probe.size()));
            const QString sql = translateStatement(tokens, pieceBegin, pieceEnd);
            const int count = countPlaceholders(tokens, pieceBegin, pieceEnd);
            tr.parts.push_back({call ? QStringLiteral("SELECT ") + sql : sql, offset, count});
        }
        offset += countPlaceholders(tokens, pieceBegin, pieceEnd);
        pieceBegin = i + 1;
    }
}

// CREATE GLOBAL TEMPORARY TABLE name (...) ON COMMIT ... ROWS -> CREATE TEMP TABLE name (...).
void translateSessionTable(const SqlTokens& tokens, Translation& tr) {
    Rewriter r(tokens, 0, tokens.size());
    r.rewrite();
    r.set(1, QString());
    r.set(2, QStringLiteral("TEMP"));
    QStringList parts;
    for (size_t j = 4; j <= r.chainEnd(4); j += 2) {
        parts << upperName(r.at(j));
    }
    tr.sessionTable = parts.join(QLatin1String("__"));
    for (size_t k = 4; k < r.size(); ++k) {
        if (r.at(k).is("(")) {
            const size_t close = r.closing(k);
            if (r.has(close + 1)) {
                r.eraseFrom(close + 1);
            }
            break;
        }
    }
    tr.parts.push_back({r.text(), 0, 0});
}

} // namespace

bool isSuiteSchema(const QString& upperName) {
    static const QStringList schemas = {QStringLiteral("QUIRA"),     QStringLiteral("QUIRA_FIN"),
                                        QStringLiteral("QUIRA_VEN"), QStringLiteral("QUIRA_GER"),
                                        QStringLiteral("QUIRA_MAT"), QStringLiteral("QUIRA_FIS"),
                                        QStringLiteral("QUIRA_RH")};
    return schemas.contains(upperName);
}

Translation translateOracle(const QString& text) {
    Translation tr;
    tr.tokens = tokenizeSql(text);
    tr.paramCount = countPlaceholders(tr.tokens, 0, tr.tokens.size());
    std::vector<const SqlToken*> words;
    for (const SqlToken& t : tr.tokens) {
        if (t.significant() && words.size() < 5) {
            words.push_back(&t);
        }
    }
    tr.firstWord = words.empty() ? QString() : words[0]->word();
    const auto wordAt = [&](size_t i, const char* w) {
        return i < words.size() && words[i]->isWord(w);
    };
    if (tr.firstWord == QLatin1String("BEGIN")) {
        tr.kind = Translation::Kind::Block;
        translateBlock(tr.tokens, tr);
    } else if (tr.firstWord == QLatin1String("COMMIT") ||
               tr.firstWord == QLatin1String("ROLLBACK")) {
        tr.kind = Translation::Kind::NoOp;
    } else if (wordAt(0, "CREATE") && wordAt(1, "GLOBAL") && wordAt(2, "TEMPORARY") &&
               wordAt(3, "TABLE") && words.size() > 4) {
        tr.kind = Translation::Kind::SessionTable;
        translateSessionTable(tr.tokens, tr);
    } else {
        tr.parts.push_back({translateStatement(tr.tokens, 0, tr.tokens.size()), 0, tr.paramCount});
    }
    return tr;
}

} // namespace suitedb

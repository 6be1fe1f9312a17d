#include "platform/pgsql/PgTranslator.h"

#include "platform/sqltext/SignificantTokens.h"
#include "platform/sqltext/SqlTokenizer.h"

#include <QStringList>
#include <vector>

namespace pgsql {
namespace {

using sqltext::SignificantTokens;
using sqltext::SqlToken;
using sqltext::SqlTokens;

bool isSuiteSchema(const SqlToken& t) {
    return t.isWordOf(
        {"QUIRA", "QUIRA_FIN", "QUIRA_VEN", "QUIRA_GER", "QUIRA_MAT", "QUIRA_FIS", "QUIRA_RH"});
}

// Rewrites tokens[begin, end) of one statement; `out` holds one text per token.
class StatementRewriter {
public:
    StatementRewriter(const SqlTokens& tokens, size_t begin, size_t end, std::vector<QString>& out,
                      int& placeholders)
        : sig_(tokens, begin, end), out_(out), placeholders_(placeholders) {}

    void rewrite() {
        for (size_t k = 0; k < sig_.size(); ++k) {
            const SqlToken& t = sig_.at(k);
            QString& text = out_[sig_.token(k)];
            const bool afterDot = k > 0 && sig_.at(k - 1).is(".");
            if (t.kind == SqlToken::Kind::Placeholder) {
                text = u'$' + QString::number(++placeholders_);
            } else if (t.kind == SqlToken::Kind::String && t.text == QLatin1String("''")) {
                text = QStringLiteral("NULL");
            } else if (t.kind != SqlToken::Kind::Name || afterDot) {
                continue;
            } else if (isSuiteSchema(t) && nameChainLength(k) == 3) {
                k = routineChain(k);
            } else if (t.isWord("SYSDATE") && !next(k).is("(")) {
                text = QStringLiteral("LOCALTIMESTAMP(0)");
            } else if (t.isWord("USER") && !next(k).is("(") && !next(k).is(".") &&
                       !(k > 0 && sig_.at(k - 1).isWordOf({"CREATE", "ALTER", "DROP"}))) {
                text = QStringLiteral("UPPER(CURRENT_USER)");
            } else if (t.isWord("MINUS") && (next(k).isWord("SELECT") || next(k).is("("))) {
                text = QStringLiteral("EXCEPT");
            } else if (t.isWord("DELETE") && next(k).isName() && !next(k).isWord("FROM")) {
                text += QStringLiteral(" FROM");
            } else if (t.isWord("NVL") && next(k).is("(") && !placeholderArgument(k + 1)) {
                text = QStringLiteral("COALESCE");
            }
        }
        concatenations();
        distinctCountWindows();
        decodes();
    }

private:
    // DECODE(e, s1, r1, ..., [d]) → CASE WHEN e IS NOT DISTINCT FROM s1 THEN r1 ... [ELSE d]
    // END (a NULL search: WHEN e IS NULL). As in Oracle a NULL search matches a NULL value and the
    // results may mix number kinds; a placeholder takes its type from what it is compared with.
    // orafce's DECODE wants one type for the value and every search, which the texts' DECODE(:code,
    // 0, ...) with a code bound as a number does not give. Inner calls first, so an outer one
    // copies their CASE.
    void decodes() {
        std::vector<size_t> calls;
        for (size_t k = 0; k + 1 < sig_.size(); ++k) {
            if (sig_.at(k).isWord("DECODE") && sig_.at(k + 1).is("(") &&
                !(k > 0 && sig_.at(k - 1).is("."))) {
                calls.push_back(k);
            }
        }
        for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
            decode(*call);
        }
    }

    // COUNT(DISTINCT x) OVER (w), which the server refuses, over a whole partition (w without
    // ORDER BY) → the distinct values as two dense ranks give them, less one when x is NULL
    // somewhere in the partition (COUNT leaves NULLs out; a rank counts them as a value).
    void distinctCountWindows() {
        for (size_t k = 0; k + 4 < sig_.size(); ++k) {
            if (!sig_.at(k).isWord("COUNT") || !sig_.at(k + 1).is("(") ||
                !sig_.at(k + 2).isWord("DISTINCT") || (k > 0 && sig_.at(k - 1).is("."))) {
                continue;
            }
            const size_t close = sig_.closing(k + 1);
            if (!sig_.has(close + 2) || !sig_.at(close + 1).isWord("OVER") ||
                !sig_.at(close + 2).is("(") || close <= k + 3) {
                continue;
            }
            const size_t windowOpen = close + 2;
            const size_t windowClose = sig_.closing(windowOpen);
            bool ordered = false;
            for (size_t j = windowOpen + 1; j < windowClose; ++j) {
                ordered = ordered || sig_.at(j).isWord("ORDER");
            }
            if (ordered || !sig_.at(windowClose).is(")")) {
                continue;
            }
            const QString value = outText(k + 3, close - 1);
            const QString window = windowClose > windowOpen + 1
                                       ? outText(windowOpen + 1, windowClose - 1) + u' '
                                       : QString();
            const QString& name = out_[sig_.token(k)];
            const QString before = name.left(name.size() - sig_.at(k).text.size());
            const QString after = out_[sig_.token(windowClose)].mid(1);
            const QString text =
                before +
                QStringLiteral("(DENSE_RANK() OVER (%1ORDER BY %2) + DENSE_RANK() OVER (%1ORDER BY "
                               "%2 DESC) - 1 - MAX(CASE WHEN %2 IS NULL THEN 1 ELSE 0 END) OVER "
                               "(%3))")
                    .arg(window, value, window.trimmed()) +
                after;
            for (size_t t = sig_.token(k); t <= sig_.token(windowClose); ++t) {
                out_[t].clear();
            }
            out_[sig_.token(k)] = text;
            k = windowClose;
        }
    }

    void decode(size_t k) {
        const size_t open = k + 1;
        const size_t close = sig_.closing(open);
        if (!sig_.at(close).is(")")) {
            return;
        }
        std::vector<QString> arguments;
        size_t start = open + 1;
        for (size_t j = open + 1; j <= close; ++j) {
            if (!(sig_.at(j).is(",") && sig_.enclosing(j) == open) && j != close) {
                continue;
            }
            if (j == start) {
                return; // an empty argument: the server says what is wrong
            }
            arguments.push_back(outText(start, j - 1));
            start = j + 1;
        }
        if (arguments.size() < 3) {
            return;
        }
        // What other rewrites put around the call (concat's brackets) stays around it.
        const QString& name = out_[sig_.token(k)];
        const QString before = name.left(name.size() - sig_.at(k).text.size());
        const QString after = out_[sig_.token(close)].mid(1);
        QString text = before + QStringLiteral("CASE");
        size_t i = 1;
        for (; i + 1 < arguments.size(); i += 2) {
            const bool nullSearch =
                arguments[i].compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
            text += QStringLiteral(" WHEN ") + arguments[0] +
                    (nullSearch ? QStringLiteral(" IS NULL")
                                : QStringLiteral(" IS NOT DISTINCT FROM ") + arguments[i]) +
                    QStringLiteral(" THEN ") + arguments[i + 1];
        }
        if (i < arguments.size()) {
            text += QStringLiteral(" ELSE ") + arguments[i];
        }
        text += QStringLiteral(" END") + after;
        for (size_t t = sig_.token(k); t <= sig_.token(close); ++t) {
            out_[t].clear();
        }
        out_[sig_.token(k)] = text;
    }

    // The rewritten text of the significant positions [first, last], with what lies between.
    QString outText(size_t first, size_t last) const {
        QString text;
        for (size_t t = sig_.token(first); t <= sig_.token(last); ++t) {
            text += out_[t];
        }
        return text.trimmed();
    }

    // a || b || c → concat(a, b, c): a NULL operand counts as empty text, as the suite's texts
    // expect. An operand is a literal, a placeholder, a name, a call, a bracketed expression or
    // a CASE, with its * and / (which bind tighter than ||).
    void concatenations() {
        std::vector<bool> done(sig_.size(), false);
        for (size_t k = 1; k + 1 < sig_.size(); ++k) {
            if (!sig_.at(k).is("||") || done[k]) {
                continue;
            }
            const size_t first = operandStart(k - 1);
            size_t bar = k;
            size_t last = k;
            while (true) {
                done[bar] = true;
                out_[sig_.token(bar)] = QStringLiteral(",");
                last = operandEnd(bar + 1);
                if (!sig_.has(last + 2) || !sig_.at(last + 1).is("||")) {
                    break;
                }
                bar = last + 1;
            }
            out_[sig_.token(first)].prepend(QStringLiteral("concat("));
            out_[sig_.token(last)] += u')';
        }
    }

    // Whether one argument of the call whose '(' is at `open` is a lone placeholder. NVL(a, b)
    // becomes COALESCE(a, b), which takes a mix of number kinds (NVL(integer column, 0.1)) as
    // Oracle's NVL does and orafce's does not; a lone placeholder keeps orafce's NVL, which
    // leaves its type to the other argument or to the values (COALESCE would make it text).
    bool placeholderArgument(size_t open) const {
        const size_t close = sig_.closing(open);
        size_t start = open + 1;
        for (size_t j = open + 1; j <= close; ++j) {
            const bool endsArgument =
                (sig_.at(j).is(",") && sig_.enclosing(j) == open) || j == close;
            if (!endsArgument) {
                continue;
            }
            if (j == start + 1 && sig_.at(start).kind == SqlToken::Kind::Placeholder) {
                return true;
            }
            start = j + 1;
        }
        return false;
    }

    static bool isKeyword(const SqlToken& t) {
        return t.isWordOf({"SELECT", "FROM",    "WHERE",    "AND",   "OR",   "NOT", "AS",
                           "WHEN",   "THEN",    "ELSE",     "END",   "CASE", "IN",  "IS",
                           "LIKE",   "BETWEEN", "DISTINCT", "BY",    "ON",   "SET", "VALUES",
                           "INTO",   "RETURN",  "HAVING",   "UNION", "ALL"});
    }

    size_t primaryStart(size_t j) const {
        if (sig_.at(j).is(")")) {
            size_t o = sig_.opening(j);
            if (o == 0 || !sig_.at(o - 1).isName() || isKeyword(sig_.at(o - 1))) {
                return o;
            }
            j = o - 1;
        } else if (sig_.at(j).isWord("END")) {
            return sig_.caseStart(j);
        }
        while (sig_.at(j).isName() && j >= 2 && sig_.at(j - 1).is(".") && sig_.at(j - 2).isName()) {
            j -= 2;
        }
        return j;
    }

    size_t operandStart(size_t j) const {
        size_t s = primaryStart(j);
        while (s >= 2 && (sig_.at(s - 1).is("*") || sig_.at(s - 1).is("/"))) {
            s = primaryStart(s - 2);
        }
        return s;
    }

    size_t primaryEnd(size_t j) const {
        if (sig_.at(j).is("(")) {
            return sig_.closing(j);
        }
        if (sig_.at(j).isWord("CASE")) {
            return sig_.caseEnd(j);
        }
        while (sig_.at(j).isName() && sig_.has(j + 2) && sig_.at(j + 1).is(".") &&
               sig_.at(j + 2).isName()) {
            j += 2;
        }
        if (sig_.at(j).isName() && !isKeyword(sig_.at(j)) && sig_.has(j + 1) &&
            sig_.at(j + 1).is("(")) {
            return sig_.closing(j + 1);
        }
        return j;
    }

    size_t operandEnd(size_t j) const {
        size_t e = primaryEnd(j);
        while (sig_.has(e + 2) && (sig_.at(e + 1).is("*") || sig_.at(e + 1).is("/"))) {
            e = primaryEnd(e + 2);
        }
        return e;
    }

    const SqlToken& next(size_t k) const {
        static const SqlToken none{SqlToken::Kind::Space, QString()};
        return sig_.has(k + 1) ? sig_.at(k + 1) : none;
    }

    // Names in the chain X.Y.Z starting at k.
    size_t nameChainLength(size_t k) const {
        size_t n = 1;
        while (sig_.has(k + 2 * n) && sig_.at(k + 2 * n - 1).is(".") &&
               sig_.at(k + 2 * n).isName()) {
            ++n;
        }
        return n;
    }

    // SCHEMA.PACKAGE.ROUTINE at k: a call when parentheses follow or the middle name is a
    // package (PKG_...); otherwise a column of a schema's table, left alone. Returns the last
    // position of the chain.
    size_t routineChain(size_t k) {
        const size_t last = k + 4;
        const bool called = next(last).is("(");
        if (!called &&
            !sig_.at(k + 2).text.startsWith(QLatin1String("PKG_"), Qt::CaseInsensitive)) {
            return last;
        }
        out_[sig_.token(k)].clear();
        out_[sig_.token(k + 1)].clear();
        for (size_t i = sig_.token(k) + 1; i < sig_.token(k + 2); ++i) {
            out_[i].clear(); // blanks or comments between the dropped schema and the package
        }
        if (!called) {
            out_[sig_.token(last)] += QStringLiteral("()");
        }
        return last;
    }

    SignificantTokens sig_;
    std::vector<QString>& out_;
    int& placeholders_;
};

QString joined(const std::vector<QString>& out, size_t begin, size_t end) {
    QString text;
    for (size_t i = begin; i < end; ++i) {
        text += out[i];
    }
    return text.trimmed();
}

// Positions of the significant tokens in [begin, end) of depth 0 that are ';'.
std::vector<size_t> statementEnds(const SignificantTokens& sig, size_t from, size_t to) {
    std::vector<size_t> ends;
    for (size_t k = from; k < to; ++k) {
        if (sig.at(k).is(";") && sig.enclosing(k) == SignificantTokens::kNone) {
            ends.push_back(k);
        }
    }
    return ends;
}

// A statement that is only a routine name chain with optional arguments.
bool isCall(const SignificantTokens& sig, size_t first, size_t last) {
    size_t k = first;
    if (!sig.at(k).isName() || sig.at(k).isWordOf({"DELETE", "INSERT", "UPDATE", "SELECT", "MERGE",
                                                   "NULL", "COMMIT", "ROLLBACK"})) {
        return false;
    }
    while (k + 2 <= last && sig.at(k + 1).is(".") && sig.at(k + 2).isName()) {
        k += 2;
    }
    if (k == last) {
        return true;
    }
    return sig.at(k + 1).is("(") && sig.closing(k + 1) == last;
}

// The dollar-quote tag of a DO block: one the body does not contain, so a literal or comment
// holding "$quira$" cannot end the block early and leave the rest as statements of their own.
QString dollarTagOutside(const QString& body) {
    QString tag = QStringLiteral("$quira$");
    for (int n = 1; body.contains(tag); ++n) {
        tag = QStringLiteral("$quira%1$").arg(n);
    }
    return tag;
}

} // namespace

PgTranslation translateForServer(const QString& oracleText) {
    const SqlTokens tokens = sqltext::tokenizeSql(oracleText);
    std::vector<QString> out;
    out.reserve(tokens.size());
    for (const SqlToken& t : tokens) {
        out.push_back(t.text);
    }
    PgTranslation result;
    const SignificantTokens sig(tokens, 0, tokens.size());
    size_t n = sig.size();
    while (n > 0 && sig.at(n - 1).is(";")) {
        --n;
    }
    // An anonymous block of routine calls and statements.
    if (n >= 2 && sig.at(0).isWord("BEGIN") && sig.at(n - 1).isWord("END")) {
        QStringList calls;
        QStringList statements;
        bool onlyCalls = true;
        size_t first = 1;
        for (size_t end : statementEnds(sig, 1, n - 1)) {
            if (end == first) {
                first = end + 1;
                continue;
            }
            StatementRewriter(tokens, sig.token(first), sig.token(end), out, result.parameters)
                .rewrite();
            QString text = joined(out, sig.token(first), sig.token(end));
            if (isCall(sig, first, end - 1)) {
                if (!text.endsWith(u')')) {
                    text += QStringLiteral("()");
                }
                calls.push_back(text);
                statements.push_back(QStringLiteral("PERFORM ") + text + u';');
            } else {
                onlyCalls = false;
                statements.push_back(text + u';');
            }
            first = end + 1;
        }
        if (first == n - 1 && !statements.empty()) {
            if (onlyCalls) {
                result.sql = QStringLiteral("SELECT ") + calls.join(QStringLiteral(", "));
                result.returnsRows = true;
                return result;
            }
            if (result.parameters == 0) {
                const QString body = statements.join(u' ');
                const QString tag = dollarTagOutside(body);
                result.sql = QStringLiteral("DO ") + tag + QStringLiteral(" BEGIN ") + body +
                             QStringLiteral(" END ") + tag;
                return result;
            }
        }
        // Anything else goes to the server as written: its error names what it refused.
        result.sql = oracleText;
        result.parameters = 0;
        for (const SqlToken& t : tokens) {
            result.parameters += t.kind == SqlToken::Kind::Placeholder ? 1 : 0;
        }
        return result;
    }
    const size_t end = n == 0 ? tokens.size() : sig.token(n - 1) + 1;
    StatementRewriter(tokens, 0, end, out, result.parameters).rewrite();
    for (size_t i = 0; i < end; ++i) {
        result.sql += out[i];
    }
    result.sql = result.sql.trimmed();
    result.returnsRows = n > 0 && sig.at(0).isWordOf({"SELECT", "WITH"});
    if (n > 0 && sig.at(0).is("(")) {
        size_t k = 0;
        while (sig.has(k) && sig.at(k).is("(")) {
            ++k;
        }
        result.returnsRows = sig.has(k) && sig.at(k).isWordOf({"SELECT", "WITH"});
    }
    return result;
}

} // namespace pgsql

/*
 * Turns Oracle SQL into text SQLite accepts, together with what is needed to run it: the parts,
 * their share of the placeholders and the tables whose column types were used. translateOracle
 * splits the text into tokens, picks the kind of statement by its first words and hands a token
 * range to Rewriter. Rewriter does not build a tree; it replaces or wraps tokens in place, so
 * spacing and untouched text survive. TypeProbe supplies operand types, which decide where
 * Oracle's implicit conversions become calls of the ORA_ functions. Positions named k count
 * significant tokens, while the output arrays are indexed by raw token.
 */
#include "platform/suitedb/engine/OracleTranslator.h"

#include "platform/suitedb/engine/OracleFunctions.h"
#include "platform/suitedb/engine/RoutineRegistry.h"
#include "platform/sqltext/SignificantTokens.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace suitedb {
namespace {

using K = SqlToken::Kind;

QString upperName(const SqlToken& t) {
    return unquotedName(t).toUpper();
}

// Words that end a table reference where an alias could stand.
bool endsTableReference(const SqlToken& t) {
    // AS is not among these words, so it counts as the start of an alias; tableName handles it.
    return t.isWordOf({"WHERE",   "JOIN",  "INNER",     "LEFT",   "RIGHT",   "FULL",  "CROSS",
                       "NATURAL", "ON",    "USING",     "SET",    "GROUP",   "ORDER", "HAVING",
                       "UNION",   "MINUS", "INTERSECT", "EXCEPT", "CONNECT", "START", "FOR",
                       "WINDOW",  "LIMIT", "RETURNING", "VALUES", "OUTER",   "SELECT"});
}

// Types the operands of implicit conversions, reading the Oracle text with the columns of the
// database's tables; every table it reads is recorded in the translation.
class TypeProbe {
public:
    // Keeps references to all three arguments, so they must outlive the probe, and the tokens must
    // not change once a type has been asked for.
    TypeProbe(const SqlTokens& tokens, const ResultShape::TableColumns& tables, Translation& tr)
        : tokens_(tokens), tables_(tables), tr_(tr) {}

    db::FieldType typeOf(size_t firstToken, size_t lastToken) {
        // Without a column source the types stay unknown, and the rules that need a known date are
        // not applied.
        if (!tables_) {
            return db::FieldType::Unknown;
        }
        // Built at the first question, so a statement without operands to type reads no table.
        // Later questions share the same shape.
        if (!shape_) {
            shape_ = std::make_unique<ResultShape>(
                tokens_,
                [this](
                    const QString& table) -> const std::vector<std::pair<QString, db::FieldType>>& {
                    const auto& columns = tables_(table);
                    // A table may be asked for several times but is recorded once. The recorded
                    // copy of its columns is what schemaMatches later compares with the current
                    // ones.
                    const bool known =
                        std::any_of(tr_.schema.begin(), tr_.schema.end(),
                                    [&](const auto& entry) { return entry.first == table; });
                    if (!known) {
                        tr_.schema.emplace_back(table, columns);
                    }
                    return columns;
                },
                std::vector<db::FieldType>{});
        }
        return shape_->typeOf(firstToken, lastToken);
    }

private:
    const SqlTokens& tokens_;
    const ResultShape::TableColumns& tables_;
    Translation& tr_;
    std::unique_ptr<ResultShape> shape_;
};

// Rewrites the tokens [begin, end) of a text: the significant tokens are addressed by their
// position k among the significant ones; every token keeps its text unless a rule replaces it.
class Rewriter {
public:
    // The range is given in raw token indices of the whole text. The output arrays start at 0,
    // which is why begin_ is subtracted wherever sig_.token is used to index them.
    Rewriter(const SqlTokens& tokens, size_t begin, size_t end, TypeProbe* probe = nullptr)
        : probe_(probe), begin_(begin), sig_(tokens, begin, end), out_(end - begin),
          prefix_(end - begin), suffix_(end - begin), before_(end - begin), after_(end - begin) {
        for (size_t i = begin; i < end; ++i) {
            out_[i - begin] = tokens[i].text;
        }
    }

    size_t size() const { return sig_.size(); }
    const SqlToken& at(size_t k) const { return sig_.at(k); }
    bool has(size_t k) const { return sig_.has(k); }
    // Changes the output alone; at(k) goes on showing the original token, so later rules still
    // test the Oracle text.
    void set(size_t k, const QString& text) { out_[sig_.token(k) - begin_] = text; }

    // Drops every token from significant position k to the end of the range.
    void eraseFrom(size_t k) {
        for (size_t i = sig_.token(k) - begin_; i < out_.size(); ++i) {
            out_[i].clear();
        }
    }

    size_t closing(size_t k) const { return sig_.closing(k); }
    size_t opening(size_t k) const { return sig_.opening(k); }

    // Last position of the name chain a.b.c starting at k.
    size_t chainEnd(size_t k) const {
        // Steps over a dot and a name at a time: for a.b.c starting at 0 it goes to 2, then 4. A
        // trailing ".*" is not part of the chain.
        while (has(k + 2) && at(k + 1).is(".") && at(k + 2).isName()) {
            k += 2;
        }
        return k;
    }

    void rewrite() {
        // Has to run before the token loop, which would otherwise turn the ROWNUM of a limit into
        // ROW_NUMBER() OVER ().
        limitRownum();
        const std::vector<std::pair<size_t, size_t>> targets = setTargets();
        for (const auto& target : targets) {
            // The position after a target's last name is its '='. compareOperands uses the set to
            // tell an assignment from a comparison.
            assignments_.insert(target.second + 1);
        }
        for (size_t k = 0; k < sig_.size(); ++k) {
            // A limit already replaced by 1=1 takes three tokens; k + 2 and the loop's own step
            // pass over them.
            k = rownumConjuncts_.count(k) ? k + 2 : rewriteAt(k);
        }
        // SQLite names the columns an UPDATE assigns without a qualifier.
        for (const auto& [first, last] : targets) {
            // Clears the qualifier and its dots and leaves the last name: T.PRICE = 1 becomes
            // PRICE = 1. It comes after the token loop, since a schema chain may have put a table
            // name there.
            for (size_t j = first; j < last; ++j) {
                set(j, QString());
            }
        }
        // The wraps must be closed before orderNulls adds to the same suffixes. In the other order
        // NULLS LAST would end up inside the call's parenthesis.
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
            // The nesting around a token, from outside in: sub-select text, conversion calls, the
            // token itself. So a LIMIT in after_ follows both the closing parentheses and a NULLS
            // LAST.
            s += before_[i] + prefix_[i] + out_[i] + suffix_[i] + after_[i];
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
        // Oracle reads the empty literal as NULL, whereas to SQLite it is a text of length 0.
        if (tok.kind == K::String && tok.text == QLatin1String("''")) {
            set(k, QStringLiteral("NULL"));
        } else if (tok.is("||") && k > 0 && has(k + 1)) {
            // In a || b || c the middle operand is reached from both operators; wrap drops the
            // second request.
            textOperand(operandStart(k - 1), k - 1);
            textOperand(k + 1, operandEnd(k + 1));
        } else if (tok.is("/") && k > 0 && has(k + 1)) {
            // SQLite divides two integers without a fraction, so 7/2 would be 3. Written as
            // 7*1.0/2 it is 3.5.
            numberOperand(operandStart(k - 1), k - 1);
            set(k, QStringLiteral("*1.0/"));
            const size_t last = operandEnd(k + 1);
            // A plain non-zero literal cannot divide by zero and needs no check. Other divisors go
            // through ORA_DIVISOR, which also converts text, so numberOperand is not called for
            // this side.
            const bool nonZeroLiteral =
                last == k + 1 && at(k + 1).kind == K::Number && at(k + 1).text.toDouble() != 0.0;
            if (!nonZeroLiteral) {
                wrap(k + 1, last, "ORA_DIVISOR");
            }
        } else if ((tok.is("+") || tok.is("-") || tok.is("*")) && isBinary(k)) {
            numberOperand(operandStart(k - 1), k - 1);
            numberOperand(k + 1, operandEnd(k + 1));
        } else if (isComparison(tok) && k > 0 && has(k + 1)) {
            compareOperands(k);
            if (tok.is("^=")) {
                set(k, QStringLiteral("<>"));
            }
        } else if (tok.isWord("LIKE") && k > 0 && has(k + 1)) {
            const size_t first = operandStart(k - 1);
            // A date is stored as a number, and LIKE would match its digits; Oracle matches its
            // text in the session format.
            if (typeOf(first, k - 1) == db::FieldType::DateTime) {
                wrap(first, k - 1, "ORA_DATE_TEXT");
            }
        } else if (tok.isName() && !afterDot) {
            // A name after a dot belongs to a chain handled at its first name. Without the test a
            // column T.USER would turn into a call.
            return rewriteName(k);
        }
        return k;
    }

    size_t rewriteName(size_t k) {
        const size_t last = chainEnd(k);
        // Skipping to the end of a rewritten chain matters because its remaining tokens have been
        // cleared or were already taken into account.
        if (last > k && rewriteChain(k, last)) {
            return last;
        }
        const SqlToken& tok = at(k);
        // Quoted names stop here: "ROWNUM" in quotes is an ordinary identifier, not the
        // pseudo-column.
        if (tok.kind != K::Name) {
            return k;
        }
        const QString word = tok.word();
        const bool call = has(k + 1) && at(k + 1).is("(");
        // SQLite does not accept DISTINCT in a window function, so the call goes to a function
        // that counts distinct values itself, and the word is dropped. A COUNT(DISTINCT x) without
        // OVER stays as it is.
        if (call && word == QLatin1String("COUNT") && has(k + 2) && at(k + 2).isWord("DISTINCT") &&
            has(closing(k + 1) + 1) && at(closing(k + 1) + 1).isWord("OVER")) {
            set(k, QStringLiteral("ORA_COUNT_DISTINCT"));
            set(k + 2, QString());
        } else if (call && isOracleFunction(word) && last == k) {
            set(k, QStringLiteral("ORA_") + word);
            if (word == QLatin1String("TO_CHAR")) {
                // With one argument, ORA_TO_CHAR would write a date as its day number; a known
                // date is therefore made text first.
                dateArgumentAsText(k + 1);
            }
        } else if (!call && last == k && word == QLatin1String("ROWNUM")) {
            set(k, QStringLiteral("ROW_NUMBER() OVER ()"));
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
        // The loop runs one past the last token so that the last item is closed too; the size test
        // stands first and protects at(k). ORDER BY a, b DESC becomes a NULLS LAST, b DESC NULLS
        // FIRST, where SQLite by itself sorts NULL as the smallest value.
        for (; k <= sig_.size(); ++k) {
            // A closing parenthesis at depth 0 belongs to the window or sub-select around this
            // ORDER BY and ends it. An ORDER BY nested deeper gets its own call from rewrite.
            const bool end = k == sig_.size() || at(k).is(";") ||
                             (depth == 0 && (at(k).is(")") || isOrderEnd(at(k))));
            if (end || (depth == 0 && at(k).is(","))) {
                if (k > itemStart && !explicitNulls) {
                    const bool descending = at(k - 1).isWord("DESC");
                    suffix_[sig_.token(k - 1) - begin_] +=
                        descending ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
                }
                itemStart = k + 1;
                explicitNulls = false;
                if (end) {
                    return;
                }
                continue;
            }
            // Counted at depth 0 only, so a NULLS FIRST inside a window in this item does not stop
            // the item from getting its own.
            explicitNulls = explicitNulls || (depth == 0 && at(k).isWord("NULLS"));
            depth += bracketStep(at(k));
        }
    }

    static bool isOrderEnd(const SqlToken& t) {
        // Words that may follow the last sort item: a window's frame, row limits, FOR UPDATE and
        // set operators. NULLS LAST has to be placed before them.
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
        // Names stand at every second position, with the dots between them.
        for (size_t j = k; j <= last; j += 2) {
            parts << upperName(at(j));
        }
        for (qsizetype n = std::min<qsizetype>(parts.size(), 3); n >= 2; --n) {
            const QString name = parts.mid(0, n).join(QLatin1String("__"));
            // The whole chain must name the routine, in the form PACKAGE__ROUTINE. Oracle allows a
            // call without parentheses, SQLite does not, so they are added when missing.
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
        // A reference to a column can use the short table name because tableName gives an
        // unaliased table that name as its alias. The two rules must change together.
        if (isSuiteSchema(parts[0]) && parts.size() == 3) {
            // SCHEMA.TABLE.COLUMN: the table goes by its own name (see tableName).
            replaceChain(k, k + 2, parts[1]);
            return true;
        }
        if (isSuiteSchema(parts[0]) && parts.size() == 2) {
            replaceChain(k, last, tableName(k, last, parts));
            return true;
        }
        return false;
    }

    // SCHEMA.TABLE becomes SCHEMA__TABLE; as a table reference without an alias it also gets
    // its own name as alias, so that TABLE.COLUMN names its columns as in Oracle.
    QString tableName(size_t k, size_t last, const QStringList& parts) const {
        // FROM S.ITEMS becomes S__ITEMS ITEMS, and UPDATE S.ITEMS becomes S__ITEMS AS ITEMS. The
        // table after INSERT INTO is no table reference in this sense and gets no alias.
        const QString table = parts[0] + QStringLiteral("__") + parts[1];
        const bool aliased =
            has(last + 1) && (at(last + 1).kind == K::QuotedName ||
                              (at(last + 1).kind == K::Name && !endsTableReference(at(last + 1))));
        if (!isTableReference(k)) {
            return table;
        }
        // UPDATE and DELETE accept an alias only after AS in SQLite.
        const bool target = at(k - 1).isWord("UPDATE") || at(k - 1).isWord("DELETE") ||
                            (k > 1 && at(k - 2).isWord("DELETE"));
        const QString as = target ? QStringLiteral(" AS") : QString();
        // The alias already present stays in its own token. For an UPDATE or DELETE target AS is
        // put before it, unless it is written there already.
        if (aliased) {
            return at(last + 1).isWord("AS") ? table : table + as;
        }
        return table + as + QStringLiteral(" ") + parts[1];
    }

    bool isTableReference(size_t k) const {
        if (k == 0) {
            return false;
        }
        const SqlToken& prev = at(k - 1);
        // DELETE is listed because Oracle lets FROM be left out: in DELETE T the table follows the
        // verb directly.
        if (prev.isWordOf({"FROM", "JOIN", "UPDATE", "DELETE"})) {
            return true;
        }
        return prev.is(",") && inFromList(k - 1);
    }

    // Whether the comma at k separates the items of a FROM clause.
    bool inFromList(size_t k) const {
        int depth = 0;
        // Walks back from the comma. Closed parentheses are passed over by depth, and an opening
        // one at depth 0 means the comma separates arguments, as in F(a, b). The first clause word
        // met at depth 0 decides.
        for (size_t j = k; j-- > 0;) {
            if (at(j).is(")")) {
                ++depth;
            } else if (at(j).is("(")) {
                if (depth == 0) {
                    return false;
                }
                --depth;
            } else if (depth == 0 && at(j).isWord("FROM")) {
                return true;
            } else if (depth == 0 && at(j).isWordOf({"SELECT", "WHERE", "SET", "GROUP", "ORDER",
                                                     "HAVING", "VALUES", "INTO", "BY"})) {
                return false;
            }
        }
        return false;
    }

    db::FieldType typeOf(size_t first, size_t last) const {
        // The probe counts in raw tokens of the whole text, so positions are translated first;
        // this lets the statements of a block share one probe. Without a probe the type is
        // unknown.
        return probe_ ? probe_->typeOf(sig_.token(first), sig_.token(last))
                      : db::FieldType::Unknown;
    }

    // CREATE TABLE / INDEX: CHECK, DEFAULT and index expressions stay as written (SQLite
    // refuses session-dependent functions there).
    bool tableDefinition() const {
        // Views are left out of the test, so the query of CREATE VIEW or CREATE OR REPLACE VIEW is
        // converted like another query.
        return has(1) && at(0).isWord("CREATE") && !at(1).isWord("VIEW") && !at(1).isWord("OR");
    }

    static bool isComparison(const SqlToken& t) {
        for (const char* op : {"=", "<>", "!=", "^=", "<", ">", "<=", ">="}) {
            if (t.is(op)) {
                return true;
            }
        }
        return false;
    }

    bool isBinary(size_t k) const {
        // Without an operand on the left a '+' or '-' is a sign, and a sign is part of the operand
        // that operandEnd finds.
        if (k == 0 || !has(k + 1) || !endsOperand(at(k - 1))) {
            return false;
        }
        // Tells a product from the star of a select list or call, as in T.*, COUNT(*) and SELECT *
        // FROM.
        return !at(k).is("*") ||
               !(at(k + 1).is(",") || at(k + 1).is(")") || at(k + 1).isWord("FROM"));
    }

    // An operand of ||: NULL as empty text, a date in the session's date format.
    void textOperand(size_t first, size_t last) {
        // The order of the two wraps matters: for equal ranges the later one ends up outside,
        // giving ORA_STR(ORA_DATE_TEXT(d)). The other way round the day number would already be
        // text before the date could be formatted.
        if (typeOf(first, last) == db::FieldType::DateTime) {
            wrap(first, last, "ORA_DATE_TEXT");
        }
        wrap(first, last, "ORA_STR");
    }

    // An arithmetic operand that may be text converts as TO_NUMBER would.
    void numberOperand(size_t first, size_t last) {
        if ((first == last && at(first).kind == K::Number) || tableDefinition()) {
            return;
        }
        const db::FieldType type = typeOf(first, last);
        // An unknown type is wrapped as well. That is harmless for numbers, which ORA_NUM returns
        // unchanged at run time.
        if (type != db::FieldType::Integer && type != db::FieldType::Float &&
            type != db::FieldType::DateTime) {
            wrap(first, last, "ORA_NUM");
        }
    }

    // A date compared with text: the text converts to a date in the session's format. An
    // UPDATE's assignment converts the value to the column's type.
    void compareOperands(size_t k) {
        const size_t leftFirst = operandStart(k - 1);
        const size_t rightLast = operandEnd(k + 1);
        const auto literal = [this](size_t first, size_t last) {
            return first == last && at(first).kind == K::String;
        };
        // A conversion is added when one side is a single text literal or the '=' is an
        // assignment; other comparisons return here without asking for types.
        if (!literal(leftFirst, k - 1) && !literal(k + 1, rightLast) && !assignments_.count(k)) {
            return; // text from a column or value compared with a date is left as it is
        }
        const db::FieldType left = typeOf(leftFirst, k - 1);
        const db::FieldType right = typeOf(k + 1, rightLast);
        if (left == db::FieldType::DateTime && right == db::FieldType::String) {
            // ORA_TO_DATE with one argument reads the session's format, so D >= '01/02/2024'
            // compares day numbers instead of a number with text.
            wrap(k + 1, rightLast, "ORA_TO_DATE");
        } else if (right == db::FieldType::DateTime && left == db::FieldType::String) {
            // The left side of an assignment is the column to be set and cannot be wrapped, so a
            // date assigned to a text column is converted on the right.
            if (assignments_.count(k)) {
                wrap(k + 1, rightLast, "ORA_DATE_TEXT");
            } else {
                wrap(leftFirst, k - 1, "ORA_TO_DATE");
            }
        }
    }

    // The column names an UPDATE ... SET assigns, as name chains [first, last].
    std::vector<std::pair<size_t, size_t>> setTargets() const {
        std::vector<std::pair<size_t, size_t>> targets;
        if (!has(0) || !at(0).isWord("UPDATE")) {
            return targets;
        }
        // SET is searched for because a schema, an alias or both may stand between UPDATE and it.
        size_t k = 1;
        while (has(k) && !at(k).isWord("SET")) {
            ++k;
        }
        int depth = 0;
        bool itemStart = true;
        // A name counts as a target at the start of an item and directly before '='. In SET a =
        // CASE WHEN b = 1 THEN 2 END, b is not at an item start, so its '=' stays a comparison. A
        // list in parentheses, (a, b) = (...), gives no targets.
        for (++k; has(k) && !(depth == 0 && at(k).isWord("WHERE")); ++k) {
            if (depth == 0 && itemStart && at(k).isName()) {
                const size_t last = chainEnd(k);
                if (has(last + 1) && at(last + 1).is("=")) {
                    targets.emplace_back(k, last);
                }
            }
            itemStart = depth == 0 && at(k).is(",");
            depth += bracketStep(at(k));
        }
        return targets;
    }

    // TO_CHAR(date) without a format writes the date in the session's date format.
    void dateArgumentAsText(size_t open) {
        const size_t close = closing(open);
        if (close <= open + 1) {
            return;
        }
        int depth = 0;
        for (size_t j = open + 1; j < close; ++j) {
            depth += bracketStep(at(j));
            // A comma at depth 0 means a format is present, and ORA_TO_CHAR then formats the day
            // number itself. A comma inside a nested call does not count.
            if (depth == 0 && at(j).is(",")) {
                return;
            }
        }
        if (typeOf(open + 1, close - 1) == db::FieldType::DateTime) {
            wrap(open + 1, close - 1, "ORA_DATE_TEXT");
        }
    }

    // ROWNUM <= n, ROWNUM < n and ROWNUM = n as conjuncts of a WHERE clause: the block reads
    // no more than the rows those allow, counted before its ORDER BY, GROUP BY and DISTINCT.
    void limitRownum() {
        // Keyed by the block's SELECT, so that several limits in one WHERE end in a single LIMIT.
        std::map<size_t, long long> limits; // block SELECT -> limit
        for (size_t k = 1; k + 2 < sig_.size(); ++k) {
            // The number has to be a literal, since the limit is computed here. A ROWNUM used in
            // another way is left to rewriteName.
            if (!at(k).isWord("ROWNUM") ||
                !(at(k - 1).isWord("WHERE") || at(k - 1).isWord("AND")) ||
                !(at(k + 1).is("<=") || at(k + 1).is("<") || at(k + 1).is("=")) ||
                at(k + 2).kind != K::Number) {
                continue;
            }
            // If the condition stands in parentheses, clauseStart gives the position after the
            // opening one, which is no WHERE, and the condition is passed over.
            const size_t where = clauseStart(k);
            const size_t whereEnd = clauseEnd(k, true);
            // The condition must be a whole conjunct: ROWNUM <= 5 + x goes on after the number,
            // and with an OR at the top level rows may qualify without it. In both cases a LIMIT
            // would cut too much.
            if (!at(where).isWord("WHERE") || (k + 3 < whereEnd && !at(k + 3).isWord("AND")) ||
                hasDepthZero(where, whereEnd, {"OR"})) {
                continue;
            }
            // For an UPDATE or DELETE no SELECT is found before the WHERE, and the statement gets
            // no LIMIT.
            const size_t select = clauseStart(where);
            if (!at(select).isWord("SELECT")) {
                continue;
            }
            const double n = at(k + 2).text.toDouble();
            // <= 10 allows 10 rows and < 10 allows 9; < 10.5 rounds up to 11 and allows 10. ROWNUM
            // = 1 gives one row, while = 2 gives none, because Oracle numbers a row 2 only after a
            // first one has been accepted.
            long long limit = at(k + 1).is("<=")  ? static_cast<long long>(std::floor(n))
                              : at(k + 1).is("<") ? static_cast<long long>(std::ceil(n)) - 1
                                                  : (n == 1.0 ? 1 : 0);
            // SQLite takes a negative LIMIT as no limit, so negative values become 0.
            limit = std::max(0LL, limit);
            const auto it = limits.find(select);
            // The conditions are joined by AND, so the smallest limit holds. Writing 1=1 in place
            // of the condition leaves the WHERE and its ANDs well formed.
            limits[select] = it == limits.end() ? limit : std::min(it->second, limit);
            set(k, QStringLiteral("1"));
            set(k + 1, QStringLiteral("="));
            set(k + 2, QStringLiteral("1"));
            rownumConjuncts_.insert(k);
        }
        for (const auto& [select, limit] : limits) {
            applyLimit(select, limit);
        }
    }

    void applyLimit(size_t select, long long limit) {
        const QString clause = QStringLiteral(" LIMIT ") + QString::number(limit);
        const size_t end = clauseEnd(select + 1, false);
        // In SQLite a LIMIT after a compound query applies to the combined rows, so one member's
        // limit has to go inside that member.
        const bool compound =
            end < sig_.size() && at(end).isWordOf({"UNION", "MINUS", "INTERSECT", "EXCEPT"});
        // A LIMIT at the end of the block would act after sorting, grouping and counting: SELECT
        // COUNT(*) ... ROWNUM <= 5 would count the whole table and then keep its one row.
        const bool afterRows =
            compound || hasDepthZero(select, end, {"ORDER", "GROUP", "DISTINCT", "UNIQUE"}) ||
            hasAggregate(select, end);
        if (afterRows) {
            // The rows are limited in the FROM clause: FROM (SELECT * FROM t a WHERE ... LIMIT n)
            // a.
            size_t from = select;
            while (from < end && !at(from).isWord("FROM")) {
                // Jumps over parentheses so that the FROM of a sub-select in the select list is
                // not taken for the block's own.
                from = at(from).is("(") ? closing(from) + 1 : from + 1;
            }
            if (from + 1 < end && at(from + 1).isName()) {
                const size_t last = chainEnd(from + 1);
                size_t where = last + 1;
                // The sub-select takes the table's own name unless an alias follows, so that
                // qualified columns outside it still resolve.
                QString alias = upperName(at(last));
                if (where < end && at(where).isName() && !at(where).isWord("WHERE")) {
                    alias = at(where).text;
                    ++where;
                }
                if (where < end && at(where).isWord("WHERE")) {
                    // before_ and after_ lie outside the conversion calls, so the sub-select also
                    // encloses a wrapped last condition. FROM T WHERE ROWNUM <= 5 ORDER BY a
                    // becomes FROM (SELECT * FROM T WHERE 1=1 LIMIT 5) T ORDER BY a.
                    before_[sig_.token(from + 1) - begin_] += QStringLiteral("(SELECT * FROM ");
                    after_[sig_.token(clauseEnd(where + 1, true) - 1) - begin_] +=
                        clause + QStringLiteral(") ") + alias;
                    return;
                }
            }
        }
        after_[sig_.token(end - 1) - begin_] += clause;
    }

    // The first position of the clause holding k: the WHERE / SELECT ... at depth 0 before k.
    size_t clauseStart(size_t k) const {
        int depth = 0;
        for (size_t j = k; j-- > 0;) {
            // Subtracted because the walk goes backwards: a closing parenthesis opens a level
            // here. A negative depth means the parenthesis around k has been reached.
            depth -= bracketStep(at(j));
            if (depth < 0) {
                return j + 1;
            }
            if (depth == 0 && at(j).isWordOf({"WHERE", "SELECT"})) {
                return j;
            }
        }
        return 0;
    }

    // The position after the clause (whereOnly) or query block holding k.
    size_t clauseEnd(size_t k, bool whereOnly) const {
        int depth = 0;
        for (size_t j = k; j < sig_.size(); ++j) {
            depth += bracketStep(at(j));
            // The parenthesis that closes the sub-select around k ends its block too; the returned
            // position is that token, not the one before it.
            if (depth < 0 || at(j).is(";")) {
                return j;
            }
            if (depth == 0 && at(j).isWordOf({"UNION", "MINUS", "INTERSECT", "EXCEPT"})) {
                return j;
            }
            if (whereOnly && depth == 0 &&
                at(j).isWordOf({"GROUP", "ORDER", "HAVING", "CONNECT", "START"})) {
                return j;
            }
        }
        return sig_.size();
    }

    // Words inside parentheses are ignored, so an ORDER BY in a window or an OR in a nested
    // condition does not count for the block.
    bool hasDepthZero(size_t begin, size_t end, std::initializer_list<const char*> words) const {
        int depth = 0;
        for (size_t j = begin; j < end; ++j) {
            depth += bracketStep(at(j));
            if (depth == 0 && at(j).isWordOf(words)) {
                return true;
            }
        }
        return false;
    }

    // An aggregate call (not a window) in the select list of the block at `select`.
    bool hasAggregate(size_t select, size_t end) const {
        for (size_t j = select + 1; j + 1 < end && !at(j).isWord("FROM"); ++j) {
            // A sub-select has aggregates of its own and is skipped. Other parentheses are
            // searched, so the SUM in NVL(SUM(x), 0) is found.
            if (at(j).is("(") && j + 1 < end && at(j + 1).isWord("SELECT")) {
                j = closing(j);
                continue;
            }
            if (at(j).isWordOf({"COUNT", "SUM", "MIN", "MAX", "AVG"}) && at(j + 1).is("(") &&
                !(has(closing(j + 1) + 1) && at(closing(j + 1) + 1).isWord("OVER"))) {
                return true;
            }
        }
        return false;
    }

    void replaceChain(size_t first, size_t last, const QString& text) {
        // Runs over the raw tokens, so spaces or comments between the parts of the chain go as
        // well and the new text stands unbroken.
        for (size_t i = sig_.token(first); i <= sig_.token(last); ++i) {
            out_[i - begin_].clear();
        }
        set(first, text);
    }

    // First position of the operand that ends at k (a literal, name chain, call, window call,
    // parenthesised expression or CASE ... END).
    size_t operandStart(size_t k) const {
        size_t s = k;
        // Works backwards from a closing parenthesis. For SUM(x) OVER (...) it steps from the
        // window to the argument list and then to the name, so the whole call becomes the operand.
        if (at(k).is(")")) {
            s = opening(k);
            if (s > 0 && at(s - 1).isWord("OVER") && s > 1 && at(s - 2).is(")")) {
                s = opening(s - 2);
            }
            if (s > 0 && at(s - 1).isName()) {
                s = chainStart(s - 1);
            }
        } else if (at(k).isWord("END")) {
            s = sig_.caseStart(k);
        } else if (at(k).isName()) {
            s = chainStart(k);
        }
        return s;
    }

    size_t chainStart(size_t k) const {
        while (k >= 2 && at(k - 1).is(".") && at(k - 2).isName()) {
            k -= 2;
        }
        return k;
    }

    size_t operandEnd(size_t k) const {
        size_t e = k;
        // Takes leading signs into the operand, so in a * -b the wrap encloses -b. The operand is
        // a single term: in a + b * c the one after '+' is b, and the precedence of the original
        // is kept.
        while (has(e + 1) && (at(e).is("-") || at(e).is("+"))) {
            ++e;
        }
        if (at(e).is("(")) {
            return closing(e);
        }
        if (at(e).isWord("CASE")) {
            return sig_.caseEnd(e);
        }
        if (at(e).isName()) {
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
        // The same operand can be requested twice, from the operators on its two sides; a second
        // equal call would be useless nesting.
        for (const Wrap& w : wraps_) {
            if (w.first == first && w.last == last && qstrcmp(w.function, function) == 0) {
                return;
            }
        }
        wraps_.push_back({first, last, function});
    }

    // Inner ranges first, so an enclosing call opens before and closes after them.
    void applyWraps() {
        // Works on raw token spans. The sort has to be stable: wraps of the same range keep the
        // order in which they were requested, which textOperand relies on.
        std::stable_sort(wraps_.begin(), wraps_.end(), [this](const Wrap& a, const Wrap& b) {
            return sig_.token(a.last) - sig_.token(a.first) <
                   sig_.token(b.last) - sig_.token(b.first);
        });
        for (const Wrap& w : wraps_) {
            QString& open = prefix_[sig_.token(w.first) - begin_];
            // The opening goes in front of what is there and the closing behind it, so each later
            // wrap encloses the earlier ones at that token.
            open = QLatin1String(w.function) + QStringLiteral("(") + open;
            suffix_[sig_.token(w.last) - begin_] += QStringLiteral(")");
        }
    }

    TypeProbe* probe_;
    size_t begin_;
    SignificantTokens sig_;
    std::vector<QString> out_;
    std::vector<QString> prefix_;
    std::vector<QString> suffix_;
    std::vector<QString> before_; // outside every wrap: a FROM clause's sub-select
    std::vector<QString> after_;
    // Collected during the token loop and written at the end, since operands are not met in order
    // of nesting.
    std::vector<Wrap> wraps_;
    std::set<size_t> rownumConjuncts_;
    std::set<size_t> assignments_; // the '=' of an UPDATE's assignments
};

// Counts raw tokens of the kind Placeholder, so a question mark or colon inside a string token
// does not count.
int countPlaceholders(const SqlTokens& tokens, size_t begin, size_t end) {
    return static_cast<int>(
        std::count_if(tokens.begin() + begin, tokens.begin() + end,
                      [](const SqlToken& t) { return t.kind == K::Placeholder; }));
}

// One statement: DELETE without FROM gains it, a trailing ';' goes.
QString translateStatement(const SqlTokens& tokens, size_t begin, size_t end, TypeProbe* probe) {
    Rewriter r(tokens, begin, end, probe);
    r.rewrite();
    // Added after the rewrite, whose rules look at the original tokens and know DELETE without
    // FROM as a table reference.
    if (r.size() > 1 && r.at(0).isWord("DELETE") && !r.at(1).isWord("FROM")) {
        r.set(0, r.at(0).text + QStringLiteral(" FROM"));
    }
    if (r.size() > 0 && r.at(r.size() - 1).is(";")) {
        r.set(r.size() - 1, QString());
    }
    return r.text();
}

// The statements of BEGIN ... END; a call of a registered routine runs as a SELECT of it.
void translateBlock(const SqlTokens& tokens, Translation& tr, TypeProbe* types) {
    // The caller has seen BEGIN as the first significant token, so sig is not empty. It is needed
    // to find the closing END from the back, past trailing spaces and comments.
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
        depth += bracketStep(tokens[i]);
        const bool endOfPiece = depth == 0 && tokens[i].is(";");
        // A piece ends at a ';' outside parentheses or at the last token before END, so the last
        // statement may lack its ';'.
        if (!endOfPiece && i + 1 < sig[last]) {
            continue;
        }
        const size_t pieceEnd = endOfPiece ? i : i + 1;
        // Used for looking at the piece alone; the rewriting is done by translateStatement below.
        Rewriter probe(tokens, pieceBegin, pieceEnd);
        // Empty pieces and the PL/SQL statement NULL do nothing and give no part.
        if (probe.size() > 0 && !(probe.size() == 1 && probe.at(0).isWord("NULL"))) {
            const size_t chain = probe.chainEnd(0);
            QStringList parts;
            for (size_t j = 0; j <= chain; j += 2) {
                parts << upperName(probe.at(j));
            }
            // A call has to fill the whole piece: a registered name, alone or followed by one
            // argument list that ends the piece. SQLite has no statement for calling a function,
            // so SELECT is put before it.
            const bool call =
                probe.at(0).isName() && findRoutine(parts.join(QLatin1String("__")), nullptr) &&
                (chain + 1 == probe.size() ||
                 (probe.at(chain + 1).is("(") && probe.closing(chain + 1) + 1 == probe.size()));
            const QString sql = translateStatement(tokens, pieceBegin, pieceEnd, types);
            const int count = countPlaceholders(tokens, pieceBegin, pieceEnd);
            tr.parts.push_back({call ? QStringLiteral("SELECT ") + sql : sql, offset, count});
        }
        // Advances for skipped pieces too. With one placeholder in the first statement and two in
        // the second, the parts get offset 0, count 1 and offset 1, count 2, so each binds its own
        // share of the values.
        offset += countPlaceholders(tokens, pieceBegin, pieceEnd);
        pieceBegin = i + 1;
    }
}

// CREATE GLOBAL TEMPORARY TABLE name (...) ON COMMIT ... ROWS -> CREATE TEMP TABLE name (...).
void translateSessionTable(const SqlTokens& tokens, Translation& tr) {
    Rewriter r(tokens, 0, tokens.size());
    r.rewrite();
    // Positions 0 to 3 are CREATE GLOBAL TEMPORARY TABLE, checked by the caller, and the name
    // starts at 4. GLOBAL is dropped because SQLite does not know it.
    r.set(1, QString());
    r.set(2, QStringLiteral("TEMP"));
    QStringList parts;
    for (size_t j = 4; j <= r.chainEnd(4); j += 2) {
        parts << upperName(r.at(j));
    }
    // Joined with "__" like the name tableName writes for a suite schema, so that the recorded
    // name and the created table agree.
    tr.sessionTable = parts.join(QLatin1String("__"));
    for (size_t k = 4; k < r.size(); ++k) {
        // The first parenthesis after the name opens the column list. What follows its end, such
        // as ON COMMIT ... ROWS and a final ';', has no place in SQLite's statement and is
        // removed.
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
    // The comparison is exact, so callers pass the name in upper case, as the name chains do
    // through upperName.
    return schemas.contains(upperName);
}

Translation translateOracle(const QString& text, const ResultShape::TableColumns& tables) {
    Translation tr;
    tr.tokens = tokenizeSql(text);
    // The probe refers to tr.tokens and writes to tr.schema, so the tokens must be in place first
    // and stay unchanged until the translation is finished.
    TypeProbe probe(tr.tokens, tables, tr);
    tr.paramCount = countPlaceholders(tr.tokens, 0, tr.tokens.size());
    std::vector<const SqlToken*> words;
    for (const SqlToken& t : tr.tokens) {
        // Five words are enough to recognise CREATE GLOBAL TEMPORARY TABLE and to know that a name
        // follows. Comments and spaces before the statement are not significant and do not disturb
        // the choice.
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
        translateBlock(tr.tokens, tr, &probe);
    } else if (tr.firstWord == QLatin1String("COMMIT") ||
               tr.firstWord == QLatin1String("ROLLBACK")) {
        // Leaves the list of parts empty, so there is no SQL to run for these two words.
        tr.kind = Translation::Kind::NoOp;
    } else if (wordAt(0, "CREATE") && wordAt(1, "GLOBAL") && wordAt(2, "TEMPORARY") &&
               wordAt(3, "TABLE") && words.size() > 4) {
        tr.kind = Translation::Kind::SessionTable;
        translateSessionTable(tr.tokens, tr);
    } else {
        // A single statement is one part that takes the placeholders of the whole text from offset
        // 0.
        tr.parts.push_back(
            {translateStatement(tr.tokens, 0, tr.tokens.size(), &probe), 0, tr.paramCount});
    }
    return tr;
}

bool schemaMatches(const Translation& translation, const ResultShape::TableColumns& tables) {
    // The conversions written into the text depend on column types, so a translation holds as long
    // as the tables it read still have the same columns. Without a column source there is nothing
    // to compare, and a translation that read no table matches as well.
    if (!tables) {
        return true;
    }
    return std::all_of(translation.schema.begin(), translation.schema.end(),
                       [&](const auto& entry) { return tables(entry.first) == entry.second; });
}

} // namespace suitedb

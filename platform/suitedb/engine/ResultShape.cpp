#include "platform/suitedb/engine/ResultShape.h"

#include "platform/suitedb/engine/OracleFunctions.h"
#include "platform/suitedb/engine/OracleTranslator.h"
#include "platform/suitedb/engine/RoutineRegistry.h"

#include <QRegularExpression>

namespace suitedb {

using FT = db::FieldType;
using K = SqlToken::Kind;

namespace {

// An unquoted name in upper case, a quoted one as written: how Oracle stores names.
QString storedName(const SqlToken& t) {
    return t.kind == K::QuotedName ? unquotedName(t) : t.text.toUpper();
}

bool isClauseEnd(const SqlToken& t) {
    return t.isWordOf({"WHERE", "GROUP", "ORDER", "HAVING", "CONNECT", "START", "UNION", "MINUS",
                       "INTERSECT", "EXCEPT"});
}

bool isJoinWord(const SqlToken& t) {
    return t.isWordOf(
        {"ON", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "NATURAL", "OUTER", "USING"});
}

FT combine(FT a, FT b) {
    if (a == FT::Unknown) {
        return b;
    }
    if (b == FT::Unknown || a == b) {
        return a;
    }
    const auto numeric = [](FT t) { return t == FT::Integer || t == FT::Float; };
    return numeric(a) && numeric(b) ? FT::Float : a;
}

FT arithmetic(FT left, bool minus, FT right) {
    if (left == FT::DateTime) {
        return minus && right == FT::DateTime ? FT::Float : FT::DateTime;
    }
    if (right == FT::DateTime && !minus) {
        return FT::DateTime;
    }
    return left == FT::Integer && right == FT::Integer ? FT::Integer : FT::Float;
}

} // namespace

FT fieldTypeOfDeclared(const QString& declaredType) {
    const QString d = declaredType.trimmed().toUpper();
    if (d.isEmpty()) {
        return FT::Unknown;
    }
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME"))) {
        return FT::DateTime;
    }
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) ||
        d.contains(QLatin1String("TEXT"))) {
        return FT::String;
    }
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("RAW"))) {
        return FT::Blob;
    }
    if (d.contains(QLatin1String("INT"))) {
        return FT::Integer;
    }
    if (d.startsWith(QLatin1String("NUMBER")) || d.startsWith(QLatin1String("NUMERIC")) ||
        d.startsWith(QLatin1String("DECIMAL"))) {
        static const QRegularExpression precision(
            QStringLiteral("\\(\\s*\\d+\\s*(?:,\\s*(-?\\d+)\\s*)?\\)"));
        const QRegularExpressionMatch m = precision.match(d);
        if (!m.hasMatch()) {
            return FT::Float;
        }
        return m.captured(1).isEmpty() || m.captured(1).toInt() <= 0 ? FT::Integer : FT::Float;
    }
    if (d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("REAL")) ||
        d.contains(QLatin1String("DOUB"))) {
        return FT::Float;
    }
    return FT::Unknown;
}

struct ResultShape::Source {
    QString alias;
    QString table; // SQLite name, upper case; empty for a sub-select
    size_t subBegin = 0;
    size_t subEnd = 0; // exclusive

    // Whether `qualifier` names this source: its alias, or without one its table.
    bool answersTo(const QString& qualifier) const {
        if (!alias.isEmpty()) {
            return alias == qualifier;
        }
        return table == qualifier || table.endsWith(QStringLiteral("__") + qualifier);
    }
};

struct ResultShape::Branch {
    size_t begin = 0;
    size_t end = 0;                               // exclusive
    std::vector<std::pair<size_t, size_t>> exprs; // inclusive ranges without the alias
    std::vector<QString> names;
    std::vector<QString> starOf; // null: no star; empty: '*'; else the X of 'X.*'
    std::vector<Source> sources;
};

struct ResultShape::Query {
    std::vector<Branch> branches;
};

struct ResultShape::Scope {
    const Branch* branch;
    const Scope* parent;
};

ResultShape::ResultShape(const SqlTokens& tokens, TableColumns tableColumns,
                         std::vector<db::FieldType> parameterTypes)
    : tokens_(tokens), tableColumns_(std::move(tableColumns)),
      parameterTypes_(std::move(parameterTypes)), sig_(tokens, 0, tokens.size()) {
    int ordinal = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        position_.push_back(placeholder_.size());
        if (tokens[i].significant()) {
            placeholder_.push_back(tokens[i].kind == K::Placeholder ? ordinal : -1);
        }
        if (tokens[i].kind == K::Placeholder) {
            ++ordinal;
        }
    }
    for (size_t k = 0; k < sig_.size() && topSelect_ == kNone; ++k) {
        if (sig_.enclosing(k) == kNone && at(k).isWord("SELECT")) {
            topSelect_ = k;
        }
    }
}

ResultShape::~ResultShape() = default;

size_t ResultShape::chainEnd(size_t k, size_t z) const {
    while (k + 2 <= z && at(k + 1).is(".") && at(k + 2).isName()) {
        k += 2;
    }
    return k;
}

QString ResultShape::itemName(size_t a, size_t z) const {
    if (chainEnd(a, z) == z && at(z).isName()) {
        return storedName(at(z));
    }
    if (at(z).is("*")) {
        return {};
    }
    QString text;
    for (size_t k = a; k <= z; ++k) {
        text += at(k).kind == K::QuotedName ? at(k).text : at(k).text.toUpper();
    }
    return text;
}

const ResultShape::Query& ResultShape::query(size_t begin, size_t end) const {
    const quint64 key = (quint64(begin) << 32) | end;
    if (const auto it = queries_.constFind(key); it != queries_.cend()) {
        return *it.value();
    }
    auto q = std::make_shared<Query>();
    // Branches of UNION / MINUS / INTERSECT at depth 0.
    size_t start = begin;
    int depth = 0;
    for (size_t k = begin; k <= end; ++k) {
        if (k == end || (depth == 0 && at(k).isWordOf({"UNION", "MINUS", "INTERSECT", "EXCEPT"}))) {
            q->branches.push_back(branch(start, k));
            q->branches.back().begin = start;
            q->branches.back().end = k;
            start = k + 1 < end && at(k + 1).isWord("ALL") ? k + 2 : k + 1;
        }
        if (k < end) {
            depth += bracketStep(at(k));
        }
    }
    queries_.insert(key, q);
    return *q;
}

// One SELECT [DISTINCT] items FROM sources ...; anything else gives an empty branch.
ResultShape::Branch ResultShape::branch(size_t b, size_t e) const {
    while (b < e && at(b).is("(") && closing(b) == e - 1) {
        ++b;
        --e;
    }
    Branch branch;
    if (b >= e || !at(b).isWord("SELECT")) {
        return branch;
    }
    size_t k = b + 1;
    while (k < e && at(k).isWordOf({"DISTINCT", "UNIQUE", "ALL"})) {
        ++k;
    }
    // Select list up to FROM at depth 0.
    size_t itemStart = k;
    int depth = 0;
    for (; k <= e; ++k) {
        const bool atEnd = k == e || (depth == 0 && (at(k).isWord("FROM") || isClauseEnd(at(k))));
        if (atEnd || (depth == 0 && at(k).is(","))) {
            if (k > itemStart) {
                addItem(branch, itemStart, k - 1);
            }
            itemStart = k + 1;
            if (atEnd) {
                break;
            }
        }
        depth += bracketStep(at(k));
    }
    if (k < e && at(k).isWord("FROM")) {
        addSources(branch, k + 1, e);
    }
    return branch;
}

// A select-list item [a, z]: its alias or Oracle's name for it, and whether it is a '*'.
void ResultShape::addItem(Branch& branch, size_t a, size_t z) const {
    const bool alias = z > a && at(z).isName() && !at(z - 1).is(".") &&
                       at(z - 1).kind != K::Operator && !at(z - 1).is("(") && !at(z - 1).is(",") &&
                       !at(z).isWordOf({"END", "NULL"});
    size_t exprEnd = z;
    if (alias) {
        exprEnd = at(z - 1).isWord("AS") ? z - 2 : z - 1;
    }
    branch.exprs.emplace_back(a, exprEnd);
    branch.names.push_back(alias ? storedName(at(z)) : itemName(a, z));
    QString star;
    if (at(z).is("*") && z == a) {
        star = QLatin1String("");
    } else if (at(z).is("*") && z == a + 2 && at(z - 1).is(".")) {
        star = storedName(at(a));
    }
    branch.starOf.push_back(star);
}

// The tables and sub-selects of a FROM clause starting at k, with their aliases; join
// conditions are skipped.
void ResultShape::addSources(Branch& branch, size_t k, size_t e) const {
    while (k < e && !isClauseEnd(at(k))) {
        Source source;
        if (at(k).is("(")) {
            const size_t close = closing(k);
            source.subBegin = k + 1;
            source.subEnd = close;
            k = close + 1;
        } else if (at(k).isName()) {
            const size_t last = chainEnd(k, e - 1);
            QStringList parts;
            for (size_t j = k; j <= last; j += 2) {
                parts << storedName(at(j)).toUpper();
            }
            source.table = parts.join(QLatin1String("__"));
            k = last + 1;
        } else {
            ++k;
            continue;
        }
        if (k < e && at(k).isWord("AS")) {
            ++k;
        }
        if (k < e && at(k).isName() && !isJoinWord(at(k)) && !isClauseEnd(at(k))) {
            source.alias = storedName(at(k));
            ++k;
        }
        branch.sources.push_back(source);
        while (k < e && !isClauseEnd(at(k))) {
            if (at(k).is(",") || at(k).isWord("JOIN")) {
                ++k;
                break;
            }
            k = at(k).is("(") ? closing(k) + 1 : k + 1;
        }
    }
}

std::vector<ResultShape::Column> ResultShape::columns() const {
    return queryColumns(query(0, sig_.size()));
}

// The columns of a query: those of its first branch, typed over all branches.
const std::vector<ResultShape::Column>& ResultShape::queryColumns(const Query& q) const {
    if (const auto it = columns_.constFind(&q); it != columns_.cend()) {
        return *it.value();
    }
    auto result = std::make_shared<std::vector<Column>>();
    for (size_t b = 0; b < q.branches.size(); ++b) {
        std::vector<Column> branch = branchColumns(q.branches[b]);
        if (b == 0) {
            *result = std::move(branch);
        } else if (branch.size() == result->size()) {
            for (size_t i = 0; i < branch.size(); ++i) {
                (*result)[i].type = combine((*result)[i].type, branch[i].type);
            }
        }
    }
    columns_.insert(&q, result);
    return *result;
}

// The items of one SELECT, with '*' and 'X.*' expanded into the columns of the sources.
std::vector<ResultShape::Column> ResultShape::branchColumns(const Branch& branch) const {
    const Scope scope{&branch, nullptr};
    std::vector<Column> result;
    for (size_t i = 0; i < branch.exprs.size(); ++i) {
        if (branch.starOf[i].isNull()) {
            result.push_back(
                {branch.names[i], classify(branch.exprs[i].first, branch.exprs[i].second, &scope)});
            continue;
        }
        for (const Source& source : branch.sources) {
            if (!branch.starOf[i].isEmpty() && !source.answersTo(branch.starOf[i])) {
                continue;
            }
            if (source.table.isEmpty()) {
                const auto& sub = queryColumns(query(source.subBegin, source.subEnd));
                result.insert(result.end(), sub.begin(), sub.end());
            } else {
                for (const auto& [name, type] : tableColumns_(source.table)) {
                    result.push_back({name, type});
                }
            }
        }
    }
    return result;
}

// UPDATE t [alias] ... and DELETE [FROM] t [alias] ...: the target table as the only source.
const ResultShape::Branch* ResultShape::targetBranch() const {
    if (target_) {
        return target_.get();
    }
    target_ = std::make_shared<Branch>();
    size_t k = 1;
    if (sig_.size() != 0 && at(0).isWord("DELETE") && k < sig_.size() && at(k).isWord("FROM")) {
        ++k;
    }
    if (sig_.size() == 0 || !(at(0).isWord("UPDATE") || at(0).isWord("DELETE")) ||
        k >= sig_.size() || !at(k).isName()) {
        return target_.get();
    }
    target_->end = sig_.size();
    addSources(*target_, k, sig_.size());
    if (!target_->sources.empty()) {
        target_->sources.resize(1);
    }
    return target_.get();
}

FT ResultShape::typeOf(size_t firstToken, size_t lastToken) const {
    if (lastToken >= position_.size() || firstToken > lastToken) {
        return FT::Unknown;
    }
    const size_t a = position_[firstToken];
    const size_t z = position_[lastToken];
    if (z >= sig_.size() || a > z) {
        return FT::Unknown;
    }
    // The query blocks enclosing a: the statement's first SELECT at depth 0, then every
    // parenthesised SELECT that is still open at a.
    std::vector<std::pair<size_t, size_t>> blocks;
    std::vector<size_t> open;
    for (size_t p = sig_.enclosing(a); p != kNone; p = sig_.enclosing(p)) {
        open.insert(open.begin(), p);
    }
    if (topSelect_ != kNone && topSelect_ < a) {
        blocks.emplace_back(topSelect_, sig_.size());
    }
    for (size_t p : open) {
        if (p + 1 < sig_.size() && at(p + 1).isWord("SELECT")) {
            blocks.emplace_back(p + 1, closing(p));
        }
    }
    std::vector<Scope> scopes;
    scopes.reserve(blocks.size() + 1);
    const Branch* target = targetBranch();
    if (!target->sources.empty()) {
        scopes.push_back({target, nullptr});
    }
    for (const auto& [begin, end] : blocks) {
        for (const Branch& b : query(begin, end).branches) {
            if (b.begin <= a && a < b.end) {
                scopes.push_back({&b, scopes.empty() ? nullptr : &scopes.back()});
                break;
            }
        }
    }
    return classify(a, z, scopes.empty() ? nullptr : &scopes.back());
}

FT ResultShape::classifyColumn(const QString& qualifier, const QString& column,
                               const Scope* scope) const {
    for (const Scope* s = scope; s; s = s->parent) {
        for (const Source& source : s->branch->sources) {
            if (!qualifier.isEmpty() && !source.answersTo(qualifier)) {
                continue;
            }
            if (source.table.isEmpty()) {
                for (const Column& c : queryColumns(query(source.subBegin, source.subEnd))) {
                    if (c.name == column) {
                        return c.type;
                    }
                }
            } else {
                for (const auto& [name, type] : tableColumns_(source.table)) {
                    if (name == column) {
                        return type;
                    }
                }
            }
        }
    }
    return FT::Unknown;
}

// The type of the expression [a, z]: a bracketed expression or sub-select, arithmetic at depth 0,
// CASE, a signed operand, a literal or bound value, or a name (column, call, pseudo column).
FT ResultShape::classify(size_t a, size_t z, const Scope* scope) const {
    if (a > z || z >= sig_.size()) {
        return FT::Unknown;
    }
    // A bracket whose ')' is missing is no bracketed expression: closing() then answers the
    // last position, which may be the '(' itself.
    if (at(a).is("(") && z > a && at(z).is(")") && closing(a) == z) {
        return at(a + 1).isWord("SELECT") ? classifySubSelect(a + 1, z, scope)
                                          : classify(a + 1, z - 1, scope);
    }
    FT result = FT::Unknown;
    if (classifyArithmetic(a, z, scope, &result)) {
        return result;
    }
    const SqlToken& t = at(a);
    if (t.isWord("CASE")) {
        return classifyCase(a, z, scope);
    }
    if ((t.is("-") || t.is("+")) && a < z) {
        return classify(a + 1, z, scope);
    }
    if (t.kind == K::String || t.kind == K::Number || t.kind == K::Placeholder) {
        return classifyLiteral(a);
    }
    return t.isName() ? classifyName(a, z, scope) : FT::Unknown;
}

// A scalar sub-select [begin, end): the type of its first item over all its branches.
FT ResultShape::classifySubSelect(size_t begin, size_t end, const Scope* scope) const {
    FT result = FT::Unknown;
    for (const Branch& branch : query(begin, end).branches) {
        if (!branch.exprs.empty()) {
            const Scope inner{&branch, scope};
            result =
                combine(result, classify(branch.exprs[0].first, branch.exprs[0].second, &inner));
        }
    }
    return result;
}

// Operators at depth 0 (CASE ... END counts as a bracket): || gives text, + and - follow date
// arithmetic over the terms, / gives a float, * an integer when every factor is one. False when
// [a, z] has none of them.
bool ResultShape::classifyArithmetic(size_t a, size_t z, const Scope* scope, FT* type) const {
    // The operators found at depth 0 are the split points below, so every term and factor is a
    // part of [a, z] shorter than it.
    std::vector<size_t> additive;
    std::vector<size_t> multiplicative;
    bool division = false;
    int depth = 0;
    for (size_t k = a; k <= z; ++k) {
        const SqlToken& t = at(k);
        depth += (t.is("(") || t.isWord("CASE")) ? 1 : ((t.is(")") || t.isWord("END")) ? -1 : 0);
        if (depth != 0 || t.kind != K::Operator) {
            continue;
        }
        if (t.is("||")) {
            *type = FT::String;
            return true;
        }
        if ((t.is("+") || t.is("-")) && k > a && endsOperand(at(k - 1))) {
            additive.push_back(k);
        } else if (t.is("*") || t.is("/")) {
            multiplicative.push_back(k);
            division = division || t.is("/");
        }
    }
    if (!additive.empty()) {
        FT result = classify(a, additive[0] - 1, scope);
        for (size_t i = 0; i < additive.size(); ++i) {
            const size_t termEnd = i + 1 < additive.size() ? additive[i + 1] - 1 : z;
            result = arithmetic(result, at(additive[i]).is("-"),
                                classify(additive[i] + 1, termEnd, scope));
        }
        *type = result;
        return true;
    }
    if (multiplicative.empty()) {
        return false;
    }
    if (division) {
        *type = FT::Float;
        return true;
    }
    multiplicative.push_back(z + 1);
    size_t factorStart = a;
    FT result = FT::Integer;
    for (const size_t k : multiplicative) {
        if (classify(factorStart, k - 1, scope) != FT::Integer) {
            result = FT::Float;
        }
        factorStart = k + 1;
    }
    *type = result;
    return true;
}

// CASE ... END at [a, z]: the results after THEN and ELSE, combined.
FT ResultShape::classifyCase(size_t a, size_t z, const Scope* scope) const {
    FT result = FT::Unknown;
    int depth = 0;
    size_t resultStart = 0;
    for (size_t k = a; k <= z; ++k) {
        const bool open = at(k).is("(") || at(k).isWord("CASE");
        const bool close = at(k).is(")") || at(k).isWord("END");
        if (depth == 1 && (at(k).isWordOf({"WHEN", "ELSE"}) || close) && resultStart) {
            result = combine(result, classify(resultStart, k - 1, scope));
            resultStart = 0;
        }
        if (depth == 1 && at(k).isWordOf({"THEN", "ELSE"})) {
            resultStart = k + 1;
        }
        depth += open ? 1 : (close ? -1 : 0);
    }
    return result;
}

// A string, a number (with a point or an exponent: a float) or a bound value (its type).
FT ResultShape::classifyLiteral(size_t k) const {
    const SqlToken& t = at(k);
    switch (t.kind) {
    case K::String:
        return FT::String;
    case K::Number:
        return t.text.contains(u'.') || t.text.contains(u'e', Qt::CaseInsensitive) ? FT::Float
                                                                                   : FT::Integer;
    case K::Placeholder: {
        const int ordinal = placeholder_[k];
        return ordinal >= 0 && size_t(ordinal) < parameterTypes_.size() ? parameterTypes_[ordinal]
                                                                        : FT::Unknown;
    }
    default:
        return FT::Unknown;
    }
}

// A name chain at [a, z]: a call, a pseudo column, a routine without arguments or a column.
FT ResultShape::classifyName(size_t a, size_t z, const Scope* scope) const {
    const SqlToken& t = at(a);
    const size_t last = chainEnd(a, z);
    if (last < z && at(last + 1).is("(")) {
        return classifyCall(a, last, z, scope);
    }
    if (last != z) {
        return FT::Unknown;
    }
    QStringList parts;
    for (size_t j = a; j <= last; j += 2) {
        parts << storedName(at(j));
    }
    if (parts.size() == 1 && t.kind == K::Name) {
        const QString word = t.word();
        if (word == QLatin1String("SYSDATE")) {
            return FT::DateTime;
        }
        if (word == QLatin1String("USER")) {
            return FT::String;
        }
        if (word == QLatin1String("ROWNUM")) {
            return FT::Integer;
        }
        if (word == QLatin1String("NULL")) {
            return FT::Unknown;
        }
    }
    RegisteredRoutine routine;
    if (parts.size() > 1 && findRoutine(parts.join(QLatin1String("__")).toUpper(), &routine)) {
        return routine.def.result;
    }
    const QString column = parts.takeLast();
    const QString qualifier = parts.isEmpty() ? QString()
                              : isSuiteSchema(parts[0].toUpper())
                                  ? parts.join(QLatin1String("__")).toUpper()
                                  : parts.last();
    return classifyColumn(qualifier, column, scope);
}

FT ResultShape::classifyCall(size_t a, size_t chainLast, size_t z, const Scope* scope) const {
    const size_t open = chainLast + 1;
    const size_t close = closing(open);
    if (close < z && !(at(close + 1).isWord("OVER"))) {
        return FT::Unknown;
    }
    std::vector<std::pair<size_t, size_t>> args;
    int depth = 0;
    size_t argStart = open + 1;
    for (size_t k = open + 1; k <= close; ++k) {
        if (depth == 0 && (k == close || at(k).is(","))) {
            if (k > argStart) {
                args.emplace_back(argStart, k - 1);
            }
            argStart = k + 1;
        }
        depth += bracketStep(at(k));
    }
    const auto arg = [&](size_t i) {
        return i < args.size() ? classify(args[i].first, args[i].second, scope) : FT::Unknown;
    };
    QStringList parts;
    for (size_t j = a; j <= chainLast; j += 2) {
        parts << storedName(at(j)).toUpper();
    }
    if (parts.size() > 1) {
        RegisteredRoutine routine;
        return findRoutine(parts.join(QLatin1String("__")), &routine) ? routine.def.result
                                                                      : FT::Unknown;
    }
    const QString name = parts[0];
    if (name == QLatin1String("COUNT") || name == QLatin1String("ROW_NUMBER") ||
        name == QLatin1String("RANK") || name == QLatin1String("DENSE_RANK")) {
        return FT::Integer;
    }
    if (name == QLatin1String("SUM") || name == QLatin1String("AVG")) {
        return FT::Float;
    }
    if (name == QLatin1String("MAX") || name == QLatin1String("MIN") ||
        name == QLatin1String("LAG") || name == QLatin1String("LEAD") ||
        name == QLatin1String("FIRST_VALUE") || name == QLatin1String("LAST_VALUE")) {
        return arg(0);
    }
    if (name == QLatin1String("COALESCE") || name == QLatin1String("NVL")) {
        FT result = FT::Unknown;
        for (size_t i = 0; i < args.size(); ++i) {
            result = combine(result, arg(i));
        }
        return result;
    }
    if (name == QLatin1String("DECODE")) {
        FT result = FT::Unknown;
        for (size_t i = 2; i < args.size(); i += 2) {
            result = combine(result, arg(i));
        }
        return args.size() % 2 == 0 && args.size() > 2 ? combine(result, arg(args.size() - 1))
                                                       : result;
    }
    if (name == QLatin1String("CAST") && !args.empty()) {
        QString declared;
        bool afterAs = false;
        for (size_t k = args[0].first; k <= args[0].second; ++k) {
            if (afterAs) {
                declared += at(k).text;
            }
            afterAs = afterAs || at(k).isWord("AS");
        }
        return fieldTypeOfDeclared(declared);
    }
    ResultRule rule;
    if (oracleFunctionRule(name, &rule)) {
        return rule.argument >= 0 ? arg(size_t(rule.argument)) : rule.fixed;
    }
    return FT::Unknown;
}

} // namespace suitedb

#pragma once
// Names and types of a query's result columns, read from its Oracle text.
//
// Names follow Oracle: an unquoted alias or column name in upper case, a quoted one as
// written, an unaliased expression as its text upper-cased without blanks.
// Types: a small classifier over the tokens of each select-list item: literals, bound values
// (the type of the value bound), columns of FROM-clause tables (their declared type) and of
// sub-selects (the type of the sub-select's item of that name, over all UNION branches), the
// result type of each function (Oracle built-ins, aggregates, windows, registered routines),
// the first result of NVL/DECODE/CASE, and date arithmetic (date +/- number is a date,
// date - date a number).
#include "platform/db/Variant.h"
#include "platform/sqltext/SignificantTokens.h"
#include "platform/sqltext/SqlTokenizer.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace suitedb {

// The shared tokenizer, as the engine's translation reads it.
using sqltext::bracketStep;
using sqltext::endsOperand;
using sqltext::SignificantTokens;
using sqltext::SqlToken;
using sqltext::SqlTokens;
using sqltext::tokenizeSql;
using sqltext::unquotedName;

// The declared type of a table column in SQLite: DATE -> DateTime, NUMBER(p) / NUMBER(p,0) /
// INTEGER -> Integer, NUMBER / NUMBER(p,s>0) / FLOAT -> Float, text kinds -> String, BLOB.
db::FieldType fieldTypeOfDeclared(const QString& declaredType);

class ResultShape {
public:
    // The columns of a table (SQLite name, upper case) in their order, with declared types;
    // empty when there is no such table.
    using TableColumns =
        std::function<const std::vector<std::pair<QString, db::FieldType>>&(const QString& table)>;

    struct Column {
        QString name;
        db::FieldType type; // Unknown when nothing in the text tells
    };

    ResultShape(const SqlTokens& tokens, TableColumns tableColumns,
                std::vector<db::FieldType> parameterTypes);
    ~ResultShape();

    // The result columns of the outermost query: names from its first UNION branch, types
    // over all branches; '*' and 'X.*' expand into the columns of the sources they name.
    std::vector<Column> columns() const;
    // The type of the expression over the tokens [firstToken, lastToken] (indexes into the
    // tokens), read in the scope of the query blocks that enclose it, or of the target table
    // of an UPDATE / DELETE.
    db::FieldType typeOf(size_t firstToken, size_t lastToken) const;

private:
    struct Source;
    struct Branch;
    struct Query;
    struct Scope;
    const Query& query(size_t begin, size_t end) const;
    Branch branch(size_t begin, size_t end) const;
    void addItem(Branch& branch, size_t a, size_t z) const;
    void addSources(Branch& branch, size_t k, size_t e) const;
    const std::vector<Column>& queryColumns(const Query& q) const;
    std::vector<Column> branchColumns(const Branch& branch) const;
    db::FieldType classify(size_t a, size_t z, const Scope* scope) const;
    db::FieldType classifySubSelect(size_t begin, size_t end, const Scope* scope) const;
    bool classifyArithmetic(size_t a, size_t z, const Scope* scope, db::FieldType* type) const;
    db::FieldType classifyCase(size_t a, size_t z, const Scope* scope) const;
    db::FieldType classifyLiteral(size_t k) const;
    db::FieldType classifyName(size_t a, size_t z, const Scope* scope) const;
    db::FieldType classifyCall(size_t a, size_t chainLast, size_t z, const Scope* scope) const;
    db::FieldType classifyColumn(const QString& qualifier, const QString& column,
                                 const Scope* scope) const;
    QString itemName(size_t a, size_t z) const;
    size_t closing(size_t k) const { return sig_.closing(k); }
    size_t chainEnd(size_t k, size_t z) const;
    const Branch* targetBranch() const;
    const SqlToken& at(size_t k) const { return sig_.at(k); }

    const SqlTokens& tokens_;
    TableColumns tableColumns_;
    std::vector<db::FieldType> parameterTypes_;
    SignificantTokens sig_;
    std::vector<int> placeholder_; // per significant position: the placeholder's ordinal
    std::vector<size_t> position_; // per token: its significant position (or the next one)
    static constexpr size_t kNone = SignificantTokens::kNone;
    size_t topSelect_ = kNone; // the first SELECT outside every bracket
    mutable std::shared_ptr<Branch> target_;
    mutable QHash<quint64, std::shared_ptr<Query>> queries_;
    mutable QHash<const Query*, std::shared_ptr<std::vector<Column>>> columns_;
};

} // namespace suitedb

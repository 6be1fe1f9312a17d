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
#include "platform/suitedb/engine/SqlTokenizer.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace suitedb {

// The declared type of a table column in SQLite: DATE -> DateTime, NUMBER(p) / NUMBER(p,0) /
// INTEGER -> Integer, NUMBER / NUMBER(p,s>0) / FLOAT -> Float, text kinds -> String, BLOB.
db::FieldType fieldTypeOfDeclared(const QString& declaredType);

class ResultShape {
public:
    // Declared type of column `column` of table `table` (SQLite names, upper case); false when
    // the table has no such column.
    using ColumnLookup =
        std::function<bool(const QString& table, const QString& column, db::FieldType* type)>;

    ResultShape(const SqlTokens& tokens, ColumnLookup lookup,
                std::vector<db::FieldType> parameterTypes);
    ~ResultShape();

    // One entry per select-list item of the outermost query (first UNION branch); an empty
    // name marks a '*' item, whose columns only the database can name.
    std::vector<QString> names() const;
    // The inferred type of item i over all UNION branches; Unknown when nothing tells.
    db::FieldType type(size_t item) const;

private:
    struct Query;
    struct Scope;
    const Query& query(size_t begin, size_t end) const;
    db::FieldType classify(size_t a, size_t z, const Scope* scope) const;
    db::FieldType classifyCall(size_t a, size_t chainLast, size_t z, const Scope* scope) const;
    db::FieldType classifyColumn(const QString& qualifier, const QString& column,
                                 const Scope* scope) const;
    db::FieldType itemType(const Query& q, const QString& name, bool* found) const;
    QString itemName(size_t a, size_t z) const;
    size_t closing(size_t k) const;
    size_t chainEnd(size_t k, size_t z) const;
    const SqlToken& at(size_t k) const { return tokens_[sig_[k]]; }

    const SqlTokens& tokens_;
    ColumnLookup lookup_;
    std::vector<db::FieldType> parameterTypes_;
    std::vector<size_t> sig_;
    std::vector<int> placeholder_; // per significant position: the placeholder's ordinal
    mutable QHash<quint64, std::shared_ptr<Query>> queries_;
};

} // namespace suitedb

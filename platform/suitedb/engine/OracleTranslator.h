#pragma once
// Translation of one Oracle-dialect text into what SQLite runs. The translation only rewrites
// the tokens that differ between the dialects; every other token, comments and string literals
// included, is copied unchanged, and the '?' placeholders keep their order.
#include "platform/suitedb/engine/ResultShape.h"
#include "platform/sqltext/SqlTokenizer.h"

#include <QString>
#include <vector>

namespace suitedb {

// One statement SQLite runs. Its values are the text's values [paramOffset, +paramCount).
struct TranslatedPart {
    QString sql;
    int paramOffset = 0;
    int paramCount = 0;
};

struct Translation {
    enum class Kind {
        Statement,    // one statement (query, DML or DDL)
        Block,        // BEGIN ... END; run atomically, part by part
        SessionTable, // CREATE GLOBAL TEMPORARY TABLE: a per-connection table
        NoOp          // COMMIT / ROLLBACK outside a transaction: nothing to do
    };
    Kind kind = Kind::Statement;
    std::vector<TranslatedPart> parts;
    QString sessionTable; // SQLite name of the table a SessionTable text declares
    int paramCount = 0;
    QString firstWord; // upper case: SELECT, INSERT, DELETE, BEGIN ...
    SqlTokens tokens;  // the Oracle text's tokens, for naming and typing result columns
    int errorCode = 0; // a text refused by the translation itself (an unfinished block)
    QString errorText;
    // The tables whose columns the translation read to type operands (implicit conversions),
    // with what it read: the translation holds for a database whose tables still match.
    std::vector<std::pair<QString, std::vector<std::pair<QString, db::FieldType>>>> schema;
};

// Schemas of the suite whose SCHEMA.OBJECT names map to SCHEMA__OBJECT.
bool isSuiteSchema(const QString& upperName);

// Translates a whole text. Routine names are resolved against the registered routines; the
// columns of `tables` type the operands of implicit conversions (none known without it).
Translation translateOracle(const QString& text, const ResultShape::TableColumns& tables = {});

// Whether a translation still fits the tables of a database.
bool schemaMatches(const Translation& translation, const ResultShape::TableColumns& tables);

} // namespace suitedb

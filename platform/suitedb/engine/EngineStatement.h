#pragma once
// A prepared Oracle-dialect text on an engine connection: its translation's SQLite
// statements are prepared once and re-executed with new values.
#include "platform/db/Connection.h"
#include "platform/suitedb/engine/OracleTranslator.h"
#include "platform/suitedb/engine/ResultShape.h"

#include <memory>
#include <optional>
#include <sqlite3.h>

namespace suitedb {

class EngineHandle;

class EngineStatement : public db::Statement {
public:
    EngineStatement(std::shared_ptr<EngineHandle> handle, QString text,
                    std::shared_ptr<const Translation> translation);
    ~EngineStatement() override;
    EngineStatement(const EngineStatement&) = delete;
    EngineStatement& operator=(const EngineStatement&) = delete;

    int parameterCount() const override { return translation_->paramCount; }
    std::unique_ptr<db::Cursor> execute(const std::vector<db::Variant>& params) override;

private:
    void ensureOpen() const;
    void checkTerminated() const;
    void bind(sqlite3_stmt* stmt, const TranslatedPart& part,
              const std::vector<db::Variant>& params) const;
    qint64 runToEnd(sqlite3_stmt* stmt) const;
    std::unique_ptr<db::Cursor> runQuery(const std::vector<db::Variant>& params);
    std::unique_ptr<db::Cursor> runBlock(const std::vector<db::Variant>& params);
    std::unique_ptr<db::Cursor> runSessionTable();
    std::vector<db::ColumnInfo> resultColumns(const std::vector<db::Variant>& params, bool hasRow);
    QString indexedSessionTable() const;
    void recordSessionDdl(const QString& table, const QString& ddl);
    [[noreturn]] void fail(int rc) const;

    std::shared_ptr<EngineHandle> handle_;
    QString text_;
    std::shared_ptr<const Translation> translation_;
    std::vector<sqlite3_stmt*> stmts_;
    std::shared_ptr<quint64> execution_;
    // The result shape of the last execution and what it depended on: the statement reopened
    // with values of the same types on the same schema has the same shape.
    struct ShapeKnown {
        std::vector<db::FieldType> parameterTypes;
        quint64 schemaGeneration = 0;
        std::vector<ResultShape::Column> columns;
    };
    std::optional<ShapeKnown> shape_;
};

} // namespace suitedb

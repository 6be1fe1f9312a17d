#pragma once
// Rows of one execution. A query is read from a server-side cursor in batches (FETCH of
// kBatchRows), so a result of a million rows never sits in memory at once; a statement that is
// no query holds its (usually empty) result and the count of rows it changed.
#include "platform/db/Connection.h"
#include "platform/pgsql/PgHandles.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace pgsql {

class PgLink;

class PgCursor : public db::Cursor {
public:
    static constexpr int kBatchRows = 2000;

    // Reads the server cursor `name` (declared WITH HOLD); its first batch is fetched here, so a
    // failure of the query surfaces at execution.
    PgCursor(std::shared_ptr<PgLink> link, QByteArray name, QString statement);
    // A complete result.
    explicit PgCursor(PgResultPtr result);
    ~PgCursor() override;

    const std::vector<db::ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<db::Variant>& row) override;
    qint64 rowsAffected() const override { return affected_; }

private:
    void fetchBatch();
    void closeServerCursor();

    std::shared_ptr<PgLink> link_;
    QByteArray name_; // empty once the server cursor is closed
    QString statement_;
    PgResultPtr batch_;
    int row_ = 0;
    bool lastBatch_ = true;
    std::vector<db::ColumnInfo> columns_;
    qint64 affected_ = 0;
};

} // namespace pgsql

#pragma once
// A statement prepared on the server. The translated text is prepared once per session (the
// server checks it and infers its placeholders' types; PgLink keeps it for later statement
// objects of the same text); where the server cannot tell a placeholder's type (`NVL(?, ?)`),
// the values' own types decide at each execution. A query runs as a WITH HOLD
// cursor read in batches, so other statements can run on the connection while its rows are
// read.
#include "platform/db/Connection.h"
#include "platform/pgsql/PgLink.h"

#include <QByteArray>
#include <libpq-fe.h>
#include <memory>

namespace pgsql {

class PgLink;

class PgStatement : public db::Statement {
public:
    PgStatement(std::shared_ptr<PgLink> link, const QString& text);
    ~PgStatement() override;

    int parameterCount() const override { return prepared_->translation.parameters; }
    std::unique_ptr<db::Cursor> execute(const std::vector<db::Variant>& params) override;

    const QString& serverText() const { return prepared_->translation.sql; }

private:
    // One execution with the placeholders' types.
    std::unique_ptr<db::Cursor> run(const std::vector<db::Variant>& params,
                                    const std::vector<Oid>& types);

    std::shared_ptr<PgLink> link_;
    QString text_;
    std::shared_ptr<const PgPrepared> prepared_;
};

} // namespace pgsql

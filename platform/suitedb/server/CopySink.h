#pragma once
// Rows for a database server in COPY's text format (tab between values, \N for null, backslash,
// tab and line breaks escaped, dates as YYYY-MM-DD, numbers in their shortest exact form, blobs as
// bytea hex). A table's rows are handed to `load` with the COPY statement that takes them, in
// pieces of about `batchBytes`, and the rest by finish(), table by table in the order the sinks
// were made (a parent table's sink before its children's).
#include "platform/suitedb/suite/RowSink.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace suitedb {

class CopySinks : public RowSinks {
public:
    using Load = std::function<void(const QString& copyStatement, const QByteArray& data)>;

    explicit CopySinks(Load load, qsizetype batchBytes = 8 << 20);
    ~CopySinks() override;

    std::unique_ptr<RowSink> table(const char* table,
                                   std::initializer_list<const char*> columns) override;
    // Loads what is still held, also of sinks that ended; sinks still alive keep working.
    void finish();

    // One row in COPY's text format, ended by a line break.
    static QByteArray copyLine(std::initializer_list<InsertValue> values);

private:
    class Sink;
    friend class Sink;
    struct Held {
        int order;
        QString statement;
        QByteArray data;
    };

    Load load_;
    qsizetype batchBytes_;
    int made_ = 0;
    std::vector<Sink*> open_;
    std::vector<Held> ended_; // the rest of sinks that ended before finish()
};

} // namespace suitedb

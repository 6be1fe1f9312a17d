#pragma once
// The rows a query fetched. A long result's older rows move to a temporary file
// (files::SpoolFile) once the rows kept in memory pass the spool limit, and come back one at a
// time when read again, so a query of millions of rows walked once, or twice, keeps only the
// newest rows in memory.
#include "platform/db/Variant.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <vector>

namespace files {
class SpoolFile;
}

namespace db {

class RowStore {
public:
    using Row = std::vector<Variant>;
    // Bytes of rows kept in memory before the older ones move to the temporary file.
    static constexpr std::size_t kDefaultSpoolLimit = std::size_t(64) << 20;

    RowStore();
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int size() const { return spooled_ + static_cast<int>(resident_.size()); }
    bool empty() const { return size() == 0; }
    // Drops every row and the temporary file.
    void clear();
    // A full disk throws EDatabaseError with the file's message; the row is kept in memory.
    void append(Row row);
    // A row to read. A row read back from the temporary file stays valid until a few other
    // spooled rows have been read.
    const Row& row(int index) const;
    // A row to change in place: only a row still in memory (EDatabaseError otherwise).
    Row& editable(int index);

    // The spool: the limit in bytes (0 keeps only the newest rows in memory), the folder of the
    // file (empty: the system's temporary folder, $TMPDIR) and how many rows went there.
    void setSpoolLimit(std::size_t bytes) { spoolLimit_ = bytes; }
    void setSpoolFolder(const QString& folder) { spoolFolder_ = folder; }
    int spooledRows() const { return spooled_; }

private:
    void spool();
    void spoolRows();
    static std::size_t bytesOf(const Row& row);

    std::deque<Row> resident_; // rows [spooled_, size())
    int spooled_ = 0;
    std::size_t residentBytes_ = 0;
    std::size_t spoolLimit_ = kDefaultSpoolLimit;
    QString spoolFolder_;
    std::unique_ptr<files::SpoolFile> file_;
    std::vector<std::uint64_t> offsets_; // of rows [0, spooled_], the last one the file's end
    QByteArray buffer_;
    // The last spooled rows read back, most recent first.
    mutable std::list<std::pair<int, Row>> readBack_;
};

} // namespace db

#pragma once
// A data source over rows held in memory: fixtures, benchmarks and small computed lists.
#include "platform/report/DataSource.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace report {

class MemoryDataSource : public DataSource {
public:
    struct Column {
        QString name;
        db::FieldType type = db::FieldType::String;
    };

    explicit MemoryDataSource(std::vector<Column> columns);

    // Appends a row; it must have one value per column.
    void addRow(std::vector<db::Variant> row);
    void clearRows();
    // How many times the source was opened: tests check that nothing read it.
    int timesOpened() const { return timesOpened_; }

    void open() override;
    void close() override;
    bool isActive() const override { return active_; }
    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override;
    int recordCount() const override { return static_cast<int>(rows_.size()); }
    int fieldIndex(const QString& name) const override;
    db::Variant value(int field) const override;
    db::FieldType fieldType(int field) const override;

private:
    void requireActive() const;

    std::vector<Column> columns_;
    QHash<QString, int> index_; // upper-case name -> column
    std::vector<std::vector<db::Variant>> rows_;
    bool active_ = false;
    bool eof_ = true;
    std::size_t row_ = 0;
    int timesOpened_ = 0;
};

} // namespace report

#pragma once
// What a report pipeline reads: a cursor over typed rows. The engine moves it (First, Next and,
// to print group footers on a group's last row, Prior) and reads field values by index. After
// Next on the last row Eof is true and the fields still hold the last row.
#include "platform/db/Variant.h"

#include <QString>

namespace report {

class DataSource {
public:
    virtual ~DataSource() = default;

    virtual void open() = 0; // no effect when already active
    virtual void close() = 0;
    virtual bool isActive() const = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual bool eof() const = 0;
    virtual int recordCount() const = 0;

    // -1 when the source has no such field; names match without regard to case.
    virtual int fieldIndex(const QString& name) const = 0;
    virtual db::Variant value(int field) const = 0;
    virtual db::FieldType fieldType(int field) const = 0;
};

} // namespace report

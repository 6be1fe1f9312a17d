#pragma once
// A named parameter of a query: a typed value bound to every occurrence of its name.
#include "platform/db/Variant.h"

#include <QString>

namespace db {

class TParam {
public:
    explicit TParam(const QString& name) : name_(name) {}

    QString Name() const { return name_; }
    FieldType DataType() const { return dataType_; }
    void SetDataType(FieldType type) { dataType_ = type; }
    // True once a value (also NULL through Clear) was given.
    bool Bound() const { return bound_; }
    bool IsNull() const { return value_.isNull(); }

    void SetAsFloat(double value);
    void SetAsCurrency(double value);
    void SetAsInteger(qint64 value);
    void SetAsString(const QString& value);
    void SetAsDateTime(double daysSince1899);
    void SetAsDate(const QDate& value);
    void SetAsBoolean(bool value);
    void SetAsVariant(const Variant& value);
    void Clear(); // NULL, keeping the data type

    double AsFloat() const { return value_.toDouble(); }
    qint64 AsInteger() const { return value_.toInteger(); }
    QString AsString() const; // numbers and dates as the user reads them (VarToStr)
    double AsDateTime() const { return value_.toDateTime(); }
    bool AsBoolean() const { return value_.toBool(); }
    const Variant& AsVariant() const { return value_; }

private:
    void assign(const Variant& value, FieldType type);

    QString name_;
    FieldType dataType_ = FieldType::Unknown;
    Variant value_;
    bool bound_ = false;
};

} // namespace db

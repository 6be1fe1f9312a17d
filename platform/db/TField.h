#pragma once
// A column of an open query, reading the value of the query's current row.
#include "platform/db/Variant.h"

#include <QString>

namespace db {

class TQuery;

class TField {
public:
    TField(TQuery& query, const QString& name);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    QString FieldName() const { return name_; }
    FieldType DataType() const { return dataType_; }
    int Index() const { return index_; }
    TQuery& DataSet() const { return query_; }

    QString DisplayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void SetDisplayLabel(const QString& label) { label_ = label; }
    // A FormatFloat format for numbers, a FormatDateTime format for dates.
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { displayWidth_ = width; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // Values of the current row; NULL reads as empty text, 0 or day zero. Conversions that
    // fail throw EConvertError.
    const Variant& AsVariant() const;
    QString AsString() const { return AsStringOf(AsVariant()); }
    // Any value of this field formatted as AsString does.
    QString AsStringOf(const Variant& value) const;
    double AsFloat() const;
    qint64 AsInteger() const;
    double AsDateTime() const;
    bool AsBoolean() const;
    bool IsNull() const { return AsVariant().isNull(); }
    // The value as a user sees it: DisplayFormat applied; dates as dd/mm/yyyy (with the time
    // when there is one); numbers with the module's separators.
    QString DisplayText() const { return DisplayTextOf(AsVariant()); }
    // Any value of this field (another row's, for instance) formatted as DisplayText does.
    QString DisplayTextOf(const Variant& value) const;

    // Setters change the query's local copy of the row only; the query must be in edit state.
    // The value is converted to the field's type.
    void SetAsVariant(const Variant& value);
    void SetAsString(const QString& value);
    void SetAsFloat(double value);
    void SetAsInteger(qint64 value);
    void SetAsDateTime(double daysSince1899);
    void SetAsBoolean(bool value);
    void Clear();

private:
    friend class TQuery;
    void bind(int index, FieldType type, const QString& name);

    TQuery& query_;
    QString name_;
    FieldType dataType_ = FieldType::Unknown;
    int index_ = -1;
    QString label_;
    QString displayFormat_;
    int displayWidth_ = 0;
    bool visible_ = true;
};

} // namespace db

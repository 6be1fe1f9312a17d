#pragma once
// The one place where the report engine turns a field value into text: display formats go to
// the database layer's FormatFloat and FormatDateTime with the module-wide format settings.
#include "platform/db/Variant.h"

#include <QString>

namespace report {

// `type` is the field's type (a date column formats as a date even when its value came as a
// number); an empty format gives the field's default text.
QString displayText(const db::Variant& value, db::FieldType type, const QString& format);

} // namespace report

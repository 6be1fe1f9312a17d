#pragma once
// A parameter value written on suite-sql's command line: n:12.5 (number), i:3 (integer),
// d:2026-12-15 or d:2026-12-15 13:45:00 (date), s:text, or null.
#include "platform/db/Variant.h"

#include <QString>

namespace suitedb {

// Throws db::EConvertError for a text of another form.
db::Variant parseParameterValue(const QString& text);

} // namespace suitedb

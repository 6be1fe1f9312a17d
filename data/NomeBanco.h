#pragma once
// The database name every statement of the module runs on: it resolves to Database1 of the data
// module, on the host's adopted connection. Names match without regard to case.
#include <QString>

inline QString NomeBanco() {
    return QStringLiteral("Data_Base");
}

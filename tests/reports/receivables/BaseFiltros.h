#pragma once
// The suite database of the filter window tests: a copy of a small fixture registry (made once
// per test binary from FiltrosFixture.sql) opened as a user with the suite role enabled and
// adopted by "Data_Base".
#include "tests/support/SuiteCopiada.h"

#include <QString>
#include <map>

namespace testsupport {

class BaseFiltros : public SuiteCopiada {
public:
    explicit BaseFiltros(const QString& usuario = QStringLiteral("DEMO"));

    // Row count of every suite table of the file, and SQLite's integrity check, read through a
    // connection of their own.
    static std::map<QString, qint64> Contagens(const QString& arquivo);
    static QString Integridade(const QString& arquivo);
};

} // namespace testsupport

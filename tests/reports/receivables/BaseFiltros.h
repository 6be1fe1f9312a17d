#pragma once
// The suite database of the filter window tests: a copy of a small fixture registry (made once
// per test binary from FiltrosFixture.sql) opened as a user with the suite role enabled and
// adopted by "Data_Base".
#include "platform/db/TDatabase.h"
#include "platform/db/Variant.h"
#include "platform/suitedb/engine/EngineConnection.h"
#include "tests/support/TempDir.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace testsupport {

class BaseFiltros {
public:
    explicit BaseFiltros(const QString& usuario = QStringLiteral("DEMO"));
    ~BaseFiltros();
    BaseFiltros(const BaseFiltros&) = delete;
    BaseFiltros& operator=(const BaseFiltros&) = delete;

    QString Arquivo() const { return arquivo_; }
    // Runs a statement of the Oracle dialect without result.
    void Executa(const QString& sql);
    // The first column of every row of a query, as text.
    QStringList Coluna(const QString& sql);
    // Releases the connection from "Data_Base" (queries on it then fail).
    void Desliga();

    // Row count of every suite table of the file, and SQLite's integrity check, read through a
    // connection of their own.
    static std::map<QString, qint64> Contagens(const QString& arquivo);
    static QString Integridade(const QString& arquivo);

private:
    TempDir pasta_;
    QString arquivo_;
    std::unique_ptr<suitedb::EngineConnection> conexao_;
    db::TDatabase banco_;
};

} // namespace testsupport

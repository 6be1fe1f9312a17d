#pragma once
// A session on a suite database for the tests: a file opened as a user with the suite role
// enabled, its connection adopted by the named database "Data_Base" and released again by the
// destructor. Beside it, what makes the test databases: SQLite scripts run on a file and small
// demo databases made once per test program as models for copies.
#include "platform/db/TDatabase.h"
#include "platform/db/Variant.h"
#include "platform/suitedb/engine/EngineConnection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

// The role password of the test databases (files in temporary folders only).
QString SenhaPapelDeTeste();

// Runs `sql` (SQLite statements) on the database file `arquivo`. Throws std::runtime_error
// naming the file and SQLite's message when the file cannot be opened or a statement fails.
void ExecutaSqlite(const QString& arquivo, const QByteArray& sql);

// Makes a demo database of 10 titles from `semente` with the test role password, named `nome`
// in a folder removed when the program ends, and runs `sqlExtra` on it. The caller keeps the
// path for the program's life: each test works on a copy (SuiteCopiada).
QString CriaModeloSuite(const QString& nome, quint64 semente, const QByteArray& sqlExtra);

class SessaoSuite {
public:
    // Opens `arquivo` as `usuario`, enables the role with the test password and the session's
    // language settings, and adopts the connection as "Data_Base".
    explicit SessaoSuite(const QString& arquivo, const QString& usuario = QStringLiteral("DEMO"));
    ~SessaoSuite();
    SessaoSuite(const SessaoSuite&) = delete;
    SessaoSuite& operator=(const SessaoSuite&) = delete;

    suitedb::EngineConnection& Conexao() { return *conexao_; }
    // Runs a statement of the Oracle dialect without result.
    void Executa(const QString& sql);
    // The first column of the first row of a query; null when no row.
    db::Variant Valor(const QString& sql);
    // The first column of every row of a query, as text.
    QStringList Coluna(const QString& sql);
    // Releases the connection from "Data_Base" (queries on it then fail).
    void Desliga();

private:
    std::unique_ptr<suitedb::EngineConnection> conexao_;
    db::TDatabase banco_;
};

} // namespace testsupport

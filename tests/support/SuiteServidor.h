#pragma once
// The same demo suite on both backends: a file of a demo seed, and the same seed installed on a
// database of its own on the tests' PostgreSQL server (tests/support/BancoServidor), both with the
// tests' role password. The server's users (DEMO, REGIONAL) log in with SenhaUsuarios(), which the
// constructor puts into QUIRA_DB_PASSWORD, so that every program of the process and its children
// open the server as the suite's programs do (suitedb::openSuite).
#include "tests/support/BancoServidor.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace db {
class Connection;
}

namespace testsupport {

// Adds the suite user `usuario` with the rights of `modelo` (companies, regions, role) to the
// suite database `administrador` is connected to (as its owner or a superuser): a row of
// QUIRA.USUARIO and its server role, logging in with `senha`.
void CriaUsuarioServidor(db::Connection& administrador, const QString& usuario,
                         const QString& modelo, const QString& senha);

class SuiteServidor {
public:
    SuiteServidor(qint64 titulos, quint64 semente);
    ~SuiteServidor();
    SuiteServidor(const SuiteServidor&) = delete;
    SuiteServidor& operator=(const SuiteServidor&) = delete;

    // The server's name of the database ("postgresql:///quira_t_...?host=...").
    QString Servidor() const { return banco_.nome(); }
    // The embedded file of the same seed.
    const QString& Arquivo() const { return arquivo_; }
    const BancoServidor& Banco() const { return banco_; }
    static QString SenhaUsuarios();

    // A session of `usuario` on the server or on the file, opened as the host opens it: role
    // QUIRA_USER enabled with the tests' password, NLS settings applied.
    std::unique_ptr<db::Connection> SessaoServidor(const QString& usuario) const;
    std::unique_ptr<db::Connection> SessaoArquivo(const QString& usuario) const;

    // CriaUsuarioServidor on this database, with SenhaUsuarios().
    void CriaUsuario(const QString& usuario, const QString& modelo) const;

private:
    QTemporaryDir pasta_;
    QString arquivo_;
    BancoServidor banco_;
};

} // namespace testsupport

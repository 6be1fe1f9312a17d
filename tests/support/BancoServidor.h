#pragma once
// A database of its own on the tests' PostgreSQL server (the CTest fixture's, or the one the
// environment's QUIRA_TEST_PG names), created for one test and dropped at its end, so tests can
// run in parallel. A test run outside ctest fails with the server's "cannot connect" message.
// The server's superuser password is the one scripts/pg-test-server.sh wrote beside the socket.
#include "platform/pgsql/PgConnection.h"

#include <QString>
#include <memory>

namespace testsupport {

class BancoServidor {
public:
    BancoServidor();
    ~BancoServidor();
    BancoServidor(const BancoServidor&) = delete;
    BancoServidor& operator=(const BancoServidor&) = delete;

    // The connection name of this database ("postgresql:///quira_t_...?host=/tmp/...").
    QString nome() const;
    // The connection name of another database of the same server.
    static QString nomeDe(const QString& banco);
    static QString usuario() { return QStringLiteral("postgres"); }
    static QString senha();
    // The login password of the suite's users (DEMO, REGIONAL, ...). Their server roles are
    // shared by every database of the server, so every test that installs them gives them this
    // one password: another would lock out the tests running beside it.
    static QString senhaUsuarios() { return QStringLiteral("usuario-dos-testes"); }
    // The socket folder of the server.
    static QString pastaServidor();

    std::unique_ptr<pgsql::PgConnection> conecta() const;
    // Runs statements (no parameters) on this database as the superuser.
    void executa(const QString& sql) const;

private:
    QString banco_;
    std::unique_ptr<pgsql::PgConnection> administrador_;
};

} // namespace testsupport

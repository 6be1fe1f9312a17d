/*
 * Gives a test a PostgreSQL database of its own by creating it over an administrative connection
 * to the server and dropping it over the same connection at the end. That connection is to the
 * server's configured database, since a database cannot be dropped from within. The socket folder
 * taken from the server's connection name leads to both the password file and the names of further
 * databases.
 */
#include "tests/support/BancoServidor.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace testsupport {
namespace {

// The environment's QUIRA_TEST_PG, else the server of this build's CTest fixture.
QString servidor() {
    const QString nome = qEnvironmentVariable("QUIRA_TEST_PG", QStringLiteral(QUIRA_TEST_PG));
    if (nome.isEmpty()) {
        throw std::runtime_error("QUIRA_TEST_PG names no test server");
    }
    return nome;
}

} // namespace

QString BancoServidor::pastaServidor() {
    static const QRegularExpression host(QStringLiteral("[?&]host=([^&]+)"));
    return host.match(servidor()).captured(1);
}

QString BancoServidor::senha() {
    QFile arquivo(pastaServidor() + QStringLiteral("/superuser.password"));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("the test server's password file cannot be read");
    }
    // Trimming drops a line end after the password, which would otherwise be sent as part of it.
    return QString::fromUtf8(arquivo.readAll()).trimmed();
}

QString BancoServidor::nomeDe(const QString& banco) {
    return QStringLiteral("postgresql:///%1?host=%2").arg(banco, pastaServidor());
}

BancoServidor::BancoServidor() {
    static QAtomicInt contador;
    // The process id keeps parallel test programs apart, the counter the objects within one
    // program.
    banco_ = QStringLiteral("quira_t_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(contador.fetchAndAddRelaxed(1));
    administrador_ = pgsql::PgConnection::open(servidor(), usuario(), senha());
    // A process id can come round again, and a database left under the same name would make CREATE
    // DATABASE fail.
    administrador_->prepare(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco_))
        ->execute({});
    administrador_->prepare(QStringLiteral("CREATE DATABASE %1").arg(banco_))->execute({});
}

BancoServidor::~BancoServidor() {
    try {
        // FORCE ends sessions still open on the database; without it one forgotten connection
        // would block the drop.
        administrador_
            ->prepare(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(banco_))
            ->execute({});
    } catch (...) {
        // The server stops at the end of the run and takes the database with it.
    }
}

QString BancoServidor::nome() const {
    return nomeDe(banco_);
}

std::unique_ptr<pgsql::PgConnection> BancoServidor::conecta() const {
    return pgsql::PgConnection::open(nome(), usuario(), senha());
}

void BancoServidor::executa(const QString& sql) const {
    conecta()->prepare(sql)->execute({});
}

} // namespace testsupport

/*
 * Supplies the model database behind BaseFiltros and reads suite files back from outside. The
 * constructor passes the cached model and the user name to SuiteCopiada. Contagens and Integridade
 * instead open a read-only SQLite handle of their own on the path they are given, and both run
 * their SQL through one helper that returns a column as text.
 */
#include "BaseFiltros.h"

#include <QFile>
#include <QStringList>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace testsupport {

namespace {

QString modelo() {
    // The lambda runs on the first call only; if it throws, the static stays unset and the next
    // call tries again.
    static const QString arquivo = [] {
        QFile fixture(QStringLiteral(QUIRA_FILTROS_FIXTURE));
        if (!fixture.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("cannot read " + fixture.fileName().toStdString());
        }
        return CriaModeloSuite(QStringLiteral("filtros"), 11, fixture.readAll());
    }();
    return arquivo;
}

struct Fecha {
    void operator()(sqlite3* banco) const { sqlite3_close(banco); }
};
using Banco = std::unique_ptr<sqlite3, Fecha>;

// `arquivo` opened for reading through SQLite itself; throws naming the file when it cannot be.
Banco abreParaLeitura(const QString& arquivo) {
    sqlite3* banco = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &banco,
                                   SQLITE_OPEN_READONLY, nullptr);
    // Ownership is taken before rc is tested, because SQLite usually returns a handle even when
    // opening fails and it must be closed too.
    Banco aberto(banco);
    if (rc != SQLITE_OK) {
        throw std::runtime_error(arquivo.toStdString() + ": " +
                                 (banco ? sqlite3_errmsg(banco) : sqlite3_errstr(rc)));
    }
    return aberto;
}

// The first column of every row of `sql`, as text.
QStringList coluna(sqlite3* banco, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(banco, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(banco));
    }
    QStringList valores;
    while (sqlite3_step(st) == SQLITE_ROW) {
        valores << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return valores;
}

} // namespace

BaseFiltros::BaseFiltros(const QString& usuario) : SuiteCopiada(modelo(), usuario) {}

std::map<QString, qint64> BaseFiltros::Contagens(const QString& arquivo) {
    const Banco banco = abreParaLeitura(arquivo);
    std::map<QString, qint64> contagens;
    const QStringList tabelas = coluna(banco.get(), "SELECT name FROM sqlite_master WHERE type = "
                                                    "'table' AND name LIKE 'QUIRA%' ORDER BY name");
    for (const QString& tabela : tabelas) {
        // COUNT(*) yields one row, so value(0) is the count as text.
        contagens[tabela] =
            coluna(banco.get(), ("SELECT COUNT(*) FROM \"" + tabela + "\"").toUtf8())
                .value(0)
                .toLongLong();
    }
    return contagens;
}

QString BaseFiltros::Integridade(const QString& arquivo) {
    const Banco banco = abreParaLeitura(arquivo);
    // A sound file gives the single row "ok"; otherwise the problems found are joined into one
    // text.
    return coluna(banco.get(), "PRAGMA integrity_check").join(QString());
}

} // namespace testsupport

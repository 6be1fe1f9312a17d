/*
 * Makes test databases and runs sessions on them. A model comes from the demo generator and is
 * then altered with plain SQLite statements. A session opens a file through the suite's engine,
 * hands the connection to the named database and enables the role before its caller can run
 * anything. The query helpers find the connection by the name "Data_Base", so they work only while
 * its handle is set.
 */
#include "tests/support/SessaoSuite.h"

#include "platform/db/TField.h"
#include "platform/db/TParam.h"
#include "platform/db/TQuery.h"
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/suitedb/suite/SuiteRoutines.h"

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <stdexcept>

namespace testsupport {

QString SenhaPapelDeTeste() {
    return QStringLiteral("senha-dos-testes");
}

void ExecutaSqlite(const QString& arquivo, const QByteArray& sql) {
    sqlite3* banco = nullptr;
    // Without the create flag a missing file is an error and no empty database appears in its
    // place.
    const int aberto = sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &banco,
                                       SQLITE_OPEN_READWRITE, nullptr);
    const auto falha = [&](const std::string& causa) {
        return std::runtime_error(arquivo.toStdString() + ": " + causa);
    };
    if (aberto != SQLITE_OK) {
        // SQLite can return a handle even when opening fails; it holds the message and must still
        // be closed. Without one, the text comes from the result code.
        const std::string causa = banco ? sqlite3_errmsg(banco) : sqlite3_errstr(aberto);
        sqlite3_close(banco);
        throw falha(causa);
    }
    char* erro = nullptr;
    const int rc = sqlite3_exec(banco, sql.constData(), nullptr, nullptr, &erro);
    // The message is copied before its buffer is freed, and the exception waits until the database
    // is closed.
    const std::string mensagem = erro ? erro : "";
    sqlite3_free(erro);
    sqlite3_close(banco);
    if (rc != SQLITE_OK) {
        throw falha(mensagem);
    }
}

QString CriaModeloSuite(const QString& nome, quint64 semente, const QByteArray& sqlExtra) {
    // The folder is shared by every model of the program, so each model needs a `nome` of its own.
    static QTemporaryDir pasta;
    suitedb::installSuite();
    const QString caminho = pasta.filePath(nome + QStringLiteral(".db"));
    suitedb::DemoOptions opcoes;
    opcoes.titles = 10;
    opcoes.seed = semente;
    opcoes.rolePassword = SenhaPapelDeTeste();
    suitedb::createDemoDatabase(caminho, opcoes);
    ExecutaSqlite(caminho, sqlExtra);
    return caminho;
}

SessaoSuite::SessaoSuite(const QString& arquivo, const QString& usuario)
    : banco_(QStringLiteral("Data_Base")) {
    suitedb::installSuite();
    conexao_ = suitedb::EngineConnection::open(arquivo, usuario);
    // The handle must be set before the first query, which looks up the connection by name.
    banco_.SetHandle(conexao_.get());
    db::TQuery papel(QStringLiteral("Data_Base"));
    papel.SQL().Add(
        QStringLiteral("BEGIN DBMS_SESSION.SET_ROLE('QUIRA_USER IDENTIFIED BY ' || :senha); END;"));
    papel.ParamByName(QStringLiteral("senha")).SetAsString(SenhaPapelDeTeste());
    papel.ExecSQL();
    Executa(QStringLiteral("BEGIN QUIRA.SET_NLS_PARAMETERS; END;"));
}

SessaoSuite::~SessaoSuite() {
    // The handle is cleared while the connection still exists, since conexao_ is destroyed only
    // after this body.
    banco_.SetHandle(nullptr);
}

void SessaoSuite::Executa(const QString& sql) {
    db::TQuery q(QStringLiteral("Data_Base"));
    q.SQL().SetText(sql);
    q.ExecSQL();
}

db::Variant SessaoSuite::Valor(const QString& sql) {
    db::TQuery q(QStringLiteral("Data_Base"));
    q.SQL().SetText(sql);
    q.Open();
    return q.IsEmpty() ? db::Variant() : q.Fields(0).AsVariant();
}

QStringList SessaoSuite::Coluna(const QString& sql) {
    db::TQuery q(QStringLiteral("Data_Base"));
    q.SQL().SetText(sql);
    q.Open();
    QStringList valores;
    for (; !q.Eof(); q.Next()) {
        valores << q.Fields(0).AsString();
    }
    return valores;
}

void SessaoSuite::Desliga() {
    // The connection stays open and owned by this object, so Conexao() remains usable.
    banco_.SetHandle(nullptr);
}

} // namespace testsupport

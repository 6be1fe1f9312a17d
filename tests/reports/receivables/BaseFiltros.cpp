#include "BaseFiltros.h"

#include "platform/db/TField.h"
#include "platform/db/TParam.h"
#include "platform/db/TQuery.h"
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/suitedb/suite/SuiteRoutines.h"
#include "platform/toolkit/TMessageService.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

namespace testsupport {

namespace {

QString senhaPapel() {
    // A password of the test databases only; they live in temporary folders.
    return QStringLiteral("senha-dos-filtros");
}

void executaSqlite(const QString& arquivo, const QByteArray& sql) {
    sqlite3* banco = nullptr;
    sqlite3_open(QFile::encodeName(arquivo).constData(), &banco);
    char* erro = nullptr;
    const int rc = sqlite3_exec(banco, sql.constData(), nullptr, nullptr, &erro);
    const std::string mensagem = erro ? erro : "";
    sqlite3_free(erro);
    sqlite3_close(banco);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("fixture: " + mensagem);
    }
}

QString modelo() {
    static TempDir pasta;
    static const QString arquivo = [] {
        suitedb::installSuite();
        const QString caminho = pasta.file(QStringLiteral("filtros.db"));
        suitedb::DemoOptions opcoes;
        opcoes.titles = 10;
        opcoes.seed = 11;
        opcoes.rolePassword = senhaPapel();
        suitedb::createDemoDatabase(caminho, opcoes);
        QFile fixture(QStringLiteral(QUIRA_FILTROS_FIXTURE));
        if (!fixture.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("cannot read " + fixture.fileName().toStdString());
        }
        executaSqlite(caminho, fixture.readAll());
        return caminho;
    }();
    return arquivo;
}

} // namespace

BaseFiltros::BaseFiltros(const QString& usuario) : banco_(QStringLiteral("Data_Base")) {
    arquivo_ = pasta_.file(QStringLiteral("suite.db"));
    if (!QFile::copy(modelo(), arquivo_)) {
        throw std::runtime_error("cannot copy the fixture database");
    }
    suitedb::installSuite();
    conexao_ = suitedb::EngineConnection::open(arquivo_, usuario);
    banco_.SetHandle(conexao_.get());
    db::TQuery papel(QStringLiteral("Data_Base"));
    papel.SQL().Add(
        QStringLiteral("BEGIN DBMS_SESSION.SET_ROLE('QUIRA_USER IDENTIFIED BY ' || :senha); END;"));
    papel.ParamByName(QStringLiteral("senha")).SetAsString(senhaPapel());
    papel.ExecSQL();
    Executa(QStringLiteral("BEGIN QUIRA.SET_NLS_PARAMETERS; END;"));
    toolkit::TMessageService::instance().reset();
}

BaseFiltros::~BaseFiltros() {
    toolkit::TMessageService::instance().reset();
    banco_.SetHandle(nullptr);
}

void BaseFiltros::Executa(const QString& sql) {
    db::TQuery q(QStringLiteral("Data_Base"));
    q.SQL().SetText(sql);
    q.ExecSQL();
}

QStringList BaseFiltros::Coluna(const QString& sql) {
    db::TQuery q(QStringLiteral("Data_Base"));
    q.SQL().SetText(sql);
    q.Open();
    QStringList valores;
    for (; !q.Eof(); q.Next()) {
        valores << q.Fields(0).AsString();
    }
    return valores;
}

void BaseFiltros::Desliga() {
    banco_.SetHandle(nullptr);
}

std::map<QString, qint64> BaseFiltros::Contagens(const QString& arquivo) {
    std::map<QString, qint64> contagens;
    sqlite3* banco = nullptr;
    sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &banco, SQLITE_OPEN_READONLY, nullptr);
    QStringList tabelas;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(banco,
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE "
                       "'QUIRA%' ORDER BY name",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        tabelas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    for (const QString& tabela : tabelas) {
        const QByteArray sql = ("SELECT COUNT(*) FROM \"" + tabela + "\"").toUtf8();
        sqlite3_prepare_v2(banco, sql.constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            contagens[tabela] = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(banco);
    return contagens;
}

QString BaseFiltros::Integridade(const QString& arquivo) {
    sqlite3* banco = nullptr;
    sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &banco, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(banco, "PRAGMA integrity_check", -1, &st, nullptr);
    QString resultado;
    while (sqlite3_step(st) == SQLITE_ROW) {
        resultado += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(banco);
    return resultado;
}

} // namespace testsupport

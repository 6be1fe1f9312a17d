/*
 * Installs the same demo data in a local file and on a database server, and opens sessions on
 * either side so that their behaviour can be compared. Both installations take their options from
 * one helper. The constructor puts the users' password in the environment before anything else,
 * while the sessions pass the role's password explicitly. Further users are made on the server by
 * copying what a model user has.
 */
#include "tests/support/SuiteServidor.h"

#include "platform/db/Connection.h"
#include "platform/suitedb/server/ServerSuite.h"
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/suitedb/suite/SuiteConnection.h"
#include "tests/support/SessaoSuite.h"

namespace testsupport {

namespace {

// Equal titulos and semente give both installations equal options, which keeps the two sides
// comparable.
suitedb::DemoOptions opcoesDemo(qint64 titulos, quint64 semente) {
    suitedb::DemoOptions opcoes;
    opcoes.titles = titulos;
    opcoes.seed = semente;
    opcoes.rolePassword = SenhaPapelDeTeste();
    return opcoes;
}

} // namespace

QString SuiteServidor::SenhaUsuarios() {
    return BancoServidor::senhaUsuarios();
}

SuiteServidor::SuiteServidor(qint64 titulos, quint64 semente)
    : arquivo_(pasta_.filePath(QStringLiteral("demo.db"))) {
    // The variable belongs to the whole process. The password of the users is not among the
    // arguments given to openSuite below.
    qputenv("QUIRA_DB_PASSWORD", SenhaUsuarios().toUtf8());
    suitedb::createDemoDatabase(arquivo_, opcoesDemo(titulos, semente));
    auto administrador = banco_.conecta();
    suitedb::installServerDemo(*administrador, {opcoesDemo(titulos, semente), SenhaUsuarios()});
}

SuiteServidor::~SuiteServidor() = default;

std::unique_ptr<db::Connection> SuiteServidor::SessaoServidor(const QString& usuario) const {
    return suitedb::openSuite(Servidor(), usuario, SenhaPapelDeTeste());
}

std::unique_ptr<db::Connection> SuiteServidor::SessaoArquivo(const QString& usuario) const {
    return suitedb::openSuite(arquivo_, usuario, SenhaPapelDeTeste());
}

void SuiteServidor::CriaUsuario(const QString& usuario, const QString& modelo) const {
    auto administrador = banco_.conecta();
    CriaUsuarioServidor(*administrador, usuario, modelo, SenhaUsuarios());
}

// Goes through an administrator's connection and leaves the model user's own rows unchanged. The
// user's row comes first, and the username also serves as the name.
void CriaUsuarioServidor(db::Connection& administrador, const QString& usuario,
                         const QString& modelo, const QString& senha) {
    const auto executa = [&](const char* sql, std::vector<db::Variant> valores) {
        administrador.prepare(QString::fromUtf8(sql))->execute(valores);
    };
    const db::Variant novo = db::Variant::text(usuario);
    const db::Variant deQuem = db::Variant::text(modelo);
    executa("INSERT INTO quira.usuario (username, nome, ativo) VALUES (?, ?, 1)", {novo, novo});
    // This and the next copies add one row for each row of the model: three roles give three rows,
    // and a model with none adds nothing and raises no error.
    executa("INSERT INTO quira.usuario_papel (username, papel) "
            "SELECT ?, papel FROM quira.usuario_papel WHERE username = ?",
            {novo, deQuem});
    executa("INSERT INTO quira.usuario_empresa (username, codigo_empresa) "
            "SELECT ?, codigo_empresa FROM quira.usuario_empresa WHERE username = ?",
            {novo, deQuem});
    executa("INSERT INTO quira_fin.regiao_usuario (usuario, sequencial_regiao_venda) "
            "SELECT ?, sequencial_regiao_venda FROM quira_fin.regiao_usuario WHERE usuario = ?",
            {novo, deQuem});
    // The new code is the highest in use plus one, so 57 leads to 58. It is worked out once for
    // the statement, which suits a model with a single employee row.
    executa("INSERT INTO quira_rh.funcionario (codigo_funcionario, nome, username, "
            "codigo_empresa, visualizar_regioes) "
            "SELECT (SELECT MAX(codigo_funcionario) + 1 FROM quira_rh.funcionario), ?, ?, "
            "codigo_empresa, visualizar_regioes FROM quira_rh.funcionario WHERE username = ?",
            {novo, novo, deQuem});
    // The registration is a function, so it is called through a SELECT. It comes last, when the
    // user's other rows are in place, and takes the password as a bound value.
    executa("SELECT quira_interno.registra_usuario(?, ?, 1)", {novo, db::Variant::text(senha)});
}

} // namespace testsupport

// The programs on a suite database server (the tests' PostgreSQL server): where the login
// password comes from (environment, owner-only configuration file, ~/.pgpass) and where it may
// not (the server's name); a server that is down or unreachable, a wrong password and an unknown
// user, each refused readably with exit status 1, naming the server and never the password; and
// ten quira-report runs at once, each as its own user, writing what each writes alone.
#include "tests/support/LeitorPdf.h"
#include "tests/support/SessaoSuite.h"
#include "tests/support/SuiteServidor.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using testsupport::SuiteServidor;

const QString kSenhaErrada = QStringLiteral("senha-errada-que-nao-aparece");

const QStringList kFiltros = {"--periodo", "2025-06-01:2026-12-31", "--data-base", "2026-12-31"};

struct Saida {
    int status = -1;
    QString erros;
};

class ServidorProgramas : public testing::Test {
protected:
    static void SetUpTestSuite() { suite_ = new SuiteServidor(300, 3); }
    static void TearDownTestSuite() {
        delete suite_;
        suite_ = nullptr;
    }

    // The environment of a program: the tests' role password, a configuration file of this
    // test's own (absent unless written) and no ~/.pgpass; QUIRA_DB_PASSWORD as given.
    QProcessEnvironment ambiente(const QString& senhaBanco = SuiteServidor::SenhaUsuarios()) const {
        QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
        a.insert(QStringLiteral("QUIRA_ROLE_PASSWORD"), testsupport::SenhaPapelDeTeste());
        a.insert(QStringLiteral("QUIRA_CONFIG"), pasta_.file(QStringLiteral("quira.conf")));
        a.insert(QStringLiteral("PGPASSFILE"), pasta_.file(QStringLiteral("nenhum.pgpass")));
        a.remove(QStringLiteral("PGPASSWORD"));
        a.remove(QStringLiteral("QUIRA_DEMO_DB"));
        if (senhaBanco.isEmpty()) {
            a.remove(QStringLiteral("QUIRA_DB_PASSWORD"));
        } else {
            a.insert(QStringLiteral("QUIRA_DB_PASSWORD"), senhaBanco);
        }
        return a;
    }

    static std::unique_ptr<QProcess> inicia(const char* programa, const QStringList& argumentos,
                                            const QProcessEnvironment& a) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(a);
        p->start(QString::fromUtf8(programa), argumentos);
        return p;
    }

    static Saida termina(QProcess& p) {
        EXPECT_TRUE(p.waitForFinished(180000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

    Saida roda(const char* programa, const QStringList& argumentos,
               const QProcessEnvironment& a) const {
        auto p = inicia(programa, argumentos, a);
        return termina(*p);
    }

    void escreve(const QString& arquivo, const QByteArray& texto,
                 QFile::Permissions modo = QFile::ReadOwner | QFile::WriteOwner) const {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        f.close();
        ASSERT_TRUE(f.setPermissions(modo));
    }

    QString textoPdf(const QString& arquivo) const {
        return testsupport::MascaraEmissao(testsupport::TextoPdf(arquivo));
    }

    static SuiteServidor* suite_;
    testsupport::TempDir pasta_;
};

SuiteServidor* ServidorProgramas::suite_ = nullptr;

// A server that cannot be reached, a login the server refuses, a name holding a password: every
// program stops with status 1 and a message naming the server, never a password.
TEST_F(ServidorProgramas, FalhasAoConectarSaoLegiveisENaoMostramASenha) {
    const QString pdf = pasta_.file(QStringLiteral("r.pdf"));
    const QString pasta = testsupport::BancoServidor::pastaServidor();
    const QString banco = QRegularExpression(QStringLiteral("^postgresql:///([^?]+)"))
                              .match(suite_->Servidor())
                              .captured(1);
    const QString comSenha =
        QStringLiteral("postgresql://DEMO:%1@/%2?host=%3").arg(kSenhaErrada, banco, pasta);
    struct Caso {
        QString servidor;
        QString usuario;
        QString senha;
        QStringList mensagens;
    };
    const std::vector<Caso> casos = {
        {QStringLiteral("postgresql://127.0.0.1:1/quira"),
         QStringLiteral("DEMO"),
         kSenhaErrada,
         {"banco quira em 127.0.0.1:1", "o servidor recusou a conexão"}},
        {QStringLiteral("postgresql://192.0.2.1/quira?connect_timeout=2"),
         QStringLiteral("DEMO"),
         kSenhaErrada,
         {"banco quira em 192.0.2.1", "não foi possível conectar"}},
        {suite_->Servidor(),
         QStringLiteral("DEMO"),
         kSenhaErrada,
         {"banco " + banco, "usuário ou senha inválidos"}},
        {suite_->Servidor(),
         QStringLiteral("NINGUEM"),
         kSenhaErrada,
         {"banco " + banco, "usuário ou senha inválidos"}},
        {comSenha,
         QStringLiteral("DEMO"),
         QString(),
         {"banco " + banco, "não pode conter a senha", "QUIRA_DB_PASSWORD",
          "database_password=", "~/.pgpass"}},
        {suite_->Servidor(),
         QStringLiteral("DEMO"),
         QString(),
         {"banco " + banco, "nenhuma senha informada", "QUIRA_DB_PASSWORD"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.servidor.toStdString() + " " + caso.usuario.toStdString());
        const QProcessEnvironment a = ambiente(caso.senha);
        const std::vector<std::pair<const char*, QStringList>> programas = {
            {QUIRA_REPORT_PATH, QStringList{"--db", caso.servidor, "--user", caso.usuario} +
                                    kFiltros + QStringList{"--pdf", pdf}},
            {QUIRA_HOST_PATH, {"--db", caso.servidor, "--user", caso.usuario}},
            {SUITE_SQL_PATH,
             {"--db", caso.servidor, "--user", caso.usuario, "SELECT 1 FROM DUAL"}}};
        for (const auto& [programa, argumentos] : programas) {
            SCOPED_TRACE(programa);
            const Saida s = roda(programa, argumentos, a);
            EXPECT_EQ(s.status, 1) << s.erros.toStdString();
            for (const QString& mensagem : caso.mensagens) {
                EXPECT_TRUE(s.erros.contains(mensagem)) << s.erros.toStdString();
            }
            EXPECT_FALSE(s.erros.contains(kSenhaErrada)) << s.erros.toStdString();
            EXPECT_FALSE(s.erros.contains(SuiteServidor::SenhaUsuarios())) << s.erros.toStdString();
            EXPECT_FALSE(QFile::exists(pdf));
        }
    }
}

// The login password from the environment, from the configuration file (mode 0600 only) or
// from ~/.pgpass; without --db and --user the configuration's server and user.
TEST_F(ServidorProgramas, SenhaDoAmbienteDoArquivoOuDoPgpass) {
    const QStringList relatorio = kFiltros + QStringList{"--situacao", "todos"};
    const QString esperado = pasta_.file(QStringLiteral("esperado.pdf"));
    const Saida base = roda(QUIRA_REPORT_PATH,
                            QStringList{"--db", suite_->Servidor(), "--user", "REGIONAL"} +
                                relatorio + QStringList{"--pdf", esperado},
                            ambiente());
    ASSERT_EQ(base.status, 0) << base.erros.toStdString();
    const QString textoEsperado = textoPdf(esperado);
    EXPECT_TRUE(textoEsperado.contains(QStringLiteral("REGIONAL")));

    const QString conf = pasta_.file(QStringLiteral("quira.conf"));
    const QByteArray configuracao =
        "database_server=" + suite_->Servidor().toUtf8() +
        "\ndatabase_user=REGIONAL\ndatabase_password=" + SuiteServidor::SenhaUsuarios().toUtf8() +
        "\n";
    escreve(conf, configuracao);
    const QString pdf = pasta_.file(QStringLiteral("r.pdf"));
    Saida s = roda(QUIRA_REPORT_PATH, relatorio + QStringList{"--pdf", pdf}, ambiente(QString()));
    ASSERT_EQ(s.status, 0) << s.erros.toStdString();
    EXPECT_EQ(textoPdf(pdf), textoEsperado);

    // A configuration file others may read is refused, whatever it holds.
    QFile::remove(pdf);
    escreve(conf, configuracao,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    s = roda(QUIRA_REPORT_PATH, relatorio + QStringList{"--pdf", pdf}, ambiente(QString()));
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(s.erros.contains(QStringLiteral("chmod 600 ") + conf)) << s.erros.toStdString();
    EXPECT_FALSE(s.erros.contains(SuiteServidor::SenhaUsuarios())) << s.erros.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    QFile::remove(conf);

    // ~/.pgpass (here the file PGPASSFILE names), read by the server's client library.
    escreve(pasta_.file(QStringLiteral("nenhum.pgpass")),
            "*:*:*:REGIONAL:" + SuiteServidor::SenhaUsuarios().toUtf8() + "\n");
    s = roda(QUIRA_REPORT_PATH,
             QStringList{"--db", suite_->Servidor(), "--user", "REGIONAL"} + relatorio +
                 QStringList{"--pdf", pdf},
             ambiente(QString()));
    ASSERT_EQ(s.status, 0) << s.erros.toStdString();
    EXPECT_EQ(textoPdf(pdf), textoEsperado);

    // suite-sql opens the server the same way.
    QProcess sql;
    sql.setProcessEnvironment(ambiente());
    sql.start(QStringLiteral(SUITE_SQL_PATH), {"--db", suite_->Servidor(), "--user", "REGIONAL",
                                               "SELECT COUNT(*) N FROM QUIRA.EMPRESAS_PERMITIDAS"});
    ASSERT_TRUE(sql.waitForFinished(60000));
    EXPECT_EQ(sql.exitCode(), 0) << sql.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(sql.readAllStandardOutput()), QStringLiteral("N:integer\n2\n"));
}

// Ten runs at once against one server, each as a user of its own with filters of its own: each
// writes the report it writes alone (every run stages its own companies, kinds and origins).
TEST_F(ServidorProgramas, DezExecucoesAoMesmoTempoEscrevemOQueEscrevemSozinhas) {
    static const char* situacoes[] = {"pendentes", "liquidados", "todos"};
    static const char* quebras[] = {"cliente", "vencimento", "agente", "especie-cobranca"};
    constexpr int kExecucoes = 10;
    std::vector<QStringList> argumentos;
    for (int i = 0; i < kExecucoes; ++i) {
        const QString usuario = QStringLiteral("RELATOR%1").arg(i);
        suite_->CriaUsuario(usuario,
                            i % 2 == 0 ? QStringLiteral("DEMO") : QStringLiteral("REGIONAL"));
        argumentos.push_back(QStringList{"--db", suite_->Servidor(), "--user", usuario} + kFiltros +
                             QStringList{"--situacao", situacoes[i % 3], "--quebra", quebras[i % 4],
                                         "--empresa", i % 4 < 2 ? "1" : "2"});
    }
    QStringList sozinhas;
    for (int i = 0; i < kExecucoes; ++i) {
        const QString pdf = pasta_.file(QStringLiteral("sozinha%1.pdf").arg(i));
        const Saida s =
            roda(QUIRA_REPORT_PATH, argumentos[i] + QStringList{"--pdf", pdf}, ambiente());
        ASSERT_EQ(s.status, 0) << s.erros.toStdString();
        sozinhas << textoPdf(pdf);
        EXPECT_TRUE(sozinhas.back().contains(QStringLiteral("RELATOR%1").arg(i)));
    }
    EXPECT_EQ(QSet<QString>(sozinhas.begin(), sozinhas.end()).size(), kExecucoes)
        << "every run writes a report of its own";

    std::vector<std::unique_ptr<QProcess>> juntas;
    for (int i = 0; i < kExecucoes; ++i) {
        juntas.push_back(inicia(
            QUIRA_REPORT_PATH,
            argumentos[i] + QStringList{"--pdf", pasta_.file(QStringLiteral("junta%1.pdf").arg(i))},
            ambiente()));
    }
    for (int i = 0; i < kExecucoes; ++i) {
        const Saida s = termina(*juntas[i]);
        ASSERT_EQ(s.status, 0) << i << ": " << s.erros.toStdString();
        EXPECT_EQ(textoPdf(pasta_.file(QStringLiteral("junta%1.pdf").arg(i))), sozinhas[i])
            << "run " << i;
    }
}

} // namespace

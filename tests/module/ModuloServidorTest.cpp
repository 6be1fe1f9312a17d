// The module on a suite database server, handed the host's connection as quira-host hands it: a
// connection the server kills while the preview produces its pages (pg_terminate_backend) ends
// that run in the error window and the process goes on; the next run opens a connection of the
// module's own and prints; a server that cannot be reached then is named in the error window,
// never with a password.
#include "data/TDataModule_Library.h"
#include "host/HostSession.h"
#include "module/ModuleLibrary.h"
#include "platform/db/Connection.h"
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/report/PageView.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TMessageService.h"
#include "reports/receivables/TF_RTituloReceberAberto.h"
#include "tests/support/Espera.h"
#include "tests/support/SessaoSuite.h"
#include "tests/support/SuiteServidor.h"
#include "ui/errors/TF_Erro.h"
#include "ui/framework/TF_Preview.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::SuiteServidor;

class ModuloServidor : public testing::Test {
protected:
    static void SetUpTestSuite() { suite_ = new SuiteServidor(600, 9); }
    static void TearDownTestSuite() {
        delete suite_;
        suite_ = nullptr;
    }

    void SetUp() override {
        qputenv("QUIRA_ROLE_PASSWORD", testsupport::SenhaPapelDeTeste().toUtf8());
        // The host's session: role, NLS settings, company and the session rows for the module.
        host::HostOptions opcoes;
        opcoes.database = suite_->Servidor();
        opcoes.user = QStringLiteral("DEMO");
        opcoes.modeless = true;
        conexao_ = host::openHostConnection(opcoes);
        host::writeSessionRows(*conexao_, host::sessionParameters(opcoes));
        auto pid =
            conexao_->prepare(QStringLiteral("SELECT pg_backend_pid() FROM DUAL"))->execute({});
        std::vector<db::Variant> linha;
        ASSERT_TRUE(pid->fetch(linha));
        pid_ = linha[0].toInteger();

        modulo::CarregaModulo();
        servico().setResponder([this](const toolkit::TMessageRecord& m) {
            avisos_ << m.text;
            return int(toolkit::mrOk);
        });
        servico().setModalResponder([this](QWidget* w) { return responde(w); });
        modulo::DBSync(conexao_.get());
        modulo::Ex_F_RTituloReceberAberto(false);
        janela_ = F_RTituloReceberAberto;
        ASSERT_NE(janela_, nullptr);
        QUIRA_TRY_ASSERT(janela_->isVisible());
        TFiltrosRelatorio f = janela_->Filtros();
        f.DataInicial = db::EncodeDate(2025, 1, 1);
        f.DataFinal = db::EncodeDate(2026, 12, 31);
        f.DataBase = db::EncodeDate(2026, 12, 31);
        f.Situacao = 2;
        janela_->AplicaFiltros(f);
    }

    void TearDown() override {
        modulo::LibExit();
        modulo::DescarregaModulo();
        servico().reset();
        conexao_.reset();
        qunsetenv("QUIRA_ROLE_PASSWORD");
    }

    static toolkit::TMessageService& servico() { return toolkit::TMessageService::instance(); }

    // The preview produces its pages as when its page field takes the focus; the error window
    // keeps its text.
    int responde(QWidget* w) {
        if (auto* erro = qobject_cast<TF_Erro*>(w)) {
            erros_ << erro->Memo1->toPlainText();
            return int(toolkit::mrOk);
        }
        if (auto* preview = qobject_cast<TF_Preview*>(w)) {
            if (mataNaPrimeiraPagina_) {
                mataNaPrimeiraPagina_ = false;
                QObject::connect(preview->ppViewer1, &report::PageView::progress, preview,
                                 [this](int paginas) {
                                     if (paginas == 1) {
                                         mata();
                                     }
                                 });
            }
            toolkit::RunHandler(preview, [preview] { preview->Generate(); });
            paginas_ = preview->ppViewer1->isGenerating() ? -1 : preview->ppViewer1->pageCount();
            return int(toolkit::mrCancel);
        }
        return int(toolkit::mrCancel);
    }

    // The server ends the host's session, as an administrator's pg_terminate_backend does.
    void mata() {
        auto administrador = suite_->Banco().conecta();
        auto terminado =
            administrador->prepare(QStringLiteral("SELECT pg_terminate_backend(?) FROM DUAL"))
                ->execute({db::Variant::integer(pid_)});
        std::vector<db::Variant> linha;
        ASSERT_TRUE(terminado->fetch(linha));
        ASSERT_TRUE(linha[0].toBool());
        ++mortes_;
    }

    // Visualiza, as the user presses it; the pages the preview showed (0 when none).
    int visualiza() {
        paginas_ = 0;
        QTest::mouseClick(janela_->B_Visualiza, Qt::LeftButton);
        QApplication::processEvents();
        return paginas_;
    }

    static SuiteServidor* suite_;
    std::unique_ptr<db::Connection> conexao_;
    qint64 pid_ = 0;
    TF_RTituloReceberAberto* janela_ = nullptr;
    bool mataNaPrimeiraPagina_ = false;
    int mortes_ = 0;
    int paginas_ = 0;
    QStringList erros_;
    QStringList avisos_;
};

SuiteServidor* ModuloServidor::suite_ = nullptr;

TEST_F(ModuloServidor, ConexaoMortaNoMeioDoRelatorioVaiAJanelaDeErroEAProximaExecucaoImprime) {
    const int inteiro = visualiza();
    ASSERT_GT(inteiro, 2) << erros_.join('|').toStdString() << avisos_.join('|').toStdString();
    ASSERT_TRUE(erros_.isEmpty()) << erros_.join('|').toStdString();

    mataNaPrimeiraPagina_ = true;
    visualiza();
    ASSERT_EQ(mortes_, 1);
    ASSERT_EQ(erros_.size(), 1) << "the lost connection reaches the error window";
    EXPECT_TRUE(erros_[0].contains(QStringLiteral("conexão com o servidor de banco de dados")))
        << erros_[0].toStdString();
    EXPECT_FALSE(erros_[0].contains(SuiteServidor::SenhaUsuarios()));
    EXPECT_FALSE(conexao_->isOpen());

    // The next run opens a connection of the module's own (role, NLS settings, company) and
    // prints the same pages.
    EXPECT_EQ(visualiza(), inteiro) << erros_.join('|').toStdString();
    EXPECT_EQ(erros_.size(), 1) << erros_.join('|').toStdString();
    EXPECT_TRUE(avisos_.isEmpty()) << avisos_.join('|').toStdString();
    db::TDatabase& banco = *DataModule_Library->Database1;
    ASSERT_TRUE(banco.Connected());
    EXPECT_NE(banco.Handle(), conexao_.get());
    EXPECT_TRUE(banco.Handle()->isOpen());
    EXPECT_EQ(banco.Handle()->userName(), QStringLiteral("DEMO"));
}

TEST_F(ModuloServidor, ServidorForaDoArNaReaberturaEhNomeadoNaJanelaDeErro) {
    mata();
    // The session the server ended while idle is seen as closed before any statement fails.
    QUIRA_TRY_ASSERT(!conexao_->isOpen());
    db::TDatabase& banco = *DataModule_Library->Database1;
    const QString servidor = banco.ParamValue(QStringLiteral("SERVER NAME"));
    banco.SetParamValue(QStringLiteral("SERVER NAME"),
                        QStringLiteral("postgresql://127.0.0.1:1/quira"));
    EXPECT_EQ(visualiza(), 0);
    ASSERT_EQ(erros_.size(), 1);
    EXPECT_TRUE(erros_[0].contains(QStringLiteral("banco quira em 127.0.0.1:1")))
        << erros_[0].toStdString();
    EXPECT_TRUE(erros_[0].contains(QStringLiteral("o servidor recusou a conexão")))
        << erros_[0].toStdString();
    EXPECT_FALSE(erros_[0].contains(SuiteServidor::SenhaUsuarios()));

    // The server back: the next run works.
    banco.SetParamValue(QStringLiteral("SERVER NAME"), servidor);
    EXPECT_GT(visualiza(), 2) << erros_.join('|').toStdString();
    EXPECT_EQ(erros_.size(), 1);
}

} // namespace

#include "tests/support/SuiteDialogos.h"

#include "platform/db/TQuery.h"
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/suitedb/suite/SuiteRoutines.h"
#include "platform/toolkit/TMessageService.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <sqlite3.h>
#include <stdexcept>

namespace testsupport {

namespace {

QString senhaPapel() {
    // A password of the test databases only; they live in temporary folders.
    return QStringLiteral("senha-dos-dialogos");
}

const char* const kFrutas = R"(
CREATE TABLE PESQUISA_TESTE (CODIGO INTEGER, NOME TEXT, ATIVO INTEGER);
INSERT INTO PESQUISA_TESTE VALUES
  (1, 'ABACATE', 1), (2, 'abacaxi', 1), (3, 'Banana', 0), (4, 'O''Brien', 1),
  (5, '100%_puro', 1), (6, '100x puro', 1), (7, 'Caju', 0), (8, 'Cereja', 1);
)";

// The demo database of this test binary, made on first use.
QString modelo() {
    static TempDir pasta;
    static const QString arquivo = [] {
        suitedb::installSuite();
        const QString caminho = pasta.file(QStringLiteral("modelo.db"));
        suitedb::DemoOptions opcoes;
        opcoes.titles = 10;
        opcoes.seed = 3;
        opcoes.rolePassword = senhaPapel();
        suitedb::createDemoDatabase(caminho, opcoes);
        sqlite3* banco = nullptr;
        sqlite3_open(QFile::encodeName(caminho).constData(), &banco);
        char* erro = nullptr;
        const int rc = sqlite3_exec(banco, kFrutas, nullptr, nullptr, &erro);
        const std::string mensagem = erro ? erro : "";
        sqlite3_free(erro);
        sqlite3_close(banco);
        if (rc != SQLITE_OK) {
            throw std::runtime_error("fruits table: " + mensagem);
        }
        return caminho;
    }();
    return arquivo;
}

} // namespace

SuiteDialogos::SuiteDialogos() : banco_(QStringLiteral("Data_Base")) {
    const QString arquivo = pasta_.file(QStringLiteral("suite.db"));
    if (!QFile::copy(modelo(), arquivo)) {
        throw std::runtime_error("cannot copy the demo database");
    }
    suitedb::installSuite();
    conexao_ = suitedb::EngineConnection::open(arquivo, QStringLiteral("DEMO"));
    banco_.SetHandle(conexao_.get());
    db::TQuery papel(QStringLiteral("Data_Base"));
    papel.SQL().Add(
        QStringLiteral("BEGIN DBMS_SESSION.SET_ROLE('QUIRA_USER IDENTIFIED BY ' || :senha); END;"));
    papel.ParamByName(QStringLiteral("senha")).SetAsString(senhaPapel());
    papel.ExecSQL();
    Executa(QStringLiteral("BEGIN QUIRA.SET_NLS_PARAMETERS; END;"));
    toolkit::TMessageService::instance().reset();
}

SuiteDialogos::~SuiteDialogos() {
    toolkit::TMessageService::instance().reset();
    banco_.SetHandle(nullptr);
}

void SuiteDialogos::Executa(const QString& sql) {
    db::TQuery q(QStringLiteral("Data_Base"));
    q.SQL().SetText(sql);
    q.ExecSQL();
}

db::Variant SuiteDialogos::Valor(const QString& sql) {
    db::TQuery q(QStringLiteral("Data_Base"));
    q.SQL().SetText(sql);
    q.Open();
    return q.IsEmpty() ? db::Variant() : q.Fields(0).AsVariant();
}

void SuiteDialogos::Desliga() {
    banco_.SetHandle(nullptr);
}

void MostraAtiva(QWidget* janela) {
    janela->show();
    QApplication::processEvents();
    // A window that closed itself while being shown (a search that accepts at once) never
    // becomes active.
    if (!janela->isVisible()) {
        return;
    }
    janela->activateWindow();
    if (!QTest::qWaitForWindowActive(janela)) {
        janela->setFocus();
    }
    QApplication::processEvents();
}

void RespondeModais(std::function<void(QWidget*)> roteiro) {
    toolkit::TMessageService::instance().setModalResponder(
        [roteiro = std::move(roteiro)](QWidget* janela) {
            MostraAtiva(janela);
            if (janela->isVisible()) {
                roteiro(janela);
            }
            QApplication::processEvents();
            const QVariant resultado = janela->property("modalResult");
            janela->hide();
            return resultado.isValid() ? resultado.toInt() : int(toolkit::mrCancel);
        });
}

} // namespace testsupport

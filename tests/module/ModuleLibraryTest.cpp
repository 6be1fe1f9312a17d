/*
 * Drives the module in-process through load, DBSync, report runs, LibExit and unload, with a
 * scripted connection as the host's database. The fixture loads the module, answers message boxes
 * and modal windows without a user, and unloads it afterwards; the tests read the module-wide
 * pointers and the messages, windows and statements recorded on the way. DBSync hands over the
 * connection and the language, so tests that depend on either call it before opening the report.
 * The final test passes no host connection and lets the module open its own on a demo database
 * file.
 */
#include "module/ModuleLibrary.h"

#include "data/FormatosIdioma.h"
#include "data/TDataModule_Library.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TMessageService.h"
#include "reports/receivables/TF_RTituloReceberAberto.h"
#include "tests/data/ScriptedConnection.h"
#include "tests/support/TempDir.h"
#include "ui/errors/TF_Erro.h"
#include "ui/lookup/TF_PesquisaGlobal.h"
#include "ui/lookup/TF_PesquisaGlobal2.h"
#include "ui/lookup/TF_PesquisaGlobal5.h"
#include "ui/lookup/TF_PesquisaGlobal5Report.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

using db::Variant;
using testsupport::ScriptedConnection;
using toolkit::TMessageService;

namespace {

// Counts hidden windows too, because allWidgets lists widgets whether visible or not. That lets
// the tests tell a destroyed report window from one that was merely closed.
int reportWindows() {
    int count = 0;
    for (QWidget* w : QApplication::allWidgets()) {
        count += qobject_cast<TF_RTituloReceberAberto*>(w) != nullptr;
    }
    return count;
}

class ModuleLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        modulo::CarregaModulo();
        // The message service is a singleton, so these responders replace whatever an earlier test
        // installed. Returning mrOk at once keeps a message or modal window from waiting for a
        // user.
        service().setResponder([](const toolkit::TMessageRecord&) { return toolkit::mrOk; });
        service().setModalResponder([this](QWidget* w) {
            shown << QString::fromLatin1(w->metaObject()->className());
            return int(toolkit::mrOk);
        });
        // What the report window reads when it is shown: its company lists and the user's
        // region permission.
        host.on("quira.permissao_empresa", [](const auto&) {
            testsupport::ScriptedResult lista;
            lista.columns = {{"CODIGO_EMPRESA", db::FieldType::Integer},
                             {"RAZAO_SOCIAL", db::FieldType::String}};
            lista.rows = {{Variant::integer(0), Variant::text("< Todas >")}};
            return lista;
        });
        host.on("VISUALIZAR_REGIOES", [](const auto&) {
            return ScriptedConnection::value("VISUALIZAR_REGIOES", db::FieldType::Integer,
                                             Variant::integer(1));
        });
    }
    // The report window's preview caption follows the module's language.
    static QString previewCaption() { return F_RTituloReceberAberto->B_Visualiza->text(); }
    void TearDown() override {
        // The local clock is module-wide state; without this reset, a fixed clock set by one test
        // would carry over into the next.
        modulo::DefineRelogioLocal(nullptr);
        modulo::DescarregaModulo();
    }
    static TMessageService& service() { return TMessageService::instance(); }
    // Sets the server time as a day number whose fraction is the time of day, so 0.125 is three
    // hours. The value is captured by copy because the handler runs after this call has returned.
    void serverClock(double value) {
        host.on("SYSDATE", [value](const auto&) {
            return ScriptedConnection::value("Data", db::FieldType::DateTime,
                                             Variant::dateTime(value));
        });
    }

    // As a fixture member the connection is destroyed after TearDown, so it is still alive while
    // the module that received its address unloads.
    ScriptedConnection host;
    QStringList shown;
    // DBSync chooses the module-wide formats: the process's come back after each test.
    db::FormatSettingsGuard formats{db::formatSettings()};
};

TEST_F(ModuleLibraryTest, LoadCreatesTheModuleWideInstancesOwnedByTheApplicationObject) {
    ASSERT_TRUE(modulo::ModuloCarregado());
    toolkit::TApplication* app = modulo::Application;
    for (QObject* object :
         std::initializer_list<QObject*>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                         F_PesquisaGlobal5Report, F_Erro, DataModule_Library}) {
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(app->Owns(object)) << object->metaObject()->className();
    }
    EXPECT_EQ(db::formatSettings().ShortDateFormat, "dd/mm/yyyy");
    // Loading opens no database connection and allocates no application handle; DBSync does the
    // latter.
    EXPECT_FALSE(DataModule_Library->Database1->Connected());
    EXPECT_FALSE(app->HandleAllocated());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
    // A repeated load has to keep the existing application object, since the windows checked above
    // belong to it.
    modulo::CarregaModulo();
    EXPECT_EQ(modulo::Application, app) << "load runs once";
}

TEST_F(ModuleLibraryTest, DBSyncTakesTheSessionParametersAndTheLanguage) {
    // Params is expected without the *BDE* prefix and with the row numbered 1 ahead of the row
    // numbered 2, although the rows are listed the other way round.
    host.session = {{"*BDE*LANGUAGE", "3", 2}, {"*BDE*DEFAULT COMPANY", "12", 1}};
    modulo::DBSync(&host);
    EXPECT_TRUE(modulo::Application->HandleAllocated());
    EXPECT_EQ(DataModule_Library->Database1->Handle(), &host);
    EXPECT_EQ(DataModule_Library->Database1->Params(),
              (QStringList{"DEFAULT COMPANY=12", "LANGUAGE=3"}));
    // DBSync removes the session rows it has read, so a later call does not find them again.
    EXPECT_TRUE(host.session.empty());
    modulo::Ex_F_RTituloReceberAberto(false);
    EXPECT_EQ(previewCaption(), "&View");
}

TEST_F(ModuleLibraryTest, LanguageParameterThatIsNoIntegerMeansPortuguese) {
    struct Case {
        std::vector<testsupport::SessionRow> rows;
        int language;
        QString title;
    };
    // The module stays loaded across the cases. The first leaves language 2 active, so the next
    // one, with "abc", also proves that a bad value resets the language to 1 instead of keeping
    // the previous one. "2.5" and a missing LANGUAGE row end the same way.
    for (const Case& c : {Case{{{"*BDE*LANGUAGE", "2", 1}}, 2, "&Ver"},
                          Case{{{"*BDE*LANGUAGE", "abc", 1}}, 1, "&Visualiza"},
                          Case{{{"*BDE*LANGUAGE", "2.5", 1}}, 1, "&Visualiza"},
                          Case{{{"*BDE*DEFAULT COMPANY", "4", 1}}, 1, "&Visualiza"}}) {
        // The rows have to be supplied again for each case because DBSync consumes them.
        host.session = c.rows;
        modulo::DBSync(&host);
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.language);
        // Amounts in the machine's format, else in the language's.
        const db::FormatSettings esperado = FormatosDoComputador(c.language);
        EXPECT_EQ(db::formatSettings().DecimalSeparator, esperado.DecimalSeparator);
        EXPECT_EQ(db::formatSettings().ThousandSeparator, esperado.ThousandSeparator);
        EXPECT_EQ(db::formatSettings().LongMonthNames, esperado.LongMonthNames);
        EXPECT_EQ(db::formatSettings().ShortDateFormat, "dd/mm/yyyy");
        // Opens a further modeless window per case; the global then points to the newest, which is
        // the one previewCaption reads.
        modulo::Ex_F_RTituloReceberAberto(false);
        EXPECT_EQ(previewCaption(), c.title);
    }
}

TEST_F(ModuleLibraryTest, SecondDBSyncAfterTheRowsWereConsumedEmptiesTheParameters) {
    host.session = {{"*BDE*LANGUAGE", "3", 1}};
    modulo::DBSync(&host);
    modulo::Ex_F_RTituloReceberAberto(false);
    TF_RTituloReceberAberto* first = F_RTituloReceberAberto;
    EXPECT_EQ(first->B_Visualiza->text(), "&View");
    ScriptedConnection other;
    // This connection has no session rows, so the old LANGUAGE=3 must be dropped rather than
    // merged, and the language returns to 1. The window already open has to change its caption as
    // well.
    modulo::DBSync(&other);
    EXPECT_TRUE(DataModule_Library->Database1->Params().isEmpty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
    EXPECT_EQ(first->B_Visualiza->text(), "&Visualiza");
    EXPECT_EQ(DataModule_Library->Database1->Handle(), &other);
    // Replacing the handle must not close the earlier connection, because the host owns it.
    EXPECT_EQ(host.closeCalls, 0);
    EXPECT_TRUE(host.isOpen());
}

TEST_F(ModuleLibraryTest, FailureReadingTheSessionRowsReachesTheHost) {
    host.on("from quira.quira_session", [](const auto&) -> testsupport::ScriptedResult {
        throw db::EDatabaseError("ORA-00942: table or view does not exist", 942);
    });
    EXPECT_THROW(modulo::DBSync(&host), db::EDatabaseError);
}

// Fixes the local clock and moves the server clock around it. At +3 hours the server reads
// 46006.248456789, a difference of 0.125 days, which is still accepted; one second more, about
// 0.0000116 days, brings the warning. The negative cases check the same bound with the server
// behind.
TEST_F(ModuleLibraryTest, ClockCheckBoundsAreInclusiveAtThreeHours) {
    const double local = 46006.123456789;
    modulo::DefineRelogioLocal([local] { return local; });
    modulo::DBSync(&host);
    const double hora = 1.0 / 24, segundo = 1.0 / 86400;
    struct Case {
        double diferenca;
        bool warning;
    };
    for (const Case& c :
         {Case{3 * hora, false}, Case{-3 * hora, false}, Case{3 * hora + segundo, true},
          Case{-3 * hora - segundo, true}, Case{0, false}}) {
        serverClock(local + c.diferenca);
        // Both records accumulate, so they are emptied before each run to hold that run's results
        // alone.
        shown.clear();
        service().clearRecords();
        modulo::Ex_F_RTituloReceberAberto(true);
        if (c.warning) {
            ASSERT_EQ(service().messages().size(), 1u) << c.diferenca;
            EXPECT_EQ(service().messages()[0].text,
                      "Data/hora do servidor é muito diferente do computador local.");
            EXPECT_EQ(service().messages()[0].type, toolkit::TMsgDlgType::mtWarning);
            EXPECT_EQ(service().messages()[0].buttons, QStringList{"OK"});
            // The warning replaces the report: the window is not run modally once the clocks are
            // found too far apart.
            EXPECT_TRUE(shown.isEmpty());
        } else {
            EXPECT_TRUE(service().messages().empty()) << c.diferenca;
            EXPECT_EQ(shown, QStringList{"TF_RTituloReceberAberto"});
        }
        EXPECT_EQ(reportWindows(), 0) << "the modal window is destroyed before returning";
    }
}

TEST_F(ModuleLibraryTest, ModalWindowRunsUntilTheUserClosesIt) {
    // Without a responder the window runs its real modal loop, so something inside that loop has
    // to close it.
    service().setModalResponder(nullptr);
    modulo::DBSync(&host);
    // No local clock is set here, so the server gets the computer's current time to stay within
    // the three-hour limit.
    serverClock(db::toDays(QDateTime::currentDateTime()));
    bool wasVisible = false;
    // Queued before the modal call because that call blocks; the timer fires inside its loop. The
    // global is read in the lambda, when the window already exists.
    QTimer::singleShot(0, [&wasVisible] {
        wasVisible = F_RTituloReceberAberto->isVisible();
        F_RTituloReceberAberto->close();
    });
    modulo::Ex_F_RTituloReceberAberto(true);
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(reportWindows(), 0);
}

TEST_F(ModuleLibraryTest, FailureReadingTheServerClockReachesTheHostAndDestroysTheWindow) {
    modulo::DBSync(&host);
    // No answer for SYSDATE is registered, so the clock query fails. The exception must pass
    // through to the caller and still leave no report window behind.
    EXPECT_THROW(modulo::Ex_F_RTituloReceberAberto(true), db::EDatabaseError);
    EXPECT_EQ(reportWindows(), 0);
}

TEST_F(ModuleLibraryTest, ModelessWindowSkipsTheClockCheckAndOnlyHidesOnClose) {
    // The clocks are a full day apart, which would bring the warning in a modal run.
    modulo::DefineRelogioLocal([] { return 46000.0; });
    serverClock(46001.0);
    modulo::DBSync(&host);
    // Drops the statements issued by DBSync, so the loop below inspects those of the report run.
    host.calls.clear();
    modulo::Ex_F_RTituloReceberAberto(false);
    // QPointer turns null when the window is destroyed, which separates closing from destruction
    // in the checks below.
    QPointer<TF_RTituloReceberAberto> first = F_RTituloReceberAberto;
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(service().messages().empty());
    for (const ScriptedConnection::Call& call : host.calls) {
        EXPECT_FALSE(call.sql.contains("SYSDATE")) << "no clock query";
    }
    first->close();
    EXPECT_FALSE(first.isNull());
    modulo::Ex_F_RTituloReceberAberto(false);
    EXPECT_NE(F_RTituloReceberAberto, first.data());
    EXPECT_EQ(reportWindows(), 2);
    modulo::LibExit();
    EXPECT_FALSE(first.isNull()) << "lives until unload";
    // TearDown unloads once more, so a second unload has to be accepted.
    modulo::DescarregaModulo();
    EXPECT_TRUE(first.isNull());
}

TEST_F(ModuleLibraryTest, FailureInAHandlerOfAShownWindowGoesToTheErrorWindowAndTheWindowStays) {
    modulo::Ex_F_RTituloReceberAberto(false);
    // Without a database the window could not read its company lists when shown.
    service().clearRecords();
    auto* button = new QPushButton("Falha", F_RTituloReceberAberto);
    button->show();
    // ConnectHandler catches what the handler throws and reports it; an exception escaping a slot
    // into Qt's event loop is not supported.
    toolkit::ConnectHandler(button, &QPushButton::clicked, button,
                            [] { throw std::runtime_error("ORA-01400: cannot insert NULL"); });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(service().messages().size(), 1u) << "before DBSync: the default message";
    // The message box shows the exception text with a full stop added, whereas the error window
    // below keeps the technical text unchanged.
    EXPECT_EQ(service().messages()[0].text, "ORA-01400: cannot insert NULL.");

    host.on("mensagem_erro", [](const auto&) {
        return ScriptedConnection::value("MENSAGEM", db::FieldType::String,
                                         Variant::text("Campo obrigatório não informado."));
    });
    modulo::DBSync(&host);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(shown, QStringList{"TF_Erro"});
    EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-01400: cannot insert NULL");
    EXPECT_TRUE(F_RTituloReceberAberto->isVisible());
    // The count stays at the one message from before DBSync, so the second failure went to the
    // error window instead of a message box.
    EXPECT_EQ(service().messages().size(), 1u);
}

TEST_F(ModuleLibraryTest, LibExitReleasesInOrderAndLeavesTheHostConnectionOpen) {
    host.on("select 1", [](const auto&) {
        return ScriptedConnection::value("X", db::FieldType::Integer, Variant::integer(1));
    });
    modulo::DBSync(&host);
    QStringList destroyed;
    for (QObject* object : std::initializer_list<QObject*>{
             F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_Erro, DataModule_Library}) {
        // The signal comes from the QObject destructor, when the derived parts are gone but
        // objectName can still be read. Recording the names there gives the order of release.
        QObject::connect(object, &QObject::destroyed,
                         [&destroyed, object] { destroyed << object->objectName(); });
    }
    // Left out of the release list because this window outlives LibExit and goes at unload.
    QPointer<QWidget> report = F_PesquisaGlobal5Report;
    modulo::LibExit();
    EXPECT_EQ(destroyed, (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                      "F_Erro", "DataModule_Library"}));
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_FALSE(report.isNull());
    EXPECT_EQ(host.closeCalls, 0);
    ASSERT_TRUE(host.isOpen());
    // Runs a real statement to show that the host's connection still works after LibExit, beyond
    // its open flag.
    host.prepare("select 1 from dual")->execute({});
    modulo::DescarregaModulo();
    EXPECT_TRUE(report.isNull());
}

// Before DBSync the module's database opens a connection of its own from its parameters (the
// server and user from the configuration) and prepares the session itself.
TEST(ModuleOwnConnectionTest, QueryBeforeDBSyncOpensAndPreparesAConnectionOfItsOwn) {
    testsupport::TempDir dir;
    const QString file = dir.file("suite.db");
    // Must equal demo.rolePassword below, since the module takes the role password from the
    // environment when it opens its own connection.
    setenv("QUIRA_ROLE_PASSWORD", "senha-propria", 1);
    suitedb::DemoOptions demo;
    demo.titles = 10;
    demo.rolePassword = "senha-propria";
    suitedb::createDemoDatabase(file, demo);
    QFile conf(dir.file("quira.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(("database_server=" + file + "\ndatabase_user=DEMO\n").toUtf8());
    conf.close();
    conf.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    setenv("QUIRA_CONFIG", qPrintable(dir.file("quira.conf")), 1);

    // A company of "3" is used as it stands, while "abc" is no integer and gives company 1.
    // Reloading the module for each pair makes it open a new connection with that parameter.
    for (const auto& [valor, empresa] :
         std::vector<std::pair<QString, qint64>>{{"3", 3}, {"abc", 1}}) {
        modulo::CarregaModulo();
        // Has to precede the first query, because that query opens the connection and prepares the
        // session from the parameters.
        DataModule_Library->Database1->SetParamValue("DEFAULT COMPANY", valor);
        EXPECT_EQ(RetornaEmpresaAtual().toInteger(), empresa) << valor.toStdString();
        EXPECT_EQ(RetornaUsuarioBanco(), "DEMO");
        modulo::DescarregaModulo();
    }
    // The environment belongs to the whole process, so later tests would otherwise see this
    // configuration.
    unsetenv("QUIRA_CONFIG");
    unsetenv("QUIRA_ROLE_PASSWORD");
}

} // namespace

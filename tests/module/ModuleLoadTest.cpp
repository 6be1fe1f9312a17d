// Loads the built module library exactly as the host does: dlopen, dlsym of the three entry
// points, the calls in the contract's order, dlclose.
#include "module/ModuleExports.h"
#include "tests/data/ScriptedConnection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>

namespace {

// Finds the module's windows by class name, since they are created inside the loaded library. The
// names are sorted because allWidgets promises no order.
QStringList moduleWidgets() {
    QStringList names;
    for (QWidget* w : QApplication::allWidgets()) {
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (cls.startsWith("TF_")) {
            names << cls;
        }
    }
    names.sort();
    return names;
}

// Returns the first top-level match, or null when no report window exists, hidden ones included.
QWidget* reportWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (QString::fromLatin1(w->metaObject()->className()) == "TF_RTituloReceberAberto") {
            return w;
        }
    }
    return nullptr;
}

// Compares the exported names as an exact set, so an extra symbol fails the test just as a missing
// one does.
TEST(ModuleLoadTest, DynamicSymbolTableDefinesExactlyTheThreeEntryPoints) {
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", QUIRA_MODULE_PATH});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    std::set<QString> defined;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n')) {
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        // A defined symbol is printed as address, type and name, as in "0000000000001139 T
        // LibExit", which makes the name the third part. Blank lines are skipped.
        if (parts.size() == 3) {
            defined.insert(parts[2]);
        }
    }
    EXPECT_EQ(defined, (std::set<QString>{"DBSync", "Ex_F_RTituloReceberAberto", "LibExit"}));
}

TEST(ModuleLoadTest, HostSequenceConsumesTheSessionRowsAndAppliesTheLanguage) {
    testsupport::ScriptedConnection host;
    host.session = {{"*BDE*LANGUAGE", "2", 1}, {"*BDE*DEFAULT COMPANY", "3", 2}};
    // What the report window reads when it is shown: its company lists and the permission.
    host.on("quira.permissao_empresa", [](const auto&) {
        testsupport::ScriptedResult lista;
        lista.columns = {{"CODIGO_EMPRESA", db::FieldType::Integer},
                         {"RAZAO_SOCIAL", db::FieldType::String}};
        lista.rows = {{db::Variant::integer(0), db::Variant::text("< Todas >")}};
        return lista;
    });
    host.on("VISUALIZAR_REGIOES", [](const auto&) {
        return testsupport::ScriptedConnection::value("VISUALIZAR_REGIOES", db::FieldType::Integer,
                                                  db::Variant::integer(1));
    });

    // RTLD_NOW resolves the library's symbols here, so an unresolved one fails the load rather
    // than a later call. RTLD_LOCAL keeps its symbols from being used to resolve other libraries.
    void* library = dlopen(QUIRA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<TDBSync>(dlsym(library, "DBSync"));
    auto exRelatorio =
        reinterpret_cast<TEx_F_RTituloReceberAberto>(dlsym(library, "Ex_F_RTituloReceberAberto"));
    auto libExit = reinterpret_cast<TLibExit>(dlsym(library, "LibExit"));
    ASSERT_TRUE(dbSync && exRelatorio && libExit);
    QCoreApplication::processEvents();
    // Loading alone creates these five windows, before an entry point has been called.
    EXPECT_EQ(moduleWidgets(), (QStringList{"TF_Erro", "TF_PesquisaGlobal", "TF_PesquisaGlobal2",
                                            "TF_PesquisaGlobal5", "TF_PesquisaGlobal5Report"}));

    dbSync(0, &host, 0);
    EXPECT_TRUE(host.session.empty());
    // With false the report opens modeless and the call returns while the window is still visible,
    // so it can be inspected.
    exRelatorio(0, false);
    QWidget* report = reportWindow();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    // The button is looked up by object name because the window is known here only as a QWidget.
    EXPECT_EQ(report->findChild<QAbstractButton*>("B_Visualiza")->text(), "&Ver");

    // Four of the six windows go here; the two listed below remain until the library is unloaded.
    libExit();
    EXPECT_EQ(moduleWidgets(),
              (QStringList{"TF_PesquisaGlobal5Report", "TF_RTituloReceberAberto"}));
    EXPECT_TRUE(host.isOpen());
    EXPECT_EQ(host.closeCalls, 0);
    EXPECT_NO_THROW(host.prepare("select * from quira.quira_session")->execute({}));

    EXPECT_EQ(dlclose(library), 0);
    // Unloading must destroy the remaining windows, since their code leaves the process with the
    // library.
    EXPECT_TRUE(moduleWidgets().isEmpty());
}

// Checks that an exception thrown under DBSync crosses the library boundary with its type and text
// intact, so the host can catch it as std::exception.
TEST(ModuleLoadTest, FailureOfAnEntryPointReachesTheHostAsAnException) {
    testsupport::ScriptedConnection host;
    host.on("from quira.quira_session", [](const auto&) -> testsupport::ScriptedResult {
        throw std::runtime_error("ORA-00942: table or view does not exist");
    });
    void* library = dlopen(QUIRA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<TDBSync>(dlsym(library, "DBSync"));
    auto libExit = reinterpret_cast<TLibExit>(dlsym(library, "LibExit"));
    try {
        dbSync(0, &host, 0);
        // Records the failure without leaving the test, so LibExit and dlclose still run.
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "ORA-00942: table or view does not exist");
    }
    // LibExit has to work after a failed DBSync too, as the host still releases the module.
    libExit();
    dlclose(library);
}

} // namespace

/*
 * Builds the module's dialogs, error window and data module under one application object, attaches
 * the data module to the host's connection and opens the report window on request. DBSync and
 * Ex_F_RTituloReceberAberto first run the load sequence if it has not run yet, so they may arrive
 * before the event loop had its turn. The form pointers are shared state: load fills them, LibExit
 * destroys and clears those it names, and unload destroys the application object and clears them
 * all. Load does nothing while Application is set, so objects released by LibExit are not created
 * again before an unload.
 */
#include "module/ModuleLibrary.h"

#include "data/FormatosIdioma.h"
#include "data/TDataModule_Library.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/Formatting.h"
#include "platform/suitedb/engine/OracleDriver.h"
#include "platform/suitedb/suite/SuiteRoutines.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TMessageService.h"
#include "reports/receivables/TAcoesFiltros.h"
#include "reports/receivables/TF_RTituloReceberAberto.h"
#include "ui/errors/TF_Erro.h"
#include "ui/lookup/TF_PesquisaGlobal.h"
#include "ui/lookup/TF_PesquisaGlobal2.h"
#include "ui/lookup/TF_PesquisaGlobal5.h"
#include "ui/lookup/TF_PesquisaGlobal5Report.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace modulo {

toolkit::TApplication* Application = nullptr;

namespace {

// A local static is built on first use, so the clock can be set or read whatever the order of
// static initialisers. An empty function stands for the machine's clock.
Relogio& relogioLocal() {
    static Relogio relogio;
    return relogio;
}

double agora() {
    return relogioLocal() ? relogioLocal()() : db::toDays(QDateTime::currentDateTime());
}

// Copies the reference, clears it, then destroys the object.
template <class T> void libera(T*& referencia) {
    // Clearing first means that code run by the destructor finds nullptr instead of an object half
    // destroyed. A null pointer passes through without effect.
    T* objeto = referencia;
    referencia = nullptr;
    delete objeto;
}

// CarregaModulo returns silently when there is no QApplication; testing the pointer afterwards
// turns that into an exception for the caller.
void exigeCarregado() {
    CarregaModulo();
    if (!Application) {
        throw std::runtime_error("The module needs the host's QApplication");
    }
}

// The saved-filters and workbook actions of a report window; the filters file the host named
// (session parameter FILTERS FILE) is opened once the window has been shown.
void acrescentaAcoes(TF_RTituloReceberAberto* janela) {
    auto* acoes = new TAcoesFiltros(janela);
    const QString arquivo =
        DataModule_Library->Database1->ParamValue(QStringLiteral("FILTERS FILE"));
    if (!arquivo.isEmpty()) {
        // The actions object is the timer's context, so the call is dropped if that object is
        // destroyed first. The path is captured by value because this function has returned by
        // then.
        QTimer::singleShot(0, acoes, [acoes, arquivo] {
            toolkit::RunHandler(acoes, [&] { acoes->AbreArquivo(arquivo); });
        });
    }
}

} // namespace

void CarregaModulo() {
    // A plain QCoreApplication is not enough, because the forms created below are widgets.
    if (Application || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    // The database driver Database1 uses when it opens a connection of its own (a query run
    // before DBSync attached the host's handle).
    suitedb::installSuite();
    suitedb::registerOracleDriver();
    Application = new toolkit::TApplication();
    F_PesquisaGlobal = Application->CreateForm<TF_PesquisaGlobal>();
    F_PesquisaGlobal2 = Application->CreateForm<TF_PesquisaGlobal2>();
    F_PesquisaGlobal5 = Application->CreateForm<TF_PesquisaGlobal5>();
    F_PesquisaGlobal5Report = Application->CreateForm<TF_PesquisaGlobal5Report>();
    F_Erro = Application->CreateForm<TF_Erro>();
    DataModule_Library = Application->CreateForm<TDataModule_Library>();
    // The data module is looked up at each translation, not captured, so a message that comes
    // after LibExit gets an empty text instead of reaching a deleted object.
    toolkit::TMessageService::instance().setTranslator([](const QString& portugues) {
        return DataModule_Library
                   ? DataModule_Library->siLangDispatcher_Main->TranslateMessageText(portugues)
                   : QString();
    });
    db::formatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    db::formatSettings().DateSeparator = QLatin1Char('/');
}

bool ModuloCarregado() {
    return Application != nullptr;
}

void DescarregaModulo() {
    if (!Application) {
        return;
    }
    toolkit::TApplication* aplicacao = Application;
    Application = nullptr;
    // Widgets cannot be destroyed properly once the Qt application is gone; in that case only the
    // pointers are cleared.
    if (QCoreApplication::instance()) {
        delete aplicacao;
    }
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal2 = nullptr;
    F_PesquisaGlobal5 = nullptr;
    F_PesquisaGlobal5Report = nullptr;
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    F_RTituloReceberAberto = nullptr;
    toolkit::TMessageService::instance().reset();
}

void DBSync(db::Connection* handle) {
    exigeCarregado();
    Application->Handle();
    // F_Erro is tested when the failure happens, so errors after LibExit go to the application's
    // own message.
    Application->OnException = [](QObject* sender, const std::exception& e) {
        if (F_Erro) {
            F_Erro->Translate(sender, e);
        } else {
            Application->ShowException(e);
        }
    };
    db::TDatabase& database = *DataModule_Library->Database1;
    // The session parameters are read through the host's handle, so it is attached first. It is
    // then detached while the parameters are replaced, and attached again at the end.
    database.Close();
    database.SetHandle(handle);
    const QString parametros = LeParametrosSessao();
    database.SetHandle(nullptr);
    database.SetParams(parametros.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    database.SetHandle(handle);
    qint64 idioma = 1;
    // TryStrToInt writes 0 on failure, so the default language has to be set again here.
    if (!db::TryStrToInt(database.ParamValue(QStringLiteral("LANGUAGE")), idioma)) {
        idioma = 1;
    }
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(static_cast<int>(idioma));
    // Amounts in the user's format: the machine's, else the language's.
    AplicaFormatos(static_cast<int>(idioma));
}

void Ex_F_RTituloReceberAberto(bool modal) {
    exigeCarregado();
    F_RTituloReceberAberto = Application->CreateForm<TF_RTituloReceberAberto>();
    acrescentaAcoes(F_RTituloReceberAberto);
    if (!modal) {
        F_RTituloReceberAberto->show();
        return;
    }
    // Only the modal path takes ownership: the window is destroyed on each return below and also
    // when reading the server's time throws.
    std::unique_ptr<TF_RTituloReceberAberto> janela(F_RTituloReceberAberto);
    const double servidor = RetornaDataHoraServidor();
    if (RelogiosDivergem(servidor, agora())) {
        toolkit::MessageDlg(MensagemRelogio(), toolkit::TMsgDlgType::mtWarning,
                            {toolkit::TMsgDlgBtn::mbOK});
        return;
    }
    toolkit::TMessageService::instance().ShowModal(janela.get());
}

// The data module goes last, so the dialogs and the error window are destroyed while it still
// exists.
void LibExit() {
    libera(F_PesquisaGlobal);
    libera(F_PesquisaGlobal2);
    libera(F_PesquisaGlobal5);
    libera(F_Erro);
    libera(DataModule_Library);
}

QString MensagemRelogio() {
    return QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
}

void DefineRelogioLocal(Relogio relogio) {
    relogioLocal() = std::move(relogio);
}

// Day fractions are not exact in a double, so the difference is rounded to whole milliseconds
// first. A difference of 0.125 day gives 10800000 and is accepted; 10800001 is not.
bool RelogiosDivergem(double servidor, double local) {
    constexpr qint64 tresHoras = 3 * 60 * 60 * 1000;
    const qint64 diferenca = std::llround((servidor - local) * 24.0 * 60 * 60 * 1000);
    return diferenca > tresHoras || diferenca < -tresHoras;
}

} // namespace modulo

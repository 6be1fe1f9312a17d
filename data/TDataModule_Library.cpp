#include "data/TDataModule_Library.h"

#include "data/NomeBanco.h"
#include "platform/config/Config.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/db/TQuery.h"
#include "platform/suitedb/suite/DatabaseFileCheck.h"
#include "platform/suitedb/suite/SuiteConnection.h"
#include "platform/toolkit/Handlers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

constexpr const char* nomeArquivoTraducao = "traducaodevexpress.ini";

// A value of the configuration file; empty when the file or the key is missing or the file
// cannot be used (opening a connection of its own then fails with the configuration's error).
QString configuracao(const QString& chave) {
    try {
        return config::readValue(config::configFilePath(), chave).value_or(QString());
    } catch (const std::exception&) {
        return {};
    }
}

// The server user's login password as configured (QUIRA_DB_PASSWORD, else database_password=);
// empty when none or when the configuration file cannot be used.
QString senhaConfigurada() {
    try {
        return config::databasePassword().value_or(QString());
    } catch (const std::exception&) {
        return {};
    }
}

// Refuses to open a connection of the module's own with a configuration file that cannot be
// used, or on a bad database file: the error says what to fix (such as the file mode) and which
// file is wrong, where the server's would not. A server checks its own name and login.
void confereConexao(db::TDatabase& banco) {
    try {
        config::readValue(config::configFilePath(), QStringLiteral("database_server"));
    } catch (const config::EConfigError& e) {
        throw db::EDatabaseError(e.what());
    }
    const QString nome = banco.ParamValue(QStringLiteral("SERVER NAME"));
    if (!suitedb::isSuiteServerName(nome)) {
        suitedb::checkSuiteDatabaseFile(nome);
    }
}

void executa(const QString& sql, const std::function<void(db::TQuery&)>& parametros = {}) {
    db::TQuery query(NomeBanco());
    query.SQL().SetText(sql);
    if (parametros) {
        parametros(query);
    }
    query.ExecSQL();
}

} // namespace

QStringList TDataModule_Library::ParametrosProjeto() {
    return {
        "SERVER NAME=" + configuracao(QStringLiteral("database_server")),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        "USER NAME=" + configuracao(QStringLiteral("database_user")),
        "PASSWORD=" + senhaConfigurada(),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

TDataModule_Library::TDataModule_Library(QObject* owner, const QString& pastaExecutavel)
    : QObject(owner), siLangDispatcher_Main(new toolkit::TsiLangDispatcher(this)),
      Database1(std::make_unique<db::TDatabase>()),
      pastaExecutavel_(pastaExecutavel.isEmpty() ? QCoreApplication::applicationDirPath()
                                                 : pastaExecutavel) {
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    siLangDispatcher_Main->setLangNames(
        {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")});
    Database1->SetDatabaseName(NomeBanco());
    Database1->SetDriverName(QStringLiteral("ORACLE"));
    Database1->SetLoginPrompt(false);
    Database1->SetParams(ParametrosProjeto());
    Database1->BeforeConnect = &confereConexao;
    Database1->AfterConnect = [this](db::TDatabase& sender) { Database1AfterConnect(sender); };
    toolkit::RunHandler(this, [this] { DataModuleCreate(this); });
}

TDataModule_Library::~TDataModule_Library() {
    if (toolkit::TLocalizer::Current() == &cxLocalizer) {
        toolkit::TLocalizer::setCurrent(nullptr);
    }
    Database1.reset();
}

void TDataModule_Library::Database1AfterConnect(db::TDatabase& Sender) {
    const QString senhaPapel = config::rolePassword();
    executa(
        QStringLiteral("BEGIN DBMS_SESSION.SET_ROLE('QUIRA_USER IDENTIFIED BY ' || :senha); END;"),
        [&senhaPapel](db::TQuery& q) { q.ParamByName("senha").SetAsString(senhaPapel); });
    executa(QStringLiteral("BEGIN QUIRA.SET_NLS_PARAMETERS; END;"));
    const double empresa =
        db::StrToFloatDef(Sender.ParamValue(QStringLiteral("DEFAULT COMPANY")), 1);
    executa(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(:empresa); END;"),
            [empresa](db::TQuery& q) { q.ParamByName("empresa").SetAsFloat(empresa); });
}

void TDataModule_Library::DataModuleCreate(QObject*) {
    const QString caminho = QDir(pastaExecutavel_).filePath(QLatin1String(nomeArquivoTraducao));
    if (!QFileInfo::exists(caminho)) {
        return;
    }
    cxLocalizer.LoadFromFile(caminho);
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
    toolkit::TLocalizer::setCurrent(&cxLocalizer);
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    executa(
        QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(:empresa); END;"),
        [codigo_empresa](db::TQuery& q) { q.ParamByName("empresa").SetAsFloat(codigo_empresa); });
}

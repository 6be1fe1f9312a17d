#pragma once
// The module's data module: the language dispatcher of every translated window, the database
// "Data_Base" through which every query runs, and the localiser of the toolkit's own controls.
// One instance, DataModule_Library, lives from library load to LibExit.
#include "platform/db/TDatabase.h"
#include "platform/toolkit/TLocalizer.h"
#include "platform/toolkit/TsiLangDispatcher.h"

#include <QObject>
#include <QString>
#include <memory>

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // `pastaExecutavel`: the folder of the host's executable (default: the running program's),
    // where the optional localisation file is looked for. Runs DataModuleCreate.
    explicit TDataModule_Library(QObject* owner = nullptr, const QString& pastaExecutavel = {});
    // Releases an adopted handle without closing it; closes a connection of its own.
    ~TDataModule_Library() override;

    toolkit::TsiLangDispatcher* siLangDispatcher_Main;
    std::unique_ptr<db::TDatabase> Database1;
    toolkit::TLocalizer cxLocalizer;

    // After-connect event of Database1: enables the suite role (password from the
    // configuration), applies the NLS settings and makes DEFAULT COMPANY (1 when absent or not
    // a number) the current company.
    void Database1AfterConnect(db::TDatabase& Sender);
    // Creation event: loads the localisation file beside the host executable when it exists.
    void DataModuleCreate(QObject* Sender);
    // Makes `codigo_empresa` the current company of the database session.
    void SetEmpresa(double codigo_empresa);

    // The connection parameters Database1 has before the host hands over its own: the fixed
    // settings, with server and user from the configuration file (keys database_server,
    // database_user) and the server user's password as configured (QUIRA_DB_PASSWORD, else
    // database_password); empty when not configured.
    static QStringList ParametrosProjeto();

private:
    QString pastaExecutavel_;
};

// The module-wide instance (nullptr before load and after LibExit).
extern TDataModule_Library* DataModule_Library;

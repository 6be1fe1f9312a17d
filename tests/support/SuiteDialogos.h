#pragma once
// A suite database for the dialog tests: a copy of a small demo database (made once per test
// binary) with a table of fruits to search, opened as DEMO with the suite role enabled and
// adopted by "Data_Base". Also answers modal displays by running a script on the shown window.
#include "platform/db/TDatabase.h"
#include "platform/db/Variant.h"
#include "platform/suitedb/engine/EngineConnection.h"
#include "tests/support/TempDir.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace testsupport {

class SuiteDialogos {
public:
    SuiteDialogos();
    ~SuiteDialogos();
    SuiteDialogos(const SuiteDialogos&) = delete;
    SuiteDialogos& operator=(const SuiteDialogos&) = delete;

    // Runs a statement of the Oracle dialect without result.
    void Executa(const QString& sql);
    // The first column of the first row of a query; null when no row.
    db::Variant Valor(const QString& sql);
    // Releases the connection from "Data_Base" (queries on it then fail).
    void Desliga();

private:
    TempDir pasta_;
    std::unique_ptr<suitedb::EngineConnection> conexao_;
    db::TDatabase banco_;
};

// Every modal display runs `roteiro` on the shown, active window, then returns its modal
// result (mrCancel when it has none). Returns the displays recorded so far afterwards.
void RespondeModais(std::function<void(QWidget*)> roteiro);
// Shows a window as the active one and lets queued events run.
void MostraAtiva(QWidget* janela);

} // namespace testsupport

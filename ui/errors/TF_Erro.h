#pragma once
// The error window: turns every failure that escapes an event handler of the module's windows
// into a readable message. The readable text comes from the server (quira.pkg_erro.mensagem_erro);
// the raw message stays available as technical information that the user can copy. Failures of
// the online accounting ("CTB_ONLINE" in the message) show the list of accounting
// inconsistencies instead. One module-wide instance, F_Erro.
#include "platform/toolkit/controls/TMemo.h"
#include "platform/toolkit/controls/TSpeedButton.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <exception>

class TF_Erro : public QWidget {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1;
    controls::TSpeedButton* SpeedButton1;
    QLabel* Image2;
    controls::TMemo* Memo1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;
    // The raw message of the last failure shown.
    QString sMensagemTecnica;

    // The application object's unhandled-exception handler. When the server cannot translate
    // the message, the raw message is shown instead. A failure while the accounting
    // inconsistencies are recorded or reset propagates.
    void Translate(QObject* Sender, const std::exception& E);
    void SpeedButton1Click(QObject* Sender);
    void Copiarinformaestcnicas1Click(QObject* Sender);

    // The text that "Copiar informações técnicas" puts on the clipboard.
    QString InformacoesTecnicas() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MostraInconsistencias();
};

extern TF_Erro* F_Erro;

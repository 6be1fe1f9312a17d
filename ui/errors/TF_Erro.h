#pragma once
// The error window: shows every failure that escapes an event handler of the module's windows.
// This form keeps the raw message as technical information and shows it; asking the server for
// the readable text comes with the full window.
#include <QWidget>
#include <exception>

class QPlainTextEdit;
class QPushButton;

class TF_Erro : public QWidget {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The application object's unhandled-exception handler.
    void Translate(QObject* Sender, const std::exception& E);
    void SpeedButton1Click(QObject* Sender);

    QPushButton* SpeedButton1;
    QPlainTextEdit* Memo1;
    QString sMensagemTecnica;
};

extern TF_Erro* F_Erro;

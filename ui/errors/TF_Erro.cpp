#include "ui/errors/TF_Erro.h"

#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TMessageService.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    layout->addWidget(Memo1);
    layout->addWidget(SpeedButton1);
    toolkit::ConnectHandler(SpeedButton1, &QPushButton::clicked, this,
                            [this] { SpeedButton1Click(SpeedButton1); });
}

void TF_Erro::Translate(QObject*, const std::exception& E) {
    sMensagemTecnica = QString::fromUtf8(E.what());
    Memo1->setPlainText(sMensagemTecnica);
    toolkit::TMessageService::instance().ShowModal(this);
}

void TF_Erro::SpeedButton1Click(QObject*) {
    setProperty("modalResult", int(toolkit::mrOk));
    close();
}

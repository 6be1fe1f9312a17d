#pragma once
// A filter value that stops a run before any report query opens. The message is the warning
// the window shows; `Campo` names the control that gets the focus back (empty: unchanged).
#include <QString>
#include <stdexcept>

class EValidacaoRelatorio : public std::runtime_error {
public:
    EValidacaoRelatorio(const QString& mensagem, const QString& campo = {})
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem), campo_(campo) {}
    QString Mensagem() const { return mensagem_; }
    QString Campo() const { return campo_; }

private:
    QString mensagem_;
    QString campo_;
};

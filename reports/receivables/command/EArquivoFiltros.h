#pragma once
// A saved filters file or a filter option that cannot be read: malformed JSON, an unknown key,
// a value of the wrong type or out of its range. The message names the file and the key; the
// filters it was read into are left unchanged.
#include <QString>
#include <stdexcept>

class EArquivoFiltros : public std::runtime_error {
public:
    explicit EArquivoFiltros(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    QString Mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

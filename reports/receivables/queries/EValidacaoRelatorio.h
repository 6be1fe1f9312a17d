#pragma once
// A run that stops before its report: a filter value it cannot run with, or a detail without
// rows. The message is the warning the window shows. A stopping filter carries its name as the
// saved filters file spells it (`Filtro`: "periodo", "origem", "regiao", ...) and the window's
// control that gets the focus back (`Campo`; empty leaves the focus where it is).
#include <QString>
#include <stdexcept>

class EValidacaoRelatorio : public std::runtime_error {
public:
    enum class TTipo { FiltroInvalido, SemDados };

    EValidacaoRelatorio(const QString& mensagem, const QString& filtro, const QString& campo = {})
        : EValidacaoRelatorio(TTipo::FiltroInvalido, mensagem, filtro, campo) {}
    // The detail has no row: nothing to print.
    static EValidacaoRelatorio SemDados(const QString& mensagem) {
        return EValidacaoRelatorio(TTipo::SemDados, mensagem, QString(), QString());
    }

    TTipo Tipo() const { return tipo_; }
    QString Mensagem() const { return mensagem_; }
    QString Filtro() const { return filtro_; }
    QString Campo() const { return campo_; }

private:
    EValidacaoRelatorio(TTipo tipo, const QString& mensagem, const QString& filtro,
                        const QString& campo)
        : std::runtime_error(mensagem.toStdString()), tipo_(tipo), mensagem_(mensagem),
          filtro_(filtro), campo_(campo) {}

    TTipo tipo_;
    QString mensagem_;
    QString filtro_;
    QString campo_;
};

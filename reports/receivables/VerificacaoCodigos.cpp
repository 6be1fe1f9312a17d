/*
 * Turns what a box holds into a TResultado: a description with no warning, or a warning with no
 * description. A code of 0 or a tax number not filled in is settled before any permission or
 * existence test, so "no filter" is accepted even for a restricted user. Other codes go to the
 * pesquisasFiltro lookups, some through descreve, which tolerates an unknown code, others through
 * nomeOuAviso, which refuses it. The checks keep no state of their own; permission, region and
 * situation come in as arguments.
 */
#include "reports/receivables/VerificacaoCodigos.h"

#include "platform/db/Formatting.h"
#include "reports/receivables/PesquisasFiltro.h"

#include <optional>

namespace verificacaoCodigos {

using namespace pesquisasFiltro;

namespace {

TResultado aceito(const QString& descricao) {
    return {descricao, QString()};
}

TResultado recusado(const QString& aviso) {
    return {QString(), aviso};
}

// A name found, or the warning.
TResultado nomeOuAviso(const std::optional<QString>& nome, const QString& aviso) {
    return nome ? aceito(*nome) : recusado(aviso);
}

// A plain description box: 0 shows the initial text, any other code the name (empty when
// unknown).
TResultado descreve(double codigo, TDescricao item, const QString& inicial) {
    // An unknown code is still accepted here, with an empty description; callers that must refuse
    // it test for that emptiness afterwards.
    return aceito(codigo == 0 ? inicial : Descricao(item, Codigo(codigo)));
}

// A code typed as text; 0 when blank or not a number.
double codigoDoTexto(const QString& texto) {
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    // Text such as "abc" ends as 0, the same as a blank box, so the callers treat it as no filter
    // instead of refusing it.
    return ok ? valor : 0;
}

} // namespace

TResultado Regiao(double regiao, bool restrito) {
    if (regiao == 0) {
        return aceito(Todas());
    }
    if (restrito && !RegiaoDoUsuario(regiao)) {
        return recusado(QStringLiteral("Região de venda não cadastrada para o usuário!"));
    }
    return aceito(Descricao(TDescricao::Regiao, Codigo(regiao)));
}

TResultado Agente(double agente, double regiao, bool restrito) {
    if (agente == 0) {
        return aceito(Todos());
    }
    if (restrito) {
        return nomeOuAviso(AgenteDaRegiao(agente, regiao),
                           QStringLiteral("Agente inexistente para esta Região de Venda!"));
    }
    // The qualifier is needed: inside this namespace a plain Agente names this check, which hides
    // the lookup of the same name.
    return nomeOuAviso(pesquisasFiltro::Agente(agente), QStringLiteral("Agente inexistente !"));
}

TResultado Matriz(const QString& cnpj, bool restrito) {
    if (!TextoInformado(cnpj)) {
        return aceito(Todos());
    }
    return nomeOuAviso(
        pesquisasFiltro::Matriz(cnpj, restrito),
        restrito
            ? QStringLiteral("O CNPJ não existe ou o usuário não tem permissão de visualiza-lo!")
            : QStringLiteral("Este CNPJ não pertence a uma matriz!"));
}

TResultado Cliente(const QString& cgc, bool restrito) {
    if (!TextoInformado(cgc)) {
        return aceito(Todos());
    }
    if (!restrito) {
        return aceito(Descricao(TDescricao::Cliente, db::Variant::text(cgc)));
    }
    return nomeOuAviso(ClienteDaRegiao(cgc),
                       QStringLiteral("Cliente não cadastrado para este agente!"));
}

TResultado TipoCliente(double codigo, Rigor rigor) {
    TResultado r = descreve(codigo, TDescricao::TipoCliente, Todos());
    // Code 0 has already received the "all" text, so an empty description here means a code
    // without a name.
    if (rigor == Rigor::Comando && r.Descricao.isEmpty()) {
        return recusado(TipoClienteInexistente(codigo));
    }
    return r;
}

TResultado EspecieCobranca(double codigo) {
    return descreve(codigo, TDescricao::EspecieCobranca, Todas());
}

TResultado Indice(double codigo) {
    TResultado r = descreve(codigo, TDescricao::Indice, Todos());
    return r.Descricao.isEmpty() ? recusado(QStringLiteral("Índice inválido !")) : r;
}

TResultado Banco(double codigo) {
    return descreve(codigo, TDescricao::Banco, Todos());
}

TResultado TipoBaixa(const QString& texto, int situacao, Rigor rigor) {
    const double codigo = codigoDoTexto(texto);
    // Tested before the lookup, so "3" with situation 0 is refused under Comando even if kind 3
    // exists; under Janela the same text is simply described.
    if (codigo != 0 && situacao == 0 && rigor == Rigor::Comando) {
        return recusado(
            QStringLiteral("Tipo Baixa só pode ser informado para títulos liquidados ou todos!"));
    }
    return descreve(codigo, TDescricao::TipoBaixa, Todos());
}

TResultado ObjetoCusto(double codigo) {
    TResultado r = descreve(codigo, TDescricao::ObjetoCusto, Todos());
    return r.Descricao.isEmpty() ? recusado(QStringLiteral("Objeto de Custo Inválido")) : r;
}

TResultado Bordero(const QString& texto) {
    const double bordero = codigoDoTexto(texto);
    if (bordero == 0) {
        return aceito(Todos());
    }
    if (!BorderoExiste(bordero)) {
        return recusado(QStringLiteral("Bôrdero não encontrado. Por favor Verifique!"));
    }
    // The typed text is kept rather than the parsed number, less its outer blanks: " 57 " is
    // described as "57".
    return aceito(texto.trimmed());
}

QString TipoClienteInexistente(double codigo) {
    return QStringLiteral("Tipo Cliente %1 não cadastrado!").arg(db::FloatToStr(codigo));
}

} // namespace verificacaoCodigos

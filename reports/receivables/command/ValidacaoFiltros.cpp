#include "reports/receivables/command/ValidacaoFiltros.h"

#include "data/NomeBanco.h"
#include "platform/db/TQuery.h"
#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/queries/EValidacaoRelatorio.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "reports/receivables/queries/TextosRelatorio.h"

namespace validacaoFiltros {

using namespace pesquisasFiltro;

namespace {

QString todos() {
    return QStringLiteral("< Todos >");
}
QString todas() {
    return QStringLiteral("< Todas >");
}

bool temCodigoTexto(const QString& texto) {
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    return ok && valor != 0;
}

// The text the local-company list shows for `codigo`; nothing when the user may not see it.
std::optional<QString> empresaLocal(double codigo) {
    db::TQuery q(NomeBanco());
    q.SQL().SetText(TextoRelatorio(QStringLiteral("Q_EmpresaLocal")));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() == codigo) {
            return q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString();
        }
    }
    return std::nullopt;
}

// A plain description box: 0 shows the initial text, any other code the name.
QString descreve(double codigo, TDescricao item, const QString& inicial) {
    return codigo == 0 ? inicial : Descricao(item, Codigo(codigo));
}

} // namespace

QString FiltroDoControle(const QString& controle) {
    static const QHash<QString, QString> filtros = {
        {QStringLiteral("chkOrigemAdiantamento"), QStringLiteral("origem")},
        {QStringLiteral("mmEspecies"), QStringLiteral("especies")},
        {QStringLiteral("AdrockDateTimeEdit1"), QStringLiteral("periodo")},
        {QStringLiteral("AdrockDateTimeEdit2"), QStringLiteral("periodo")},
        {QStringLiteral("NumEdit8"), QStringLiteral("tipo-cliente")}};
    return filtros.value(controle);
}

void ValidaCodigos(TFiltrosRelatorio& f) {
    db::TQuery permissao(NomeBanco());
    permissao.SQL().SetText(TextoRelatorio(QStringLiteral("Q_PermissaoUsuario")));
    const double visualizar = LeVisualizarRegioes(permissao);
    f.VisualizaRegioes = visualizar != 0;
    const bool restrito = Restrito(visualizar);
    TDescricoesFiltro& d = f.Descricoes;

    if (f.EmpresaLocal == 0) {
        d.EmpresaLocal = todas();
    } else if (const auto nome = empresaLocal(f.EmpresaLocal)) {
        d.EmpresaLocal = *nome;
    } else {
        throw EValidacaoRelatorio(
            QStringLiteral("Empresa Local %1 não existe ou o usuário não tem permissão de vê-la!")
                .arg(Numero(f.EmpresaLocal)),
            QStringLiteral("empresa-local"));
    }

    // Sales region (NumEdit1Exit).
    if (f.Regiao == 0) {
        d.Regiao = todas();
    } else {
        if (restrito && !RegiaoDoUsuario(f.Regiao)) {
            throw EValidacaoRelatorio(
                QStringLiteral("Região de venda não cadastrada para o usuário!"),
                QStringLiteral("regiao"));
        }
        d.Regiao = Descricao(TDescricao::Regiao, Codigo(f.Regiao));
    }

    // Agent (NumEdit2Exit).
    if (f.Representante == 0) {
        d.Agente = todos();
    } else {
        const std::optional<QString> nome =
            restrito ? AgenteDaRegiao(f.Representante, f.Regiao) : Agente(f.Representante);
        if (!nome) {
            throw EValidacaoRelatorio(
                restrito ? QStringLiteral("Agente inexistente para esta Região de Venda!")
                         : QStringLiteral("Agente inexistente !"),
                QStringLiteral("agente"));
        }
        d.Agente = *nome;
    }

    // Head office (NumEdit7Exit).
    if (!TemCnpj(f.ClienteMatriz)) {
        d.Matriz = todos();
    } else {
        const std::optional<QString> nome = Matriz(f.ClienteMatriz, restrito);
        if (!nome) {
            throw EValidacaoRelatorio(
                restrito ? QStringLiteral(
                               "O CNPJ não existe ou o usuário não tem permissão de visualiza-lo!")
                         : QStringLiteral("Este CNPJ não pertence a uma matriz!"),
                QStringLiteral("matriz"));
        }
        d.Matriz = *nome;
    }

    // Client (NumEdit3Exit).
    if (!TemCnpj(f.Cliente)) {
        d.Cliente = todos();
    } else if (!restrito) {
        d.Cliente = Descricao(TDescricao::Cliente, db::Variant::text(f.Cliente));
    } else {
        const std::optional<QString> nome = ClienteDaRegiao(f.Cliente);
        if (!nome) {
            throw EValidacaoRelatorio(QStringLiteral("Cliente não cadastrado para este agente!"),
                                      QStringLiteral("cliente"));
        }
        d.Cliente = *nome;
    }

    // Client type (NumEdit8Exit). The run looks its sequence up and cannot go on without it.
    d.TipoCliente = descreve(f.TipoCliente, TDescricao::TipoCliente, todos());
    if (f.TipoCliente != 0 && d.TipoCliente.isEmpty()) {
        throw EValidacaoRelatorio(TConsultasRelatorio::TipoClienteInexistente(f.TipoCliente),
                                  QStringLiteral("tipo-cliente"));
    }

    d.EspecieCobranca = descreve(f.EspecieCobranca, TDescricao::EspecieCobranca, todas());

    // Index (edIndiceExit).
    d.Indice = descreve(f.Indice, TDescricao::Indice, todos());
    if (f.Indice != 0 && d.Indice.isEmpty()) {
        throw EValidacaoRelatorio(QStringLiteral("Índice inválido !"), QStringLiteral("indice"));
    }

    d.Banco = descreve(f.Banco, TDescricao::Banco, todos());

    // Settlement kind (NumEdit9Exit); its box is disabled while open titles are chosen.
    if (!temCodigoTexto(f.TipoBaixa)) {
        d.TipoBaixa = todos();
    } else if (f.Situacao == 0) {
        throw EValidacaoRelatorio(
            QStringLiteral("Tipo Baixa só pode ser informado para títulos liquidados ou todos!"),
            QStringLiteral("tipo-baixa"));
    } else {
        d.TipoBaixa = Descricao(TDescricao::TipoBaixa, Codigo(f.TipoBaixa.trimmed().toDouble()));
    }

    // Cost object (nCodigoObjetoCustoExit).
    d.ObjetoCusto = descreve(f.ObjetoCusto, TDescricao::ObjetoCusto, todos());
    if (d.ObjetoCusto.isEmpty()) {
        throw EValidacaoRelatorio(QStringLiteral("Objeto de Custo Inválido"),
                                  QStringLiteral("objeto-custo"));
    }

    // Bordereau (NumEdtBorderoExit); the check reads the companies staged under key 2.
    if (f.Bordero.trimmed().isEmpty()) {
        f.Bordero = QStringLiteral("0");
    }
    const double bordero = f.Bordero.trimmed().toDouble();
    if (bordero == 0) {
        d.Bordero = todos();
    } else {
        EstagiaLinhas(2, f.Empresas.split(QLatin1Char('\n')));
        if (!BorderoExiste(bordero)) {
            throw EValidacaoRelatorio(
                QStringLiteral("Bôrdero não encontrado. Por favor Verifique!"),
                QStringLiteral("bordero"));
        }
        d.Bordero = f.Bordero.trimmed();
    }
}

} // namespace validacaoFiltros

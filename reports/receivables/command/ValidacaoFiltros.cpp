/*
 * Checks the codes in a set of report filters and collects the descriptions that go with them. The
 * user's region permission is read first, because the region, agent, matrix and client checks take
 * the restriction derived from it. Checks then run in a fixed order and stop at the first refusal,
 * which is thrown as EValidacaoRelatorio. Results go straight into the caller's filters, so after
 * a throw the fields already handled keep their new values.
 */
#include "reports/receivables/command/ValidacaoFiltros.h"

#include "data/ChavesEstagio.h"
#include "data/NomeBanco.h"
#include "platform/db/TQuery.h"
#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/VerificacaoCodigos.h"
#include "reports/receivables/queries/EValidacaoRelatorio.h"
#include "reports/receivables/queries/TextosRelatorio.h"

namespace validacaoFiltros {

namespace {

using verificacaoCodigos::Rigor;
using verificacaoCodigos::TResultado;

// The text the local-company list shows for `codigo`; nothing when the user may not see it.
std::optional<QString> empresaLocal(double codigo) {
    db::TQuery q(NomeBanco());
    q.SQL().SetText(TextoRelatorio(QStringLiteral("Q_EmpresaLocal")));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        // Codes are compared as doubles without tolerance, and the first matching row wins; code 0
        // never gets here because the caller treats it as all companies.
        if (q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() == codigo) {
            return q.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString();
        }
    }
    return std::nullopt;
}

// The description of an accepted code; a refused one stops with its warning and filter name.
QString descricao(const TResultado& r, const char* filtro) {
    if (!r.Aceito()) {
        throw EValidacaoRelatorio(r.Aviso, QString::fromLatin1(filtro));
    }
    return r.Descricao;
}

} // namespace

void ValidaCodigos(TFiltrosRelatorio& f) {
    namespace v = verificacaoCodigos;
    db::TQuery permissao(NomeBanco());
    permissao.SQL().SetText(TextoRelatorio(QStringLiteral("Q_PermissaoUsuario")));
    const double visualizar = pesquisasFiltro::LeVisualizarRegioes(permissao);
    f.VisualizaRegioes = visualizar != 0;
    // Restrito takes the raw number, not the flag above, which has already reduced every nonzero
    // value to true.
    const bool restrito = pesquisasFiltro::Restrito(visualizar);
    TDescricoesFiltro& d = f.Descricoes;

    if (f.EmpresaLocal == 0) {
        d.EmpresaLocal = pesquisasFiltro::Todas();
    } else if (const auto nome = empresaLocal(f.EmpresaLocal)) {
        d.EmpresaLocal = *nome;
    } else {
        throw EValidacaoRelatorio(
            QStringLiteral("Empresa Local %1 não existe ou o usuário não tem permissão de vê-la!")
                .arg(pesquisasFiltro::Numero(f.EmpresaLocal)),
            QStringLiteral("empresa-local"));
    }
    d.Regiao = descricao(v::Regiao(f.Regiao, restrito), "regiao");
    d.Agente = descricao(v::Agente(f.Representante, f.Regiao, restrito), "agente");
    d.Matriz = descricao(v::Matriz(f.ClienteMatriz, restrito), "matriz");
    d.Cliente = descricao(v::Cliente(f.Cliente, restrito), "cliente");
    d.TipoCliente = descricao(v::TipoCliente(f.TipoCliente, Rigor::Comando), "tipo-cliente");
    d.EspecieCobranca = descricao(v::EspecieCobranca(f.EspecieCobranca), "especie-cobranca");
    d.Indice = descricao(v::Indice(f.Indice), "indice");
    d.Banco = descricao(v::Banco(f.Banco), "banco");
    d.TipoBaixa = descricao(v::TipoBaixa(f.TipoBaixa, f.Situacao, Rigor::Comando), "tipo-baixa");
    d.ObjetoCusto = descricao(v::ObjetoCusto(f.ObjetoCusto), "objeto-custo");

    // The bordereau is checked against the companies of the filters.
    if (f.Bordero.trimmed().isEmpty()) {
        // Trimming serves only this test: "  " becomes "0" in the caller's filters, while " 12 "
        // keeps its spaces.
        f.Bordero = QStringLiteral("0");
    }
    // Must run before the bordereau check, which is not passed the companies. "10\n20" gives two
    // entries; an empty text still gives one, an empty string.
    pesquisasFiltro::EstagiaLinhas(chaveEstagio::Empresas, f.Empresas.split(QLatin1Char('\n')));
    d.Bordero = descricao(v::Bordero(f.Bordero), "bordero");
}

} // namespace validacaoFiltros

/*
 * Turns away filters a run cannot use and writes the list filters as rows of QUIRA.CLAUSULA_IN,
 * one key per list. VerificaPeriodo and SequencialTipoCliente need nothing staged, while
 * EstagiaListas stages first and checks afterwards, because its two checks query the rows it has
 * just written. A run refused there has therefore already had its lists staged.
 */
#include "reports/receivables/queries/EstagioFiltros.h"

#include "data/ChavesEstagio.h"
#include "data/NomeBanco.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/TQuery.h"
#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/VerificacaoCodigos.h"
#include "reports/receivables/queries/EValidacaoRelatorio.h"

namespace estagioFiltros {

namespace {

void estagia(int chave, const QString& memo) {
    pesquisasFiltro::EstagiaLinhas(chave, memo.split(QLatin1Char('\n')));
}

} // namespace

// Presence is tested first because the comparison dereferences both optionals. Equal dates pass
// and give a period of one day.
void VerificaPeriodo(const TFiltrosRelatorio& filtros) {
    if (!filtros.DataInicial || !filtros.DataFinal) {
        throw EValidacaoRelatorio(
            QStringLiteral("A data inicial e a final não pode estar em branco!"),
            QStringLiteral("periodo"));
    }
    if (*filtros.DataFinal < *filtros.DataInicial) {
        throw EValidacaoRelatorio(QStringLiteral("A data inici al não pode ser maior que a final!"),
                                  QStringLiteral("periodo"));
    }
}

void EstagiaListas(const TFiltrosRelatorio& filtros) {
    LimpaClausulaIn(chaveEstagio::Indices);
    estagia(chaveEstagio::Empresas, filtros.Empresas);
    estagia(chaveEstagio::Especies, filtros.Especies);
    estagia(chaveEstagio::EspeciesDesconsideradas, filtros.EspeciesDesc);
    // The origins are inserted one at a time below, so rows left under this key are removed first;
    // otherwise an origin no longer ticked could still count as chosen.
    LimpaClausulaIn(chaveEstagio::Origens);
    const std::pair<bool, const char*> origens[] = {
        {filtros.OrigemAdiantamento, "A"}, {filtros.OrigemContrato, "T"},
        {filtros.OrigemConversao, "O"},    {filtros.OrigemDiversos, "D"},
        {filtros.OrigemFaturamento, "F"},  {filtros.OrigemPrevisoes, "P"}};
    for (const auto& [marcada, letra] : origens) {
        if (marcada) {
            InsereClausulaIn(chaveEstagio::Origens, db::Variant::text(QString::fromLatin1(letra)));
        }
    }

    const db::Variant origem = RetornaValorCampo(
        QStringLiteral("QUIRA.CLAUSULA_IN"), QStringLiteral("CARACTER"), QStringLiteral("CHAVE"),
        QString(), db::Variant::integer(chaveEstagio::Origens));
    // Nothing came back for the origins key, so no box was ticked. Reading the table, not the six
    // flags, tests the rows the IN conditions will use.
    if (origem.isNull()) {
        throw EValidacaoRelatorio(QStringLiteral("É necessário informar ao menos uma Origem de "
                                                 "título, por vafor verifique."),
                                  QStringLiteral("origem"),
                                  QStringLiteral("chkOrigemAdiantamento"));
    }
    // An overlap needs a kind on both sides, so a blank list ends the checks without a query.
    if (filtros.Especies.trimmed().isEmpty() || filtros.EspeciesDesc.trimmed().isEmpty()) {
        return;
    }
    db::TQuery comum(NomeBanco());
    comum.SQL().Add(
        QStringLiteral("SELECT A.NUMERO FROM QUIRA.CLAUSULA_IN A, QUIRA.CLAUSULA_IN B"));
    comum.SQL().Add(QStringLiteral(" WHERE A.CHAVE = %1 AND B.CHAVE = %2 AND A.NUMERO = B.NUMERO")
                        .arg(chaveEstagio::Especies)
                        .arg(chaveEstagio::EspeciesDesconsideradas));
    // The table is joined to itself by number: kinds 3 and 5 considered with 5 and 8 left out give
    // one row, 5, and the run stops.
    comum.Open();
    if (!comum.IsEmpty()) {
        throw EValidacaoRelatorio(
            QStringLiteral("Existem espécies de título iguais informadas nos campos "
                           "\"Espécies\" e \"Espécies a Desconsiderar\", por vafor verifique."),
            QStringLiteral("especies"), QStringLiteral("mmEspecies"));
    }
}

double SequencialTipoCliente(double codigo) {
    if (codigo == 0) {
        return 0;
    }
    const db::Variant sequencial = RetornaValorCampo(
        QStringLiteral("quira_fin.tipo_cliente"), QStringLiteral("SEQUENCIAL_TIPO_CLIENTE"),
        QStringLiteral("codigo_tipo_cliente"), QString(), db::Variant::number(codigo));
    // A code without a sequence stops the run instead of becoming 0, which would mean no filter.
    if (sequencial.isNull()) {
        throw EValidacaoRelatorio(verificacaoCodigos::TipoClienteInexistente(codigo),
                                  QStringLiteral("tipo-cliente"), QStringLiteral("NumEdit8"));
    }
    return sequencial.toDouble();
}

} // namespace estagioFiltros

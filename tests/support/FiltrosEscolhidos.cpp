/*
 * Supplies one fully chosen set of report filters and a readable printout of any set. The values
 * are fixed, so a test can save, load or show them and compare the result as a whole. The printout
 * goes beyond the JSON form, so that differences outside it show as well.
 */
#include "tests/support/FiltrosEscolhidos.h"

#include "platform/db/Formatting.h"
#include "reports/receivables/command/FiltrosArquivo.h"

#include <QJsonDocument>
#include <QStringList>

namespace testsupport {

TFiltrosRelatorio FiltrosEscolhidos() {
    TFiltrosRelatorio f;
    // Three different dates, so that a mix-up of two of them shows in a comparison.
    f.DataInicial = db::EncodeDate(2026, 1, 1);
    f.DataFinal = db::EncodeDate(2026, 6, 30);
    f.DataBase = db::EncodeDate(2026, 7, 1);
    f.Periodo = 1;
    f.Situacao = 2;
    f.Quebra = 2;
    f.EmpresaLocal = 2;
    // Lists of codes are one string with a line break between codes: this one holds 1 and 2.
    f.Empresas = QStringLiteral("1\n2");
    f.Especies = QStringLiteral("1");
    f.EspeciesDesc = QStringLiteral("2\n3");
    f.OrigemAdiantamento = false;
    f.OrigemContrato = true;
    f.OrigemConversao = false;
    f.OrigemDiversos = false;
    f.OrigemFaturamento = false;
    f.OrigemPrevisoes = true;
    f.Regiao = 1;
    f.Representante = 10;
    // The two codes share their first twelve digits but for the last of them, so only a comparison
    // of the whole code tells them apart.
    f.ClienteMatriz = QStringLiteral("11000013000199");
    f.Cliente = QStringLiteral("11000013000270");
    f.TipoCliente = 7;
    f.EspecieCobranca = 2;
    f.Indice = 2;
    f.Banco = 341;
    f.TipoBaixa = QStringLiteral("1");
    f.ObjetoCusto = 5;
    f.Bordero = QStringLiteral("100");
    f.ChequePre = false;
    f.TituloBordero = true;
    f.ImprimirAbatimento = false;
    f.TituloBaixaPerda = true;
    f.ImprimirBaixaCancelamento = false;
    f.ResumoIndices = false;
    f.Conciliacao = true;
    return f;
}

} // namespace testsupport

// Stands outside the namespace above because argument-dependent lookup searches the namespace of
// the filters' type.
void PrintTo(const TFiltrosRelatorio& f, std::ostream* saida) {
    // These fields are printed after the JSON since the saved form leaves them out: two sets
    // differing only there would otherwise look the same in a failed comparison.
    const TDescricoesFiltro& d = f.Descricoes;
    *saida << QJsonDocument(filtrosArquivo::ParaJson(f)).toJson(QJsonDocument::Compact).constData()
           << " data-base habilitada: " << f.DataBaseHabilitada
           << ", codigo-cliente: " << f.CodigoCliente
           << ", visualiza-regioes: " << f.VisualizaRegioes << ", descricoes: "
           << QStringList{d.Regiao,      d.Agente,          d.Matriz,  d.Cliente,
                          d.TipoCliente, d.EspecieCobranca, d.Indice,  d.Banco,
                          d.TipoBaixa,   d.ObjetoCusto,     d.Bordero, d.EmpresaLocal}
                  .join(QLatin1Char('|'))
                  .toStdString();
}

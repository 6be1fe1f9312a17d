/*
 * Builds the header texts of a run from its filters: codes joined to their descriptions, the
 * period line, and the remaining descriptions copied as they are.
 */
#include "reports/receivables/run/TCabecalhoRelatorio.h"

#include "platform/db/Formatting.h"
#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"

namespace {

// A code with its description ("901 - Norte"); the caller writes the unrestricted text when no
// code is chosen.
QString codigoDescrito(const QString& codigo, const QString& descricao) {
    return codigo + QStringLiteral(" - ") + descricao;
}

// A missing date leaves its place blank: with no start date the line reads "Período Vencimento:  a
// 31/12/2026".
QString textoData(const std::optional<double>& data) {
    return data ? db::DateToStr(*data) : QString();
}

} // namespace

TCabecalhoRelatorio TCabecalhoRelatorio::De(const TFiltrosRelatorio& filtros, double dataBase) {
    const TDescricoesFiltro& d = filtros.Descricoes;
    TCabecalhoRelatorio c;
    // The code decides, not the description, so a name left beside a code of 0 is not printed.
    c.Regiao = filtros.Regiao != 0 ? codigoDescrito(db::FloatToStr(filtros.Regiao), d.Regiao)
                                   : pesquisasFiltro::Todas();
    const QString tipoBaixa = filtros.TipoBaixa.trimmed();
    // This filter is text: " 3 " with "Depósito" gives "3 - Depósito", while an empty box, "0" or
    // text that is not a number counts as unrestricted.
    c.TipoBaixa = db::StrToFloatDef(tipoBaixa, 0) != 0 ? codigoDescrito(tipoBaixa, d.TipoBaixa)
                                                       : pesquisasFiltro::Todas();
    QString periodo;
    switch (filtros.Periodo) {
    case 1:
        periodo = QStringLiteral("Período Baixa: ");
        break;
    case 2:
        periodo = QStringLiteral("Período Emissão: ");
        break;
    default:
        periodo = QStringLiteral("Período Vencimento: ");
        break;
    }
    // The base date comes from the argument because the filter's own field may be empty or
    // disabled.
    c.PeriodoDataBase = periodo + textoData(filtros.DataInicial) + QStringLiteral(" a ") +
                        textoData(filtros.DataFinal) + QStringLiteral(" - ") +
                        QStringLiteral("Data Base: ") + db::DateToStr(dataBase);
    c.Periodo = d.EmpresaLocal + QStringLiteral(" - ") + c.PeriodoDataBase;
    c.Empresas = TConsultasRelatorio::TextoEmpresas(filtros.Empresas);
    c.EspecieCobranca = d.EspecieCobranca;
    c.Banco = d.Banco;
    c.Agente = d.Agente;
    c.Matriz = d.Matriz;
    c.Cliente = d.Cliente;
    c.Especies = TConsultasRelatorio::TextoEspecies(filtros.Especies, filtros.EspeciesDesc);
    c.Indice = d.Indice;
    c.TipoCliente = d.TipoCliente;
    c.TitulosBordero = filtros.TituloBordero;
    return c;
}

/*
 * Writes a workbook of four sheets from a receivables run whose detail query is already open.
 * Grava builds an Escritor, which makes the sheets and fills them in a fixed order. The pass over
 * the detail comes first because it also collects the groups, with sums and late-day buckets per
 * index, and the column positions that the summary and late-days sheets use later. The
 * reconciliation sheet takes its figures from TConciliacaoRelatorio instead. LeFaixas,
 * TitulosFaixas and faixaDe have to agree on the number and limits of the buckets.
 */
#include "reports/receivables/command/TPlanilhaRelatorio.h"

#include "data/ChavesEstagio.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/TQuery.h"
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxError.h"
#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/command/EArquivoFiltros.h"
#include "reports/receivables/queries/CotacoesIndices.h"
#include "reports/receivables/queries/TConciliacaoRelatorio.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"

#include <map>
#include <memory>
#include <stdexcept>

namespace {

// A text cell; an empty text writes nothing (not even a formatted blank), as for a null value.
void texto(xlsx::Worksheet& folha, int linha, int coluna, const QString& valor,
           lxw_format* formato = nullptr) {
    if (!valor.isEmpty()) {
        folha.WriteText(linha, coluna, valor, formato);
    }
}

// ------------------------------------------------------------------------------ the columns

enum class Tipo { Texto, Inteiro, Data, Valor, ValorComSinal };

// One column of the report sheet. An empty `campo` means that no query field feeds it; `tipo`
// decides both how the value is written and its format.
struct Coluna {
    QString titulo;
    QString campo;
    Tipo tipo;
    double largura;
};

constexpr int quantosSomados = QuantasColunasTotais;
using Somas = ValoresTotais;

// `campo` decides where a group ends and `exibido` is what the reader sees. They differ for the
// collection kind, which is grouped by its id and shown by its description.
struct Quebra {
    QString titulo;  // the grouping's caption
    QString campo;   // its break field
    QString exibido; // what the break header shows
};
// Any value other than 0, 1 or 2 is taken as the collection kind.
Quebra quebraDe(int quebra) {
    switch (quebra) {
    case 0:
        return {QStringLiteral("Cliente"), QStringLiteral("SACADO"), QStringLiteral("SACADO")};
    case 1:
        return {QStringLiteral("Data Vencimento"), QStringLiteral("DATA_VENCIMENTO"),
                QStringLiteral("DATA_VENCIMENTO")};
    case 2:
        return {QStringLiteral("Agente"), QStringLiteral("REPRESENTANTE"),
                QStringLiteral("REPRESENTANTE")};
    default:
        return {QStringLiteral("Espécie de Cobrança"), QStringLiteral("ID_ESPECIE_COBRANCA"),
                QStringLiteral("DESC_ESPECIE_COBRANCA")};
    }
}

// The detail columns: the sum rows' label ("SubTotal", "Total Geral"; empty on detail rows, so
// the autofilter can leave the sums out), cost object, break value and index (what a row
// belongs to), then the columns of the report's detail band. The client grouping shows the
// agent, the others the client, as the layouts do.
std::vector<Coluna> colunas(int quebra) {
    const Quebra q = quebraDe(quebra);
    const bool porCliente = quebra == 0;
    // The order is part of the contract: the constants below give the positions of the first
    // columns, and each field named in ColunasTotais must be present or ColunasSomadas throws. A
    // new column is best put after the index column.
    return {
        {QStringLiteral("Totalização"), QString(), Tipo::Texto, 12},
        {QStringLiteral("Objeto de Custo"), QStringLiteral("DESC_OBJ_CUSTO"), Tipo::Texto, 22},
        {q.titulo, q.exibido, quebra == 1 ? Tipo::Data : Tipo::Texto, 30},
        {QStringLiteral("Índice"), QStringLiteral("CODIGO_INDICE"), Tipo::Inteiro, 7},
        {QStringLiteral("Emp"), QStringLiteral("CODIGO_EMPRESA"), Tipo::Inteiro, 5},
        {QStringLiteral("Tipo"), QStringLiteral("TIPO_DOC"), Tipo::Texto, 6},
        {QStringLiteral("Esp"), QStringLiteral("ESPECIE"), Tipo::Texto, 6},
        {QStringLiteral("Cob"), QStringLiteral("ESPECIE_COBRANCA"), Tipo::Texto, 8},
        {QStringLiteral("Emissão"), QStringLiteral("DATA_EMISSAO"), Tipo::Data, 11},
        {QStringLiteral("Chave"), QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), Tipo::Inteiro, 9},
        {QStringLiteral("Título"), QStringLiteral("NUMERO_TITULO"), Tipo::Texto, 12},
        {porCliente ? QStringLiteral("Agente") : QStringLiteral("Sacado"),
         porCliente ? QStringLiteral("REPRESENTANTE") : QStringLiteral("CLIENTE"), Tipo::Texto, 28},
        {QStringLiteral("Venc. Orig."), QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), Tipo::Data, 11},
        {QStringLiteral("Vencimento"), QStringLiteral("DATA_VENCIMENTO"), Tipo::Data, 11},
        {QStringLiteral("Banco"), QStringLiteral("CODIGO_BANCO"), Tipo::Inteiro, 6},
        {QStringLiteral("Valor"), QStringLiteral("VALOR"), Tipo::Valor, 13},
        {QStringLiteral("Abatimento"), QStringLiteral("ABATIMENTO"), Tipo::ValorComSinal, 12},
        {QStringLiteral("Pendente"), QStringLiteral("VALOR_PENDENTE"), Tipo::Valor, 13},
        {QStringLiteral("Acréscimos"), QStringLiteral("VALOR_ACRESCIMOS"), Tipo::Valor, 12},
        {QStringLiteral("Descontos"), QStringLiteral("VALOR_DESCONTOS"), Tipo::Valor, 12},
        {QStringLiteral("Atualizado"), QStringLiteral("VALOR_ATUALIZADO"), Tipo::Valor, 13},
        {QStringLiteral("TP"), QStringLiteral("TIPO_BAIXA"), Tipo::Texto, 5},
        {QStringLiteral("Liquidação"), QStringLiteral("DATA_LIQUIDACAO"), Tipo::Data, 11},
        {QStringLiteral("Bruto"), QStringLiteral("VALOR_BRUTO"), Tipo::Valor, 13},
        {QStringLiteral("Acrés."), QStringLiteral("ACRESCIMO"), Tipo::Valor, 12},
        {QStringLiteral("Desc"), QStringLiteral("DESCONTO"), Tipo::Valor, 12},
        {QStringLiteral("Liquidado"), QStringLiteral("VALOR_LIQUIDADO"), Tipo::Valor, 13},
        {QStringLiteral("Acumulado"), QStringLiteral("ACUMULADO"), Tipo::Valor, 13},
        {QStringLiteral("Atr."), QStringLiteral("DIAS_ATRASO"), Tipo::Inteiro, 6},
    };
}

// Positions in the list that `colunas` returns; moving one of its first four entries means
// changing these too.
constexpr int colunaObjeto = 1;
constexpr int colunaQuebra = 2;
constexpr int colunaIndice = 3;
constexpr int primeiraDeDados = 1; // columns read from the detail query start here
// Outline levels of the report sheet: detail rows fold under their group's sum rows.
constexpr int nivelSomas = 0;
// Set on each detail row, so a spreadsheet program can collapse a group down to its level 0 sum
// rows.
constexpr int nivelDetalhe = 1;

// One break group: its cost object and break value as shown, and per index the sums and the
// open amounts by bucket (the last entry of `faixas` is their total).
struct PorIndice {
    Somas somas{};
    // Stays empty until the first open amount arrives, and faixasDeAtraso reads that emptiness as
    // nothing to list. Once filled it has colunasFaixas_ entries.
    std::vector<double> faixas;
};
// A run of consecutive rows with the same cost object and break value. The map keeps the indexes
// in ascending order, which is also the order of the sum rows.
struct Grupo {
    QString objetoCusto;
    // Kept as a variant, not as text, so that a due date can still be written as a date cell on
    // the sum rows and on the late-days sheet.
    db::Variant quebra;
    std::map<qint64, PorIndice> indices;
};

// The formats of the workbook, made once.
struct Formatos {
    // These pointers are used and never freed here, and they are tied to the workbook that made
    // them: they cannot be used with another one or outlive it.
    lxw_format* negrito;
    lxw_format* data;
    lxw_format* inteiro;
    lxw_format* valor;
    lxw_format* valorComSinal;
    lxw_format* valorNegrito;
    lxw_format* valorComSinalNegrito;
    lxw_format* inteiroNegrito;
    lxw_format* dataNegrito;

    explicit Formatos(xlsx::Workbook& pasta) {
        // The report's ",0.00" and "#,0.00;-#,0.00"; dates "dd/mm/yyyy".
        const QString mascaraData = QStringLiteral("dd/mm/yyyy");
        // No thousands separator, so codes and keys read as plain numbers: 12345 and not 12,345.
        const QString mascaraInteiro = QStringLiteral("0");
        const QString mascaraValor = QStringLiteral("#,##0.00");
        const QString mascaraValorComSinal = QStringLiteral("#,##0.00;-#,##0.00");
        // An empty mask leaves the number format alone and adds bold only; used for captions and
        // text cells.
        negrito = pasta.Format(QString(), true);
        data = pasta.Format(mascaraData);
        inteiro = pasta.Format(mascaraInteiro);
        valor = pasta.Format(mascaraValor);
        valorComSinal = pasta.Format(mascaraValorComSinal);
        valorNegrito = pasta.Format(mascaraValor, true);
        valorComSinalNegrito = pasta.Format(mascaraValorComSinal, true);
        inteiroNegrito = pasta.Format(mascaraInteiro, true);
        dataNegrito = pasta.Format(mascaraData, true);
    }

    // Plain text has no format of its own and gives nullptr, which `texto` also has as its
    // default.
    lxw_format* de(Tipo tipo, bool emNegrito) const {
        switch (tipo) {
        case Tipo::Data:
            return emNegrito ? dataNegrito : data;
        case Tipo::Inteiro:
            return emNegrito ? inteiroNegrito : inteiro;
        case Tipo::Valor:
            return emNegrito ? valorNegrito : valor;
        case Tipo::ValorComSinal:
            return emNegrito ? valorComSinalNegrito : valorComSinal;
        case Tipo::Texto:
            return emNegrito ? negrito : nullptr;
        }
        // Each type returns above; this line only gives a value outside the enumeration a defined
        // result.
        return nullptr;
    }
};

// A cell of a row as its column's type.
void escreveValor(xlsx::Worksheet& folha, int linha, int coluna, const db::Variant& valor,
                  Tipo tipo, const Formatos& formatos, bool emNegrito = false) {
    // A null leaves the cell empty, so that it can be told from a real 0.
    if (valor.isNull()) {
        return;
    }
    if (tipo == Tipo::Texto) {
        texto(folha, linha, coluna, valor.toString(), formatos.de(tipo, emNegrito));
        return;
    }
    // Dates come through here as well: the cell holds the day number and only the format makes it
    // a date, so 44927 shows as 01/01/2023.
    folha.WriteNumber(linha, coluna, valor.toDouble(), formatos.de(tipo, emNegrito));
}

// The bucket of `diasAtraso` days late for the limits: 0 not yet due, then one per limit.
std::size_t faixaDe(double diasAtraso, const std::vector<int>& faixas) {
    // With limits 15, 30, 60: -3 and 0 give 0, 15 gives 1, 16 gives 2 and 61 gives 4. The limits
    // must ascend, because the first one that fits is taken.
    if (diasAtraso <= 0) {
        return 0;
    }
    for (std::size_t i = 0; i < faixas.size(); ++i) {
        if (diasAtraso <= faixas[i]) {
            return i + 1;
        }
    }
    // Past the last limit. This is the highest bucket number, one below the position of the total
    // in PorIndice::faixas.
    return faixas.size() + 1;
}

// Writes one workbook and is then spent: `escreve` closes the file at its end, and the groups
// gathered by `detalhe` are not cleared for a second use.
class Escritor {
public:
    // The break comes from the filters held by the run's queries, so the sheets follow the
    // grouping of the opened detail. Three limits give five bucket titles, and with the total
    // colunasFaixas_ is 6. The sheets are added in the order in which their members are declared.
    Escritor(TExecucaoRelatorio& execucao, const QString& arquivo, const std::vector<int>& faixas)
        : execucao_(execucao), faixas_(faixas),
          quebra_(quebraDe(execucao.Consultas().Filtros().Quebra)),
          colunas_(colunas(execucao.Consultas().Filtros().Quebra)),
          colunasFaixas_(TPlanilhaRelatorio::TitulosFaixas(faixas).size() + 1), pasta_(arquivo),
          formatos_(pasta_), relatorio_(pasta_.AddWorksheet(QStringLiteral("Relatório"))),
          resumo_(pasta_.AddWorksheet(QStringLiteral("Resumo de Índices"))),
          atraso_(pasta_.AddWorksheet(QStringLiteral("Faixas de Atraso"))),
          conciliacao_(pasta_.AddWorksheet(QStringLiteral("Conciliação"))) {}

    // `detalhe` has to run first: resumoDeIndices needs its column positions and groups, and
    // faixasDeAtraso its groups. Close comes last, once the four sheets are filled.
    void escreve(const TPlanilhaRelatorio::Progresso& progresso) {
        detalhe(progresso);
        resumoDeIndices();
        faixasDeAtraso();
        conciliacao();
        pasta_.Close();
    }

private:
    // `larguras` needs at least one width per title; `at` throws on a shorter list. The frozen
    // first row keeps the captions in view while scrolling.
    void cabecalho(xlsx::Worksheet& f, const QStringList& titulos,
                   const std::vector<double>& larguras) {
        for (int c = 0; c < titulos.size(); ++c) {
            texto(f, 0, c, titulos[c], formatos_.negrito);
            f.SetColumnWidth(c, larguras.at(static_cast<std::size_t>(c)));
        }
        f.FreezePanes(1, 0);
    }

    // One sum row per index of `indices`: its label, the group's cost object and break value,
    // the index and the ten sums under their columns.
    void linhasDeSoma(const QString& rotulo, const Grupo* grupo,
                      const std::map<qint64, PorIndice>& indices) {
        // A null `grupo` marks the grand total, whose cost object and break cells stay empty. Rows
        // go to linha_, which moves on by one per index, so a group with two indexes takes two
        // rows.
        for (const auto& [indice, porIndice] : indices) {
            relatorio_.SetRowLevel(linha_, nivelSomas);
            texto(relatorio_, linha_, 0, rotulo, formatos_.negrito);
            if (grupo) {
                texto(relatorio_, linha_, colunaObjeto, grupo->objetoCusto, formatos_.negrito);
                escreveValor(relatorio_, linha_, colunaQuebra, grupo->quebra,
                             colunas_[colunaQuebra].tipo, formatos_, true);
            }
            relatorio_.WriteNumber(linha_, colunaIndice, double(indice), formatos_.inteiroNegrito);
            // Each sum lands under its own column and takes that column's format in bold;
            // colunaSomada_ must have been filled by `detalhe` before.
            for (int s = 0; s < quantosSomados; ++s) {
                relatorio_.WriteNumber(linha_, colunaSomada_[s], porIndice.somas[s],
                                       formatos_.de(colunas_[colunaSomada_[s]].tipo, true));
            }
            ++linha_;
        }
    }

    void fechaGrupo() {
        // True at the first row, when there is no group to close yet, and at the end of a detail
        // without rows.
        if (grupos_.empty()) {
            return;
        }
        linhasDeSoma(QStringLiteral("SubTotal"), &grupos_.back(), grupos_.back().indices);
    }

    void detalhe(const TPlanilhaRelatorio::Progresso& progresso) {
        db::TQuery& q = execucao_.Consultas().Q_Relatorio();
        std::vector<int> campos;
        QStringList nomesCampos;
        QStringList titulos;
        std::vector<double> larguras;
        for (const Coluna& c : colunas_) {
            // The label column has no field and gets -1. The cell loop starts at primeiraDeDados,
            // so that -1 is never used to read the query.
            campos.push_back(c.campo.isEmpty() ? -1 : q.FieldByName(c.campo).Index());
            nomesCampos << c.campo;
            titulos << c.titulo;
            larguras.push_back(c.largura);
        }
        colunaSomada_ = TPlanilhaRelatorio::ColunasSomadas(nomesCampos);
        // Two positions per sum: colunaSomada_ is the column on the sheet, campoSomado_ the query
        // field added up. ColunasTotais names the two separately, so the field summed need not be
        // the one shown.
        for (int s = 0; s < quantosSomados; ++s) {
            campoSomado_[s] =
                q.FieldByName(QString::fromLatin1(ColunasTotais[s].campoSomado)).Index();
        }
        // The group test uses the break field and the cost object's code, while the group itself
        // stores the texts shown; two cost objects with the same description therefore stay apart.
        const int campoQuebra = q.FieldByName(quebra_.campo).Index();
        const int campoObjeto = q.FieldByName(QStringLiteral("COD_OBJ_CUSTO")).Index();
        const int campoIndice = q.FieldByName(QStringLiteral("CODIGO_INDICE")).Index();
        const int campoAtraso = q.FieldByName(QStringLiteral("ATRASO")).Index();
        const int campoPendente = q.FieldByName(QStringLiteral("VALOR_PENDENTE")).Index();
        cabecalho(relatorio_, titulos, larguras);
        linha_ = 1;

        std::map<qint64, PorIndice> geral;
        db::Variant objetoAtual;
        db::Variant quebraAtual;
        int linhas = 0;
        // Each row is compared with the one before it only, so the query has to deliver the rows
        // ordered by cost object and break value. A value that came back later would open a second
        // group.
        for (q.First(); !q.Eof(); q.Next()) {
            const db::Variant& objeto = q.Fields(campoObjeto).AsVariant();
            const db::Variant& quebra = q.Fields(campoQuebra).AsVariant();
            // The test for no groups is needed for the first row: its values may be null and so
            // equal the variants that have not been set yet.
            if (grupos_.empty() || !(objeto == objetoAtual) || !(quebra == quebraAtual)) {
                // Must come before push_back, because fechaGrupo writes whichever group is last.
                fechaGrupo();
                grupos_.push_back({q.Fields(campos[colunaObjeto]).AsString(),
                                   q.Fields(campos[colunaQuebra]).AsVariant(),
                                   {}});
                objetoAtual = objeto;
                quebraAtual = quebra;
            }
            // The detail carries a title's face value, open amount and abatement on one of
            // its rows only: plain sums over the rows count each title once.
            const auto valorDe = [&](int campo) { return q.Fields(campo).AsVariant(); };
            relatorio_.SetRowLevel(linha_, nivelDetalhe);
            for (std::size_t c = primeiraDeDados; c < colunas_.size(); ++c) {
                escreveValor(relatorio_, linha_, int(c), valorDe(campos[c]), colunas_[c].tipo,
                             formatos_);
            }
            ++linha_;

            const qint64 indice = q.Fields(campoIndice).AsInteger();
            // The row is added to its group and to the grand total in the same pass, so the two
            // kinds of sum rows rest on the same values.
            PorIndice& doGrupo = grupos_.back().indices[indice];
            PorIndice& total = geral[indice];
            for (int s = 0; s < quantosSomados; ++s) {
                const double v = valorDe(campoSomado_[s]).toDouble();
                doGrupo.somas[s] += v;
                total.somas[s] += v;
            }
            const double pendente = valorDe(campoPendente).toDouble();
            // Rows with nothing open leave the buckets untouched, so an index whose titles are
            // settled gets no line on the late-days sheet.
            if (pendente != 0) {
                // Makes the zeros on the first open amount and changes nothing afterwards. With
                // limits 15, 30, 60, an amount of 100 that is 20 days late goes into entry 2 and
                // into the total at entry 5.
                doGrupo.faixas.resize(colunasFaixas_, 0.0);
                const std::size_t f = faixaDe(q.Fields(campoAtraso).AsFloat(), faixas_);
                doGrupo.faixas[f] += pendente;
                doGrupo.faixas.back() += pendente;
            }
            // Rows are counted only when there is a callback, which is called at each full
            // thousand: 2500 rows give two calls, with 1000 and 2000.
            if (progresso && ++linhas % 1000 == 0) {
                progresso(linhas);
            }
        }
        // The last group has no following row to close it.
        fechaGrupo();
        linhasDeSoma(QStringLiteral("Total Geral"), nullptr, geral);
        // linha_ is the next free row, so the range ends one above it. Without detail rows it
        // covers the captions alone.
        relatorio_.SetAutoFilter(0, 0, linha_ - 1, int(colunas_.size()) - 1);
    }

    void resumoDeIndices() {
        // The ten amount captions are written out here but filled by position from ColunasTotais
        // below, so both must keep the same order and number.
        const QStringList titulos = {QStringLiteral("Índice"),    QStringLiteral("Descrição"),
                                     QStringLiteral("Valor"),     QStringLiteral("Abatimento"),
                                     QStringLiteral("Pendente"),  QStringLiteral("Acréscimos"),
                                     QStringLiteral("Descontos"), QStringLiteral("Atualizado"),
                                     QStringLiteral("Bruto"),     QStringLiteral("Acrés."),
                                     QStringLiteral("Desc"),      QStringLiteral("Liquidado")};
        cabecalho(resumo_, titulos, {8, 30, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14});
        TConsultasRelatorio& consultas = execucao_.Consultas();
        db::TQuery& geral = consultas.Q_ResmGRel();
        // Closed first so that Open runs the query again instead of going on with a result left
        // open earlier.
        geral.Close();
        geral.Open();
        int linha = 1;
        for (geral.First(); !geral.Eof(); geral.Next(), ++linha) {
            resumo_.WriteNumber(linha, 0,
                                geral.FieldByName(QStringLiteral("CODIGO_INDICE")).AsFloat(),
                                formatos_.inteiro);
            texto(resumo_, linha, 1,
                  geral.FieldByName(QStringLiteral("DESCRICAO_INDICE")).AsString());
            // Each amount in the format of its column on the report sheet.
            for (int s = 0; s < quantosSomados; ++s) {
                resumo_.WriteNumber(
                    linha, 2 + s,
                    geral.FieldByName(QLatin1String(ColunasTotais[s].campo)).AsFloat(),
                    formatos_.de(colunas_[colunaSomada_[s]].tipo, false));
            }
        }
        geral.Close();

        // The quotations of the report's indexes on the base date, as the report's summary
        // lists them (index 1, the currency, has none).
        LimpaClausulaIn(chaveEstagio::Indices);
        // Used as an ordered set: an index found in several groups is inserted once, in ascending
        // order.
        std::map<qint64, bool> indices;
        for (const Grupo& g : grupos_) {
            for (const auto& par : g.indices) {
                indices[par.first] = true;
            }
        }
        // The indexes reach the quotations query through this list and not as an argument, so it
        // must be cleared and filled before AbreCotacoesIndices.
        for (const auto& par : indices) {
            InsereClausulaIn(chaveEstagio::Indices, db::Variant::number(double(par.first)));
        }
        // Opens the query read below and returns the base date as a day number, which the heading
        // shows through a date format.
        const double data = AbreCotacoesIndices(consultas);
        db::TQuery& cotacoes = consultas.Q_SubRelatorio();
        // Leaves one empty row between the summary and the quotations.
        ++linha;
        texto(resumo_, linha, 0, QStringLiteral("Cotação Índices -"), formatos_.negrito);
        resumo_.WriteNumber(linha, 1, data, formatos_.dataNegrito);
        ++linha;
        texto(resumo_, linha, 0, QStringLiteral("Índice"), formatos_.negrito);
        texto(resumo_, linha, 2, QStringLiteral("Valor"), formatos_.negrito);
        ++linha;
        for (cotacoes.First(); !cotacoes.Eof(); cotacoes.Next(), ++linha) {
            texto(resumo_, linha, 0, cotacoes.FieldByName(QStringLiteral("INDICE")).AsString());
            resumo_.WriteNumber(linha, 2, cotacoes.FieldByName(QStringLiteral("VALOR")).AsFloat(),
                                formatos_.valorComSinal);
        }
        cotacoes.Close();
    }

    // Works from the groups in memory and reads no query. The bucket titles plus "Total" must be
    // as many as the entries of PorIndice::faixas, since the values are written by position from
    // column 3 on.
    void faixasDeAtraso() {
        QStringList titulos = {QStringLiteral("Objeto de Custo"), quebra_.titulo,
                               QStringLiteral("Índice")};
        std::vector<double> larguras = {22, 30, 8};
        for (const QString& t : TPlanilhaRelatorio::TitulosFaixas(faixas_)) {
            titulos << t;
            larguras.push_back(14);
        }
        titulos << QStringLiteral("Total");
        larguras.push_back(14);
        cabecalho(atraso_, titulos, larguras);
        std::map<qint64, std::vector<double>> geral;
        int linha = 1;
        // Writes one line and moves to the next row; a null group makes it a bold "Total Geral"
        // line.
        auto escreveLinha = [&](const Grupo* g, qint64 indice, const std::vector<double>& v) {
            const bool total = g == nullptr;
            if (g) {
                texto(atraso_, linha, 0, g->objetoCusto);
                escreveValor(atraso_, linha, 1, g->quebra, colunas_[colunaQuebra].tipo, formatos_);
            } else {
                texto(atraso_, linha, 0, QStringLiteral("Total Geral"), formatos_.negrito);
            }
            atraso_.WriteNumber(linha, 2, double(indice), formatos_.de(Tipo::Inteiro, total));
            for (std::size_t i = 0; i < v.size(); ++i) {
                atraso_.WriteNumber(linha, 3 + int(i), v[i], formatos_.de(Tipo::Valor, total));
            }
            ++linha;
        };
        for (const Grupo& g : grupos_) {
            for (const auto& [indice, porIndice] : g.indices) {
                if (porIndice.faixas.empty()) {
                    continue; // nothing open in this index
                }
                escreveLinha(&g, indice, porIndice.faixas);
                std::vector<double>& total = geral[indice];
                // Sets the zeros when an index is first met. Filled bucket lists share one length,
                // so later calls change nothing.
                total.resize(porIndice.faixas.size(), 0.0);
                // Goes over the last entry too, so the "Total" column of the grand total is added
                // up like the buckets.
                for (std::size_t i = 0; i < total.size(); ++i) {
                    total[i] += porIndice.faixas[i];
                }
            }
        }
        for (const auto& [indice, total] : geral) {
            escreveLinha(nullptr, indice, total);
        }
        // With nothing open there is only the caption row and no filter is set.
        if (linha > 1) {
            atraso_.SetAutoFilter(0, 0, linha - 1, int(titulos.size()) - 1);
        }
    }

    // Per index: the detail's totals (the sheet's "Total Geral"), each difference the
    // summary has by a named rule, and the summary's totals ("Resumo de Índices").
    void conciliacao() {
        QStringList titulos = {QStringLiteral("Índice"), QStringLiteral("Linha"),
                               QStringLiteral("Documentos")};
        std::vector<double> larguras = {24, 60, 11};
        for (const ColunaTotal& c : ColunasTotais) {
            titulos << QString::fromUtf8(c.titulo);
            larguras.push_back(14);
        }
        // A few of a difference's documents, to look them up.
        titulos << QStringLiteral("Documentos (exemplos)");
        larguras.push_back(40);
        cabecalho(conciliacao_, titulos, larguras);
        // Worked out from the queries and not from grupos_, so this sheet does not depend on what
        // `detalhe` gathered.
        const TConciliacaoRelatorio c = TConciliacaoRelatorio::Calcula(execucao_.Consultas());
        int linha = 1;
        // `total` puts the row in bold. The signed format is used for each amount because a
        // difference can be negative.
        const auto escreve = [&](const QString& indice, const QString& linhaTexto, int documentos,
                                 const ValoresTotais& valores, bool total,
                                 const QString& exemplos = {}) {
            texto(conciliacao_, linha, 0, indice, total ? formatos_.negrito : nullptr);
            texto(conciliacao_, linha, 1, linhaTexto, total ? formatos_.negrito : nullptr);
            conciliacao_.WriteNumber(linha, 2, documentos, formatos_.de(Tipo::Inteiro, total));
            for (int s = 0; s < quantosSomados; ++s) {
                conciliacao_.WriteNumber(linha, 3 + s, valores[s],
                                         formatos_.de(Tipo::ValorComSinal, total));
            }
            // The column right after the sums. The two total rows pass no examples, and an empty
            // text leaves the cell unwritten.
            texto(conciliacao_, linha, 3 + quantosSomados, exemplos);
            ++linha;
        };
        for (const TConciliacaoRelatorio::Indice& i : c.Indices()) {
            // The description goes in last, so a "%" inside it is not taken for a placeholder.
            const QString indice = QStringLiteral("%1 - %2").arg(i.codigo).arg(i.descricao);
            escreve(indice, QStringLiteral("Total Geral (detalhe)"), i.documentosDetalhe, i.detalhe,
                    true);
            for (const auto& [regra, diferenca] : i.diferencas) {
                QStringList exemplos;
                // At most ten documents are named, while the count column has them all: 25
                // documents show 25 and ten examples.
                for (std::size_t n = 0; n < diferenca.documentos.size() && n < 10; ++n) {
                    exemplos << QStringLiteral("%1 %2")
                                    .arg(diferenca.documentos[n].first)
                                    .arg(diferenca.documentos[n].second);
                }
                escreve(indice, TConciliacaoRelatorio::Descricao(regra),
                        int(diferenca.documentos.size()), diferenca.valores, false,
                        exemplos.join(QStringLiteral(", ")));
            }
            escreve(indice, QStringLiteral("Resumo de Índices"), i.documentosResumo, i.resumo,
                    true);
        }
    }

    // Held by reference: the run must outlive this object and keep its detail open.
    TExecucaoRelatorio& execucao_;
    std::vector<int> faixas_;
    Quebra quebra_;
    std::vector<Coluna> colunas_;
    // Per group and index: the buckets of days late, then their total.
    std::size_t colunasFaixas_;
    // Must stay declared before the formats and the sheets: members are initialised in declaration
    // order, and those below are made from this workbook.
    xlsx::Workbook pasta_;
    Formatos formatos_;
    xlsx::Worksheet& relatorio_;
    xlsx::Worksheet& resumo_;
    xlsx::Worksheet& atraso_;
    xlsx::Worksheet& conciliacao_;
    // Both arrays hold zeros until `detalhe` fills them; a sum written earlier would land in
    // column 0.
    std::array<int, quantosSomados> colunaSomada_{};
    std::array<int, quantosSomados> campoSomado_{};
    // Kept after the detail is written, because the quotations and the late-days sheet are built
    // from them.
    std::vector<Grupo> grupos_;
    // Next free row of the report sheet, shared by the detail and sum rows; the other sheets count
    // their rows in local variables.
    int linha_ = 0;
};

} // namespace

// "15, 30,60" gives 15, 30 and 60, since spaces around a number are trimmed. "30,15", "15,15",
// "0,15" and "15,,30" all throw.
std::vector<int> TPlanilhaRelatorio::LeFaixas(const QString& texto) {
    std::vector<int> faixas;
    for (const QString& parte : texto.split(QLatin1Char(','))) {
        bool ok = false;
        const int limite = parte.trimmed().toInt(&ok);
        // Strictly ascending limits are what faixaDe and TitulosFaixas build on: a repeated 15
        // would give a bucket titled "16 a 15" that no title could fall into.
        if (!ok || limite <= 0 || (!faixas.empty() && limite <= faixas.back())) {
            throw EArquivoFiltros(QStringLiteral("--faixas: deve ser uma lista crescente de dias "
                                                 "acima de 0, como 15,30,60"));
        }
        faixas.push_back(limite);
    }
    return faixas;
}

// Finds the columns by field name, so the sheet's columns can be moved without touching the sums.
std::array<int, QuantasColunasTotais>
TPlanilhaRelatorio::ColunasSomadas(const QStringList& campos) {
    std::array<int, QuantasColunasTotais> posicoes{};
    for (int s = 0; s < QuantasColunasTotais; ++s) {
        posicoes[s] = int(campos.indexOf(QLatin1String(ColunasTotais[s].campo)));
        // indexOf gives -1 for a name it does not find. That is a mismatch between two lists in
        // the program and not bad input, hence logic_error and not EArquivoFiltros.
        if (posicoes[s] < 0) {
            throw std::logic_error(QStringLiteral("Planilha: a coluna somada %1 não está entre as "
                                                  "colunas da folha Relatório")
                                       .arg(QLatin1String(ColunasTotais[s].campo))
                                       .toStdString());
        }
    }
    return posicoes;
}

// Limits 15 and 30 give "A vencer", "1 a 15", "16 a 30" and "Acima de 30": always two more than
// the limits, in the order of the numbers faixaDe returns. Without limits the titles are "A
// vencer" and "Acima de 0".
std::vector<QString> TPlanilhaRelatorio::TitulosFaixas(const std::vector<int>& faixas) {
    std::vector<QString> titulos{QStringLiteral("A vencer")};
    int de = 1;
    for (int limite : faixas) {
        titulos.push_back(QStringLiteral("%1 a %2").arg(de).arg(limite));
        de = limite + 1;
    }
    titulos.push_back(QStringLiteral("Acima de %1").arg(faixas.empty() ? 0 : faixas.back()));
    return titulos;
}

// The detail must be open beforehand, as the writer goes to its first row without opening it. An
// exception from any sheet passes to the caller before the workbook's Close call is reached.
void TPlanilhaRelatorio::Grava(TExecucaoRelatorio& execucao, const QString& arquivo,
                               const std::vector<int>& faixas, const Progresso& progresso) {
    Escritor(execucao, arquivo, faixas).escreve(progresso);
}

/*
 * Explains, document by document, why the detail rows and the general summary give different
 * totals. leDetalhe and leResumo gather both sides into one map keyed by document kind and id;
 * concilia then subtracts detail from summary, takes out the parts a single column explains, and
 * hands any rest to the one rule regraDe picks. Both Calcula overloads share this path and differ
 * in which rows they read. The detail query must already be open, and the map must hold both sides
 * before concilia runs. Preenche turns the result into printable lines.
 */
#include "reports/receivables/queries/TConciliacaoRelatorio.h"

#include "data/U_Funcoes_Library.h"
#include "platform/db/Formatting.h"
#include "platform/db/TQuery.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Amounts are compared to the cent.
constexpr double meioCentavo = 0.005;

using ChaveDocumento = std::pair<QString, qint64>; // document kind ("TIT", "CHE") and id

// One document as the detail rows and the summary row show it.
struct Documento {
    // Filled by leDetalhe. The amounts are sums over the document's detail rows, while the flags
    // record that at least one row had the trait.
    bool noDetalhe = false;
    qint64 indiceDetalhe = 0;
    ValoresTotais detalhe{};
    bool baixaPorInstrucao = false;
    bool linhaAberta = false;
    // VALOR_LIQUIDADO of the open row, kept apart from the summed columns so that concilia can
    // tell it from the settlement rows.
    double recebidoNaLinhaAberta = 0;
    bool liquidacaoNaoPositiva = false;
    int liquidacoesNoDetalhe = 0;

    // Filled by leResumo. The two row counts are compared with what the detail showed, to see
    // which rows the summary left out or added.
    bool noResumo = false;
    qint64 indiceResumo = 0;
    ValoresTotais resumo{};
    int abertasNoResumo = 0;
    int liquidacoesNoResumo = 0;
};

// Binary sums of cents rarely cancel exactly, so a rest of 0.004 counts as zero; one of 0.01 does
// not.
bool zero(double v) {
    return std::fabs(v) < meioCentavo;
}

bool zeros(const ValoresTotais& v) {
    for (double x : v) {
        if (!zero(x)) {
            return false;
        }
    }
    return true;
}

void soma(ValoresTotais& a, const ValoresTotais& b, double sinal = 1) {
    for (int c = 0; c < QuantasColunasTotais; ++c) {
        a[c] += sinal * b[c];
    }
}

constexpr int colunaAbatimento = PosicaoColunaTotal("ABATIMENTO");
constexpr int colunaAtualizado = PosicaoColunaTotal("VALOR_ATUALIZADO");
constexpr int colunaLiquidado = PosicaoColunaTotal("VALOR_LIQUIDADO");

// Calls `f` with each row of `q`, or with the rows `linhas` of it.
template <typename F> void paraCadaLinha(db::TQuery& q, const std::vector<int>* linhas, F f) {
    // A null list means every row, an empty list means none: a client without summary rows must
    // not read everybody's.
    if (linhas) {
        for (int r : *linhas) {
            f(r);
        }
        return;
    }
    const int total = q.RecordCount();
    for (int r = 0; r < total; ++r) {
        f(r);
    }
}

// Reads by row number through Value, with the column positions looked up once, so the detail's
// cursor is not moved. A title listed as an open row and two settlement rows becomes one Documento
// with the three rows' amounts added.
void leDetalhe(db::TQuery& q, std::map<ChaveDocumento, Documento>& documentos,
               const std::vector<int>* linhasLidas) {
    const int tipoDoc = q.FieldByName(QStringLiteral("TIPO_DOC")).Index();
    const int id = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).Index();
    const int indice = q.FieldByName(QStringLiteral("CODIGO_INDICE")).Index();
    const int tipo = q.FieldByName(QStringLiteral("TIPO")).Index();
    const int tipoLiquidacao = q.FieldByName(QStringLiteral("TIPO_LIQUIDACAO")).Index();
    const int tipoBaixa = q.FieldByName(QStringLiteral("TIPO_BAIXA")).Index();
    const int liquido = q.FieldByName(QStringLiteral("VALOR_LIQUIDO")).Index();
    const int liquidado = q.FieldByName(QStringLiteral("VALOR_LIQUIDADO")).Index();
    std::array<int, QuantasColunasTotais> campos{};
    for (int c = 0; c < QuantasColunasTotais; ++c) {
        campos[c] = q.FieldByName(QString::fromLatin1(ColunasTotais[c].campoSomado)).Index();
    }
    paraCadaLinha(q, linhasLidas, [&](int r) {
        // Keying by kind and id keeps title 10 and cheque 10 apart.
        Documento& d = documentos[{q.Value(r, tipoDoc).toString(), q.Value(r, id).toInteger()}];
        d.noDetalhe = true;
        // Overwritten by each row, so a document is taken to have one index on this side.
        d.indiceDetalhe = q.Value(r, indice).toInteger();
        for (int c = 0; c < QuantasColunasTotais; ++c) {
            // campoSomado is the detail field behind a total column; the summary side reads the
            // column under its own name, `campo`, instead.
            d.detalhe[c] += q.Value(r, campos[c]).toDouble();
        }
        const bool aberta = q.Value(r, tipo).toString() == QLatin1String("A");
        if (aberta) {
            d.linhaAberta = true;
            d.recebidoNaLinhaAberta += q.Value(r, liquidado).toDouble();
            return;
        }
        ++d.liquidacoesNoDetalhe;
        if (q.Value(r, tipoLiquidacao).toString() == QLatin1String("RT") &&
            q.Value(r, tipoBaixa).isNull()) {
            d.baixaPorInstrucao = true;
        }
        // One settlement of zero or less is enough to mark the document, even when its other
        // settlements are positive.
        if (q.Value(r, liquido).toDouble() <= 0) {
            d.liquidacaoNaoPositiva = true;
        }
    });
}

// Uses the summary's own column names and counters, and adds up rows that share a document. Index
// descriptions are collected on the way, so that concilia looks up only the ones missing here.
void leResumo(db::TQuery& q, std::map<ChaveDocumento, Documento>& documentos,
              std::map<qint64, QString>& descricoes, const std::vector<int>* linhasLidas) {
    const int tipoDoc = q.FieldByName(QStringLiteral("TIPO_DOC")).Index();
    const int id = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).Index();
    const int indice = q.FieldByName(QStringLiteral("CODIGO_INDICE")).Index();
    const int descricao = q.FieldByName(QStringLiteral("DESCRICAO_INDICE")).Index();
    const int abertas = q.FieldByName(QStringLiteral("LINHAS_ABERTAS")).Index();
    const int liquidadas = q.FieldByName(QStringLiteral("LINHAS_LIQUIDADAS")).Index();
    std::array<int, QuantasColunasTotais> campos{};
    for (int c = 0; c < QuantasColunasTotais; ++c) {
        campos[c] = q.FieldByName(QString::fromLatin1(ColunasTotais[c].campo)).Index();
    }
    paraCadaLinha(q, linhasLidas, [&](int r) {
        Documento& d = documentos[{q.Value(r, tipoDoc).toString(), q.Value(r, id).toInteger()}];
        d.noResumo = true;
        d.indiceResumo = q.Value(r, indice).toInteger();
        descricoes.emplace(d.indiceResumo, q.Value(r, descricao).toString());
        for (int c = 0; c < QuantasColunasTotais; ++c) {
            d.resumo[c] += q.Value(r, campos[c]).toDouble();
        }
        d.abertasNoResumo += int(q.Value(r, abertas).toInteger());
        d.liquidacoesNoResumo += int(q.Value(r, liquidadas).toInteger());
    });
}

// The rule the rest of a document's difference goes to.
TConciliacaoRelatorio::Regra regraDe(const ChaveDocumento& chave, const Documento& d,
                                     bool formaBase) {
    using Regra = TConciliacaoRelatorio::Regra;
    // The order matters, since a document can meet several conditions. One with a write-off by
    // instruction and a settlement of -5 goes to BaixaPorInstrucao, and the later test is not
    // reached.
    if (d.noDetalhe && d.baixaPorInstrucao) {
        return Regra::BaixaPorInstrucao;
    }
    if (d.noDetalhe && d.noResumo && chave.first == QLatin1String("CHE") &&
        d.indiceDetalhe != d.indiceResumo) {
        return Regra::ChequeEmOutroIndice;
    }
    if (d.noDetalhe && d.noResumo && d.linhaAberta && d.abertasNoResumo == 0) {
        return Regra::AbertoListadoPelasLiquidacoes;
    }
    if (d.noDetalhe && d.liquidacaoNaoPositiva) {
        return Regra::LiquidacaoNaoPositiva;
    }
    // Settlement counts decide here: 3 in the summary against 2 in the detail means a receipt the
    // detail's base form does not list.
    if (formaBase && d.noDetalhe && d.noResumo && d.liquidacoesNoResumo > d.liquidacoesNoDetalhe) {
        return Regra::FaturaTipoCD;
    }
    if (!d.noDetalhe) {
        return Regra::SoNoResumo;
    }
    return Regra::NaoExplicada;
}

} // namespace

QString TConciliacaoRelatorio::Descricao(Regra regra) {
    switch (regra) {
    case Regra::BaixaPorInstrucao:
        return QStringLiteral("Baixas por instrução (o resumo não as inclui)");
    case Regra::ChequeEmOutroIndice:
        return QStringLiteral("Cheques pré-datados de outro índice (o detalhe os mostra no "
                              "índice 1, o resumo no índice do cheque)");
    case Regra::AbertoListadoPelasLiquidacoes:
        return QStringLiteral("Títulos com liquidação no período: o resumo não soma a linha em "
                              "aberto (acréscimos e descontos dela)");
    case Regra::LiquidacaoNaoPositiva:
        return QStringLiteral("Liquidações de valor líquido zero ou negativo (fora do resumo)");
    case Regra::FaturaTipoCD:
        return QStringLiteral("Recebimentos por fatura de tipo CD (o detalhe sem cheques para "
                              "todas as regiões não os lista)");
    case Regra::AtualizadoNasLiquidacoes:
        return QStringLiteral("Valor atualizado de títulos liquidados (o detalhe sem cheques "
                              "para todas as regiões não o traz nas liquidações)");
    case Regra::AbatimentoIntegralSemComplementoNumerico:
        return QStringLiteral("Abatimentos integrais de instrução sem complemento numérico (o "
                              "detalhe com cheques para todas as regiões não os soma)");
    case Regra::RecebidoNaLinhaEmAberto:
        return QStringLiteral("Recebido até a data-base de títulos em aberto (o resumo soma; os "
                              "totais do detalhe somam só as liquidações)");
    case Regra::SoNoResumo:
        return QStringLiteral("Documentos que só o resumo lista");
    case Regra::NaoExplicada:
        return QStringLiteral("Diferença não explicada");
    }
    return {};
}

bool TConciliacaoRelatorio::Indice::Fecha() const {
    ValoresTotais conta = detalhe;
    for (const auto& [regra, diferenca] : diferencas) {
        soma(conta, diferenca.valores);
    }
    soma(conta, resumo, -1);
    // The first test checks the arithmetic, the second the explanation: detail 100, summary 130
    // and 30 under NaoExplicada add up, yet the index does not close.
    return zeros(conta) && (diferencas.count(Regra::NaoExplicada) == 0 ||
                            zeros(diferencas.at(Regra::NaoExplicada).valores));
}

bool TConciliacaoRelatorio::Fecha() const {
    for (const Indice& i : indices_) {
        if (!i.Fecha()) {
            return false;
        }
    }
    return true;
}

namespace {

// The reconciliation of the documents read, by index.
std::vector<TConciliacaoRelatorio::Indice>
concilia(TConsultasRelatorio& consultas, const std::map<ChaveDocumento, Documento>& documentos,
         const std::map<qint64, QString>& descricoes) {
    using Regra = TConciliacaoRelatorio::Regra;
    using Indice = TConciliacaoRelatorio::Indice;
    using Diferenca = TConciliacaoRelatorio::Diferenca;
    // The detail text for every region without cheques has forms of its own.
    const bool formaBase = !consultas.Filtros().ChequePre && consultas.Filtros().VisualizaRegioes;
    // At most one of the two forms holds, because ChequePre decides between them; without
    // VisualizaRegioes neither does.
    const bool formaCheque = consultas.Filtros().ChequePre && consultas.Filtros().VisualizaRegioes;

    std::map<qint64, Indice> porIndice;
    // Creates the entry on first use, so an index known to only one side still gets its block,
    // with zeros on the other.
    const auto indice = [&porIndice](qint64 codigo) -> Indice& {
        Indice& i = porIndice[codigo];
        i.codigo = codigo;
        return i;
    };
    for (const auto& [chave, d] : documentos) {
        if (d.noDetalhe) {
            Indice& i = indice(d.indiceDetalhe);
            soma(i.detalhe, d.detalhe);
            ++i.documentosDetalhe;
        }
        if (d.noResumo) {
            Indice& i = indice(d.indiceResumo);
            soma(i.resumo, d.resumo);
            ++i.documentosResumo;
        }
        // What is left to explain, by index: summary minus detail.
        std::map<qint64, ValoresTotais> resto;
        // Kept per index because the two sides may disagree on it. A cheque of 100 shown in index
        // 1 by the detail and in index 2 by the summary leaves -100 in index 1 and 100 in index 2.
        if (d.noDetalhe) {
            soma(resto[d.indiceDetalhe], d.detalhe, -1);
        }
        if (d.noResumo) {
            soma(resto[d.indiceResumo], d.resumo);
        }
        // A rule that explains one column of a document: that part leaves what is to explain.
        const auto separa = [&](Regra regra, int coluna, double valor) {
            // Booked on the summary's index and subtracted from the rest at once, so that the same
            // amount is not given to a second rule.
            Diferenca& dif = indice(d.indiceResumo).diferencas[regra];
            dif.valores[coluna] += valor;
            dif.documentos.push_back(chave);
            resto[d.indiceResumo][coluna] -= valor;
        };
        const bool nosDois = d.noDetalhe && d.noResumo;
        // With 30 received on the open row, 0 settled in the detail's sums and 30 in the summary,
        // the rest of the column becomes 0 and no other rule is needed for it.
        if (nosDois && d.linhaAberta && d.abertasNoResumo > 0 && !zero(d.recebidoNaLinhaAberta)) {
            separa(Regra::RecebidoNaLinhaEmAberto, colunaLiquidado, d.recebidoNaLinhaAberta);
        }
        // Applies to documents the detail lists without an open row. A detail value of 0 against
        // 250 in the summary moves the whole 250; a nonzero detail value is left for regraDe.
        if (formaBase && nosDois && !d.linhaAberta && zero(d.detalhe[colunaAtualizado]) &&
            !zero(d.resumo[colunaAtualizado]) && d.indiceDetalhe == d.indiceResumo) {
            separa(Regra::AtualizadoNasLiquidacoes, colunaAtualizado, d.resumo[colunaAtualizado]);
        }
        // Takes the column's whole difference: 80 in the summary and 20 in the detail book 60
        // under this rule.
        const double abatimento = d.resumo[colunaAbatimento] - d.detalhe[colunaAbatimento];
        if (formaCheque && nosDois && d.indiceDetalhe == d.indiceResumo && !zero(abatimento)) {
            separa(Regra::AbatimentoIntegralSemComplementoNumerico, colunaAbatimento, abatimento);
        }
        bool falta = false;
        for (const auto& [codigo, valores] : resto) {
            falta = falta || !zeros(valores);
        }
        // No column of any index has half a cent or more left, so the document needs no further
        // rule.
        if (!falta) {
            continue;
        }
        const Regra regra = regraDe(chave, d, formaBase);
        // Every index in the rest gets the same rule, so a cheque that is -100 in index 1 and 100
        // in index 2 closes both. Amounts of zero may be booked too; Preenche leaves out lines
        // that hold nothing else.
        for (const auto& [codigo, valores] : resto) {
            Diferenca& dif = indice(codigo).diferencas[regra];
            soma(dif.valores, valores);
            if (dif.documentos.empty() || dif.documentos.back() != chave) {
                dif.documentos.push_back(chave);
            }
        }
    }

    std::vector<Indice> indices;
    for (auto& [codigo, i] : porIndice) {
        const auto descricao = descricoes.find(codigo);
        // An index that only the detail shows has no description from the summary, so its name is
        // read from the index table.
        i.descricao =
            descricao != descricoes.end()
                ? descricao->second
                : db::VarToStr(RetornaValorCampo(
                      QStringLiteral("QUIRA_FIN.INDICE"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_INDICE"), QString(), db::Variant::integer(codigo)));
        indices.push_back(std::move(i));
    }
    return indices;
}

} // namespace

TConciliacaoRelatorio TConciliacaoRelatorio::Calcula(TConsultasRelatorio& consultas) {
    std::map<ChaveDocumento, Documento> documentos;
    leDetalhe(consultas.Q_Relatorio(), documentos, nullptr);
    std::map<qint64, QString> descricoes;
    {
        // A query of its own leaves the run's summary queries untouched, and the block releases it
        // as soon as its rows are in the map.
        auto resumo = std::make_unique<db::TQuery>(consultas.Q_Relatorio().DatabaseName());
        consultas.PreparaResumoPorDocumento(*resumo);
        resumo->Open();
        leResumo(*resumo, documentos, descricoes, nullptr);
    }
    TConciliacaoRelatorio conciliacao;
    conciliacao.indices_ = concilia(consultas, documentos, descricoes);
    return conciliacao;
}

TConciliacaoRelatorio TConciliacaoRelatorio::Calcula(TConsultasRelatorio& consultas,
                                                     const std::vector<int>& linhasDetalhe,
                                                     db::TQuery& resumoPorDocumento,
                                                     const std::vector<int>& linhasResumo) {
    std::map<ChaveDocumento, Documento> documentos;
    leDetalhe(consultas.Q_Relatorio(), documentos, &linhasDetalhe);
    std::map<qint64, QString> descricoes;
    leResumo(resumoPorDocumento, documentos, descricoes, &linhasResumo);
    TConciliacaoRelatorio conciliacao;
    conciliacao.indices_ = concilia(consultas, documentos, descricoes);
    return conciliacao;
}

// This order is a contract with Preenche, which adds its values by position.
std::vector<report::MemoryDataSource::Column> TConciliacaoRelatorio::Colunas() {
    std::vector<report::MemoryDataSource::Column> colunas = {
        {QStringLiteral("TIPO_LINHA"), db::FieldType::Integer},
        {QStringLiteral("LINHA"), db::FieldType::String},
        {QStringLiteral("DOCUMENTOS"), db::FieldType::Integer}};
    for (const ColunaTotal& c : ColunasTotais) {
        colunas.push_back({QString::fromLatin1(c.campo), db::FieldType::Float});
    }
    return colunas;
}

void TConciliacaoRelatorio::Preenche(report::MemoryDataSource& fonte) const {
    fonte.clearRows();
    const auto linha = [&fonte](int tipo, const QString& texto, std::optional<int> documentos,
                                const ValoresTotais* valores) {
        std::vector<db::Variant> v = {db::Variant::integer(tipo), db::Variant::text(texto),
                                      documentos ? db::Variant::integer(*documentos)
                                                 : db::Variant()};
        for (int c = 0; c < QuantasColunasTotais; ++c) {
            v.push_back(valores ? db::Variant::number((*valores)[c]) : db::Variant());
        }
        fonte.addRow(std::move(v));
    };
    for (const Indice& i : indices_) {
        linha(0, QStringLiteral("%1 - %2").arg(i.codigo).arg(i.descricao), std::nullopt, nullptr);
        linha(1, QStringLiteral("Detalhe do relatório (soma das linhas)"), i.documentosDetalhe,
              &i.detalhe);
        // The map is ordered by the enum, so differences print in the order of the rules.
        for (const auto& [regra, diferenca] : i.diferencas) {
            // Amounts of several documents can cancel out; such a line would show only zeros.
            if (zeros(diferenca.valores)) {
                continue;
            }
            linha(2, Descricao(regra), int(diferenca.documentos.size()), &diferenca.valores);
        }
        linha(3, QStringLiteral("Resumo Geral"), i.documentosResumo, &i.resumo);
    }
}

#include "reports/receivables/command/TPlanilhaRelatorio.h"

#include "data/U_Funcoes_Library.h"
#include "platform/db/TQuery.h"
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxError.h"
#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/command/EArquivoFiltros.h"
#include "reports/receivables/queries/ColunasTotais.h"
#include "reports/receivables/queries/TConciliacaoRelatorio.h"
#include "reports/receivables/queries/TextosRelatorio.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

[[noreturn]] void falhaKit(const QString& arquivo, lxw_error erro) {
    throw xlsx::XlsxError(QStringLiteral("Planilha %1: %2")
                              .arg(arquivo, QString::fromUtf8(lxw_strerror(erro)))
                              .toStdString(),
                          erro);
}

// The kit's write calls, checked: a refused write is a failure, never a silent gap.
class Folha {
public:
    Folha(lxw_worksheet* folha, QString arquivo) : folha_(folha), arquivo_(std::move(arquivo)) {}
    lxw_worksheet* operator->() const { return folha_; }
    void texto(int linha, int coluna, const QString& valor, lxw_format* formato = nullptr) {
        if (valor.isEmpty()) {
            return;
        }
        confere(worksheet_write_string(folha_, linha, coluna, valor.toUtf8().constData(), formato));
    }
    void numero(int linha, int coluna, double valor, lxw_format* formato = nullptr) {
        confere(worksheet_write_number(folha_, linha, coluna, valor, formato));
    }
    void nivel(int linha, int nivel, lxw_format* formato = nullptr) {
        lxw_row_col_options opcoes{};
        opcoes.level = static_cast<uint8_t>(nivel);
        confere(worksheet_set_row_opt(folha_, linha, LXW_DEF_ROW_HEIGHT, formato, &opcoes));
    }
    void confere(lxw_error erro) const {
        if (erro != LXW_NO_ERROR) {
            falhaKit(arquivo_, erro);
        }
    }

private:
    lxw_worksheet* folha_;
    QString arquivo_;
};

// ------------------------------------------------------------------------------ the columns

enum class Tipo { Texto, Inteiro, Data, Valor, ValorComSinal };

struct Coluna {
    QString titulo;
    QString campo;
    Tipo tipo;
    double largura;
};

constexpr int quantosSomados = QuantasColunasTotais;
using Somas = std::array<double, quantosSomados>;

struct Quebra {
    QString titulo;  // the grouping's caption
    QString campo;   // its break field
    QString exibido; // what the break header shows
};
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

constexpr int colunaObjeto = 1;
constexpr int colunaQuebra = 2;
constexpr int colunaIndice = 3;
constexpr int primeiraDeDados = 1; // columns read from the detail query start here

// One break group: its cost object and break value as shown, and per index the sums and the
// open amounts by bucket (the last entry of `faixas` is their total).
struct PorIndice {
    Somas somas{};
    std::vector<double> faixas;
};
struct Grupo {
    QString objetoCusto;
    db::Variant quebra;
    std::map<qint64, PorIndice> indices;
};

// The formats of the workbook, made once.
struct Formatos {
    lxw_format* negrito;
    lxw_format* data;
    lxw_format* inteiro;
    lxw_format* valor;
    lxw_format* valorComSinal;
    lxw_format* valorNegrito;
    lxw_format* valorComSinalNegrito;
    lxw_format* inteiroNegrito;
    lxw_format* dataNegrito;

    explicit Formatos(lxw_workbook* pasta) {
        auto novo = [pasta](const char* numero, bool emNegrito) {
            lxw_format* f = workbook_add_format(pasta);
            if (numero) {
                format_set_num_format(f, numero);
            }
            if (emNegrito) {
                format_set_bold(f);
            }
            return f;
        };
        // The report's ",0.00" and "#,0.00;-#,0.00"; dates "dd/mm/yyyy".
        negrito = novo(nullptr, true);
        data = novo("dd/mm/yyyy", false);
        inteiro = novo("0", false);
        valor = novo("#,##0.00", false);
        valorComSinal = novo("#,##0.00;-#,##0.00", false);
        valorNegrito = novo("#,##0.00", true);
        valorComSinalNegrito = novo("#,##0.00;-#,##0.00", true);
        inteiroNegrito = novo("0", true);
        dataNegrito = novo("dd/mm/yyyy", true);
    }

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
        return nullptr;
    }
};

// A cell of a row as its column's type.
void escreveValor(Folha& folha, int linha, int coluna, const db::Variant& valor, Tipo tipo,
                  const Formatos& formatos, bool emNegrito = false) {
    if (valor.isNull()) {
        return;
    }
    if (tipo == Tipo::Texto) {
        folha.texto(linha, coluna, valor.toString(), formatos.de(tipo, emNegrito));
        return;
    }
    folha.numero(linha, coluna, valor.toDouble(), formatos.de(tipo, emNegrito));
}

// The bucket of `diasAtraso` days late for the limits: 0 not yet due, then one per limit.
std::size_t faixaDe(double diasAtraso, const std::vector<int>& faixas) {
    if (diasAtraso <= 0) {
        return 0;
    }
    for (std::size_t i = 0; i < faixas.size(); ++i) {
        if (diasAtraso <= faixas[i]) {
            return i + 1;
        }
    }
    return faixas.size() + 1;
}

class Escritor {
public:
    Escritor(TExecucaoRelatorio& execucao, const QString& arquivo, const std::vector<int>& faixas)
        : execucao_(execucao), arquivo_(arquivo), faixas_(faixas),
          quebra_(quebraDe(execucao.Consultas().Filtros().Quebra)),
          colunas_(colunas(execucao.Consultas().Filtros().Quebra)), pasta_(arquivo) {
        formatos_ = std::make_unique<Formatos>(pasta_.Native());
        relatorio_ = folha("Relatório");
        resumo_ = folha("Resumo de Índices");
        atraso_ = folha("Faixas de Atraso");
        conciliacao_ = folha("Conciliação");
    }

    void escreve(const TPlanilhaRelatorio::Progresso& progresso) {
        detalhe(progresso);
        resumoDeIndices();
        faixasDeAtraso();
        conciliacao();
        pasta_.Close();
    }

private:
    Folha folha(const char* nome) {
        return Folha(pasta_.AddWorksheet(QString::fromUtf8(nome)).Native(), arquivo_);
    }

    void cabecalho(Folha& f, const QStringList& titulos, const std::vector<double>& larguras) {
        for (int c = 0; c < titulos.size(); ++c) {
            f.texto(0, c, titulos[c], formatos_->negrito);
            f.confere(worksheet_set_column(f.operator->(), c, c,
                                           larguras.at(static_cast<std::size_t>(c)), nullptr));
        }
        worksheet_freeze_panes(f.operator->(), 1, 0);
    }

    // One sum row per index of `indices`: its label, the group's cost object and break value,
    // the index and the ten sums under their columns.
    void linhasDeSoma(const QString& rotulo, const Grupo* grupo,
                      const std::map<qint64, PorIndice>& indices) {
        for (const auto& [indice, porIndice] : indices) {
            relatorio_.nivel(linha_, 0);
            relatorio_.texto(linha_, 0, rotulo, formatos_->negrito);
            if (grupo) {
                relatorio_.texto(linha_, colunaObjeto, grupo->objetoCusto, formatos_->negrito);
                escreveValor(relatorio_, linha_, colunaQuebra, grupo->quebra,
                             colunas_[colunaQuebra].tipo, *formatos_, true);
            }
            relatorio_.numero(linha_, colunaIndice, double(indice), formatos_->inteiroNegrito);
            for (int s = 0; s < quantosSomados; ++s) {
                relatorio_.numero(linha_, colunaSomada_[s], porIndice.somas[s],
                                  formatos_->de(colunas_[colunaSomada_[s]].tipo, true));
            }
            ++linha_;
        }
    }

    void fechaGrupo() {
        if (grupos_.empty()) {
            return;
        }
        linhasDeSoma(QStringLiteral("SubTotal"), &grupos_.back(), grupos_.back().indices);
    }

    void detalhe(const TPlanilhaRelatorio::Progresso& progresso) {
        db::TQuery& q = execucao_.Consultas().Q_Relatorio;
        std::vector<int> campos;
        QStringList titulos;
        std::vector<double> larguras;
        for (const Coluna& c : colunas_) {
            campos.push_back(c.campo.isEmpty() ? -1 : q.FieldByName(c.campo).Index());
            titulos << c.titulo;
            larguras.push_back(c.largura);
        }
        for (int s = 0; s < quantosSomados; ++s) {
            int indiceColuna = 0;
            while (colunas_[indiceColuna].campo != QLatin1String(ColunasTotais[s].campo)) {
                ++indiceColuna;
            }
            colunaSomada_[s] = indiceColuna;
            campoSomado_[s] =
                q.FieldByName(QString::fromLatin1(ColunasTotais[s].campoSomado)).Index();
        }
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
        for (q.First(); !q.Eof(); q.Next()) {
            const db::Variant& objeto = q.Fields(campoObjeto).AsVariant();
            const db::Variant& quebra = q.Fields(campoQuebra).AsVariant();
            if (grupos_.empty() || !(objeto == objetoAtual) || !(quebra == quebraAtual)) {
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
            relatorio_.nivel(linha_, 1);
            for (std::size_t c = primeiraDeDados; c < colunas_.size(); ++c) {
                escreveValor(relatorio_, linha_, int(c), valorDe(campos[c]), colunas_[c].tipo,
                             *formatos_);
            }
            ++linha_;

            const qint64 indice = q.Fields(campoIndice).AsInteger();
            PorIndice& doGrupo = grupos_.back().indices[indice];
            PorIndice& total = geral[indice];
            for (int s = 0; s < quantosSomados; ++s) {
                const double v = valorDe(campoSomado_[s]).toDouble();
                doGrupo.somas[s] += v;
                total.somas[s] += v;
            }
            const double pendente = valorDe(campoPendente).toDouble();
            if (pendente != 0) {
                doGrupo.faixas.resize(faixas_.size() + 3, 0.0);
                const std::size_t f = faixaDe(q.Fields(campoAtraso).AsFloat(), faixas_);
                doGrupo.faixas[f] += pendente;
                doGrupo.faixas.back() += pendente;
            }
            if (progresso && ++linhas % 1000 == 0) {
                progresso(linhas);
            }
        }
        fechaGrupo();
        linhasDeSoma(QStringLiteral("Total Geral"), nullptr, geral);
        relatorio_.confere(worksheet_autofilter(relatorio_.operator->(), 0, 0, linha_ - 1,
                                                static_cast<lxw_col_t>(colunas_.size() - 1)));
    }

    void resumoDeIndices() {
        const QStringList titulos = {QStringLiteral("Índice"),    QStringLiteral("Descrição"),
                                     QStringLiteral("Valor"),     QStringLiteral("Abatimento"),
                                     QStringLiteral("Pendente"),  QStringLiteral("Acréscimos"),
                                     QStringLiteral("Descontos"), QStringLiteral("Atualizado"),
                                     QStringLiteral("Bruto"),     QStringLiteral("Acrés."),
                                     QStringLiteral("Desc"),      QStringLiteral("Liquidado")};
        cabecalho(resumo_, titulos, {8, 30, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14});
        TConsultasRelatorio& consultas = execucao_.Consultas();
        db::TQuery& geral = consultas.Q_ResmGRel;
        geral.Close();
        geral.Open();
        int linha = 1;
        for (geral.First(); !geral.Eof(); geral.Next(), ++linha) {
            resumo_.numero(linha, 0, geral.FieldByName(QStringLiteral("CODIGO_INDICE")).AsFloat(),
                           formatos_->inteiro);
            resumo_.texto(linha, 1,
                          geral.FieldByName(QStringLiteral("DESCRICAO_INDICE")).AsString());
            for (int s = 0; s < quantosSomados; ++s) {
                resumo_.numero(linha, 2 + s,
                               geral.FieldByName(QLatin1String(ColunasTotais[s].campo)).AsFloat(),
                               s == 1 ? formatos_->valorComSinal : formatos_->valor);
            }
        }
        geral.Close();

        // The quotations of the report's indexes on the base date, as the report's summary
        // lists them (index 1, the currency, has none).
        LimpaClausulaIn(1);
        std::map<qint64, bool> indices;
        for (const Grupo& g : grupos_) {
            for (const auto& par : g.indices) {
                indices[par.first] = true;
            }
        }
        for (const auto& par : indices) {
            InsereClausulaIn(1, db::Variant::number(double(par.first)));
        }
        db::TQuery& cotacoes = consultas.Q_SubRelatorio;
        cotacoes.Close();
        cotacoes.SQL().SetText(TextoRelatorio(QStringLiteral("Q_SubRelatorio")));
        const double data = consultas.Filtros().DataBase.value_or(consultas.DataBase());
        cotacoes.ParamByName(QStringLiteral("Data")).SetAsDateTime(data);
        cotacoes.Open();
        ++linha;
        resumo_.texto(linha, 0, QStringLiteral("Cotação Índices -"), formatos_->negrito);
        resumo_.numero(linha, 1, data, formatos_->dataNegrito);
        ++linha;
        resumo_.texto(linha, 0, QStringLiteral("Índice"), formatos_->negrito);
        resumo_.texto(linha, 2, QStringLiteral("Valor"), formatos_->negrito);
        ++linha;
        for (cotacoes.First(); !cotacoes.Eof(); cotacoes.Next(), ++linha) {
            resumo_.texto(linha, 0, cotacoes.FieldByName(QStringLiteral("INDICE")).AsString());
            resumo_.numero(linha, 2, cotacoes.FieldByName(QStringLiteral("VALOR")).AsFloat(),
                           formatos_->valorComSinal);
        }
        cotacoes.Close();
    }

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
        auto escreveLinha = [&](const Grupo* g, qint64 indice, const std::vector<double>& v) {
            const bool total = g == nullptr;
            if (g) {
                atraso_.texto(linha, 0, g->objetoCusto);
                escreveValor(atraso_, linha, 1, g->quebra, colunas_[colunaQuebra].tipo, *formatos_);
            } else {
                atraso_.texto(linha, 0, QStringLiteral("Total Geral"), formatos_->negrito);
            }
            atraso_.numero(linha, 2, double(indice), formatos_->de(Tipo::Inteiro, total));
            for (std::size_t i = 0; i < v.size(); ++i) {
                atraso_.numero(linha, 3 + int(i), v[i], formatos_->de(Tipo::Valor, total));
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
                total.resize(porIndice.faixas.size(), 0.0);
                for (std::size_t i = 0; i < total.size(); ++i) {
                    total[i] += porIndice.faixas[i];
                }
            }
        }
        for (const auto& [indice, total] : geral) {
            escreveLinha(nullptr, indice, total);
        }
        if (linha > 1) {
            atraso_.confere(worksheet_autofilter(atraso_.operator->(), 0, 0, linha - 1,
                                                 static_cast<lxw_col_t>(titulos.size() - 1)));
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
        const TConciliacaoRelatorio c = TConciliacaoRelatorio::Calcula(execucao_.Consultas());
        int linha = 1;
        const auto escreve = [&](const QString& indice, const QString& texto, int documentos,
                                 const ValoresTotais& valores, bool total,
                                 const QString& exemplos = {}) {
            conciliacao_.texto(linha, 0, indice, total ? formatos_->negrito : nullptr);
            conciliacao_.texto(linha, 1, texto, total ? formatos_->negrito : nullptr);
            conciliacao_.numero(linha, 2, documentos, formatos_->de(Tipo::Inteiro, total));
            for (int s = 0; s < quantosSomados; ++s) {
                conciliacao_.numero(linha, 3 + s, valores[s],
                                    formatos_->de(Tipo::ValorComSinal, total));
            }
            conciliacao_.texto(linha, 3 + quantosSomados, exemplos);
            ++linha;
        };
        for (const TConciliacaoRelatorio::Indice& i : c.Indices()) {
            const QString indice = QStringLiteral("%1 - %2").arg(i.codigo).arg(i.descricao);
            escreve(indice, QStringLiteral("Total Geral (detalhe)"), i.documentosDetalhe, i.detalhe,
                    true);
            for (const auto& [regra, diferenca] : i.diferencas) {
                QStringList exemplos;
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

    TExecucaoRelatorio& execucao_;
    QString arquivo_;
    std::vector<int> faixas_;
    Quebra quebra_;
    std::vector<Coluna> colunas_;
    xlsx::Workbook pasta_;
    std::unique_ptr<Formatos> formatos_;
    Folha relatorio_{nullptr, {}};
    Folha resumo_{nullptr, {}};
    Folha atraso_{nullptr, {}};
    Folha conciliacao_{nullptr, {}};
    std::array<int, quantosSomados> colunaSomada_{};
    std::array<int, quantosSomados> campoSomado_{};
    std::vector<Grupo> grupos_;
    int linha_ = 0;
};

} // namespace

std::vector<int> TPlanilhaRelatorio::LeFaixas(const QString& texto) {
    std::vector<int> faixas;
    for (const QString& parte : texto.split(QLatin1Char(','))) {
        bool ok = false;
        const int limite = parte.trimmed().toInt(&ok);
        if (!ok || limite <= 0 || (!faixas.empty() && limite <= faixas.back())) {
            throw EArquivoFiltros(QStringLiteral("--faixas: deve ser uma lista crescente de dias "
                                                 "acima de 0, como 15,30,60"));
        }
        faixas.push_back(limite);
    }
    return faixas;
}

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

void TPlanilhaRelatorio::Grava(TExecucaoRelatorio& execucao, const QString& arquivo,
                               const std::vector<int>& faixas, const Progresso& progresso) {
    Escritor(execucao, arquivo, faixas).escreve(progresso);
}

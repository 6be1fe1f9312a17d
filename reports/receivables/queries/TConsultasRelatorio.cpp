/*
 * Prepares the texts and parameters of a run and answers each group's summary and each title's
 * abatements while the detail is read. Preparar comes first: it stages the lists, chooses the
 * texts, then sets the parameters on the detail query and copies them by name to the summaries.
 * AbrirRelatorio follows, and the per-row openings take their keys from the detail's current row.
 * BeforeOpen hooks switch the optional SQL blocks at the last moment. Group summaries and
 * abatements are served from loaded sets where possible, and Preparar drops those sets with the
 * other state of the previous run.
 */
#include "reports/receivables/queries/TConsultasRelatorio.h"

#include "data/ChavesEstagio.h"
#include "data/NomeBanco.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/Formatting.h"
#include "reports/receivables/PesquisasFiltro.h"
#include "reports/receivables/queries/EstagioFiltros.h"
#include "reports/receivables/queries/TextosRelatorio.h"

#include <cmath>
#include <ctime>
#include <memory>

namespace {

// ativaBlocos first switches all of these off, then on the ones the filters ask for; a block
// missing from this list would keep the state of an earlier opening.
const QStringList blocosOpcionais = {
    QStringLiteral("VENCIMENTO"),         QStringLiteral("EMISSAO"), QStringLiteral("BAIXA"),
    QStringLiteral("BAIXA_PERDA"),        QStringLiteral("ESPECIE"), QStringLiteral("ESPECIEDESC"),
    QStringLiteral("BAIXA_CANCELAMENTO"), QStringLiteral("BORDERO")};

// The non-blank lines of a memo, trimmed.
QStringList linhasPreenchidas(const QString& memo) {
    QStringList linhas;
    for (const QString& linha : memo.split(QLatin1Char('\n'))) {
        const QString texto = linha.trimmed();
        if (!texto.isEmpty()) {
            linhas << texto;
        }
    }
    return linhas;
}

void atribuiTexto(db::TQuery& query, const QString& texto) {
    query.Close();
    query.SQL().SetText(texto);
}

// The hook keeps a raw pointer to the owner, so the query must not be opened after the owner is
// gone; the ones hooked here are its own members.
void ligaBeforeOpen(db::TQuery& query, TConsultasRelatorio* dono,
                    void (TConsultasRelatorio::*handler)(db::TQuery&)) {
    query.BeforeOpen = [dono, handler](db::TQuery& q) { (dono->*handler)(q); };
}

// The group conditions of AbrirResumoQuebra: for titles, for cheques.
struct CondicaoQuebra {
    const char* titulo;
    const char* cheque;
};

// The upper bound of the due-date range adds 0.99999 of a day, about 86399.1 seconds, so 23:59:59
// is still inside and the next midnight is not. In the default case the cheque condition compares
// the parameter with itself, which keeps the parameter in the text without narrowing the cheques.
CondicaoQuebra condicaoQuebra(int quebra) {
    switch (quebra) {
    case 0:
        return {" AND CLI.CODIGO_CLIENTE = :PARAMETRO_QUEBRA ",
                " AND CLI.CODIGO_CLIENTE = :PARAMETRO_QUEBRA "};
    case 1:
        return {" AND T.DATA_VENCIMENTO BETWEEN TRUNC(:PARAMETRO_QUEBRA) AND "
                "(TRUNC(:PARAMETRO_QUEBRA)+0.99999) ",
                " AND C.VENCIMENTO BETWEEN TRUNC(:PARAMETRO_QUEBRA) AND "
                "(TRUNC(:PARAMETRO_QUEBRA)+0.99999) "};
    case 2:
        return {" AND RE.CODIGO_REPRESENTANTE = :PARAMETRO_QUEBRA ",
                " AND RE.CODIGO_REPRESENTANTE = :PARAMETRO_QUEBRA "};
    default:
        return {" AND COB.ID_ESPECIE_COBRANCA = :PARAMETRO_QUEBRA ",
                " AND :PARAMETRO_QUEBRA = :PARAMETRO_QUEBRA "};
    }
}

// The break key of the grouped pass, for titles and for cheques: the value each group
// condition of CondicaoQuebra compares with the parameter (for the due date, the day its
// whole-day range holds). Cheques of the break by collection kind have no key: they belong to
// every group.
CondicaoQuebra chaveQuebra(int quebra) {
    switch (quebra) {
    case 0:
        return {"CLI.CODIGO_CLIENTE", "CLI.CODIGO_CLIENTE"};
    case 1:
        // The CASE repeats the upper bound of the group condition: 23:59:59 is 0.999988 of a day
        // and gets its day as key, while a time beyond 0.99999 gets null and matches no group,
        // just as it would fail the range.
        return {"CASE WHEN T.DATA_VENCIMENTO <= TRUNC(T.DATA_VENCIMENTO)+0.99999 "
                "THEN TRUNC(T.DATA_VENCIMENTO) END",
                "CASE WHEN C.VENCIMENTO <= TRUNC(C.VENCIMENTO)+0.99999 "
                "THEN TRUNC(C.VENCIMENTO) END"};
    case 2:
        return {"RE.CODIGO_REPRESENTANTE", "RE.CODIGO_REPRESENTANTE"};
    default:
        return {"COB.ID_ESPECIE_COBRANCA", nullptr};
    }
}

// The split's key: in the detail (its columns by name), and in the summaries' members for
// titles and for cheques (the columns each filter by client or agent compares).
struct ChaveSeparacao {
    const char* detalhe;
    const char* titulo;
    const char* cheque;
};

ChaveSeparacao chaveSeparacao(TSeparacao separacao) {
    switch (separacao) {
    case TSeparacao::Cliente:
        return {"CODIGO_CLIENTE", "CLI.CODIGO_CLIENTE", "CLI.CODIGO_CLIENTE"};
    case TSeparacao::Agente:
        return {"CODIGO_REPRESENTANTE", "T.CODIGO_REPRESENTANTE", "C.CODIGO_REPRESENTANTE"};
    case TSeparacao::Nenhuma:
        break;
    }
    // Without a split both keys are the constant 0, which is also the value parte_ starts a run
    // with, so the grouped pass can use the same three-part key either way.
    return {nullptr, "0", "0"};
}

QString comChaveSeparacao(QString texto, const ChaveSeparacao& chave) {
    texto = SubstituiTexto(texto, QStringLiteral("%CHAVE_SEPARACAO_CHEQUE%"),
                           QString::fromLatin1(chave.cheque));
    return SubstituiTexto(texto, QStringLiteral("%CHAVE_SEPARACAO%"),
                          QString::fromLatin1(chave.titulo));
}

// Processor time of the calling thread, in seconds.
double tempoDeProcessador() {
    // Waiting for the database does not advance this clock; only work done by this thread counts.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

// The number given to each grouped source is how many values its Seleciona takes: part, break and
// cost object for the group summaries, the part for the general summary, the title for the
// abatements.
TConsultasRelatorio::TConsultasRelatorio(QObject* parent)
    : QObject(parent), relatorio_(NomeBanco()), resumoRel_(NomeBanco()), resmGRel_(NomeBanco()),
      resumoRelSimples_(NomeBanco()), resmGRelSimples_(NomeBanco()), abatimento_(NomeBanco()),
      subRelatorio_(NomeBanco()), resumosPorQuebra_(NomeBanco(), 3), resumosGerais_(NomeBanco(), 1),
      abatimentos_(NomeBanco(), 1) {
    relatorio_.SetName(QStringLiteral("Q_Relatorio"));
    resumoRel_.SetName(QStringLiteral("Q_ResumoRel"));
    resmGRel_.SetName(QStringLiteral("Q_ResmGRel"));
    resumoRelSimples_.SetName(QStringLiteral("Q_ResumoRel_Simples"));
    resmGRelSimples_.SetName(QStringLiteral("Q_ResmGRel_Simples"));
    abatimento_.SetName(QStringLiteral("Q_Abatimento"));
    subRelatorio_.SetName(QStringLiteral("Q_SubRelatorio"));

    relatorio_.SQL().SetText(TextoRelatorio(QStringLiteral("Q_Relatorio")));
    resumoRel_.SQL().SetText(TextoRelatorio(QStringLiteral("Q_ResumoRel")));
    resmGRel_.SQL().SetText(TextoRelatorio(QStringLiteral("Q_ResmGRel")));
    resumoRelSimples_.SQL().SetText(TextoRelatorio(QStringLiteral("Q_ResumoRel_Simples")));
    resmGRelSimples_.SQL().SetText(TextoRelatorio(QStringLiteral("Q_ResmGRel_Simples")));
    abatimento_.SQL().SetText(TextoRelatorio(QStringLiteral("Q_Abatimento")));
    subRelatorio_.SQL().SetText(TextoRelatorio(QStringLiteral("Q_SubRelatorio")));

    ligaBeforeOpen(relatorio_, this, &TConsultasRelatorio::Q_RelatorioBeforeOpen);
    ligaBeforeOpen(resumoRel_, this, &TConsultasRelatorio::Q_ResumoRelBeforeOpen);
    ligaBeforeOpen(resmGRel_, this, &TConsultasRelatorio::Q_ResmGRelBeforeOpen);
    ligaBeforeOpen(resumoRelSimples_, this, &TConsultasRelatorio::Q_ResumoRel_SimplesBeforeOpen);
    ligaBeforeOpen(resmGRelSimples_, this, &TConsultasRelatorio::Q_ResmGRel_SimplesBeforeOpen);
    ligaBeforeOpen(abatimento_, this, &TConsultasRelatorio::Q_AbatimentoBeforeOpen);
    resumosPorQuebra_.Q_ResumoQuebras.BeforeOpen = [this](db::TQuery& q) { ativaBlocos(q); };
    // The flag is local, so this query is prepared at each opening and not once per run.
    resumosGerais_.Q_ResumoQuebras.BeforeOpen = [this](db::TQuery& q) {
        bool pronta = false;
        preparaResumo(q, pronta);
    };
    QStringList titulosLote;
    // The statement gets a fixed number of placeholders, :TITULO_1, :TITULO_2 and so on, so one
    // text serves batches of different sizes; carregaLoteAbatimentos sets the unused ones to null.
    for (int i = 1; i <= TitulosPorLote; ++i) {
        titulosLote << QStringLiteral(":TITULO_%1").arg(i);
    }
    abatimentos_.Q_ResumoQuebras.SetName(QStringLiteral("Q_Abatimento_PorLote"));
    abatimentos_.Q_ResumoQuebras.SQL().SetText(
        SubstituiTexto(TextoRelatorio(QStringLiteral("Q_Abatimento_PorLote")),
                       QStringLiteral("%TITULOS_LOTE%"), titulosLote.join(QStringLiteral(", "))));
    abatimentos_.Q_ResumoQuebras.BeforeOpen = [this](db::TQuery& q) { ligaAbatimento(q); };

    GuardaTextos(false);
}

TConsultasRelatorio::~TConsultasRelatorio() = default;

report::DataSource& TConsultasRelatorio::FonteResumoQuebra() {
    return resumosPorQuebra_;
}

report::DataSource& TConsultasRelatorio::FonteResumoGeral() {
    return resumosGerais_;
}

report::DataSource& TConsultasRelatorio::FonteAbatimento() {
    return abatimentos_;
}

// Keeps the texts without cheques with their placeholders still in place, because atribuiTextos
// fills in copies for each run. The texts with cheques are chosen from the filters instead, so the
// flag given here has to agree with filtros.VisualizaRegioes.
void TConsultasRelatorio::GuardaTextos(bool visualizaRegioes) {
    const QString sufixo = visualizaRegioes ? QString() : QStringLiteral("Permissao");
    vSQL = TextoRelatorio(QStringLiteral("Q_Relatorio") + sufixo);
    SQL_Resumo = TextoRelatorio(QStringLiteral("Q_ResumoRel") + sufixo);
    nomeResmGSemCheque_ = QStringLiteral("Q_ResmGRel") + sufixo;
    SQL_ResmG = TextoRelatorio(nomeResmGSemCheque_);
    SQL_Resumo_Simples = TextoRelatorio(QStringLiteral("Q_ResumoRel%1_Simples").arg(sufixo));
    SQL_ResmG_Simples = TextoRelatorio(QStringLiteral("Q_ResmGRel%1_Simples").arg(sufixo));
    SQL_ResumoQuebras = TextoRelatorio(QStringLiteral("Q_ResumoRel%1_PorQuebra").arg(sufixo));
    prontos_ = {};
}

QString TConsultasRelatorio::ColunasQuebra(int quebra) {
    switch (quebra) {
    case 0:
        return QStringLiteral("SACADO");
    case 1:
        return QStringLiteral("DATA_VENCIMENTO");
    case 2:
        return QStringLiteral("REPRESENTANTE,SACADO");
    default:
        return QStringLiteral("DESC_ESPECIE_COBRANCA,SACADO");
    }
}

// Drops what depended on the previous texts before setting new ones: loaded groups, the abatement
// batch, the reading order, the part and the counters. It must run before atribuiParametros, since
// the parameters belong to the texts.
void TConsultasRelatorio::atribuiTextos(const TFiltrosRelatorio& filtros) {
    relatorio_.Close();
    relatorio_.SQL().Clear();
    resumosPorQuebra_.Esquece();
    resumosGerais_.Esquece();
    resumosGerais_.Q_ResumoQuebras.SQL().Clear();
    abatimentos_.Esquece();
    loteAbatimentos_.clear();
    lotesAbatimento_ = 0;
    ordemDeLeitura_.clear();
    posicaoNaOrdem_.clear();
    parte_ = 0;
    // The new text of Q_ResumoRel has its break markers again, so abreResumoDoGrupo has to fill
    // them once more.
    quebraNoTexto_ = false;
    gruposAntesDaPassagem_ = 0;
    tempoResumosQuebra_ = 0;
    QString resumoQuebras = SQL_ResumoQuebras;
    nomeResmG_ = nomeResmGSemCheque_;
    if (!filtros.ChequePre) {
        atribuiTexto(relatorio_, vSQL);
        atribuiTexto(resumoRel_, SQL_Resumo);
        atribuiTexto(resmGRel_, SQL_ResmG);
        atribuiTexto(resumoRelSimples_, SQL_Resumo_Simples);
        atribuiTexto(resmGRelSimples_, SQL_ResmG_Simples);
    } else {
        const QString p = filtros.VisualizaRegioes ? QString() : QStringLiteral("Permissao");
        atribuiTexto(relatorio_, TextoRelatorio(filtros.VisualizaRegioes
                                                    ? QStringLiteral("Q_Titulo_Cheque")
                                                    : QStringLiteral("Q_Titulo_Cheque_Permissao")));
        atribuiTexto(resumoRel_, TextoRelatorio(QStringLiteral("Q_ResumoTitCheque") + p));
        nomeResmG_ = QStringLiteral("Q_ResmGTitCheque") + p;
        atribuiTexto(resmGRel_, TextoRelatorio(nomeResmG_));
        atribuiTexto(resumoRelSimples_,
                     TextoRelatorio(QStringLiteral("Q_ResumoTitCheque%1_Simples").arg(p)));
        atribuiTexto(resmGRelSimples_,
                     TextoRelatorio(QStringLiteral("Q_ResmGTitCheque%1_Simples").arg(p)));
        resumoQuebras = TextoRelatorio(QStringLiteral("Q_ResumoTitCheque%1_PorQuebra").arg(p));
    }
    const CondicaoQuebra chave = chaveQuebra(filtros.Quebra);
    // With cheques and a break by collection kind there is no cheque key to group by. The empty
    // statement makes respondeNumaPassagem refuse, and each group is then queried separately.
    if (chave.cheque == nullptr && filtros.ChequePre) {
        resumoQuebras.clear(); // not used in this run
    }
    resumoQuebras = SubstituiTexto(resumoQuebras, QStringLiteral("%CHAVE_QUEBRA_CHEQUE%"),
                                   QString::fromLatin1(chave.cheque ? chave.cheque : ""));
    resumoQuebras = SubstituiTexto(resumoQuebras, QStringLiteral("%CHAVE_QUEBRA%"),
                                   QString::fromLatin1(chave.titulo));
    const ChaveSeparacao separacao = chaveSeparacao(separacao_);
    atribuiTexto(resumosPorQuebra_.Q_ResumoQuebras, comChaveSeparacao(resumoQuebras, separacao));
    if (separacao_ != TSeparacao::Nenhuma) {
        atribuiTexto(resumosGerais_.Q_ResumoQuebras,
                     comChaveSeparacao(TextoRelatorio(nomeResmG_ + QStringLiteral("_PorSeparacao")),
                                       separacao));
    }
    QString detalhe = SubstituiTexto(relatorio_.SQL().Text(), QStringLiteral("%QUEBRA%"),
                                     ColunasQuebra(filtros.Quebra));
    const QString colunaSeparacao = QString::fromLatin1(separacao.detalhe ? separacao.detalhe : "");
    // For a split by agent the first placeholder becomes CODIGO_REPRESENTANTE with a comma and the
    // second PARTITION BY CODIGO_REPRESENTANTE; without a split both vanish, leaving no stray
    // comma.
    detalhe = SubstituiTexto(detalhe, QStringLiteral("%SEPARACAO%"),
                             colunaSeparacao.isEmpty() ? QString()
                                                       : colunaSeparacao + QStringLiteral(", "));
    detalhe = SubstituiTexto(
        detalhe, QStringLiteral("%PARTICAO_SEPARACAO%"),
        colunaSeparacao.isEmpty() ? QString() : QStringLiteral("PARTITION BY ") + colunaSeparacao);
    relatorio_.SQL().SetText(detalhe);
}

// The detail query is the master copy: each value is set there once and reaches the summaries by
// name in the last loop, so a parameter set after that loop would stay in the detail alone.
void TConsultasRelatorio::atribuiParametros(const TFiltrosRelatorio& filtros) {
    db::TQuery& q = relatorio_;
    const auto texto = [&q](const char* nome, const QString& valor) {
        db::TParam& p = q.ParamByName(QString::fromLatin1(nome));
        // The type is set before the value, so a cleared parameter is a null of type string.
        p.SetDataType(db::FieldType::String);
        if (pesquisasFiltro::TextoInformado(valor)) {
            p.SetAsString(valor);
        } else {
            p.Clear(); // the empty text: no filter
        }
    };
    const auto numero = [&q](const char* nome, double valor) {
        q.ParamByName(QString::fromLatin1(nome)).SetAsFloat(valor);
    };
    texto("CLIENTE", filtros.Cliente);
    texto("CLIENTE_MATRIZ", filtros.ClienteMatriz);
    numero("CODIGO_CLIENTE", filtros.CodigoCliente);
    numero("ESPECIE_COBRANCA", filtros.EspecieCobranca);
    numero("BANCO", filtros.Banco);
    q.ParamByName(QStringLiteral("DATA_BASE")).SetAsDateTime(dataBase_);
    // Both dates are present here because VerificaPeriodo ran first in Preparar.
    q.ParamByName(QStringLiteral("DATA_INICIAL")).SetAsDateTime(*filtros.DataInicial);
    q.ParamByName(QStringLiteral("DATA_FINAL")).SetAsDateTime(*filtros.DataFinal);
    q.ParamByName(QStringLiteral("TodasEmpresas"))
        .SetAsInteger(filtros.Empresas.trimmed().isEmpty() ? 1 : 0);
    numero("EMPRESA_LOCAL", filtros.EmpresaLocal);
    numero("CODIGO_OBJETO_CUSTO", filtros.ObjetoCusto);
    // Situacao 0 gives S here and N for LIQUIDADOS, 1 gives N and S, and any other value gives S
    // for both.
    q.ParamByName(QStringLiteral("PENDENTES"))
        .SetAsString(filtros.Situacao == 1 ? QStringLiteral("N") : QStringLiteral("S"));
    q.ParamByName(QStringLiteral("LIQUIDADOS"))
        .SetAsString(filtros.Situacao == 0 ? QStringLiteral("N") : QStringLiteral("S"));
    numero("REGIAO", filtros.Regiao);
    numero("REPRESENTANTE", filtros.Representante);
    numero("Indice", filtros.Indice);
    // May stop the run. The sequence is kept because abreResumoDoGrupo sets it again for each
    // group.
    tipoCliente_ = estagioFiltros::SequencialTipoCliente(filtros.TipoCliente);
    numero("TIPO_CLIENTE", tipoCliente_);

    db::TQuery* const textos[] = {&relatorio_,
                                  &resumoRelSimples_,
                                  &resmGRelSimples_,
                                  &resumoRel_,
                                  &resmGRel_,
                                  &resumosPorQuebra_.Q_ResumoQuebras,
                                  &resumosGerais_.Q_ResumoQuebras};
    // A flag of N also cuts the lines between its markers out of all seven texts, so that member
    // is no longer part of the statement. This comes before the copy below, which looks for
    // parameters in the shortened texts.
    for (const char* bloco : {"PENDENTES", "LIQUIDADOS"}) {
        if (q.ParamByName(QString::fromLatin1(bloco)).AsString() == QLatin1String("N")) {
            for (db::TQuery* query : textos) {
                RemoverBloco(*query, QString::fromLatin1(bloco));
            }
        }
    }

    numero("LISTAR_TITULOS_BORDERO", filtros.TituloBordero ? 1 : 0);
    const bool tipoBaixa = pesquisasFiltro::TextoInformado(filtros.TipoBaixa);
    numero("TIPO_BAIXA", tipoBaixa ? 1 : 0);
    db::TParam& codTipoBaixa = q.ParamByName(QStringLiteral("COD_TIPO_BAIXA"));
    codTipoBaixa.SetDataType(db::FieldType::Float);
    if (tipoBaixa) {
        codTipoBaixa.SetAsFloat(db::StrToFloatDef(filtros.TipoBaixa, 0));
    } else {
        codTipoBaixa.Clear();
    }
    numero("SEQUENCIAL_BORDERO", db::StrToFloatDef(filtros.Bordero.trimmed(), 0));

    for (db::TQuery* destino :
         {&resumoRelSimples_, &resmGRelSimples_, &resumoRel_, &resmGRel_,
          &resumosPorQuebra_.Q_ResumoQuebras, &resumosGerais_.Q_ResumoQuebras}) {
        copiaParametros(*destino);
    }
}

// Names the destination does not use are skipped, so one loop serves statements with different
// parameter sets. Type goes before value to keep nulls typed.
void TConsultasRelatorio::copiaParametros(db::TQuery& destino) {
    for (int i = 0; i < relatorio_.Params().Count(); ++i) {
        const db::TParam& origem = relatorio_.Params().Items(i);
        if (db::TParam* p = destino.Params().FindParam(origem.Name())) {
            p->SetDataType(origem.DataType());
            p->SetAsVariant(origem.AsVariant());
        }
    }
}

// Repeats for a caller's query what Preparar and the hooks do for the run's own: choose the form,
// fill the key, cut the unused members, copy the parameters, switch the blocks. It reads the
// detail's parameters, so Preparar must have run; opening is left to the caller.
void TConsultasRelatorio::PreparaResumoPorDocumento(db::TQuery& query) {
    query.Close();
    query.SQL().SetText(comChaveSeparacao(TextoRelatorio(nomeResmG_ + QStringLiteral("_PorTitulo")),
                                          chaveSeparacao(separacao_)));
    for (const char* bloco : {"PENDENTES", "LIQUIDADOS"}) {
        if (relatorio_.ParamByName(QString::fromLatin1(bloco)).AsString() == QLatin1String("N")) {
            RemoverBloco(query, QString::fromLatin1(bloco));
        }
    }
    copiaParametros(query);
    ativaBlocos(query);
    // The bordereau is a parameter only where its block is on.
    if (db::TParam* bordero = query.Params().FindParam(QStringLiteral("SEQUENCIAL_BORDERO"))) {
        bordero->SetAsFloat(db::StrToFloatDef(filtros_.Bordero.trimmed(), 0));
    }
}

// The period is checked before any member changes, so a refused period leaves the previous run's
// state as it was. Later failures, such as a missing origin, come after filtros_ has been
// replaced.
void TConsultasRelatorio::Preparar(const TFiltrosRelatorio& filtros, TSeparacao separacao) {
    estagioFiltros::VerificaPeriodo(filtros);
    filtros_ = filtros;
    separacao_ = separacao;
    const bool campoBase = filtros.DataBase.has_value() && filtros.DataBaseHabilitada;
    // A date in a disabled field is ignored in favour of the server's clock. The time of day is
    // cut off: 45000.73 becomes 45000.
    dataBase_ = std::floor(campoBase ? *filtros.DataBase : RetornaDataHoraServidor());
    // Makes each summary switch its blocks again on its first opening, for the new filters.
    prontos_ = {};

    estagioFiltros::EstagiaListas(filtros);
    atribuiTextos(filtros);
    atribuiParametros(filtros);
}

bool TConsultasRelatorio::AbrirRelatorio() {
    relatorio_.Open();
    return !relatorio_.IsEmpty();
}

// Simple means a single index, and that one is index 1; two indexes, or only index 2, give false.
// Moves the detail to its first row, while the row tested is read by number.
bool TConsultasRelatorio::LayoutSimples(int linha) {
    relatorio_.First();
    const int indices = relatorio_.FieldByName(QStringLiteral("qtd_indices")).Index();
    const int indice = relatorio_.FieldByName(QStringLiteral("Codigo_Indice")).Index();
    if (relatorio_.Value(linha, indices).toInteger() > 1) {
        return false;
    }
    return relatorio_.Value(linha, indice).toInteger() == 1;
}

void TConsultasRelatorio::SelecionaParte(double chave, const TFiltrosRelatorio& filtrosParte,
                                         bool detalhado) {
    // From here on abreResumoQuebra selects groups under this key, and abreResumoDoGrupo binds
    // this part's client and agent.
    parte_ = chave;
    filtrosParte_ = filtrosParte;
    // The quotations of a detailed layout list the indexes its own rows print; a simple layout
    // neither stages nor reads them.
    if (detalhado) {
        LimpaClausulaIn(chaveEstagio::Indices);
        // All parts are loaded by the first detailed one; later parts only select their rows.
        if (!resumosGerais_.Carregado()) {
            resumosGerais_.Carrega();
        }
        resumosGerais_.Seleciona({chave});
    }
}

// Replaces the run-wide client and agent that copiaParametros put in the query by those of the
// current part, so that the per-group statement covers the part alone.
void TConsultasRelatorio::ligaFiltrosDaParte(db::TQuery& query) const {
    db::TParam& cliente = query.ParamByName(QStringLiteral("CLIENTE"));
    cliente.SetDataType(db::FieldType::String);
    if (pesquisasFiltro::TextoInformado(filtrosParte_.Cliente)) {
        cliente.SetAsString(filtrosParte_.Cliente);
    } else {
        cliente.Clear();
    }
    query.ParamByName(QStringLiteral("CODIGO_CLIENTE")).SetAsFloat(filtrosParte_.CodigoCliente);
    query.ParamByName(QStringLiteral("REPRESENTANTE")).SetAsFloat(filtrosParte_.Representante);
}

QString TConsultasRelatorio::TextoEmpresas(const QString& empresas) {
    const QStringList linhas = linhasPreenchidas(empresas);
    return linhas.isEmpty() ? pesquisasFiltro::Todas() : linhas.join(QStringLiteral(", "));
}

QString TConsultasRelatorio::TextoEspecies(const QString& especies, const QString& especiesDesc) {
    const QStringList consideradas = linhasPreenchidas(especies);
    const QStringList desconsideradas = linhasPreenchidas(especiesDesc);
    return QStringLiteral("Considerada(s): ") +
           (consideradas.isEmpty() ? pesquisasFiltro::Todas()
                                   : consideradas.join(QStringLiteral(", "))) +
           QStringLiteral(" - Desconsiderada(s): ") +
           (desconsideradas.isEmpty() ? QStringLiteral("< Nenhuma >")
                                      : desconsideradas.join(QStringLiteral(", ")));
}

void TConsultasRelatorio::RemoverBloco(db::TQuery& query, const QString& bloco) {
    const QString inicio = QStringLiteral("/*%1(I)*/").arg(bloco);
    const QString fim = QStringLiteral("/*%1(F)*/").arg(bloco);
    const QStringList linhas = query.SQL().Lines();
    int linhaInicio = -1;
    int linhaFim = -1;
    // Stops at the first end marker, so one call takes out one block.
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].contains(inicio)) {
            linhaInicio = i;
        }
        if (linhas[i].contains(fim)) {
            linhaFim = i;
            break;
        }
    }
    if (linhaInicio <= 0 || linhaFim < linhaInicio) {
        return;
    }
    query.SQL().BeginUpdate();
    // Both marker lines go too. Deleting from the bottom keeps the remaining indexes valid: for a
    // block on 4 to 7 the order is 7, 6, 5, 4.
    for (int i = linhaFim; i >= linhaInicio; --i) {
        query.SQL().Delete(i);
    }
    query.SQL().EndUpdate();
}

void TConsultasRelatorio::ativaBlocos(db::TQuery& query) const {
    AtivaBlocosSQL(query, blocosOpcionais, false);
    const auto liga = [&query](const char* bloco) {
        AtivaBlocosSQL(query, {QString::fromLatin1(bloco)}, true);
    };
    // Exactly one of the three date blocks is on: BAIXA, EMISSAO or, for any other value,
    // VENCIMENTO.
    switch (filtros_.Periodo) {
    case 1:
        liga("BAIXA");
        break;
    case 2:
        liga("EMISSAO");
        break;
    default:
        liga("VENCIMENTO");
        break;
    }
    // Works in reverse: the block is on when the filter is off, and the same goes for
    // BAIXA_CANCELAMENTO.
    if (!filtros_.TituloBaixaPerda) {
        liga("BAIXA_PERDA");
    }
    if (!filtros_.Especies.trimmed().isEmpty()) {
        liga("ESPECIE");
    }
    if (!filtros_.EspeciesDesc.trimmed().isEmpty()) {
        liga("ESPECIEDESC");
    }
    if (!filtros_.ImprimirBaixaCancelamento) {
        liga("BAIXA_CANCELAMENTO");
    }
    if (filtros_.Bordero.trimmed() != QLatin1String("0")) {
        liga("BORDERO");
    }
}

void TConsultasRelatorio::Q_RelatorioBeforeOpen(db::TQuery& query) {
    ativaBlocos(query);
}

// The first opening in a run does the work and sets the flag; the openings for later groups change
// parameters only and keep the text. Preparar clears the flags.
void TConsultasRelatorio::preparaResumo(db::TQuery& query, bool& pronta) {
    if (pronta) {
        return;
    }
    ativaBlocos(query);
    query.ParamByName(QStringLiteral("SEQUENCIAL_BORDERO"))
        .SetAsFloat(db::StrToFloatDef(filtros_.Bordero.trimmed(), 0));
    pronta = true;
}

void TConsultasRelatorio::Q_ResumoRelBeforeOpen(db::TQuery& query) {
    preparaResumo(query, prontos_.Q_ResumoRel);
}

void TConsultasRelatorio::Q_ResmGRelBeforeOpen(db::TQuery& query) {
    preparaResumo(query, prontos_.Q_ResmGRel);
}

void TConsultasRelatorio::Q_ResumoRel_SimplesBeforeOpen(db::TQuery& query) {
    preparaResumo(query, prontos_.Q_ResumoRel_Simples);
}

void TConsultasRelatorio::Q_ResmGRel_SimplesBeforeOpen(db::TQuery& query) {
    preparaResumo(query, prontos_.Q_ResmGRel_Simples);
}

// With the pass enabled and the run filtered by cost object 7, group 7 qualifies and group 9 does
// not; with no filter, each nonzero cost object does. A false answer sends the group to its own
// statement.
bool TConsultasRelatorio::respondeNumaPassagem(double objeto) const {
    if (!ajustes_.numaPassagem || resumosPorQuebra_.Q_ResumoQuebras.SQL().Count() == 0) {
        return false;
    }
    // The grouped pass applies the run's cost-object filter; the per-group statement replaces
    // it by the group's cost object, where 0 would mean every cost object.
    return objeto != 0 && (filtros_.ObjetoCusto == 0 || objeto == filtros_.ObjetoCusto);
}

// Whether this group is one of the first groups of a big detail, answered before the grouped pass.
bool TConsultasRelatorio::adiaPassagem() {
    // A split reads the whole detail before its first page anyway.
    if (resumosPorQuebra_.Carregado() || gruposAntesDaPassagem_ >= ajustes_.gruposAntesDaPassagem ||
        separacao_ != TSeparacao::Nenhuma) {
        return false;
    }
    // Rows beyond the limit are fetched only to count them; the cursor stays where it is.
    const int limite = ajustes_.linhasPassagemImediata;
    // With a limit of 500 and 120 rows fetched, 381 more are asked for: 501 rows are enough to
    // know the detail is big, without reading it whole.
    if (!relatorio_.AllFetched() && relatorio_.FetchedCount() <= limite) {
        relatorio_.FetchMore(limite + 1 - relatorio_.FetchedCount());
    }
    if (relatorio_.FetchedCount() <= limite) {
        return false;
    }
    ++gruposAntesDaPassagem_;
    return true;
}

db::TField& TConsultasRelatorio::campoQuebra() {
    static const char* const campos[] = {"codigo_cliente", "DATA_VENCIMENTO",
                                         "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA"};
    const int quebra = filtros_.Quebra >= 0 && filtros_.Quebra <= 2 ? filtros_.Quebra : 3;
    return relatorio_.FieldByName(QString::fromLatin1(campos[quebra]));
}

void TConsultasRelatorio::AbrirResumoQuebra() {
    struct Soma { // also when the summary fails
        double& total;
        double inicio;
        ~Soma() { total += tempoDeProcessador() - inicio; }
    } soma{tempoResumosQuebra_, tempoDeProcessador()};
    abreResumoQuebra();
}

// Both routes end in resumosPorQuebra_, so the reader of FonteResumoQuebra does not see which one
// answered. adiaPassagem stands second in the test because it fetches rows and counts the group,
// which must not happen for a group the pass cannot answer.
void TConsultasRelatorio::abreResumoQuebra() {
    const double objeto = relatorio_.FieldByName(QStringLiteral("COD_OBJ_CUSTO")).AsFloat();
    if (!respondeNumaPassagem(objeto) || adiaPassagem()) {
        abreResumoDoGrupo();
        resumosPorQuebra_.Copia(resumoRel_);
        return;
    }
    if (!resumosPorQuebra_.Carregado()) {
        resumosPorQuebra_.Carrega();
    }
    const db::TField& campo = campoQuebra();
    // For the due date, the day the group condition's TRUNC(:PARAMETRO_QUEBRA) gives.
    const double chave = filtros_.Quebra == 1 ? std::floor(campo.AsDateTime()) : campo.AsFloat();
    // The values must follow the key columns in order. Without a split the part is 0.
    resumosPorQuebra_.Seleciona({parte_, chave, objeto});
}

void TConsultasRelatorio::abreResumoDoGrupo() {
    resumoRel_.Close();
    // The markers are filled at the first group only, which also brings PARAMETRO_QUEBRA into the
    // text, so this has to happen before the parameter is looked up. Later groups reuse the text
    // with new values.
    if (!quebraNoTexto_) {
        const CondicaoQuebra condicao = condicaoQuebra(filtros_.Quebra);
        resumoRel_.SQL().SetText(SubstituiTexto(
            SubstituiTexto(resumoRel_.SQL().Text(), QStringLiteral("/*QUEBRA_RESUMO*/"),
                           QString::fromLatin1(condicao.titulo)),
            QStringLiteral("/*QUEBRA_RESUMO_CHEQUE*/"), QString::fromLatin1(condicao.cheque)));
        quebraNoTexto_ = true;
    }
    db::TParam& quebra = resumoRel_.ParamByName(QStringLiteral("PARAMETRO_QUEBRA"));
    if (filtros_.Quebra == 1) {
        quebra.SetAsDateTime(campoQuebra().AsDateTime());
    } else {
        quebra.SetAsFloat(campoQuebra().AsFloat());
    }
    resumoRel_.ParamByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))
        .SetAsFloat(relatorio_.FieldByName(QStringLiteral("COD_OBJ_CUSTO")).AsFloat());
    resumoRel_.ParamByName(QStringLiteral("TIPO_CLIENTE")).SetAsFloat(tipoCliente_);
    if (separacao_ != TSeparacao::Nenhuma) {
        ligaFiltrosDaParte(resumoRel_);
    }
    resumoRel_.Open();
}

// Serves the query for a single title, whose key comes from the detail's current row; the batch
// query shares ligaAbatimento but gets its titles from carregaLoteAbatimentos.
void TConsultasRelatorio::Q_AbatimentoBeforeOpen(db::TQuery& query) {
    ligaAbatimento(query);
    query.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        .SetAsFloat(relatorio_.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat());
}

void TConsultasRelatorio::ligaAbatimento(db::TQuery& query) const {
    AtivaBlocosSQL(query, {QStringLiteral("BAIXA_PERDA")}, false);
    if (!filtros_.TituloBaixaPerda) {
        AtivaBlocosSQL(query, {QStringLiteral("BAIXA_PERDA")}, true);
    }
    query.ParamByName(QStringLiteral("DATA_INICIAL"))
        .SetAsDateTime(filtros_.DataInicial.value_or(0));
    query.ParamByName(QStringLiteral("DATA_FINAL")).SetAsDateTime(filtros_.DataFinal.value_or(0));
    // The base date field as it stands; an empty field gives the run's base date.
    query.ParamByName(QStringLiteral("DATA_BASE"))
        .SetAsDateTime(filtros_.DataBase.value_or(dataBase_));
    for (const char* nome : {"TIPO_BAIXA", "COD_TIPO_BAIXA"}) {
        db::TParam& p = query.ParamByName(QString::fromLatin1(nome));
        p.SetDataType(db::FieldType::Float);
        p.Clear();
    }
}

// loteAbatimentos_ holds the titles asked for, with or without results, so a title that returned
// nothing is answered as empty and not queried again. A title outside the batch replaces the
// batch.
void TConsultasRelatorio::AbrirAbatimento() {
    const double titulo =
        relatorio_.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
    if (loteAbatimentos_.count(titulo) == 0) {
        carregaLoteAbatimentos(titulo);
    }
    abatimentos_.Seleciona({titulo});
}

// Builds the inverse list too: the order 4, 1 gives positions -1, 1, -1, -1, 0, so a row finds its
// place without a search. An empty order means the rows are read as fetched.
void TConsultasRelatorio::DefineOrdemDeLeitura(std::vector<int> linhas) {
    ordemDeLeitura_ = std::move(linhas);
    posicaoNaOrdem_.clear();
    for (std::size_t i = 0; i < ordemDeLeitura_.size(); ++i) {
        const auto linha = std::size_t(ordemDeLeitura_[i]);
        if (linha >= posicaoNaOrdem_.size()) {
            posicaoNaOrdem_.resize(linha + 1, -1);
        }
        posicaoNaOrdem_[linha] = int(i);
    }
}

// The batch: the title asked for, then the titles of the rows read next that carry an abatement,
// fetching rows as needed. The look-ahead stops at a batch's worth of titles or of rows, so a
// batch costs about the same whatever the report.
void TConsultasRelatorio::carregaLoteAbatimentos(double titulo) {
    // Must not exceed TitulosPorLote, the number of placeholders: a title beyond them would be
    // noted as loaded without being asked for.
    const int porLote = ajustes_.titulosPorLote;
    // A batch of 20 titles looks at 1000 rows at most.
    const int linhasAdiante = 50 * porLote;
    std::vector<double> titulos{titulo};
    loteAbatimentos_ = {titulo};
    const int campoTitulo =
        relatorio_.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).Index();
    const int campoAbatimento = relatorio_.FieldByName(QStringLiteral("ABATIMENTO")).Index();
    // RecNo counts from 1, the row numbers given to Value from 0.
    const int atual = relatorio_.RecNo() - 1;
    const bool emOrdem = !ordemDeLeitura_.empty();
    // Where the current row is in the reading order; a row outside it looks ahead at nothing.
    int posicao = atual;
    if (emOrdem) {
        posicao =
            std::size_t(atual) < posicaoNaOrdem_.size() ? posicaoNaOrdem_[std::size_t(atual)] : -1;
        if (posicao < 0) {
            posicao = int(ordemDeLeitura_.size());
        }
    }
    for (int k = posicao + 1; k <= posicao + linhasAdiante && int(titulos.size()) < porLote; ++k) {
        if (emOrdem && k >= int(ordemDeLeitura_.size())) {
            break;
        }
        const int r = emOrdem ? ordemDeLeitura_[std::size_t(k)] : k;
        // Fetches in steps as the look-ahead passes the rows in memory; the end of the detail ends
        // the batch early.
        if (r >= relatorio_.FetchedCount() &&
            (relatorio_.AllFetched() || relatorio_.FetchMore(TitulosPorLote) == 0)) {
            break;
        }
        // The title asked for skipped this test: it is in the batch whatever its amount.
        if (relatorio_.Value(r, campoAbatimento).toDouble() <= 0) {
            continue;
        }
        const double outro = relatorio_.Value(r, campoTitulo).toDouble();
        // A title can have several rows in the detail; insert refuses repeats, so each takes one
        // placeholder.
        if (loteAbatimentos_.insert(outro).second) {
            titulos.push_back(outro);
        }
    }
    db::TQuery& lote = abatimentos_.Q_ResumoQuebras;
    for (int i = 0; i < TitulosPorLote; ++i) {
        db::TParam& p = lote.ParamByName(QStringLiteral("TITULO_%1").arg(i + 1));
        p.SetDataType(db::FieldType::Float);
        if (i < int(titulos.size())) {
            p.SetAsFloat(titulos[std::size_t(i)]);
        } else {
            // A null equals no title, so spare placeholders add no rows.
            p.Clear();
        }
    }
    abatimentos_.Carrega();
    ++lotesAbatimento_;
}

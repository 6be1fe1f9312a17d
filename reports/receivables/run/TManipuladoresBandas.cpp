/*
 * Drives the parts of one receivables layout that change while its pages are produced. The
 * constructor looks up the layout's components by name and binds the member handlers to the
 * report's event names; from then on the handlers run as bands print and read the filters and
 * queries of the shared TConsultasRelatorio. The report-start handler resets what a production
 * accumulates, the detail handlers carry the last title and the staged indexes from row to row,
 * and the footers and summary build on that. Order matters: the quotations need the indexes staged
 * by the detail rows, and the abatement lines a source opened before the title footer and closed
 * after it.
 */
#include "reports/receivables/run/TManipuladoresBandas.h"

#include "data/ChavesEstagio.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "reports/receivables/queries/CotacoesIndices.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"

namespace {

// The columns that identify a title, left blank on its second and later rows.
const char* const colunasIdentificacao[] = {
    "dbEmp",    "dbTipo",   "dbEsp",      "dbCob",        "dbEmissao", "dbChave", "dbTitulo",
    "dbAgente", "dbSacado", "dbVencOrig", "dbVencimento", "dbBanco",   "dbValor"};

// Everything of a layout that shows abatements: heading, detail column, the abatement of the
// index summary lines and of the sums.
const char* const partesAbatimento[] = {"hdAbatimento", "dbAbatimento", "iAbatimento",
                                        "sAbatimento"};

// The origin boxes of the header, in the order of the filters' origin flags.
const char* const caixasOrigem[] = {"chkAdiantamento", "chkContrato",    "chkConversao",
                                    "chkDiversos",     "chkFaturamento", "chkPrevisoes"};

// The detail query closes with its connection; reading on would only report missing fields.
void exigeRelatorioAberto(const db::TQuery& relatorio) {
    if (!relatorio.Active()) {
        throw db::EDatabaseError("A conexão com o banco de dados foi encerrada durante a "
                                 "impressão do relatório.");
    }
}

// Whether the detail has two rows or more, fetching no more rows than that takes: the first page
// does not wait for the whole detail.
bool temDuasLinhas(db::TQuery& q) {
    // With one row fetched and more to come this asks for one more; with two or more fetched, or
    // the end reached, it fetches nothing.
    if (q.FetchedCount() < 2 && !q.AllFetched()) {
        q.FetchMore(2 - q.FetchedCount());
    }
    return q.FetchedCount() >= 2;
}

// Appends every match in the layout's bands and, by recursion, in the layouts of its sub-reports,
// because one part name can occur in several places and all of them must be switched together.
void juntaComponentes(report::Layout& layout, const QString& nome,
                      std::vector<report::Component*>& encontrados) {
    for (report::Band* band : layout.bands()) {
        for (report::Component& c : band->components) {
            if (c.name == nome) {
                encontrados.push_back(&c);
            }
            if (c.kind == report::ComponentKind::SubReport && c.subReport) {
                juntaComponentes(*c.subReport, nome, encontrados);
            }
        }
    }
}

} // namespace

// The pointers gathered here point into the layout's own bands, so those components must stay
// where they are for as long as this object lives.
TManipuladoresBandas::TManipuladoresBandas(report::Report& relatorio, int numero, bool detalhado,
                                           TConsultasRelatorio& consultas)
    : relatorio_(relatorio), numero_(numero), detalhado_(detalhado), consultas_(consultas) {
    for (const char* nome : colunasIdentificacao) {
        // An identifying column that this layout does not have is skipped, so the list holds just
        // the columns present in its detail band.
        if (report::Component* c = relatorio_.layout().detail.find(QString::fromLatin1(nome))) {
            identificacao_.push_back(c);
        }
    }
    for (const char* nome : partesAbatimento) {
        juntaComponentes(relatorio_.layout(), QString::fromLatin1(nome), abatimento_);
    }
    detalheAbatimento_ = &relatorio_.band(QStringLiteral("ppDetailAbatimento"));
    // The title footer is the third group footer of each layout: layout 2 uses ppGroupFooterBand6.
    // The number has to agree with NomeRodapeTitulo, which binds the handlers of the same band.
    rodapeTitulo_ = &relatorio_.band(QStringLiteral("ppGroupFooterBand%1").arg(3 * numero));
    logo_ = componente(QStringLiteral("ppLogo"));
    usuario_ = componente(QStringLiteral("ppUsuario"));
    bordero_ = componente(QStringLiteral("ppBordero"));
    pendentes_ = componente(QStringLiteral("chkPendentes"));
    liquidados_ = componente(QStringLiteral("chkLiquidados"));
    for (const char* nome : caixasOrigem) {
        origens_.push_back(componente(QString::fromLatin1(nome)));
    }
    // In the other layouts these two pointers stay null. The handlers that dereference them are
    // bound under the same condition in liga, and the two conditions must change together.
    if (detalhado_) {
        resumoQuebra_ = componente(QStringLiteral("srResumoQuebra"));
        cotacoes_ = componente(QStringLiteral("srCotacoes"));
    }
    liga();
}

QString TManipuladoresBandas::NomeCabecalho(int numero) {
    return QStringLiteral("ppHeaderBand%1").arg(numero);
}

QString TManipuladoresBandas::NomeDetalhe(int numero) {
    return QStringLiteral("ppDetailBand%1").arg(numero);
}

// The break footer is the first of the layout's three group footer numbers: layout 1 gives 1,
// layout 2 gives 4, layout 3 gives 7.
QString TManipuladoresBandas::NomeRodapeQuebra(int numero) {
    return QStringLiteral("ppGroupFooterBand%1").arg(3 * numero - 2);
}

QString TManipuladoresBandas::NomeRodapeTitulo(int numero) {
    return QStringLiteral("ppGroupFooterBand%1").arg(3 * numero);
}

// Summary bands are numbered four to a layout and the quotations sit in the last one: layout 2
// gives ppSummaryBand8.
QString TManipuladoresBandas::NomeCotacoes(int numero) {
    return QStringLiteral("ppSummaryBand%1").arg(4 * numero);
}

report::Component* TManipuladoresBandas::componente(const QString& nome) const {
    return &relatorio_.component(nome);
}

void TManipuladoresBandas::liga() {
    // The bound function keeps a bare `this`, so this object must still exist, at the same
    // address, whenever the report produces pages.
    const auto liga = [this](const QString& nome, void (TManipuladoresBandas::*handler)()) {
        relatorio_.bindHandler(nome, [this, handler] { (this->*handler)(); });
    };
    // The report's own start event is named after the layout, unlike the others, which are named
    // after a band.
    liga(relatorio_.layout().name + QStringLiteral("BeforePrint"),
         &TManipuladoresBandas::RelatorioBeforePrint);
    liga(NomeCabecalho(numero_) + QStringLiteral("BeforePrint"),
         &TManipuladoresBandas::HeaderBandBeforePrint);
    liga(NomeDetalhe(numero_) + QStringLiteral("BeforePrint"),
         &TManipuladoresBandas::DetailBandBeforePrint);
    liga(NomeDetalhe(numero_) + QStringLiteral("AfterPrint"),
         &TManipuladoresBandas::DetailBandAfterPrint);
    liga(NomeRodapeTitulo(numero_) + QStringLiteral("BeforePrint"),
         &TManipuladoresBandas::GroupFooterTituloBeforePrint);
    liga(NomeRodapeTitulo(numero_) + QStringLiteral("AfterPrint"),
         &TManipuladoresBandas::GroupFooterTituloAfterPrint);
    if (detalhado_) {
        liga(NomeRodapeQuebra(numero_) + QStringLiteral("BeforePrint"),
             &TManipuladoresBandas::GroupFooterQuebraBeforePrint);
        liga(NomeCotacoes(numero_) + QStringLiteral("BeforePrint"),
             &TManipuladoresBandas::SummaryCotacoesBeforePrint);
    }
}

void TManipuladoresBandas::RelatorioBeforePrint() {
    const TFiltrosRelatorio& filtros = consultas_.Filtros();
    // Every production starts comparing with no title, also a second print of one run; key 1
    // was emptied when the run (or the split's part) was prepared.
    ultimoTitulo_ = 0;
    // A second print of the same run inserts its indexes again; repeated values do not change the
    // result of an IN condition.
    indicesEstagiados_.clear();

    const bool abatimento = filtros.ImprimirAbatimento;
    for (report::Component* c : abatimento_) {
        c->visible = abatimento;
    }
    detalheAbatimento_->visible = abatimento;

    // A hidden logo is neither loaded nor marked as tried, so a later production that shows it
    // still gets its one attempt.
    if (logo_->visible && !logoCarregado_) {
        // Marked before the load: a layout tries once, a failure prints without logo.
        logoCarregado_ = true;
        try {
            if (std::unique_ptr<QImage> imagem = RetornaLogotipoEmpresa()) {
                logo_->picture = *imagem;
            }
        } catch (const std::exception&) {
        }
    }

    usuario_->text = QStringLiteral("Usuário: ") + RetornaUsuarioBanco();

    // Must keep the order of caixasOrigem: box and flag are paired by position, so a swapped entry
    // would tick the wrong box.
    const bool origens[] = {filtros.OrigemAdiantamento, filtros.OrigemContrato,
                            filtros.OrigemConversao,    filtros.OrigemDiversos,
                            filtros.OrigemFaturamento,  filtros.OrigemPrevisoes};
    for (std::size_t i = 0; i < origens_.size(); ++i) {
        origens_[i]->checked = origens[i];
    }

    // Code "0" is printed in front of its description, as "0 - " and the text; any other value
    // prints the description alone.
    bordero_->text = filtros.Bordero == QLatin1String("0")
                         ? filtros.Bordero + QStringLiteral(" - ") + filtros.Descricoes.Bordero
                         : filtros.Descricoes.Bordero;
}

void TManipuladoresBandas::HeaderBandBeforePrint() {
    exigeRelatorioAberto(consultas_.Q_Relatorio());
    // 0 ticks open titles, 1 settled ones, 2 both. Any other value leaves the boxes as they are.
    switch (consultas_.Filtros().Situacao) {
    case 0:
        pendentes_->checked = true;
        liquidados_->checked = false;
        break;
    case 1:
        pendentes_->checked = false;
        liquidados_->checked = true;
        break;
    case 2:
        pendentes_->checked = true;
        liquidados_->checked = true;
        break;
    default:
        break;
    }
}

void TManipuladoresBandas::DetailBandBeforePrint() {
    db::TQuery& q = consultas_.Q_Relatorio();
    exigeRelatorioAberto(q);
    const double titulo = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
    // Compares with the row printed before, so rows of titles 10, 10, 11 come out shown, blank,
    // shown. A detail of a single row is shown whatever its title id, even one that reads as 0
    // like the initial ultimoTitulo_.
    const bool mostra = titulo != ultimoTitulo_ || !temDuasLinhas(q);
    for (report::Component* c : identificacao_) {
        c->visible = mostra;
    }
}

void TManipuladoresBandas::DetailBandAfterPrint() {
    db::TQuery& q = consultas_.Q_Relatorio();
    if (detalhado_) {
        // Each index once: the quotations read which indexes were printed, not how often.
        const double indice = q.FieldByName(QStringLiteral("Codigo_Indice")).AsFloat();
        if (indicesEstagiados_.insert(indice).second) {
            InsereClausulaIn(chaveEstagio::Indices, db::Variant::number(indice));
        }
    }
    // Set after the row has printed, so the next row's BeforePrint still finds the previous title
    // here.
    ultimoTitulo_ = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
}

// With the index summary switched off the query is not opened at all. Otherwise the sub-report
// shows only when the first row's TOTAL_LINHAS is above 1: a value of 1 hides it, 2 shows it, and
// an empty summary hides it.
void TManipuladoresBandas::GroupFooterQuebraBeforePrint() {
    if (!consultas_.Filtros().ResumoIndices) {
        resumoQuebra_->visible = false;
        return;
    }
    consultas_.AbrirResumoQuebra();
    report::DataSource& resumo = consultas_.FonteResumoQuebra();
    resumo.first();
    bool mostra = false;
    if (!resumo.eof()) {
        const int campo = resumo.fieldIndex(QStringLiteral("TOTAL_LINHAS"));
        if (campo < 0) {
            throw report::EReportError("Field TOTAL_LINHAS not found in pipeline RESUMO");
        }
        mostra = resumo.value(campo).toDouble() > 1;
    }
    resumoQuebra_->visible = mostra;
}

void TManipuladoresBandas::GroupFooterTituloBeforePrint() {
    // The title's abatement is carried by one of its rows, not always the last one: look at
    // every row of the title up to the current one.
    db::TQuery& q = consultas_.Q_Relatorio();
    // Field positions are resolved once, before the loop, which may read many rows of the same
    // title.
    const int titulo = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).Index();
    const int tipoDoc = q.FieldByName(QStringLiteral("TIPO_DOC")).Index();
    const int abatimento = q.FieldByName(QStringLiteral("ABATIMENTO")).Index();
    // RecNo counts from 1 and Value from 0: on record 5 the walk starts at row 4 and goes back
    // until it finds an abatement above zero, another title or document type, or the start of the
    // detail.
    const int atual = q.RecNo() - 1;
    bool temAbatimento = false;
    for (int r = atual; r >= 0 && !temAbatimento; --r) {
        if (q.Value(r, titulo) != q.Value(atual, titulo) ||
            q.Value(r, tipoDoc) != q.Value(atual, tipoDoc)) {
            break;
        }
        temAbatimento = q.Value(r, abatimento).toDouble() > 0;
    }
    bool mostra = consultas_.Filtros().ImprimirAbatimento && temAbatimento;
    // The abatement query is opened only for a title that has an abatement to print; the footer
    // still hides if that query returns no rows.
    if (mostra) {
        consultas_.AbrirAbatimento();
        mostra = !consultas_.FonteAbatimento().eof();
    }
    rodapeTitulo_->visible = mostra;
}

// Closes the lines of this title, so that they are not still open when the next title's footer
// decides what to show.
void TManipuladoresBandas::GroupFooterTituloAfterPrint() {
    consultas_.FonteAbatimento().close();
}

// Belongs in the summary because the detail rows must have staged their indexes by then. Without
// quotations the sub-report is hidden.
void TManipuladoresBandas::SummaryCotacoesBeforePrint() {
    AbreCotacoesIndices(consultas_);
    db::TQuery& q = consultas_.Q_SubRelatorio();
    q.First();
    cotacoes_->visible = !q.IsEmpty();
}

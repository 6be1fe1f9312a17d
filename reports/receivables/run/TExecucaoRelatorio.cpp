/*
 * Keeps the report layouts loaded and bound to the queries of consultas_, and picks the one that
 * fits each run. An ordinary run goes through Prepara, which opens the detail and returns the
 * layout to print. A split calls PreparaSeparacao once and then PreparaParte for each client or
 * agent, which narrows the open detail to that part's rows. Either preparation first ends the
 * split before it. The returned report then goes to Imprime or GeraPdf, and while it prints,
 * conciliacao fills the reconciliation block.
 */
#include "reports/receivables/run/TExecucaoRelatorio.h"

#include "data/U_Funcoes_Library.h"
#include "platform/db/TQuery.h"
#include "platform/report/LayoutReader.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/QueryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "reports/receivables/queries/EValidacaoRelatorio.h"
#include "reports/receivables/queries/TConciliacaoRelatorio.h"
#include "reports/receivables/run/TCabecalhoRelatorio.h"
#include "reports/receivables/run/TManipuladoresBandas.h"

#include <QPrinter>

namespace {

const QString arquivoLayouts = QStringLiteral(":/receivables/run/relatorios.json");

// Layout names with their grouping and variant.
struct DescricaoLayout {
    const char* nome;
    int quebra;
    bool detalhado;
};
// The position here, counted from 1, is the number the constructor gives to TManipuladoresBandas
// (ppRelatorioCliente gets 1, ppRelatorioEspCobranca 8), so a new order changes those numbers.
const DescricaoLayout descricoes[] = {{"ppRelatorioCliente", 0, true},
                                      {"ppRelatorioVencimento", 1, true},
                                      {"ppRelatorioAgente", 2, true},
                                      {"ppRelatorioClienteSimples", 0, false},
                                      {"ppRelatorioVencimentoSimples", 1, false},
                                      {"ppRelatorioAgenteSimples", 2, false},
                                      {"ppRelatorioEspCobrancaSimples", 3, false},
                                      {"ppRelatorioEspCobranca", 3, true}};

// Each header text by the role of the component that shows it in every layout.
struct ItemCabecalho {
    const char* papel;
    QString TCabecalhoRelatorio::*texto;
};
// The constructor looks the components up in this order and escreveCabecalhos pairs them with the
// texts by index, so both must go through this one table.
const ItemCabecalho itensCabecalho[] = {
    {"regiao", &TCabecalhoRelatorio::Regiao},
    {"tipoBaixa", &TCabecalhoRelatorio::TipoBaixa},
    {"periodo", &TCabecalhoRelatorio::Periodo},
    {"empresas", &TCabecalhoRelatorio::Empresas},
    {"especieCobranca", &TCabecalhoRelatorio::EspecieCobranca},
    {"banco", &TCabecalhoRelatorio::Banco},
    {"agente", &TCabecalhoRelatorio::Agente},
    {"matriz", &TCabecalhoRelatorio::Matriz},
    {"cliente", &TCabecalhoRelatorio::Cliente},
    {"especies", &TCabecalhoRelatorio::Especies},
    {"indice", &TCabecalhoRelatorio::Indice},
    {"tipoCliente", &TCabecalhoRelatorio::TipoCliente},
};
// The tick box of the bordereau's titles.
const char* const papelTitulosBordero = "titulosBordero";

} // namespace

// One layout with its handlers. The handlers are built on the report and declared after it, so
// they are destroyed first; the component pointers are borrowed from the report and never deleted
// here.
struct TExecucaoRelatorio::LayoutCarregado {
    const DescricaoLayout* descricao;
    std::unique_ptr<report::Report> relatorio;
    std::unique_ptr<TManipuladoresBandas> manipuladores;
    // The header's components, in the order of itensCabecalho, and the bordereau's tick box:
    // looked up once, since a split writes the header of every file.
    std::vector<report::Component*> cabecalho;
    report::Component* titulosBordero = nullptr;
    report::Component* titulo = nullptr; // the printed title
};

// The sources are built from queries inside consultas_, so that member must be declared before
// them in the class.
TExecucaoRelatorio::TExecucaoRelatorio(QObject* parent)
    : QObject(parent),
      fonteRelatorio_(std::make_unique<report::QueryDataSource>(consultas_.Q_Relatorio())),
      fonteResumoGeral_(std::make_unique<report::QueryDataSource>(consultas_.Q_ResmGRel())),
      fonteCotacoes_(std::make_unique<report::QueryDataSource>(consultas_.Q_SubRelatorio())),
      fonteConciliacao_(
          std::make_unique<report::MemoryDataSource>(TConciliacaoRelatorio::Colunas())) {
    // Each run object reads its own copy: handlers change the layouts while they print.
    const std::vector<report::Layout> lidos = report::LayoutReader::readFile(arquivoLayouts);
    int numero = 0;
    for (const DescricaoLayout& descricao : descricoes) {
        ++numero;
        auto carregado = std::make_unique<LayoutCarregado>();
        carregado->descricao = &descricao;
        carregado->relatorio = std::make_unique<report::Report>(
            report::LayoutReader::take(lidos, QString::fromLatin1(descricao.nome)));
        report::Report& r = *carregado->relatorio;
        // The last argument says whether the report may close the source when it is done, as the
        // split's use in ligaFontes shows.
        r.setPipeline(QStringLiteral("RESUMO"), &consultas_.FonteResumoQuebra(), true);
        r.setPipeline(QStringLiteral("Abatimento"), &consultas_.FonteAbatimento(), false);
        r.setPipeline(QStringLiteral("BDESubRelatorio"), fonteCotacoes_.get(), false);
        r.setPipeline(QStringLiteral("CONCILIACAO"), fonteConciliacao_.get(), false);
        // The handler keeps a reference to the report, which stays valid when carregado moves into
        // layouts_, since the report itself lives on the heap.
        r.bindHandler(QStringLiteral("ppConciliacaoBeforePrint"), [this, &r] { conciliacao(r); });
        // Printing from the window goes through the print dialog, in the preview as well.
        r.setShowPrintDialog(true);
        r.setAllowPrintToFile(true);
        carregado->manipuladores =
            std::make_unique<TManipuladoresBandas>(r, numero, descricao.detalhado, consultas_);
        for (const ItemCabecalho& item : itensCabecalho) {
            carregado->cabecalho.push_back(&r.componentWithRole(QString::fromLatin1(item.papel)));
        }
        carregado->titulosBordero = &r.componentWithRole(QString::fromLatin1(papelTitulosBordero));
        carregado->titulo = &r.component(QStringLiteral("lbTitulo"));
        layouts_.push_back(std::move(carregado));
    }
    // Binds the two remaining pipelines, the ones that change between an ordinary run and a split.
    ligaFontes(false);
}

// Rebinds every layout, not just one, because the parts of a split may need different variants and
// each part's layout is chosen only in PreparaParte.
void TExecucaoRelatorio::ligaFontes(bool separacao) {
    for (const auto& l : layouts_) {
        report::Report& r = *l->relatorio;
        // A split reads its one detail for every client or agent: no report closes it.
        r.setPipeline(QStringLiteral("BDERelatorio"), fonteRelatorio_.get(), !separacao);
        r.setPipeline(QStringLiteral("RESUMO_GERAL"),
                      separacao ? &consultas_.FonteResumoGeral() : fonteResumoGeral_.get(), true);
    }
}

// Defined here because destroying the loaded layouts needs the full LayoutCarregado type, which
// only this file has.
TExecucaoRelatorio::~TExecucaoRelatorio() = default;

TConsultasRelatorio& TExecucaoRelatorio::Consultas() {
    return consultas_;
}

void TExecucaoRelatorio::GuardaTextos(bool visualizaRegioes) {
    consultas_.GuardaTextos(visualizaRegioes);
}

const QStringList& TExecucaoRelatorio::NomesLayouts() {
    static const QStringList nomes = [] {
        QStringList lista;
        for (const DescricaoLayout& d : descricoes) {
            lista << QString::fromLatin1(d.nome);
        }
        return lista;
    }();
    return nomes;
}

// An unknown name throws, so Relatorio and Manipuladores never return a null reference.
TExecucaoRelatorio::LayoutCarregado& TExecucaoRelatorio::carregado(const QString& nome) {
    for (const auto& l : layouts_) {
        if (nome == QLatin1String(l->descricao->nome)) {
            return *l;
        }
    }
    throw report::EReportError(
        QStringLiteral("No receivables layout named %1").arg(nome).toStdString());
}

report::Report& TExecucaoRelatorio::Relatorio(const QString& nome) {
    return *carregado(nome).relatorio;
}

TManipuladoresBandas& TExecucaoRelatorio::Manipuladores(const QString& nome) {
    return *carregado(nome).manipuladores;
}

// Takes the base date from consultas_, so it must run after Preparar. It writes to every layout
// because Prepara calls it before the opened detail has settled which one prints.
void TExecucaoRelatorio::escreveCabecalhos(const TFiltrosRelatorio& filtros) {
    const TCabecalhoRelatorio cabecalho = TCabecalhoRelatorio::De(filtros, consultas_.DataBase());
    for (const auto& l : layouts_) {
        for (std::size_t i = 0; i < l->cabecalho.size(); ++i) {
            l->cabecalho[i]->text = cabecalho.*itensCabecalho[i].texto;
        }
        l->titulosBordero->checked = cabecalho.TitulosBordero;
        // The PDF's title: the report's printed title, the period and the base date.
        l->relatorio->setDocumentTitle(l->titulo->text + QStringLiteral(" - ") +
                                       cabecalho.PeriodoDataBase);
    }
}

// The old split must end first, or its row selection and sources would carry over into this run.
// The simple or detailed variant is asked for only once the detail is open.
report::Report& TExecucaoRelatorio::Prepara(const TFiltrosRelatorio& filtros) {
    TerminaSeparacao();
    ReabreConexaoInterrompida();
    consultas_.Preparar(filtros);
    escreveCabecalhos(filtros);
    if (!consultas_.AbrirRelatorio()) {
        throw EValidacaoRelatorio::SemDados(
            QStringLiteral("ATENÇÃO: Não há dados a serem impressos."));
    }
    return layout(filtros.Quebra, !consultas_.LayoutSimples());
}

// Writes no header and picks no layout, as both depend on the part.
void TExecucaoRelatorio::PreparaSeparacao(const TFiltrosRelatorio& filtros, TSeparacao separacao) {
    TerminaSeparacao();
    ReabreConexaoInterrompida();
    consultas_.Preparar(filtros, separacao);
    if (!consultas_.AbrirRelatorio()) {
        throw EValidacaoRelatorio::SemDados(
            QStringLiteral("ATENÇÃO: Não há dados a serem impressos."));
    }
    // Done only after the detail has opened with rows, so a run without data leaves the ordinary
    // sources bound.
    ligaFontes(true);
}

// The list holds row numbers of the detail. Its address is kept, not a copy, so the caller must
// keep the vector alive and unchanged until the next part or the end of the split; the
// reconciliation reads it during printing.
report::Report& TExecucaoRelatorio::PreparaParte(const TFiltrosRelatorio& filtrosParte,
                                                 double chave, const std::vector<int>& linhas) {
    if (consultas_.Separacao() == TSeparacao::Nenhuma || linhas.empty()) {
        throw report::EReportError("PreparaParte needs PreparaSeparacao and rows");
    }
    // A failed report closes every pipeline, the detail too: the next one reopens it.
    if (!consultas_.Q_Relatorio().Active()) {
        consultas_.AbrirRelatorio();
    }
    escreveCabecalhos(filtrosParte);
    fonteRelatorio_->setRows(&linhas);
    linhasParte_ = &linhas;
    chaveParte_ = chave;
    // The part's first row decides the variant for the whole part, which is why an empty list is
    // refused above.
    const bool detalhado = !consultas_.LayoutSimples(linhas.front());
    consultas_.SelecionaParte(chave, filtrosParte, detalhado);
    return layout(consultas_.Filtros().Quebra, detalhado);
}

// Returns early when no split is in force, so each preparation can call it without a check.
// Otherwise it drops the borrowed row list, the reading order and the cached summary, and closes
// the detail, which the reports of a split leave open.
void TExecucaoRelatorio::TerminaSeparacao() {
    if (consultas_.Separacao() == TSeparacao::Nenhuma && !linhasParte_) {
        return;
    }
    fonteRelatorio_->setRows(nullptr);
    consultas_.DefineOrdemDeLeitura({});
    linhasParte_ = nullptr;
    resumoPorDocumento_.reset();
    // These are row numbers within the summary just released, so the two must go together.
    linhasResumoPorParte_.clear();
    consultas_.Q_Relatorio().Close();
    ligaFontes(false);
}

// Looks for the exact pair: grouping 3 without detail gives ppRelatorioEspCobrancaSimples, and a
// grouping of 7 with detail falls through to ppRelatorioEspCobranca.
report::Report& TExecucaoRelatorio::layout(int quebra, bool detalhado) {
    for (const auto& l : layouts_) {
        if (l->descricao->quebra == quebra && l->descricao->detalhado == detalhado) {
            return *l->relatorio;
        }
    }
    // Groupings beyond the four known ones take the collection-kind layouts, as the texts do.
    return Relatorio(detalhado ? QStringLiteral("ppRelatorioEspCobranca")
                               : QStringLiteral("ppRelatorioEspCobrancaSimples"));
}

// Runs as the block's before-print handler and either fills its source or hides it.
void TExecucaoRelatorio::conciliacao(report::Report& relatorio) {
    // The whole detail has been read when the summary band prints.
    report::Component& bloco = relatorio.component(QStringLiteral("srConciliacao"));
    bloco.visible = consultas_.Filtros().Conciliacao;
    // Cleared before the visibility test, so rows of an earlier run or part don't remain when the
    // block is hidden.
    fonteConciliacao_->clearRows();
    if (!bloco.visible) {
        return;
    }
    // No row list means an ordinary run, reconciled over the whole detail.
    if (!linhasParte_) {
        TConciliacaoRelatorio::Calcula(consultas_).Preenche(*fonteConciliacao_);
        return;
    }
    // A split opens the summary document by document once and takes each part's rows.
    if (!resumoPorDocumento_) {
        // Held in a local until its rows are indexed; if the open throws, the member stays null
        // and the next part tries again.
        auto resumo = std::make_unique<db::TQuery>(consultas_.Q_Relatorio().DatabaseName());
        consultas_.PreparaResumoPorDocumento(*resumo);
        resumo->Open();
        const int chave = resumo->FieldByName(QStringLiteral("CHAVE_SEPARACAO")).Index();
        const int linhas = resumo->RecordCount();
        for (int r = 0; r < linhas; ++r) {
            const db::Variant& valor = resumo->Value(r, chave);
            if (!valor.isNull()) {
                // Collects row numbers by part: keys 5, 7, 5 give rows 0 and 2 to part 5 and row 1
                // to part 7. A row with a null key belongs to no part.
                linhasResumoPorParte_[valor.toDouble()].push_back(r);
            }
        }
        resumoPorDocumento_ = std::move(resumo);
    }
    // A part without summary rows still needs a list to refer to; find is used so that the lookup
    // adds no entry to the map.
    static const std::vector<int> nenhuma;
    const auto doResumo = linhasResumoPorParte_.find(chaveParte_);
    TConciliacaoRelatorio::Calcula(consultas_, *linhasParte_, *resumoPorDocumento_,
                                   doResumo == linhasResumoPorParte_.end() ? nenhuma
                                                                           : doResumo->second)
        .Preenche(*fonteConciliacao_);
}

bool TExecucaoRelatorio::Imprime(report::Report& relatorio, QPrinter* printer) {
    relatorio.setShowPrintDialog(true);
    relatorio.setAllowPrintToFile(true);
    // Set on each call, since the same report object may have last written a PDF.
    relatorio.setDeviceType(report::DeviceType::Printer);
    relatorio.setPrinter(printer);
    // Takes the caller's printer off the report even when print throws, because the report
    // outlives this call and must not keep a pointer it doesn't own.
    struct Restaura {
        report::Report& r;
        ~Restaura() { r.setPrinter(nullptr); }
    } restaura{relatorio};
    return relatorio.print();
}

// The device and file name stay set on the report afterwards; Imprime sets its own device before
// it prints.
void TExecucaoRelatorio::GeraPdf(report::Report& relatorio, const QString& arquivo) {
    relatorio.setDeviceType(report::DeviceType::PDFFile);
    relatorio.setTextFileName(arquivo);
    relatorio.print();
}

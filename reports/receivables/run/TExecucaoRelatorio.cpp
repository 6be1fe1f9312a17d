#include "reports/receivables/run/TExecucaoRelatorio.h"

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

// Layout names with their grouping and variant, in the order of the header items' components.
struct DescricaoLayout {
    const char* nome;
    int quebra;
    bool detalhado;
};
const DescricaoLayout descricoes[] = {{"ppRelatorioCliente", 0, true},
                                      {"ppRelatorioVencimento", 1, true},
                                      {"ppRelatorioAgente", 2, true},
                                      {"ppRelatorioClienteSimples", 0, false},
                                      {"ppRelatorioVencimentoSimples", 1, false},
                                      {"ppRelatorioAgenteSimples", 2, false},
                                      {"ppRelatorioEspCobrancaSimples", 3, false},
                                      {"ppRelatorioEspCobranca", 3, true}};

// Each header text and the component that shows it in each layout (order of `descricoes`).
struct ItemCabecalho {
    QString TCabecalhoRelatorio::*texto;
    const char* componentes[8];
};
const ItemCabecalho itensCabecalho[] = {
    {&TCabecalhoRelatorio::Regiao,
     {"ppLabel41", "ppLabel44", "ppLabel98", "ppLabel166", "ppLabel223", "ppLabel276", "ppLabel374",
      "ppLabel432"}},
    {&TCabecalhoRelatorio::TipoBaixa,
     {"ppLabel550", "ppLabel552", "ppLabel542", "ppLabel540", "ppLabel544", "ppLabel546",
      "ppLabel548", "ppLabel538"}},
    {&TCabecalhoRelatorio::Periodo,
     {"ppEmpresaLocal", "ppLabel80", "ppLabel115", "ppLabel179", "ppLabel236", "ppLabel289",
      "ppLabel387", "ppLabel445"}},
    {&TCabecalhoRelatorio::Empresas,
     {"ppEmpresa", "ppLabel28", "ppLabel86", "ppLabel164", "ppLabel221", "ppLabel274", "ppLabel372",
      "ppLabel430"}},
    {&TCabecalhoRelatorio::EspecieCobranca,
     {"ppLabel40", "ppLabel43", "ppLabel97", "ppLabel165", "ppLabel222", "ppLabel275", "ppLabel373",
      "ppLabel431"}},
    {&TCabecalhoRelatorio::Banco,
     {"ppLabel42", "ppLabel45", "ppLabel99", "ppLabel167", "ppLabel224", "ppLabel277", "ppLabel375",
      "ppLabel433"}},
    {&TCabecalhoRelatorio::Agente,
     {"ppLabel66", "ppLabel73", "ppLabel109", "ppLabel174", "ppLabel231", "ppLabel284",
      "ppLabel382", "ppLabel440"}},
    {&TCabecalhoRelatorio::Matriz,
     {"ppLabel67", "ppLabel74", "ppLabel110", "ppLabel175", "ppLabel232", "ppLabel285",
      "ppLabel383", "ppLabel441"}},
    {&TCabecalhoRelatorio::Cliente,
     {"ppLabel68", "ppLabel75", "ppLabel111", "ppLabel176", "ppLabel233", "ppLabel286",
      "ppLabel384", "ppLabel442"}},
    {&TCabecalhoRelatorio::Especies,
     {"ppLabel69", "ppLabel76", "ppLabel112", "ppLabel177", "ppLabel234", "ppLabel287",
      "ppLabel385", "ppLabel443"}},
    {&TCabecalhoRelatorio::Indice,
     {"ppLabel141", "ppLabel146", "ppLabel136", "ppLabel182", "ppLabel239", "ppLabel292",
      "ppLabel390", "ppLabel448"}},
    {&TCabecalhoRelatorio::TipoCliente,
     {"ppLabel362", "ppLabel364", "ppLabel366", "ppLabel356", "ppLabel358", "ppLabel360",
      "ppLabel417", "ppLabel475"}},
};
const char* const caixasTitulosBordero[] = {"myChkBxBordero4", "myChkBxBordero5", "myChkBxBordero6",
                                            "myChkBxBordero1", "myChkBxBordero2", "myChkBxBordero3",
                                            "myCheckBox15",    "myCheckBox18"};

} // namespace

struct TExecucaoRelatorio::LayoutCarregado {
    const DescricaoLayout* descricao;
    std::unique_ptr<report::Report> relatorio;
    std::unique_ptr<TManipuladoresBandas> manipuladores;
};

TExecucaoRelatorio::TExecucaoRelatorio(QObject* parent)
    : QObject(parent),
      fonteRelatorio_(std::make_unique<report::QueryDataSource>(consultas_.Q_Relatorio)),
      fonteResumoGeral_(std::make_unique<report::QueryDataSource>(consultas_.Q_ResmGRel)),
      fonteAbatimento_(std::make_unique<report::QueryDataSource>(consultas_.Q_Abatimento)),
      fonteCotacoes_(std::make_unique<report::QueryDataSource>(consultas_.Q_SubRelatorio)),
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
        r.setPipeline(QStringLiteral("BDERelatorio"), fonteRelatorio_.get(), true);
        r.setPipeline(QStringLiteral("RESUMO"), &consultas_.FonteResumoQuebra(), true);
        r.setPipeline(QStringLiteral("RESUMO_GERAL"), fonteResumoGeral_.get(), true);
        r.setPipeline(QStringLiteral("Abatimento"), fonteAbatimento_.get(), false);
        r.setPipeline(QStringLiteral("BDESubRelatorio"), fonteCotacoes_.get(), false);
        r.setPipeline(QStringLiteral("CONCILIACAO"), fonteConciliacao_.get(), false);
        r.bindHandler(QStringLiteral("ppConciliacaoBeforePrint"), [this, &r] { conciliacao(r); });
        // Printing from the window goes through the print dialog, in the preview as well.
        r.setShowPrintDialog(true);
        r.setAllowPrintToFile(true);
        carregado->manipuladores = std::make_unique<TManipuladoresBandas>(
            r, numero, descricao.detalhado, consultas_, v_sequencial_titulo);
        layouts_.push_back(std::move(carregado));
    }
}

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

void TExecucaoRelatorio::escreveCabecalhos(const TFiltrosRelatorio& filtros) {
    const TCabecalhoRelatorio cabecalho = TCabecalhoRelatorio::De(filtros, consultas_.DataBase());
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
        report::Report& r = *layouts_[i]->relatorio;
        for (const ItemCabecalho& item : itensCabecalho) {
            r.component(QString::fromLatin1(item.componentes[i])).text = cabecalho.*item.texto;
        }
        r.component(QString::fromLatin1(caixasTitulosBordero[i])).checked =
            cabecalho.TitulosBordero;
    }
}

report::Report& TExecucaoRelatorio::Prepara(const TFiltrosRelatorio& filtros) {
    v_sequencial_titulo = 0;
    consultas_.Preparar(filtros);
    escreveCabecalhos(filtros);
    if (!consultas_.AbrirRelatorio()) {
        throw EValidacaoRelatorio(QStringLiteral("ATENÇÃO: Não há dados a serem impressos."));
    }
    const bool detalhado = !consultas_.LayoutSimples();
    for (const auto& l : layouts_) {
        if (l->descricao->quebra == filtros.Quebra && l->descricao->detalhado == detalhado) {
            return *l->relatorio;
        }
    }
    // Groupings beyond the four known ones take the collection-kind layouts, as the texts do.
    return Relatorio(detalhado ? QStringLiteral("ppRelatorioEspCobranca")
                               : QStringLiteral("ppRelatorioEspCobrancaSimples"));
}

void TExecucaoRelatorio::conciliacao(report::Report& relatorio) {
    // The whole detail has been read when the summary band prints.
    report::Component& bloco = relatorio.component(QStringLiteral("srConciliacao"));
    bloco.visible = consultas_.Filtros().Conciliacao;
    fonteConciliacao_->clearRows();
    if (bloco.visible) {
        TConciliacaoRelatorio::Calcula(consultas_).Preenche(*fonteConciliacao_);
    }
}

bool TExecucaoRelatorio::Imprime(report::Report& relatorio, QPrinter* printer) {
    relatorio.setShowPrintDialog(true);
    relatorio.setAllowPrintToFile(true);
    relatorio.setDeviceType(report::DeviceType::Printer);
    relatorio.setPrinter(printer);
    struct Restaura {
        report::Report& r;
        ~Restaura() { r.setPrinter(nullptr); }
    } restaura{relatorio};
    return relatorio.print();
}

void TExecucaoRelatorio::GeraPdf(report::Report& relatorio, const QString& arquivo) {
    relatorio.setDeviceType(report::DeviceType::PDFFile);
    relatorio.setTextFileName(arquivo);
    relatorio.print();
}

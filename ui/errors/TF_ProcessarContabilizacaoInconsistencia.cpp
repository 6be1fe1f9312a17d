/*
 * Shows the recorded inconsistencies in a grid and prints them from the same query,
 * Q_Inconsistencia, which reaches the report through a QueryDataSource. FormCreate prepares the
 * company and period texts and then opens the query; opening it runs Q_InconsistenciaAfterOpen,
 * which chooses the grid's columns and writes the total. Printing runs RelatorioBeforePrint, which
 * copies the prepared texts into the page header. The layout and the code that uses it are tied by
 * strings: the pipeline, handler and component names in LayoutRelatorio must match those used in
 * the constructor and in RelatorioBeforePrint.
 */
#include "ui/errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include "data/NomeBanco.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/Formatting.h"
#include "platform/db/TQueryModel.h"
#include "ui/framework/ToolbarStrip.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <array>

// The constructor does not set this pointer; TF_Erro::MostraInconsistencias assigns it and clears
// it again.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

struct ColunaGrade {
    const char* titulo;
    const char* campo;
};

// Q_InconsistenciaAfterOpen looks these fields up by name. DESCRICAO is the query's shortened
// alias, not the full DESCRICAO_ERRO that the printout uses. The titles hold accented letters and
// are therefore decoded as UTF-8.
const std::array<ColunaGrade, 6> kColunas{{{"Empresa", "CODIGO_EMPRESA"},
                                           {"Data", "DATA"},
                                           {"Chave", "CHAVE"},
                                           {"Espécie", "ESPECIE"},
                                           {"Documento", "DOCUMENTO"},
                                           {"Descrição", "DESCRICAO"}}};

} // namespace

// The report is built in the initializer list, before the body creates the query or any widget.
// This works because LayoutRelatorio is static and reads nothing from the window.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent), Relatorio(LayoutRelatorio()) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(885, 560);

    Q_Inconsistencia = new db::TQuery(NomeBanco(), this);
    Q_Inconsistencia->SetName(QStringLiteral("Q_Inconsistencia"));
    // i.* brings the full descricao_erro for the printout, while the alias limits the grid's text
    // to 250 characters. Rows come by date, then by especie, in both the grid and the report.
    Q_Inconsistencia->SQL().Assign(
        {QStringLiteral("select i.*,"),
         QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
         QStringLiteral("  from quira_fis.inconsistencia_contabilizacao i"),
         QStringLiteral("order by i.data,"), QStringLiteral("         i.especie")});
    // Set before FormCreate opens the query, so the first open already configures the grid and the
    // footer.
    Q_Inconsistencia->AfterOpen = [this](db::TQuery& q) { Q_InconsistenciaAfterOpen(q); };

    ToolButton1 = AddToolbarSpacer(ToolBar1, QStringLiteral("ToolButton1"), 1, 8);
    B_Imprime =
        AddToolbarButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                         QStringLiteral("Imprimir o relatório"), 2, QStringLiteral("imprime"));
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };

    auto* corpo = new QVBoxLayout(ClientArea);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    cxGrid1 = new controls::TDBGrid(ClientArea);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->SetDataSet(Q_Inconsistencia);
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The stretch factor gives the spare height to the grid; the footer label is added without
    // one.
    corpo->addWidget(cxGrid1, 1);
    Rodape = new QLabel(ClientArea);
    Rodape->setObjectName(QStringLiteral("Rodape"));
    corpo->addWidget(Rodape);

    // The member owns the data source and the report receives a plain pointer to it. The source
    // refers to the query, so the query has to exist first.
    Q_Relatorio = std::make_unique<report::QueryDataSource>(*Q_Inconsistencia);
    Relatorio.setPipeline(QStringLiteral("Q_Relatorio"), Q_Relatorio.get(), false);
    Relatorio.bindHandler(QStringLiteral("RelatorioBeforePrint"),
                          [this] { RelatorioBeforePrint(); });
    // This is only the starting device: B_ImprimeClick switches to the printer before it prints.
    Relatorio.setDeviceType(report::DeviceType::Screen);
    // Imprime goes through the print dialog: a printer, the pages, or a PDF file.
    Relatorio.setShowPrintDialog(true);
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The query is a child object, deleted by the QObject base after this destructor and the
    // members are done. Clearing the callback keeps its captured this from being used on a partly
    // destroyed window.
    Q_Inconsistencia->AfterOpen = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = RetornaNomeEmpresa(RetornaEmpresaAtual().toDouble());
    const QString inicio = db::DateToStr(RetornaDataHoraServidor());
    const QString fim = db::DateToStr(RetornaDataHoraServidor());
    sPeriodoContabil = inicio + QStringLiteral(" a ") + fim;
    // Opened last, after the base class's setup and the header texts; this triggers
    // Q_InconsistenciaAfterOpen.
    Q_Inconsistencia->Open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::Q_InconsistenciaAfterOpen(db::TQuery& DataSet) {
    // Everything is hidden first because i.* returns whatever columns the table has; a column
    // added to the table later stays out of the grid until kColunas names it.
    // MostraInconsistencias closes and reopens the query, so this setup is repeated on each open.
    for (const QString& nome : DataSet.FieldNames()) {
        cxGrid1->SetFieldVisible(nome, false);
    }
    for (const ColunaGrade& coluna : kColunas) {
        const QString campo = QLatin1String(coluna.campo);
        cxGrid1->SetFieldVisible(campo, true);
        if (db::TField* field = DataSet.FindField(campo)) {
            field->SetDisplayLabel(QString::fromUtf8(coluna.titulo));
        }
    }
    // The refresh follows the changes to labels and visibility so that the grid's model picks them
    // up.
    cxGrid1->QueryModel()->Refresh();
    Rodape->setText(db::FormatFloat(QStringLiteral("Total:,0"), DataSet.RecordCount()));
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    // Set on each click, replacing Screen or whatever device was chosen since. The print dialog
    // setting is left as it is.
    Relatorio.setDeviceType(report::DeviceType::Printer);
    Relatorio.print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    // Replaces the "-" placeholders of the layout. The texts come from FormCreate and are empty if
    // it has not run.
    Relatorio.component(QStringLiteral("pplbEmpresa")).text = sEmpresaContabil;
    Relatorio.component(QStringLiteral("pplbPeriodo")).text = sPeriodoContabil;
}

report::Layout TF_ProcessarContabilizacaoInconsistencia::LayoutRelatorio() {
    using report::Component;
    using report::ReportFont;
    report::Layout layout;
    layout.name = QStringLiteral("Relatorio");
    layout.page = report::PageSetup::a4(false, 6.35, 6.35, 6.35, 19.05);
    layout.pipeline = QStringLiteral("Q_Relatorio");
    layout.beforePrint = QStringLiteral("RelatorioBeforePrint");
    // The printable width in millimetres: A4's 210 less two margins of 6.35 gives 197.3. It must
    // follow the margins above if they change.
    const double largura = 197.3;
    const ReportFont cabecalho = ReportFont::arial(9, false, true);
    const ReportFont texto = ReportFont::arial(8);

    report::Band& topo = layout.pageHeader;
    // The lowest element is the line at 25.5 with height 1, ending at 26.5, so 27 holds the whole
    // header.
    topo.height = 27;
    topo.add(Component::label(QStringLiteral("ppLabel1"),
                              QStringLiteral("Relação Inconsistências Contabilização"),
                              {0, 0, largura, 7}, ReportFont::arial(14, true), Qt::AlignRight));
    topo.add(Component::label(QStringLiteral("ppLabel2"), QStringLiteral("Empresa:"),
                              {0, 9, 18, 4.5}, cabecalho));
    topo.add(Component::label(QStringLiteral("pplbEmpresa"), QStringLiteral("-"), {19, 9, 150, 4.5},
                              cabecalho));
    topo.add(Component::label(QStringLiteral("ppLabel3"), QStringLiteral("Período:"),
                              {0, 14, 18, 4.5}, cabecalho));
    topo.add(Component::label(QStringLiteral("pplbPeriodo"), QStringLiteral("-"),
                              {19, 14, 150, 4.5}, cabecalho));
    topo.add(Component::line(QStringLiteral("ppLine1"), {0, 20, largura, 1}));
    struct Titulo {
        const char* texto;
        QRectF frame;
        Qt::Alignment alinhamento;
    };
    // Left edge and width repeat those of the matching detail field, for example 40 and 22 for
    // both "Chave" and CHAVE, which keeps titles above their values. Columns are 2 apart and the
    // last ends at 114 + 83 = 197, within largura.
    const std::array<Titulo, 6> titulos{{{"Empresa", {0, 21, 16, 4}, Qt::AlignRight},
                                         {"Data", {18, 21, 20, 4}, Qt::AlignLeft},
                                         {"Chave", {40, 21, 22, 4}, Qt::AlignRight},
                                         {"Espécie", {64, 21, 16, 4}, Qt::AlignLeft},
                                         {"Documento", {82, 21, 30, 4}, Qt::AlignLeft},
                                         {"Descrição", {114, 21, 83, 4}, Qt::AlignLeft}}};
    // ppLabel1 to ppLabel3 are taken above, so the six titles become ppLabel4 to ppLabel9 and the
    // footer continues at ppLabel10. Components are looked up by name, so the numbers must not
    // collide.
    int n = 4;
    for (const Titulo& t : titulos) {
        topo.add(Component::label(QStringLiteral("ppLabel%1").arg(n++), QString::fromUtf8(t.texto),
                                  t.frame, texto, t.alinhamento));
    }
    topo.add(Component::line(QStringLiteral("ppLine2"), {0, 25.5, largura, 1}));

    report::Band& detalhe = layout.detail;
    detalhe.name = QStringLiteral("ppDetailBand1");
    detalhe.height = 4.5;
    // Band and memo are both marked to stretch, so a long error text can make its row taller than
    // 4.5.
    detalhe.stretch = true;
    detalhe.add(Component::dbText(QStringLiteral("ppDBText1"), QStringLiteral("CODIGO_EMPRESA"),
                                  {0, 0, 16, 4}, texto, Qt::AlignRight));
    detalhe.add(Component::dbText(QStringLiteral("ppDBText2"), QStringLiteral("ESPECIE"),
                                  {64, 0, 16, 4}, texto));
    detalhe.add(Component::dbText(QStringLiteral("ppDBText3"), QStringLiteral("DATA"),
                                  {18, 0, 20, 4}, texto, Qt::AlignLeft,
                                  QStringLiteral("dd/mm/yyyy")));
    detalhe.add(Component::dbText(QStringLiteral("ppDBText4"), QStringLiteral("CHAVE"),
                                  {40, 0, 22, 4}, texto, Qt::AlignRight));
    detalhe.add(Component::dbText(QStringLiteral("ppDBText5"), QStringLiteral("DOCUMENTO"),
                                  {82, 0, 30, 4}, texto));
    // Prints the full error text, not the 250-character alias shown in the grid.
    Component descricao = Component::dbMemo(
        QStringLiteral("ppDBMemo1"), QStringLiteral("DESCRICAO_ERRO"), {114, 0, 83, 4}, texto);
    descricao.stretch = true;
    detalhe.add(descricao);

    report::Band& rodape = layout.pageFooter;
    rodape.height = 7;
    const ReportFont pe = ReportFont::arial(9);
    rodape.add(Component::line(QStringLiteral("ppLine3"), {0, 0, largura, 1}));
    rodape.add(Component::label(QStringLiteral("ppLabel10"),
                                QStringLiteral("Quira - Sistemas Corporativos - RB"),
                                {0, 1.5, 80, 4.5}, pe));
    rodape.add(Component::label(QStringLiteral("ppLabel11"), QStringLiteral("Emissão:"),
                                {90, 1.5, 16, 4.5}, pe));
    rodape.add(Component::systemVariable(QStringLiteral("ppSystemVariable1"),
                                         report::SystemVariableKind::PrintDate, {106, 1.5, 25, 4.5},
                                         pe, Qt::AlignLeft, QStringLiteral("dd/mm/yyyy")));
    rodape.add(Component::label(QStringLiteral("ppLabel12"), QStringLiteral("Pag.:"),
                                {160, 1.5, 12, 4.5}, pe));
    // The frame ends at 172 + 25.3 = 197.3, so the right-aligned page number meets the right
    // margin.
    rodape.add(Component::systemVariable(QStringLiteral("ppSystemVariable2"),
                                         report::SystemVariableKind::PageNumber,
                                         {172, 1.5, 25.3, 4.5}, pe, Qt::AlignRight));
    return layout;
}

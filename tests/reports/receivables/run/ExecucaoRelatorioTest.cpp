// The receivables report run end to end on a suite database holding named cases: filters in,
// the chosen layout printed to PDF, the PDF read back. Figures are checked against sums the
// tests compute with their own SQL.
#include "data/U_Funcoes_Library.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/report/Outline.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "reports/receivables/queries/EValidacaoRelatorio.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "reports/receivables/run/TManipuladoresBandas.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/DialogoImpressao.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/PaginasVerificadas.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using testsupport::Ocorrencias;

namespace {

// Each test of the first fixture builds its own small database, connects as a user and sends a set
// of filters through Prepara, which picks the layout and returns the report, and then through
// GeraPdf. The text read back from the PDF is cut into groups and amounts by the helper functions,
// and compared with stored references or with sums from SQL. The table casosLayout drives the
// tests that must hold for all eight layouts. A second fixture uses a large shared database, where
// reports are long enough to exercise page breaks and the PDF's bookmarks.
double dia(int ano, int mes, int d) {
    return db::EncodeDate(ano, mes, d);
}

class ExecucaoRelatorio : public testing::Test {
protected:
    // The database file is created anew for every test, so the tests below can insert and update
    // rows without disturbing one another.
    void SetUp() override {
        arquivo_ = dir_.file(QStringLiteral("casos.db"));
        testsupport::BaseSuite::CriaCasos(arquivo_);
        conecta(QStringLiteral("DEMO"));
    }

    void TearDown() override {
        execucao_.reset();
        base_.reset();
    }

    // Swaps the connected user. The run object goes first because it works on the connection that
    // base_ holds, and the new one is created only once the new connection stands. References to
    // reports obtained before the call are no longer valid after it.
    void conecta(const QString& usuario) {
        execucao_.reset();
        base_.reset();
        base_ = std::make_unique<testsupport::BaseSuite>(arquivo_, usuario);
        execucao_ = std::make_unique<TExecucaoRelatorio>();
        // The same flag goes to GuardaTextos here and to VisualizaRegioes in filtros(), so the
        // stored texts and the filters agree on whether the user is limited to some regions.
        todasRegioes_ = usuario == QLatin1String("DEMO");
        execucao_->GuardaTextos(todasRegioes_);
    }

    // January 2026, base date 15/02/2026, open and settled titles, grouped by client.
    TFiltrosRelatorio filtros() const {
        // Fields not set here keep the defaults of TFiltrosRelatorio, and tests lean on them:
        // abatement lines and index summaries are on, the index filter is open and the
        // reconciliation is off.
        TFiltrosRelatorio f;
        f.DataInicial = dia(2026, 1, 1);
        f.DataFinal = dia(2026, 1, 31);
        f.DataBase = dia(2026, 2, 15);
        f.Situacao = 2;
        f.ChequePre = false;
        f.VisualizaRegioes = todasRegioes_;
        return f;
    }

    // Prepares, writes the PDF and returns its text.
    QString imprime(const TFiltrosRelatorio& f, QString* layout = nullptr) {
        // Prepara throws EValidacaoRelatorio when the filters or an empty result stop the run; in
        // that case no PDF is written and pdf_ still names the previous one.
        report::Report& r = execucao_->Prepara(f);
        if (layout) {
            *layout = r.layout().name;
        }
        // The counter gives each print of a test its own file, so a second print never reads or
        // overwrites the first. pdf_ names the latest, for tests that go on to inspect page size
        // or images.
        pdf_ = dir_.file(QStringLiteral("relatorio%1.pdf").arg(++impressoes_));
        execucao_->GeraPdf(r, pdf_);
        return testsupport::TextoPdf(pdf_);
    }

    // One value of the database, by the test's own statement.
    double valor(const QString& sql) {
        // The query finds the connection by its registered name, the same one the report uses, so
        // the statement sees the rows the test has just changed.
        db::TQuery q(QStringLiteral("Data_Base"));
        q.SQL().SetText(sql);
        q.Open();
        return q.Fields(0).AsFloat();
    }

    // Amounts and dates as the Brazilian users see them.
    db::FormatSettingsGuard formatos_{db::FormatSettings::brazilian()};
    // Declared before base_ and execucao_, and members are destroyed in reverse order, so the
    // folder outlives the connection to the file inside it.
    testsupport::TempDir dir_;
    QString arquivo_;
    QString pdf_;
    int impressoes_ = 0;
    bool todasRegioes_ = true;
    std::unique_ptr<testsupport::BaseSuite> base_;
    std::unique_ptr<TExecucaoRelatorio> execucao_;
};

// Grouping and index filter of each layout: index 1 alone gives the simple layouts.
struct CasoLayout {
    const char* layout;
    int quebra;
    // 0 leaves the index open and leads to the full layouts, which list amounts per index; 1
    // restricts the run to one index.
    double indice;
};
// Breaks 0 to 3 are client, due date, agent and collection type. Break 1 with index 1, for
// example, must select ppRelatorioVencimentoSimples. The names are compared with the layout
// Prepara returns and also serve as file names for the references and images.
const CasoLayout casosLayout[] = {
    {"ppRelatorioCliente", 0, 0},        {"ppRelatorioVencimento", 1, 0},
    {"ppRelatorioAgente", 2, 0},         {"ppRelatorioEspCobranca", 3, 0},
    {"ppRelatorioClienteSimples", 0, 1}, {"ppRelatorioVencimentoSimples", 1, 1},
    {"ppRelatorioAgenteSimples", 2, 1},  {"ppRelatorioEspCobrancaSimples", 3, 1}};

// What the lines of the receivables pages are, for the page-break rules.
testsupport::RegrasPaginas regrasDoRelatorio() {
    testsupport::RegrasPaginas r;
    // The body of a page starts at the column titles and ends at the footer line. What lies above,
    // such as the echo of the filters, is outside the rules, although it too has lines starting
    // with "Cliente:" or "Agente:".
    r.inicioCorpo = QRegularExpression(QStringLiteral("^Emp\\s+Tipo\\s"));
    r.fimCorpo = QRegularExpression(QStringLiteral("^MORVELIN Software"));
    r.cabecalho = QRegularExpression(QStringLiteral(
        "^(Objeto de Custo:|Cliente:|Data Vencimento:|Agente:|Espécie de Cobrança:)"));
    // Lines that belong to no detail row: totals, summary headings and the like. A group header
    // followed by nothing but these has no rows under it. "Índice" is anchored at both ends so
    // that it matches the bare column heading alone.
    r.semLinhas = QRegularExpression(
        QStringLiteral("^(Limite Crédito|SubTotal|Total Geral|Resumo |Índice$|Cotação Índices)"));
    // A summary row starts with a code and a description, as in "1 - Real".
    r.linhaResumo = QRegularExpression(QStringLiteral("^\\d+ - \\S"));
    return r;
}

TEST_F(ExecucaoRelatorio, ReferenciaDeCadaLayout) {
    QDir().mkpath(QStringLiteral(QUIRA_IMAGENS_RELATORIO));
    // Only the value 1 turns the rewriting on; unset or any other number compares as usual.
    const bool regenera = qEnvironmentVariableIntValue("QUIRA_REGENERA_REFERENCIAS") == 1;
    for (const CasoLayout& caso : casosLayout) {
        SCOPED_TRACE(caso.layout);
        TFiltrosRelatorio f = filtros();
        f.Quebra = caso.quebra;
        f.Indice = caso.indice;
        QString layout;
        // The time of issue differs on each run, so it is masked before the text is stored or
        // compared.
        const QString texto = testsupport::MascaraEmissao(imprime(f, &layout));
        EXPECT_EQ(layout, QString::fromLatin1(caso.layout));
        const QString revisao = QStringLiteral(QUIRA_IMAGENS_RELATORIO "/%1").arg(caso.layout);
        testsupport::ImagemPrimeiraPagina(pdf_, revisao);
        // QFile::copy refuses to overwrite, so the PDF of an earlier run has to be removed or it
        // would stay in place unnoticed.
        QFile::remove(revisao + QStringLiteral(".pdf"));
        QFile::copy(pdf_, revisao + QStringLiteral(".pdf"));
        QFile referencia(QStringLiteral(QUIRA_REFERENCIAS_RELATORIO "/%1.txt").arg(caso.layout));
        if (regenera) {
            ASSERT_TRUE(referencia.open(QIODevice::WriteOnly | QIODevice::Truncate));
            referencia.write(texto.toUtf8());
            // A rewriting run ends here for each layout: neither the comparison nor the page rules
            // below are applied to the new reference. A normal run afterwards does that.
            continue;
        }
        ASSERT_TRUE(referencia.open(QIODevice::ReadOnly))
            << "missing reference " << referencia.fileName().toStdString()
            << " (QUIRA_REGENERA_REFERENCIAS=1 writes it)";
        const QString esperado = QString::fromUtf8(referencia.readAll());
        EXPECT_EQ(esperado.toStdString(), texto.toStdString());
        // The rules are applied to the stored reference, so a reference written with a bad page
        // break fails even though it equals the output. Joining the failures and comparing with an
        // empty string makes the test print them.
        EXPECT_EQ(testsupport::FalhasDePaginacao(testsupport::PaginasDoTexto(esperado),
                                                 regrasDoRelatorio())
                      .join('\n')
                      .toStdString(),
                  "");
        // The general summary is short: it stands whole on the last page.
        const auto paginas = testsupport::PaginasDoTexto(esperado);
        for (const QString& titulo :
             {QStringLiteral("Resumo Geral"), QStringLiteral("Total Geral")}) {
            // Full and simple layouts end with different headings, so each heading is checked only
            // where it occurs.
            if (esperado.contains(titulo)) {
                EXPECT_TRUE(paginas.back().join('\n').contains(titulo)) << titulo.toStdString();
            }
        }
    }
}

// The lines of a text between a line containing `de` and the next line containing `ate` (or the
// end): one group of the report.
QString trecho(const QString& texto, const QString& de, const QString& ate) {
    // The piece starts at `de` itself, not at the start of its line, which lets callers anchor a
    // pattern to it with ^. If `de` is absent the result is empty; if `ate` is empty or absent the
    // piece runs to the end of the text.
    const qsizetype inicio = texto.indexOf(de);
    if (inicio < 0) {
        return {};
    }
    // The search for the end starts after `de`, so an `ate` that also occurs within `de` cannot
    // close the piece at once.
    const qsizetype fim = ate.isEmpty() ? -1 : texto.indexOf(ate, inicio + de.size());
    return fim < 0 ? texto.mid(inicio) : texto.mid(inicio, fim - inicio);
}

// The amounts that follow `rotulo` on the first line holding it, as numbers.
std::vector<double> valoresDaLinha(const QString& texto, const QString& rotulo) {
    std::vector<double> valores;
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        const qsizetype posicao = linha.indexOf(rotulo);
        if (posicao < 0) {
            continue;
        }
        // Matches amounts with two decimals after a comma, such as "1.234,56" or "-97,00". Codes
        // and dates on the same line have no comma and are passed over.
        static const QRegularExpression numero(QStringLiteral("-?[\\d.]+,\\d\\d"));
        for (auto it = numero.globalMatch(linha, posicao); it.hasNext();) {
            QString texto = it.next().captured(0);
            // The thousands separators are dropped and the comma is left for StrToFloat, which
            // reads it through the Brazilian settings of the fixture: "1.234,56" becomes "1234,56"
            // and then 1234.56.
            valores.push_back(db::StrToFloat(texto.remove(QLatin1Char('.'))));
        }
        // Only the first line with the label counts, even when that line holds no amount; the
        // result is then empty, which callers check before indexing.
        break;
    }
    return valores;
}

// Title numbers of the cases printed in a piece of report text.
QStringList titulosImpressos(const QString& texto) {
    QStringList titulos;
    // A long title number can run straight into the next column. In "T14-TRES-LINHASAgente" the
    // greedy match first takes the "A" as well, sees the lowercase "g" behind it and steps back,
    // leaving "T14-TRES-LINHAS".
    static const QRegularExpression numero(QStringLiteral("T\\d\\d-[A-Z-]+(?![a-z])"));
    for (auto it = numero.globalMatch(texto); it.hasNext();) {
        titulos << it.next().captured(0);
    }
    return titulos;
}

struct CasoValidacao {
    const char* nome;
    // Changes one thing in an otherwise valid set of filters, so the message can only come from
    // that change.
    std::function<void(TFiltrosRelatorio&)> ajuste;
    const char* mensagem;
    // The input field the error points to, or empty when the message concerns no single field.
    const char* campo;
};

TEST_F(ExecucaoRelatorio, FiltrosQueParamAExecucaoDaoAMensagemExata) {
    // The messages are compared letter for letter, spelling included. In the case of the two
    // lists, "902" and " 902 " have to be recognised as the same code, so entries are trimmed
    // before they are compared. The last case passes the checks on the filters and stops only
    // because its client has no rows.
    const CasoValidacao casos[] = {
        {"sem data inicial", [](TFiltrosRelatorio& f) { f.DataInicial.reset(); },
         "A data inicial e a final não pode estar em branco!", ""},
        {"sem data final", [](TFiltrosRelatorio& f) { f.DataFinal.reset(); },
         "A data inicial e a final não pode estar em branco!", ""},
        {"final antes da inicial", [](TFiltrosRelatorio& f) { f.DataFinal = *f.DataInicial - 1; },
         "A data inici al não pode ser maior que a final!", ""},
        {"sem origem",
         [](TFiltrosRelatorio& f) {
             f.OrigemAdiantamento = f.OrigemContrato = f.OrigemConversao = false;
             f.OrigemDiversos = f.OrigemFaturamento = f.OrigemPrevisoes = false;
         },
         "É necessário informar ao menos uma Origem de título, por vafor verifique.",
         "chkOrigemAdiantamento"},
        {"espécie nas duas listas",
         [](TFiltrosRelatorio& f) {
             f.Especies = QStringLiteral("901\n902");
             f.EspeciesDesc = QStringLiteral(" 902 ");
         },
         "Existem espécies de título iguais informadas nos campos \"Espécies\" e \"Espécies a "
         "Desconsiderar\", por vafor verifique.",
         "mmEspecies"},
        {"sem dados", [](TFiltrosRelatorio& f) { f.Cliente = QStringLiteral("99999999000199"); },
         "ATENÇÃO: Não há dados a serem impressos.", ""},
    };
    for (const CasoValidacao& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TFiltrosRelatorio f = filtros();
        caso.ajuste(f);
        try {
            execucao_->Prepara(f);
            // Reached only if Prepara returned, which means the filters were wrongly accepted.
            ADD_FAILURE() << "the run went on";
        } catch (const EValidacaoRelatorio& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(caso.mensagem));
            EXPECT_EQ(e.Campo(), QString::fromLatin1(caso.campo));
        }
    }
    // A stopped run leaves nothing behind: the next one prints; one day is a period.
    TFiltrosRelatorio f = filtros();
    // Equal dates are the boundary of the rule that the start may not be after the end. The same
    // run object is used as in the failed cases, so anything they left behind would show here.
    f.DataInicial = f.DataFinal = dia(2026, 1, 10);
    EXPECT_TRUE(imprime(f).contains(QStringLiteral("T01-DOIS-REC")));
}

TEST_F(ExecucaoRelatorio, CabecalhoEcoaCadaFiltroERodapeMostraUsuarioEPaginas) {
    TFiltrosRelatorio f = filtros();
    f.Periodo = 2; // issue date: every case title was issued before January
    f.DataInicial = dia(2025, 10, 1);
    f.DataFinal = dia(2025, 12, 31);
    f.Regiao = 901;
    f.Representante = 901;
    f.EspecieCobranca = 901;
    // The blank second line must vanish, so the header reads "Empresa: 9" with no trailing comma.
    f.Empresas = QStringLiteral("9\n \n");
    f.Especies = QStringLiteral("901");
    f.EspeciesDesc = QStringLiteral("902");
    f.TipoBaixa = QStringLiteral("901");
    f.Situacao = 1;
    f.TituloBordero = true;
    f.Bordero = QStringLiteral("0");
    // The descriptions are passed in beside the codes and printed as given. Region and settlement
    // type get their code put in front, as in "901 - Regiao dos Casos", whereas the texts for
    // agent and collection type already contain it.
    f.Descricoes.Regiao = QStringLiteral("Regiao dos Casos");
    f.Descricoes.TipoBaixa = QStringLiteral("Deposito");
    f.Descricoes.EmpresaLocal = QStringLiteral("(09) Empresa dos Casos");
    f.Descricoes.EspecieCobranca = QStringLiteral("901 - Carteira");
    f.Descricoes.Banco = QStringLiteral("< Todos os bancos >");
    f.Descricoes.Agente = QStringLiteral("901 - Agente Um");
    f.Descricoes.Matriz = QStringLiteral("Matriz Alfa");
    f.Descricoes.Cliente = QStringLiteral("Cliente Alfa");
    f.Descricoes.Indice = QStringLiteral("1 - Real");
    f.Descricoes.TipoCliente = QStringLiteral("Tipo Varejo");
    f.Descricoes.Bordero = QStringLiteral("< Todos >");
    QString layout;
    const QString texto = imprime(f, &layout);
    // The index filter is left at its default and the simple layout is still expected, so the
    // choice of layout cannot rest on that filter alone.
    EXPECT_EQ(layout, QStringLiteral("ppRelatorioClienteSimples"));
    const QString esperados[] = {
        QStringLiteral("Empresa Local: (09) Empresa dos Casos - Período Emissão: 01/10/2025 a "
                       "31/12/2025 - Data Base: 15/02/2026"),
        QStringLiteral("Empresa: 9"),
        QStringLiteral("Espécie Cobranca: 901 - Carteira"),
        QStringLiteral("Espécie Título: Considerada(s): 901 - Desconsiderada(s): 902"),
        QStringLiteral("Banco: < Todos os bancos >"),
        QStringLiteral("Índice: 1 - Real"),
        QStringLiteral("Cliente: Cliente Alfa"),
        QStringLiteral("Matriz: Matriz Alfa"),
        QStringLiteral("Tipo Cliente: Tipo Varejo"),
        QStringLiteral("Agente: 901 - Agente Um"),
        QStringLiteral("Região Venda: 901 - Regiao dos Casos"),
        QStringLiteral("Borderô: 0 - < Todos >"),
        QStringLiteral("Tipo Baixa 901 - Deposito"),
        QStringLiteral("Objeto de Custo: < Todos >"),
        QStringLiteral("MORVELIN Software"),
        QStringLiteral("Usuário: DEMO"),
    };
    for (const QString& esperado : esperados) {
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString();
    }
    const testsupport::InfoPdf info = testsupport::LeInfoPdf(pdf_);
    // Sizes are in points of 1/72 inch, with half a point allowed for rounding.
    EXPECT_NEAR(info.largura, 841.89, 0.5); // A4 landscape
    EXPECT_NEAR(info.altura, 595.28, 0.5);
    // Both places take the page count, so this finds the last page's footer and proves the printed
    // total equals the real number of pages.
    EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %1").arg(info.paginas)));
    EXPECT_TRUE(texto.contains(QRegularExpression(
        QStringLiteral("Emissão:\\s+\\d\\d/\\d\\d/\\d\\d\\d\\d \\d\\d:\\d\\d"))));

    // Returns the report object that was just printed, with the state the run gave its components.
    // Situation 1 means settled titles only, so the first box is off and the second on.
    report::Report& r = execucao_->Relatorio(layout);
    EXPECT_FALSE(r.component(QStringLiteral("chkPendentes")).checked);
    EXPECT_TRUE(r.component(QStringLiteral("chkLiquidados")).checked);
    EXPECT_TRUE(r.component(QStringLiteral("myChkBxBordero1")).checked);
    // The origins were not set by the test: these three checks show the defaults, with contracts
    // off and the other two on.
    EXPECT_TRUE(r.component(QStringLiteral("chkAdiantamento")).checked);
    EXPECT_FALSE(r.component(QStringLiteral("chkContrato")).checked);
    EXPECT_TRUE(r.component(QStringLiteral("chkFaturamento")).checked);
    // Every layout got the header items, not only the one printed.
    EXPECT_EQ(execucao_->Relatorio(QStringLiteral("ppRelatorioEspCobranca"))
                  .component(QStringLiteral("ppLabel432"))
                  .text,
              QStringLiteral("901 - Regiao dos Casos"));
    EXPECT_TRUE(execucao_->Relatorio(QStringLiteral("ppRelatorioEspCobranca"))
                    .component(QStringLiteral("myCheckBox18"))
                    .checked);
}

TEST_F(ExecucaoRelatorio, SituacaoEBorderoNoCabecalho) {
    struct Caso {
        int situacao;
        bool pendentes;
        bool liquidados;
        const char* bordero;
        const char* descricao;
        const char* texto;
    };
    // Situation 0 is open titles, 1 settled and 2 both. For the bordero, number and description
    // are joined by a dash when they differ, but a description equal to the number prints once:
    // "9001", not "9001 - 9001".
    const Caso casos[] = {{0, true, false, "0", "< Todos >", "0 - < Todos >"},
                          {1, false, true, "0", "< Todos >", "0 - < Todos >"},
                          {2, true, true, "9001", "9001", "9001"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.situacao);
        TFiltrosRelatorio f = filtros();
        f.Situacao = caso.situacao;
        f.Bordero = QString::fromLatin1(caso.bordero);
        f.TituloBordero = true;
        f.Descricoes.Bordero = QString::fromLatin1(caso.descricao);
        QString layout;
        const QString texto = imprime(f, &layout);
        // Each pass looks at the same layout object again, so a box left over from the previous
        // situation would be caught.
        report::Report& r = execucao_->Relatorio(layout);
        EXPECT_EQ(r.component(QStringLiteral("chkPendentes")).checked, caso.pendentes);
        EXPECT_EQ(r.component(QStringLiteral("chkLiquidados")).checked, caso.liquidados);
        EXPECT_TRUE(texto.contains(QStringLiteral("Borderô: ") + QString::fromLatin1(caso.texto)));
    }
}

TEST_F(ExecucaoRelatorio, ColunasDoTituloSoNaPrimeiraLinhaEUmaLinhaSoMostraTudo) {
    TFiltrosRelatorio f = filtros();
    f.Indice = 1;
    const QString texto = imprime(f);
    // T01 has an open row and two receipts, T14 an open row and two earlier receipts.
    EXPECT_EQ(Ocorrencias(texto, QStringLiteral("T01-DOIS-REC")), 1);
    EXPECT_EQ(Ocorrencias(texto, QStringLiteral("T14-TRES-LINHAS")), 1);
    EXPECT_EQ(Ocorrencias(texto, QStringLiteral("05/01/2026")), 1); // its receipts still print
    // Two because the date is both T14's due date, printed once for its three rows, and the date
    // of a T01 receipt. Had the due date been repeated on each row the count would be higher.
    EXPECT_EQ(Ocorrencias(texto, QStringLiteral("20/01/2026")), 2); // T14's due date, T01 receipt

    // One row only: all of it.
    f.Cliente = QStringLiteral("33333333000191");
    const QString unico = imprime(f);
    // With a single row, the first is also the last; nothing may be blanked, so the title number
    // and the agent must both be there.
    EXPECT_EQ(Ocorrencias(unico, QStringLiteral("T16-SEM-REGIAO")), 1);
    EXPECT_TRUE(unico.contains(QStringLiteral("Agente Um - 901")));
}

TEST_F(ExecucaoRelatorio, ColunasDoTituloFicamEmBrancoTambemAposQuebraDePagina) {
    // Eighty small receipts of T01 in January: its rows run over a page.
    QStringList linhas;
    for (int i = 0; i < 80; ++i) {
        // Receipt codes run from 9500 to 9579 and days from 2 to 21, so all stay inside the
        // filtered month. For i = 25 the row is receipt 9525 on day 7. Gross and net are both 1,
        // which gives the "1,00" counted below.
        linhas << QStringLiteral("(%1, 90001, %2, 901, 1, 0, 0, 0, 0, 1)")
                      .arg(9500 + i)
                      .arg(dia(2026, 1, 2 + i % 20));
    }
    base_->Executa(
        QStringLiteral("INSERT INTO QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO, "
                       "SEQUENCIAL_TITULO_RECEBER, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, "
                       "ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, VALOR_LIQUIDO) "
                       "VALUES ") +
        linhas.join(QStringLiteral(", ")));
    TFiltrosRelatorio f = filtros();
    f.Indice = 1;
    f.Representante = 901;
    const QString texto = imprime(f);
    // The receipts of 1,00 are on more than one page.
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // The spaces around the amount keep values such as 101,00 from counting.
    static const QRegularExpression recebimento(QStringLiteral("\\s1,00\\s"));
    int paginasDoTitulo = 0;
    for (const QString& pagina : paginas) {
        paginasDoTitulo += pagina.contains(recebimento) ? 1 : 0;
    }
    // A precondition of the test: if the rows fitted on one page, the two checks after it would
    // say nothing about page breaks.
    ASSERT_GE(paginasDoTitulo, 2);
    EXPECT_EQ(Ocorrencias(texto, QStringLiteral("T01-DOIS-REC")), 1);
    // 90001 is the title's key in the inserted rows. Like the title number, it may not come back
    // at the top of the next page.
    EXPECT_EQ(Ocorrencias(texto, QStringLiteral("90001")), 1);
}

TEST_F(ExecucaoRelatorio, SubTotalETotalGeralSomamOValorDeFaceDeCadaTituloUmaVez) {
    TFiltrosRelatorio f = filtros();
    f.Indice = 1;
    QString layout;
    const QString texto = imprime(f, &layout);
    ASSERT_EQ(layout, QStringLiteral("ppRelatorioClienteSimples"));
    // Sums the face value straight from the title table. Each title has one row there, and IN
    // ignores repeated names, so a title counts once however many report lines it has.
    const auto somaFace = [this](const QStringList& titulos) {
        QStringList literais;
        for (const QString& t : titulos) {
            literais << QLatin1Char('\'') + t + QLatin1Char('\'');
        }
        return valor(QStringLiteral("SELECT SUM(VALOR) FROM QUIRA_FIN.TITULO_RECEBER WHERE "
                                    "NUMERO_TITULO IN (%1)")
                         .arg(literais.join(QLatin1Char(','))));
    };
    double geral = 0;
    int grupos = 0;
    const QStringList clientes = {QStringLiteral("Cliente: 9001"), QStringLiteral("Cliente: 9002"),
                                  QStringLiteral("Cliente: 9003")};
    for (const QString& objeto : {QStringLiteral("Obra Norte"), QStringLiteral("Sem Objeto")}) {
        // The text is cut by cost object first and by client second, because the same client can
        // appear under both objects. The last object runs to the end of the text.
        const QString parte = trecho(
            texto, objeto,
            objeto == QLatin1String("Obra Norte") ? QStringLiteral("Sem Objeto") : QString());
        for (int i = 0; i < clientes.size(); ++i) {
            const QString grupo =
                trecho(parte, clientes[i], i + 1 < clientes.size() ? clientes[i + 1] : QString());
            const QStringList titulos = titulosImpressos(grupo);
            if (titulos.isEmpty()) {
                // A client without titles under this cost object has no subtotal to check.
                continue;
            }
            SCOPED_TRACE((objeto + clientes[i]).toStdString());
            const std::vector<double> subtotal = valoresDaLinha(grupo, QStringLiteral("SubTotal"));
            ASSERT_FALSE(subtotal.empty());
            // The first amount of the subtotal line is the face value.
            EXPECT_DOUBLE_EQ(subtotal[0], somaFace(titulos));
            if (clientes[i] == QLatin1String("Cliente: 9002")) {
                // T14 alone: an open row that shows the 200 received so far and two receipts
                // of 105 and 97 net. Each receipt counts once in "Liquidado".
                ASSERT_EQ(titulos, QStringList{QStringLiteral("T14-TRES-LINHAS")});
                ASSERT_EQ(subtotal.size(), 10u);
                // Index 9 is the last of the ten amounts. The receipts give 202; adding the 200
                // shown on the open row as well would give 402.
                EXPECT_DOUBLE_EQ(subtotal[9], 105 + 97);
            }
            geral += subtotal[0];
            ++grupos;
        }
    }
    // Guards the loop above: if the headings changed, every group would be skipped and no subtotal
    // would have been checked.
    EXPECT_GE(grupos, 3);
    const std::vector<double> total = valoresDaLinha(texto, QStringLiteral("Total Geral"));
    ASSERT_EQ(total.size(), 10u);
    EXPECT_DOUBLE_EQ(total[0], geral);
    // The total is tested in two independent ways: as the sum of the printed subtotals and as
    // SQL's sum over all the titles printed.
    EXPECT_DOUBLE_EQ(total[0], somaFace(titulosImpressos(texto)));
}

// The reconciliation block prints only when asked. In the simple layout its detail line repeats
// "Total Geral"; in both kinds it ends each index with the general summary, and nothing is left
// unexplained.
TEST_F(ExecucaoRelatorio, ConciliacaoSoQuandoPedidaEFechaComOTotalGeral) {
    // 1 gives the simple layout and 0 the full one, so both forms of the block are covered.
    for (double indice : {1.0, 0.0}) {
        SCOPED_TRACE(indice);
        TFiltrosRelatorio f = filtros();
        f.Indice = indice;
        EXPECT_FALSE(imprime(f).contains(QStringLiteral("Conciliação")));
        f.Conciliacao = true;
        const QString texto = imprime(f);
        // The block is last in the report, so the piece may run to the end.
        const QString bloco = trecho(texto, QStringLiteral("Conciliação"), QString());
        ASSERT_FALSE(bloco.isEmpty());
        EXPECT_FALSE(bloco.contains(QStringLiteral("não explicada")));
        // One detail line per index: the simple layout has a single index, the full one has real
        // and dollar.
        EXPECT_EQ(testsupport::Ocorrencias(bloco, QStringLiteral("Detalhe do relatório")),
                  indice == 1 ? 1 : 2);
        EXPECT_GE(testsupport::Ocorrencias(bloco, QStringLiteral("Resumo Geral")),
                  indice == 1 ? 1 : 2);
        if (indice == 1) {
            const std::vector<double> total = valoresDaLinha(texto, QStringLiteral("Total Geral"));
            const std::vector<double> detalhe =
                valoresDaLinha(bloco, QStringLiteral("Detalhe do relatório"));
            // Both lines must have all ten amounts before they are compared column by column;
            // otherwise the loop would index beyond the vectors.
            ASSERT_EQ(total.size(), 10u);
            ASSERT_EQ(detalhe.size(), 10u);
            for (int c = 0; c < 10; ++c) {
                EXPECT_DOUBLE_EQ(detalhe[c], total[c]) << c;
            }
        }
    }
}

TEST_F(ExecucaoRelatorio, ResumoDeIndicesPorClienteSoComMaisDeUmTituloEQuandoPedido) {
    QString layout;
    const QString texto = imprime(filtros(), &layout);
    ASSERT_EQ(layout, QStringLiteral("ppRelatorioCliente"));
    // Client 9002 has amounts in dollars and gets exactly one summary of its own, while 9003, cut
    // out below, gets none.
    const QString beta =
        trecho(texto, QStringLiteral("Cliente: 9002"), QStringLiteral("Cliente: 9003"));
    EXPECT_EQ(Ocorrencias(beta, QStringLiteral("Resumo de Índices do Cliente")), 1);
    EXPECT_TRUE(beta.contains(QStringLiteral("2 - Dólar Americano")));
    const QString gama =
        trecho(texto, QStringLiteral("Cliente: 9003"), QStringLiteral("Resumo Geral"));
    EXPECT_FALSE(gama.contains(QStringLiteral("Resumo de Índices")));
    // The general summary: one line per index.
    const QString geral = trecho(texto, QStringLiteral("Resumo Geral"), QStringLiteral("MORVELIN"));
    EXPECT_EQ(Ocorrencias(geral, QStringLiteral("1 - Real")), 1);
    EXPECT_EQ(Ocorrencias(geral, QStringLiteral("2 - Dólar Americano")), 1);

    // By default the group summaries are fetched together in one pass, and this flag tells that
    // the pass took place.
    EXPECT_TRUE(execucao_->Consultas().ResumosPorQuebra().Carregado());

    // Unticked: no summary is queried, neither the grouped pass nor the per-group statement.
    TFiltrosRelatorio f = filtros();
    f.ResumoIndices = false;
    int aberturas = 0;
    // The single pass is turned off so that a summary, if wrongly requested, would have to open
    // Q_ResumoRel and raise the counter. Together with Carregado() this covers both ways of
    // fetching.
    execucao_->Consultas().DefineResumosNumaPassagem(false);
    execucao_->Consultas().Q_ResumoRel().AfterOpen = [&aberturas](db::TQuery&) { ++aberturas; };
    const QString sem = imprime(f);
    EXPECT_EQ(aberturas, 0);
    EXPECT_FALSE(execucao_->Consultas().ResumosPorQuebra().Carregado());
    EXPECT_FALSE(execucao_->Relatorio(layout).component(QStringLiteral("srResumoQuebra")).visible);
    EXPECT_FALSE(sem.contains(QStringLiteral("Resumo de Índices")));
    // The general summary does not depend on the option that hides those of the groups.
    EXPECT_TRUE(sem.contains(QStringLiteral("Resumo Geral")));

    // Ticked, per-group statement: one opening per client group with rows.
    f.ResumoIndices = true;
    const QString porGrupo = imprime(f);
    EXPECT_GE(aberturas, 3);
    // The two ways of fetching have to print the same number of summaries. The statement may open
    // more often than that, since a group can be queried and still print no summary.
    EXPECT_EQ(Ocorrencias(porGrupo, QStringLiteral("Resumo de Índices do Cliente")),
              Ocorrencias(texto, QStringLiteral("Resumo de Índices do Cliente")));
}

TEST_F(ExecucaoRelatorio, CotacoesDosIndicesImpressosNaDataBase) {
    TFiltrosRelatorio f = filtros();
    const QString sem = imprime(f);
    EXPECT_FALSE(sem.contains(QStringLiteral("Cotação Índices")));

    // Index 2 quoted on the base date; index 3 too, but no printed row has it.
    base_->Executa(QStringLiteral("INSERT INTO QUIRA_FIN.MOVIMENTO_INDICE (CODIGO_INDICE, DATA, "
                                  "VALOR) VALUES (2, %1, 5.4321), (3, %1, 6.5)")
                       .arg(dia(2026, 2, 15)));
    const QString texto = imprime(f);
    const QString cotacoes =
        trecho(texto, QStringLiteral("Cotação Índices -"), QStringLiteral("MORVELIN"));
    // The caret works because the piece starts exactly at the heading.
    EXPECT_TRUE(
        cotacoes.contains(QRegularExpression(QStringLiteral("^Cotação Índices -\\s+15/02/2026"))));
    // The stored 5.4321 has to show as 5,43; the pattern leaves open whether further decimals
    // follow.
    EXPECT_TRUE(
        cotacoes.contains(QRegularExpression(QStringLiteral("2 - Dólar Americano\\s+5,43"))));
    // Index 3 has a quotation for the same day but no printed row, so it may not be listed. Index
    // 1 is printed but has none.
    EXPECT_FALSE(cotacoes.contains(QStringLiteral("Euro")));
    EXPECT_FALSE(cotacoes.contains(QStringLiteral("1 - Real")));

    // An empty base date field: the run's base date (the server's) and no failure.
    f.DataBase.reset();
    EXPECT_NO_THROW(imprime(f));
}

TEST_F(ExecucaoRelatorio, LinhasDeAbatimentoSoQuandoPedidas) {
    TFiltrosRelatorio f = filtros();
    f.Indice = 1;
    const QString com = imprime(f);
    EXPECT_TRUE(com.contains(QRegularExpression(QStringLiteral("INST\\s+70 Integral"))));
    EXPECT_TRUE(com.contains(QRegularExpression(QStringLiteral("INST\\s+50 Parcial"))));
    EXPECT_TRUE(com.contains(QStringLiteral("Abatimento")));
    // The whole abatement equal to a receipt's discounts is no instruction of the list.
    EXPECT_FALSE(com.contains(QStringLiteral("Integral descontado")));

    f.ImprimirAbatimento = false;
    const QString sem = imprime(f);
    EXPECT_FALSE(sem.contains(QRegularExpression(QStringLiteral("INST\\s+\\d"))));
    EXPECT_FALSE(sem.contains(QStringLiteral("Abatimento")));
    // Without abatements their column disappears from the totals as well, leaving nine amounts.
    // The tests that expect ten rely on the option being on.
    EXPECT_EQ(valoresDaLinha(sem, QStringLiteral("Total Geral")).size(), 9u);
}

TEST_F(ExecucaoRelatorio, UsuarioRestritoVeSoOsTitulosDasSuasRegioes) {
    // Printed first as the unrestricted user, to show that T16 is in the data and the period; its
    // absence below is then due to the user alone.
    const QString todos = imprime(filtros());
    EXPECT_TRUE(todos.contains(QStringLiteral("T16-SEM-REGIAO")));
    // Replaces the run object, so the restricted texts are stored from the start. filtros()
    // follows, since it reads the flag set here.
    conecta(QStringLiteral("REGIONAL"));
    for (const CasoLayout& caso : casosLayout) {
        SCOPED_TRACE(caso.layout);
        TFiltrosRelatorio f = filtros();
        f.Quebra = caso.quebra;
        f.Indice = caso.indice;
        QString layout;
        const QString texto = imprime(f, &layout);
        // The restriction changes which rows are read, not which layout is chosen.
        EXPECT_EQ(layout, QString::fromLatin1(caso.layout));
        EXPECT_TRUE(texto.contains(QStringLiteral("T01-DOIS-REC")));
        EXPECT_FALSE(texto.contains(QStringLiteral("T16-SEM-REGIAO")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Usuário: REGIONAL")));
        // Abatement lines also for the texts that keep the abatement on one row of a title
        // (the due-date layout formats the amount).
        EXPECT_TRUE(
            texto.contains(QRegularExpression(QStringLiteral("INST\\s+70(,00)? Integral"))));
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("INST\\s+50(,00)? Parcial"))));
    }
}

TEST_F(ExecucaoRelatorio, ChequesPreDatadosEntramQuandoPedidos) {
    TFiltrosRelatorio f = filtros();
    f.Indice = 1;
    EXPECT_FALSE(imprime(f).contains(QRegularExpression(QStringLiteral("CHE\\s"))));
    f.ChequePre = true;
    QString layout;
    const QString texto = imprime(f, &layout);
    EXPECT_EQ(layout, QStringLiteral("ppRelatorioClienteSimples"));
    // The dot does not match a line break, so the type CHE and the number 555 must stand on the
    // same printed line.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("CHE\\s.*\\s555\\s"))));
    EXPECT_TRUE(texto.contains(QStringLiteral("250,00")));
}

TEST_F(ExecucaoRelatorio, ImprimeNaImpressoraQueGravaArquivo) {
    testsupport::DialogoImpressao dialogo;
    report::Report& r = execucao_->Prepara(filtros());
    // A printer in PDF mode writes to a file, so the printing route is tested without any device
    // installed.
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    const QString arquivo = dir_.file(QStringLiteral("impressora.pdf"));
    impressora.setOutputFileName(arquivo);
    execucao_->Imprime(r, &impressora);
    // Imprime sets both properties on the report itself; Prepara is called with the same filters
    // as for a PDF.
    EXPECT_EQ(r.deviceType(), report::DeviceType::Printer);
    EXPECT_TRUE(r.allowPrintToFile());
    const QString texto = testsupport::TextoPdf(arquivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("Títulos Receber")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Resumo Geral")));
    const testsupport::InfoPdf info = testsupport::LeInfoPdf(arquivo);
    EXPECT_GT(info.largura, info.altura);
}

TEST_F(ExecucaoRelatorio, LogoCarregadoUmaVezPorLayout) {
    const TFiltrosRelatorio f = filtros();
    report::Report& r = execucao_->Prepara(f);
    execucao_->GeraPdf(r, dir_.file(QStringLiteral("a.pdf")));
    // Held as a separate QImage, so it still shows the first logo even if the component is given
    // another picture later.
    const QImage primeiro = r.component(QStringLiteral("ppLogo")).picture;
    EXPECT_TRUE(execucao_->Manipuladores(r.layout().name).LogoCarregado());
    // The logo goes away in the database: the layout keeps the one it loaded.
    base_->Executa(QStringLiteral("UPDATE QUIRA_FIS.EMPRESA SET LOGOTIPO = NULL"));
    // The same filters lead to the same layout, so r still refers to the report being printed the
    // second time.
    execucao_->GeraPdf(execucao_->Prepara(f), dir_.file(QStringLiteral("b.pdf")));
    EXPECT_EQ(r.component(QStringLiteral("ppLogo")).picture, primeiro);
    // Another layout tries for the first time: no logo, and no failure.
    TFiltrosRelatorio g = f;
    g.Quebra = 2;
    report::Report& agente = execucao_->Prepara(g);
    EXPECT_NO_THROW(execucao_->GeraPdf(agente, dir_.file(QStringLiteral("c.pdf"))));
    // The logo is kept per layout, not per run object: this one does not borrow the picture the
    // client layout holds, and its failed load leaves the picture null.
    EXPECT_TRUE(agente.component(QStringLiteral("ppLogo")).picture.isNull());
}

TEST_F(ExecucaoRelatorio, FalhaDoBancoNoMeioDoRelatorioChegaLegivelEASeguinteFunciona) {
    report::Report& r = execucao_->Prepara(filtros());
    db::TDatabase* banco = db::TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    ASSERT_NE(banco, nullptr);
    // The connection goes away once the first page is done.
    std::string mensagem;
    try {
        // The callback runs as pages are completed; returning true lets the report go on, so that
        // it meets the lost connection in its next query instead of being cancelled.
        r.produce([banco](const report::PageList&) {
            banco->SetHandle(nullptr);
            return true;
        });
        ADD_FAILURE() << "the report went on without a connection";
    } catch (const db::EDatabaseError& e) {
        mensagem = e.what();
    }
    // The user must get this readable sentence, not the database layer's own text.
    EXPECT_EQ(QString::fromStdString(mensagem),
              QStringLiteral("A conexão com o banco de dados foi encerrada durante a impressão do "
                             "relatório."));
    // The connection object itself was never closed, only detached from the name, so attaching it
    // again is enough for the next report.
    banco->SetHandle(&base_->Conexao());
    // The same run object prints the next report.
    EXPECT_TRUE(imprime(filtros()).contains(QStringLiteral("Resumo Geral")));
}

// Amounts of up to 999.999.999,99 and sums of them, long client names: every layout shows
// every amount whole, and no text runs over its room.
TEST_F(ExecucaoRelatorio, ValoresGrandesAparecemInteirosEmCadaLayout) {
    base_->Executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 999999999.99"));
    // The odd factor gives amounts with many digits and non-zero cents: 105 becomes 105000038.85,
    // so a digit lost at either end would show.
    base_->Executa(QStringLiteral(
        "UPDATE QUIRA_FIN.RECEBIMENTO_TITULO SET VALOR_BRUTO = VALOR_BRUTO * 1000000.37, "
        "VALOR_LIQUIDO = VALOR_LIQUIDO * 1000000.37, ACRESCIMO1 = ACRESCIMO1 * 1000000.37"));
    base_->Executa(QStringLiteral(
        "UPDATE QUIRA_FIN.CLIENTE SET RAZAO_SOCIAL = RAZAO_SOCIAL || ' Comercio Importacao "
        "Exportacao e Representacoes de Produtos Industriais Limitada'"));
    static const QRegularExpression valor(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d\\d$"));
    for (const CasoLayout& caso : casosLayout) {
        SCOPED_TRACE(caso.layout);
        TFiltrosRelatorio f = filtros();
        f.Quebra = caso.quebra;
        f.Indice = caso.indice;
        report::Report& r = execucao_->Prepara(f);
        ASSERT_EQ(r.layout().name, QString::fromLatin1(caso.layout));
        // The pages are produced once and then written, so the texts placed on the page and the
        // PDF made from them can be compared with each other.
        const auto paginas = r.produce();
        const QString arquivo = dir_.file(QStringLiteral("%1.pdf").arg(caso.layout));
        report::PdfDevice::write(*paginas, arquivo);
        const QString texto = testsupport::TextoPdf(arquivo);

        EXPECT_EQ(testsupport::TextosCortados(*paginas).join('\n').toStdString(), "");
        // Only names and the cases' long title numbers may reach into the next column, never
        // an amount.
        for (const QString& sobreposto : testsupport::TextosSobrepostos(*paginas)) {
            // The second condition is the end of the lengthened client name together with the
            // quotation mark that closes it in the message.
            EXPECT_TRUE(sobreposto.contains(QStringLiteral("dbTitulo")) ||
                        sobreposto.contains(QStringLiteral(" Limitada\"")))
                << sobreposto.toStdString();
        }
        int valores = 0;
        int bilhoes = 0;
        for (int p = 0; p < paginas->pageCount(); ++p) {
            for (const QString& t : paginas->pageTexts(p)) {
                // Only texts that are an amount and nothing else are counted; codes, dates and
                // names are skipped.
                if (!valor.match(t).hasMatch()) {
                    continue;
                }
                ++valores;
                // "999.999.999,99" is exactly 14 characters long, so this counts positive amounts
                // from 100 million up.
                bilhoes += t.size() >= 14 ? 1 : 0;
                EXPECT_TRUE(texto.contains(t)) << t.toStdString() << " on page " << p + 1;
            }
        }
        // These minimums make sure that large amounts were really on the pages; with none, the
        // loop above would pass without checking anything.
        EXPECT_GT(valores, 20);
        EXPECT_GT(bilhoes, 3);
        // The data has to be too large for some field's normal room, or the test would not show
        // how the layouts cope with it.
        EXPECT_FALSE(paginas->overflows().empty());
        const QString imagem =
            QStringLiteral(QUIRA_IMAGENS_RELATORIO "/grandes-%1").arg(caso.layout);
        QDir().mkpath(QStringLiteral(QUIRA_IMAGENS_RELATORIO));
        testsupport::ImagemPrimeiraPagina(arquivo, imagem);
    }
}

// The eight layouts on the shared 20,000-title demo database: no group header without rows
// under it, no heading reprinted over footers only, summaries carried over with their heading.
class PaginasNaBaseGrande : public testing::Test {
protected:
    // Obtained once for the whole suite. The tests here only read from it, which a change to them
    // must preserve because the file is shared.
    static void SetUpTestSuite() { arquivo_ = testsupport::BaseSuite::DemoCompartilhada(20000); }
    db::FormatSettingsGuard formatos_{db::FormatSettings::brazilian()};
    testsupport::TempDir dir_;
    static QString arquivo_;
};

QString PaginasNaBaseGrande::arquivo_;

TEST_F(PaginasNaBaseGrande, QuebrasDePaginaLimpasEmCadaLayout) {
    testsupport::BaseSuite base(arquivo_, QStringLiteral("DEMO"));
    // One run object prints all eight layouts in turn, so state carried from one layout to the
    // next would show up too.
    TExecucaoRelatorio execucao;
    execucao.GuardaTextos(true);
    for (const CasoLayout& caso : casosLayout) {
        SCOPED_TRACE(caso.layout);
        TFiltrosRelatorio f;
        f.DataInicial = dia(2026, 1, 1);
        f.DataFinal = dia(2026, 3, 31);
        f.DataBase = dia(2026, 12, 15);
        f.Situacao = 2;
        f.VisualizaRegioes = true;
        f.Quebra = caso.quebra;
        f.Indice = caso.indice;
        report::Report& r = execucao.Prepara(f);
        ASSERT_EQ(r.layout().name, QString::fromLatin1(caso.layout));
        const auto paginas = r.produce();
        const QString arquivo = dir_.file(QStringLiteral("%1.pdf").arg(caso.layout));
        report::PdfDevice::write(*paginas, arquivo);
        const auto texto = testsupport::PaginasDoTexto(testsupport::TextoPdf(arquivo));
        // Each layout must fill more than 20 pages, enough for groups and summaries to meet page
        // ends in different ways.
        ASSERT_GT(texto.size(), 20u);
        EXPECT_EQ(
            testsupport::FalhasDePaginacao(texto, regrasDoRelatorio()).join('\n').toStdString(),
            "");
        EXPECT_EQ(testsupport::TextosCortados(*paginas).join('\n').toStdString(), "");
    }
}

// The outline a reader finds in a report's text: the first printing of every group header (a
// header reprinted at the top of a page repeats the value of its open group), then the headings
// of the summary, each with its 0-based page.
std::vector<testsupport::MarcadorPdf> gruposDoTexto(const std::vector<QStringList>& paginas) {
    // The value ends at the first gap of two or more spaces, where the next column begins:
    // "Cliente: 9001 Alfa   Beta" gives "9001 Alfa".
    static const QRegularExpression cabecalho(QStringLiteral(
        "^(Objeto de Custo:|Cliente:|Data Vencimento:|Agente:|Espécie de Cobrança:)\\s*(.*?)"
        "(\\s{2,}.*)?$"));
    static const QRegularExpression sumario(
        QStringLiteral("^(Resumo Geral|Conciliação)$|^(Total Geral)\\s"));
    const testsupport::RegrasPaginas regras = regrasDoRelatorio();
    std::vector<testsupport::MarcadorPdf> grupos;
    // The value now open at each level: 0 for the cost object, 1 for the break under it. It lives
    // across pages, which is how a reprinted header is recognised.
    QString aberto[2];
    QSet<QString> titulos;
    for (int p = 0; p < int(paginas.size()); ++p) {
        bool corpo = false;
        for (const QString& linha : paginas[std::size_t(p)]) {
            if (regras.inicioCorpo.match(linha).hasMatch() ||
                regras.fimCorpo.match(linha).hasMatch()) {
                // Column titles open the body and the footer closes it. Lines outside are skipped,
                // because the filter echo at the top of a page also has "Cliente:" and "Agente:"
                // and would be taken for groups.
                corpo = regras.inicioCorpo.match(linha).hasMatch();
                continue;
            }
            if (!corpo) {
                continue;
            }
            if (const auto m = cabecalho.match(linha); m.hasMatch()) {
                const int nivel = m.captured(1) == QLatin1String("Objeto de Custo:") ? 0 : 1;
                if (aberto[nivel] == m.captured(2)) {
                    continue; // reprinted over the rows of its group on this page
                }
                aberto[nivel] = m.captured(2);
                if (nivel == 0) {
                    // The same client may be the last of one cost object and the first of the
                    // next. Without clearing, the second would look like a reprint and be missing
                    // from the outline.
                    aberto[1].clear();
                }
                grupos.push_back({nivel, m.captured(2), p, -1});
            } else if (const auto s = sumario.match(linha); s.hasMatch()) {
                // Only one of the two alternatives matches and the other capture is empty, so
                // joining them gives the heading whichever it was.
                const QString titulo = s.captured(1) + s.captured(2);
                if (!titulos.contains(titulo)) { // a heading repeated over its rows
                    titulos.insert(titulo);
                    grupos.push_back({0, titulo, p, -1});
                }
            }
        }
    }
    return grupos;
}

// Every layout's PDF carries the report's outline as bookmarks: cost objects, the break values
// under them, the general summary (or total) and the reconciliation, each on the page where the
// text shows it; and its title names the report, the period and the base date.
TEST_F(PaginasNaBaseGrande, MarcadoresDoPdfSaoOsGruposDeCadaLayout) {
    testsupport::BaseSuite base(arquivo_, QStringLiteral("DEMO"));
    TExecucaoRelatorio execucao;
    execucao.GuardaTextos(true);
    for (const CasoLayout& caso : casosLayout) {
        SCOPED_TRACE(caso.layout);
        TFiltrosRelatorio f;
        f.DataInicial = dia(2026, 1, 1);
        f.DataFinal = dia(2026, 1, 31);
        f.DataBase = dia(2026, 12, 15);
        // The agent layouts run by issue date and the others by due date, so both wordings of the
        // title are checked.
        f.Periodo = caso.quebra == 2 ? 2 : 0;
        f.Situacao = 2;
        f.VisualizaRegioes = true;
        f.Conciliacao = true;
        f.Quebra = caso.quebra;
        f.Indice = caso.indice;
        report::Report& r = execucao.Prepara(f);
        ASSERT_EQ(r.layout().name, QString::fromLatin1(caso.layout));
        const auto paginas = r.produce();
        const QString arquivo = dir_.file(QStringLiteral("%1.pdf").arg(caso.layout));
        report::PdfDevice::write(*paginas, arquivo);
        const testsupport::MarcadoresPdf pdf = testsupport::LeMarcadoresPdf(arquivo);

        EXPECT_EQ(
            pdf.titulo.toStdString(),
            QStringLiteral("Títulos Receber - Período %1: 01/01/2026 a 31/01/2026 - Data "
                           "Base: 15/12/2026")
                .arg(f.Periodo == 2 ? QStringLiteral("Emissão") : QStringLiteral("Vencimento"))
                .toStdString());
        const std::vector<report::OutlineEntry> sumario = paginas->outline().entries();
        // The outline is compared in two steps: the PDF's bookmarks with the outline of the
        // produced pages, then with the groups read from the text. A fault in writing fails the
        // first, one in building the outline the second.
        EXPECT_EQ(testsupport::TextoMarcadores(pdf.marcadores).toStdString(),
                  testsupport::TextoMarcadores(sumario).toStdString());
        const auto texto = testsupport::PaginasDoTexto(testsupport::TextoPdf(arquivo));
        EXPECT_EQ(testsupport::TextoMarcadores(gruposDoTexto(texto)).toStdString(),
                  testsupport::TextoMarcadores(pdf.marcadores).toStdString());

        // Several breaks under their cost objects, then the summary's headings.
        int quebras = 0;
        for (const report::OutlineEntry& e : sumario) {
            quebras += e.level == 1 ? 1 : 0;
            if (e.level == 1) {
                // The parent is an index into the same list, so it is checked before use. It must
                // be a cost object that starts on the same page or an earlier one.
                ASSERT_GE(e.parent, 0);
                EXPECT_EQ(sumario[std::size_t(e.parent)].level, 0);
                EXPECT_GE(e.page, sumario[std::size_t(e.parent)].page);
            }
        }
        EXPECT_GE(quebras, 2);
        ASSERT_GE(sumario.size(), 2u);
        // The reconciliation was asked for and comes last, so the heading of the summary or total
        // is the one before it.
        EXPECT_EQ(sumario[sumario.size() - 2].title, caso.indice == 1
                                                         ? QStringLiteral("Total Geral")
                                                         : QStringLiteral("Resumo Geral"));
        EXPECT_EQ(sumario.back().title, QStringLiteral("Conciliação"));
        EXPECT_EQ(sumario.back().level, 0);
    }
}

} // namespace

// The split on a demo database: it finishes for every user and kind, its files plus the titles
// it leaves out add up to the report, clients that share a tax number get a file each, each
// file holds what the run with its client or agent gives, a file that cannot be written is
// named without losing the index, and the index's texts never open as spreadsheet formulas.
#include "platform/db/Formatting.h"
#include "platform/db/TQuery.h"
#include "platform/report/PageList.h"
#include "platform/report/Report.h"
#include "reports/receivables/command/SeparacaoRelatorio.h"
#include "reports/receivables/command/ValidacaoFiltros.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <gtest/gtest.h>
#include <map>

namespace {

using separacaoRelatorio::TPor;

// An unreadable file is recorded as a failure and gives an empty list; ASSERT_TRUE cannot be used
// in a function that returns a value. Empty parts are skipped, so the final line break does not
// add a line.
QStringList linhasDe(const QString& arquivo) {
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every title of the demo, open and settled, cheques included.
TFiltrosRelatorio todosOsTitulos() {
    TFiltrosRelatorio f;
    // The period is wide enough to take in the whole demo, and Situacao 2 takes both open and
    // settled titles, so a test starts from the largest report and narrows it if it needs to.
    f.DataInicial = db::EncodeDate(2020, 1, 1);
    f.DataFinal = db::EncodeDate(2030, 12, 31);
    f.DataBase = db::EncodeDate(2026, 12, 15);
    f.Situacao = 2;
    return f;
}

// The open amount of each index over the rows of the opened detail, and of each client.
struct Totais {
    // The client map is keyed first by client code and then by index, like the file and index
    // pairs in indice.csv. Amounts of different indices are kept apart and not added together.
    std::map<qint64, double> porIndice;
    std::map<qint64, std::map<qint64, double>> porCliente;
};

Totais totaisDe(db::TQuery& q) {
    Totais t;
    // The walk leaves the query at its end, so a caller that reads it again must go back with
    // First(). The totals are copies and stay valid when the query is opened anew.
    for (q.First(); !q.Eof(); q.Next()) {
        const qint64 indice = q.FieldByName(QStringLiteral("CODIGO_INDICE")).AsInteger();
        const double aberto = q.FieldByName(QStringLiteral("VALOR_PENDENTE")).AsFloat();
        t.porIndice[indice] += aberto;
        t.porCliente[q.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsInteger()][indice] += aberto;
    }
    return t;
}

class SeparacaoDemo : public testing::Test {
protected:
    // The demo database is built once and shared by the tests of this suite. A test that changes
    // data must work on copiaDaDemo(), or its changes would reach the tests that run after it.
    static void SetUpTestSuite() {
        demo_ = new testsupport::TempDir;
        testsupport::BaseSuite::CriaDemo(demo_->file(QStringLiteral("demo.db")), 400);
    }
    static void TearDownTestSuite() {
        delete demo_;
        demo_ = nullptr;
    }
    // A copy of the suite's demo database for a test that changes it.
    QString copiaDaDemo() {
        const QString copia = dir_.file(QStringLiteral("demo.db"));
        // QFile::copy does not overwrite an existing file, so this can be called once per test.
        EXPECT_TRUE(QFile::copy(demo_->file(QStringLiteral("demo.db")), copia));
        return copia;
    }

    static testsupport::TempDir* demo_;
    testsupport::TempDir dir_;
    // Built from dir_, so it must stay declared after it: members are initialised in the order of
    // declaration.
    QString pasta_ = dir_.file(QStringLiteral("extratos"));
};

testsupport::TempDir* SeparacaoDemo::demo_ = nullptr;

// Produces and draws nothing: the figures come from the runs, not from the PDF files.
std::shared_ptr<const report::PageList> semPaginas(report::Report&) {
    // The list has no pages but is marked as finished, so it stands for a completed production.
    auto paginas = std::make_shared<report::PageList>();
    paginas->setState(report::PageList::State::Finished);
    return paginas;
}

// Leaves the replacement file untouched, so tests that use it can check the index and the messages
// but not the content of a PDF.
void semDesenho(const report::PageList&, const report::CairoPdfDevice::Fonts&,
                files::ReplacementFile&, const QString&) {}

// Real production, for the tests that read the text of the PDF files afterwards.
std::shared_ptr<const report::PageList> produz(report::Report& relatorio) {
    return relatorio.produce();
}

TEST_F(SeparacaoDemo, ArquivosMaisTitulosForaSomamORelatorio) {
    // The user's number format: the messages' amounts follow it, indice.csv does not.
    const db::FormatSettingsGuard portugues(db::FormatSettings::brazilian());
    struct Caso {
        const char* usuario;
        TPor por;
        const char* motivo; // the message about the titles left out
    };
    const Caso casos[] = {
        {"DEMO", TPor::Cliente, "sem cadastro de cliente"},
        {"DEMO", TPor::Agente, "sem agente"},
        {"REGIONAL", TPor::Cliente, nullptr},
        // Agents of other regions hold titles of this user's clients.
        {"REGIONAL", TPor::Agente, nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.usuario) +
                     (caso.por == TPor::Cliente ? " cliente" : " agente"));
        // Files of the case before would otherwise stay in the folder and mix with this one's.
        QDir(pasta_).removeRecursively();
        testsupport::BaseSuite suite(demo_->file(QStringLiteral("demo.db")),
                                     QString::fromLatin1(caso.usuario));
        TFiltrosRelatorio filtros = todosOsTitulos();
        validacaoFiltros::ValidaCodigos(filtros);
        TExecucaoRelatorio execucao;
        execucao.GuardaTextos(filtros.VisualizaRegioes);
        execucao.Prepara(filtros);
        // The totals are taken before Separa receives the same run, so the comparison does not
        // depend on what the split does to its queries.
        const Totais relatorio = totaisDe(execucao.Consultas().Q_Relatorio());

        QStringList avisos;
        separacaoRelatorio::TResultado r;
        ASSERT_NO_THROW(r = separacaoRelatorio::Separa(
                            execucao, filtros, caso.por, pasta_, semPaginas,
                            [&](const QString& a) { avisos << a; }, semDesenho))
            << avisos.join('\n').toStdString();

        // The index lists every file; its totals plus the titles left out are the report's.
        const QStringList linhas = linhasDe(QDir(pasta_).filePath(QStringLiteral("indice.csv")));
        ASSERT_FALSE(linhas.isEmpty());
        // The sum starts with the open amounts of the titles left out, and the lines of the index
        // are added on top. With 30 left out under index 1 and files holding 50 and 20, the report
        // must show 100 for that index.
        std::map<qint64, double> somados = r.abertoForaPorIndice;
        QSet<QString> arquivos;
        for (const QString& linha : linhas.mid(1)) {
            const QStringList c = linha.split(QLatin1Char(','));
            ASSERT_GE(c.size(), 5) << linha.toStdString();
            arquivos.insert(c[0]);
            // The split on commas ignores quotes, so a name with a comma gives extra pieces. Index
            // and amount are therefore counted from the end, where they are the last two columns.
            // The first column goes into a set because a file has one line for each of its
            // indices.
            somados[c[c.size() - 2].toLongLong()] += c.last().toDouble();
        }
        EXPECT_EQ(arquivos.size(), int(r.extratos.size()));
        for (const auto& [indice, aberto] : relatorio.porIndice) {
            // The index file rounds amounts to two decimals, hence the tolerance. The [] access
            // adds a zero entry for an index the split lacks, so a missing one shows up here as a
            // wrong amount.
            EXPECT_NEAR(somados[indice], aberto, 0.01) << "índice " << indice;
        }
        // After the loop every index of the report is in somados, so a larger size means that the
        // split produced an index the report does not have.
        EXPECT_EQ(somados.size(), relatorio.porIndice.size());
        // A null motivo makes no demand on the titles left out; their amounts still count in the
        // totals above.
        if (caso.motivo != nullptr) {
            ASSERT_GT(r.titulosFora, 0) << "the demo should hold titles the split leaves out";
            const QStringList fora = avisos.filter(QString::fromUtf8(caso.motivo));
            ASSERT_EQ(fora.size(), 1) << avisos.join('\n').toStdString();
            EXPECT_TRUE(fora[0].startsWith(QString::number(r.titulosFora) + " título(s)"))
                << fora[0].toStdString();
            // Amounts as the report prints them under the user's settings (Portuguese here).
            static const QRegularExpression amount(
                QStringLiteral("em aberto: índice \\d+: -?\\d{1,3}(\\.\\d{3})*,\\d\\d[;)]"));
            // The pattern takes "em aberto: índice 1: 1.234,56)" but not "1234.56)", so both the
            // thousands point and the decimal comma are checked.
            EXPECT_TRUE(amount.match(fora[0]).hasMatch()) << fora[0].toStdString();
        }
        // The split's own message about totals that do not add up must not appear, in agreement
        // with the sums made here.
        EXPECT_TRUE(avisos.filter(QStringLiteral("não somam")).isEmpty())
            << avisos.join('\n').toStdString();
    }
}

TEST_F(SeparacaoDemo, ClientesComOMesmoCnpjTemCadaUmSeuArquivo) {
    const QString demo = copiaDaDemo();
    testsupport::BaseSuite suite(demo);
    TFiltrosRelatorio filtros = todosOsTitulos();
    filtros.ChequePre = false;
    validacaoFiltros::ValidaCodigos(filtros);
    TExecucaoRelatorio execucao;
    execucao.GuardaTextos(filtros.VisualizaRegioes);
    execucao.Prepara(filtros);
    // The report's first two clients with a tax number; the second takes the first's.
    std::vector<qint64> clientes;
    QString cnpj;
    db::TQuery& q = execucao.Consultas().Q_Relatorio();
    // Stops as soon as two different codes are found. Codes 0 and 999999999 are passed over, and
    // comparing with front() is enough because the list holds at most one code while a row is
    // examined.
    for (q.First(); !q.Eof() && clientes.size() < 2; q.Next()) {
        const qint64 c = q.FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsInteger();
        if (c != 0 && c != 999999999 && (clientes.empty() || clientes.front() != c)) {
            clientes.push_back(c);
        }
    }
    ASSERT_EQ(clientes.size(), 2u);
    db::TQuery cgc(QStringLiteral("Data_Base"));
    cgc.SQL().SetText(QStringLiteral("SELECT CGC, RAZAO_SOCIAL FROM QUIRA_FIN.CLIENTE WHERE "
                                     "CODIGO_CLIENTE = :C ORDER BY CODIGO_CLIENTE"));
    std::map<qint64, QString> nomes;
    for (qint64 c : clientes) {
        // The query is closed before its parameter changes and opened again for the next client,
        // so each pass reads that client's own row.
        cgc.Close();
        cgc.ParamByName(QStringLiteral("C")).SetAsFloat(double(c));
        cgc.Open();
        nomes[c] = cgc.FieldByName(QStringLiteral("RAZAO_SOCIAL")).AsString();
        // Only the first number found is kept; it is the one written to the second client below.
        if (cnpj.isEmpty()) {
            cnpj = cgc.FieldByName(QStringLiteral("CGC")).AsString();
        }
    }
    suite.Executa(
        QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET CGC = '%1' WHERE CODIGO_CLIENTE = %2")
            .arg(cnpj)
            .arg(clientes[1]));
    // Prepared again so that the run reads the changed tax number. The totals are then taken from
    // this second run.
    execucao.Prepara(filtros);
    const Totais relatorio = totaisDe(execucao.Consultas().Q_Relatorio());

    const separacaoRelatorio::TResultado r = separacaoRelatorio::Separa(
        execucao, filtros, TPor::Cliente, pasta_, produz, [](const QString&) {});
    const QStringList linhas = linhasDe(QDir(pasta_).filePath(QStringLiteral("indice.csv")));
    for (qint64 c : clientes) {
        SCOPED_TRACE(c);
        const QString nome = nomes[c];
        // The lines are found by name because the tax number is now the same for both clients. The
        // commas and quotes around it make the match cover the whole column, not part of a longer
        // name.
        const QStringList doCliente = linhas.filter(QStringLiteral(",\"%1\",").arg(nome));
        ASSERT_FALSE(doCliente.isEmpty()) << linhas.join('\n').toStdString();
        for (const QString& linha : doCliente) {
            const QStringList col = linha.split(QLatin1Char(','));
            EXPECT_EQ(col[1], QLatin1Char('"') + cnpj + QLatin1Char('"'));
            // Column 3 is the index and the last one the amount. The .at() calls throw if the
            // report has no such client or index, so an invented line cannot pass as a zero.
            EXPECT_NEAR(col.last().toDouble(), relatorio.porCliente.at(c).at(col[3].toLongLong()),
                        0.005)
                << linha.toStdString();
        }
        // Its statement names that client only.
        const QString arquivo = doCliente[0].section(QLatin1Char(','), 0, 0).remove('"');
        const QString texto = testsupport::TextoPdf(QDir(pasta_).filePath(arquivo));
        EXPECT_TRUE(texto.contains(QStringLiteral("%1 - %2").arg(c).arg(nome)))
            << arquivo.toStdString();
        // The shared tax number must not bring the other client's titles into this file, so that
        // client's code and name must be absent from its text.
        for (qint64 outro : clientes) {
            if (outro != c) {
                EXPECT_FALSE(texto.contains(QStringLiteral("%1 - %2").arg(outro).arg(nomes[outro])))
                    << arquivo.toStdString();
            }
        }
    }
    // Each client of the report has one statement except code 0, which gets none; count(0) is 1
    // when such titles exist and 0 otherwise.
    EXPECT_EQ(r.extratos.size(), relatorio.porCliente.size() - relatorio.porCliente.count(0));
}

// The first line where two texts differ, for the failure message.
std::string primeiraDiferenca(const QString& a, const QString& b) {
    const QStringList la = a.split(QLatin1Char('\n'));
    const QStringList lb = b.split(QLatin1Char('\n'));
    // Runs to the end of the longer text. value(i) gives an empty string past the end of the
    // shorter one, so a missing line is shown as empty and there is no access out of range.
    for (int i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const QString x = la.value(i);
        const QString y = lb.value(i);
        if (x != y) {
            return QStringLiteral("line %1:\n  split: %2\n  run:   %3")
                .arg(i + 1)
                .arg(x, y)
                .toStdString();
        }
    }
    return {};
}

// Every file of the one-pass split holds what the report run with its client or agent added
// gives: header echo, rows, per-group and general summaries, quotations and reconciliation. A
// sample of files per case, always with the two clients that share a tax number.
TEST_F(SeparacaoDemo, CadaArquivoEARodadaDoSeuClienteOuAgente) {
    const QString demo = copiaDaDemo();
    struct Caso {
        const char* usuario;
        TPor por;
        int quebra;
        bool cheques;
        bool conciliacao;
    };
    // Together the rows use all four groupings from 0 to 3, both kinds of split, both users, and
    // cheques and reconciliation each switched on and off.
    const Caso casos[] = {
        {"DEMO", TPor::Cliente, 0, true, false},    {"DEMO", TPor::Cliente, 1, false, true},
        {"DEMO", TPor::Agente, 0, false, false},    {"DEMO", TPor::Agente, 3, true, true},
        {"REGIONAL", TPor::Cliente, 2, true, true}, {"REGIONAL", TPor::Agente, 2, false, false},
    };
    std::pair<qint64, qint64> mesmoCnpj{0, 0};
    {
        testsupport::BaseSuite suite(demo);
        TFiltrosRelatorio filtros = todosOsTitulos();
        validacaoFiltros::ValidaCodigos(filtros);
        TExecucaoRelatorio execucao;
        execucao.GuardaTextos(filtros.VisualizaRegioes);
        execucao.Prepara(filtros);
        // The first client with a tax number lends it to the report's last client.
        db::TQuery& q = execucao.Consultas().Q_Relatorio();
        // The column's position is looked up once, and the loop then reads rows by number without
        // moving the query's cursor.
        const int codigo = q.FieldByName(QStringLiteral("CODIGO_CLIENTE")).Index();
        // The first valid code goes into first and stays; each later one overwrites second, which
        // ends as the last. Codes 5, 5, 8, 0, 9 give the pair 5 and 9.
        for (int r = 0; r < q.RecordCount(); ++r) {
            const qint64 c = q.Value(r, codigo).toInteger();
            if (c != 0 && c != 999999999) {
                (mesmoCnpj.first == 0 ? mesmoCnpj.first : mesmoCnpj.second) = c;
            }
        }
        // If the report's first and last valid rows belong to the same client, the two codes are
        // equal and there would be no shared tax number to test, so the test stops here.
        ASSERT_NE(mesmoCnpj.first, mesmoCnpj.second);
        suite.Executa(QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET CGC = (SELECT CGC FROM "
                                     "QUIRA_FIN.CLIENTE WHERE CODIGO_CLIENTE = %1) WHERE "
                                     "CODIGO_CLIENTE = %2")
                          .arg(mesmoCnpj.first)
                          .arg(mesmoCnpj.second));
    }
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.usuario) +
                     (caso.por == TPor::Cliente ? " cliente" : " agente") + " quebra " +
                     std::to_string(caso.quebra));
        QDir(pasta_).removeRecursively();
        testsupport::BaseSuite suite(demo, QString::fromLatin1(caso.usuario));
        TFiltrosRelatorio filtros = todosOsTitulos();
        filtros.Quebra = caso.quebra;
        filtros.ChequePre = caso.cheques;
        filtros.Conciliacao = caso.conciliacao;
        validacaoFiltros::ValidaCodigos(filtros);
        TExecucaoRelatorio execucao;
        // Prepara is not called on this run before the split; Separa receives it with only the
        // texts stored.
        execucao.GuardaTextos(filtros.VisualizaRegioes);
        const separacaoRelatorio::TResultado r = separacaoRelatorio::Separa(
            execucao, filtros, caso.por, pasta_, produz, [](const QString&) {});
        ASSERT_GT(r.extratos.size(), 4u);

        std::vector<const separacaoRelatorio::TExtrato*> amostra;
        // Takes about five statements at even distances, plus the last one and the shared pair.
        // With 23 files the step is 4, giving 0, 4, 8, 12, 16, 20 and then 22. The minimum of 1
        // keeps the modulo below from dividing by zero.
        const std::size_t passo = std::max<std::size_t>(1, r.extratos.size() / 5);
        for (std::size_t i = 0; i < r.extratos.size(); ++i) {
            const separacaoRelatorio::TExtrato& e = r.extratos[i];
            // Only a client split compares codes with the shared pair; in an agent split the code
            // is an agent's and an equal number would mean nothing.
            const bool compartilhado =
                caso.por == TPor::Cliente &&
                (qint64(e.codigo) == mesmoCnpj.first || qint64(e.codigo) == mesmoCnpj.second);
            if (i % passo == 0 || i + 1 == r.extratos.size() || compartilhado) {
                // The pointers lead into r.extratos, so r must stay unchanged while the sample is
                // used.
                amostra.push_back(&e);
            }
        }
        // A separate run makes the references, and it is prepared anew for each statement.
        // FiltrosDaParte supplies the filters that narrow the whole report to that one client or
        // agent.
        TExecucaoRelatorio porParte;
        porParte.GuardaTextos(filtros.VisualizaRegioes);
        for (const separacaoRelatorio::TExtrato* e : amostra) {
            SCOPED_TRACE(e->arquivo.toStdString());
            const QString referencia = dir_.file(QStringLiteral("referencia.pdf"));
            porParte.GeraPdf(porParte.Prepara(separacaoRelatorio::FiltrosDaParte(
                                 filtros, caso.por, e->codigo, e->documento, e->nome)),
                             referencia);
            // Both texts pass through the same masking, so what it covers cannot make them differ.
            const QString esperado = testsupport::MascaraEmissao(testsupport::TextoPdf(referencia));
            const QString obtido = testsupport::MascaraEmissao(
                testsupport::TextoPdf(QDir(pasta_).filePath(e->arquivo)));
            // A plain comparison inside EXPECT_TRUE keeps the failure output to the first
            // differing line instead of printing two whole documents.
            EXPECT_TRUE(obtido == esperado) << primeiraDiferenca(obtido, esperado);
        }
    }
}

TEST_F(SeparacaoDemo, ArquivoQueNaoPodeSerGravadoENomeadoEOIndiceFica) {
    testsupport::BaseSuite suite(demo_->file(QStringLiteral("demo.db")));
    TFiltrosRelatorio filtros = todosOsTitulos();
    validacaoFiltros::ValidaCodigos(filtros);
    TExecucaoRelatorio execucao;
    execucao.GuardaTextos(filtros.VisualizaRegioes);
    // Files are drawn on several threads at once: the second call is the one refused.
    std::atomic<int> chamada = 0;
    // Written by the one call that counts to 2 and read only after Separa has ended, so it needs
    // no lock of its own; the counter is atomic because several threads raise it.
    QString recusado;
    try {
        separacaoRelatorio::Separa(
            execucao, filtros, TPor::Agente, pasta_, semPaginas, [](const QString&) {},
            [&](const report::PageList&, const report::CairoPdfDevice::Fonts&,
                files::ReplacementFile& arquivo, const QString&) {
                if (++chamada == 2) {
                    recusado = QFileInfo(arquivo.Target()).fileName();
                    throw std::runtime_error("disco cheio");
                }
            });
        FAIL() << "a file that was not written must not end as success";
    } catch (const std::runtime_error& e) {
        const QString mensagem = QString::fromUtf8(e.what());
        // The message must join the file's name and the cause thrown by the drawing function, and
        // the next check wants the number of files that failed.
        EXPECT_TRUE(mensagem.contains(recusado + QStringLiteral(": disco cheio"))) << e.what();
        EXPECT_TRUE(mensagem.contains(QStringLiteral("não gravou 1 de"))) << e.what();
    }
    // More than two calls must have been made, so there were other files to draw besides the
    // refused one and the index has something to list.
    ASSERT_GT(chamada, 2);
    const QStringList linhas = linhasDe(QDir(pasta_).filePath(QStringLiteral("indice.csv")));
    EXPECT_TRUE(linhas.filter(recusado).isEmpty());
    QSet<QString> arquivos;
    for (const QString& linha : linhas.mid(1)) {
        arquivos.insert(linha.section(QLatin1Char(','), 0, 0));
    }
    // Each call stands for one file, so with 10 calls the index must list 9 different files: all
    // but the refused one.
    EXPECT_EQ(arquivos.size(), chamada - 1);
}

TEST(IndiceSeparacao, TextosQueSeriamFormulasSaoNeutralizadosENumerosNao) {
    testsupport::TempDir dir;
    const QString indice = dir.file(QStringLiteral("indice.csv"));
    struct Caso {
        const char* nome;
        const char* celula;
    };
    // A leading =, +, -, @, tab or carriage return gets an apostrophe inside the quotes, and
    // quotes in the text are doubled. "A=B" stays as it is because only the first character
    // counts.
    const Caso casos[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+55 11", "\"'+55 11\""},
        {"-Ltda", "\"'-Ltda\""},
        {"@SOMA(A1)", "\"'@SOMA(A1)\""},
        {"\tA", "\"'\tA\""},
        {"\rA", "\"'\rA\""},
        {"A=B", "\"A=B\""},
        {"Alfa", "\"Alfa\""},
    };
    std::vector<separacaoRelatorio::TExtrato> extratos;
    for (const Caso& c : casos) {
        separacaoRelatorio::TExtrato e;
        e.arquivo = QStringLiteral("1-A.pdf");
        // The document "-1" is text and gets the apostrophe, while the amount -12.5 below is a
        // number and must be written as -12.50 without one.
        e.documento = QStringLiteral("-1");
        e.nome = QString::fromUtf8(c.nome);
        e.abertoPorIndice[1] = -12.5;
        extratos.push_back(e);
    }
    separacaoRelatorio::GravaIndice(indice, TPor::Agente, extratos);
    QFile f(indice);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Empty parts are kept here, unlike in linhasDe, so the final line break adds one: eight rows,
    // the header and the empty end make 10.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(linhas.size(), int(std::size(casos)) + 2);
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(linhas[int(i) + 1], QStringLiteral("\"1-A.pdf\",\"'-1\",%1,1,-12.50")
                                          .arg(QString::fromUtf8(casos[i].celula)))
            << casos[i].nome;
    }
}

} // namespace

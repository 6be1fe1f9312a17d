// quira-report run as a program on fixture suite databases (and once in this process): exit
// statuses with their messages, options over a filters file, the PDF against the window's run, a
// restricted user's report, the workbook read back with openpyxl and the split into one PDF per
// client.
#include "command/TComandoRelatorio.h"
#include "data/FormatosIdioma.h"
#include "platform/db/Formatting.h"
#include "platform/db/TQuery.h"
#include "platform/report/Report.h"
#include "reports/receivables/command/FiltrosArquivo.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/BadDatabaseFiles.h"
#include "tests/support/LeitorPdf.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// What one run of the program left behind. A status of -1 means that it did not end normally,
// which no test accepts as an exit status.
struct Saida {
    int status = -1;
    QString erros;
};

// January 2026, base date 15/02/2026, open and settled titles, no post-dated cheques.
const QStringList filtrosJaneiro = {
    "--periodo", "2026-01-01:2026-01-31",    "--data-base", "2026-02-15", "--situacao",
    "todos",     "--sem-cheques-pre-datados"};

class ComandoRelatorio : public testing::Test {
protected:
    // Every test gets a suite database of its own in its own temporary folder, so what one test
    // does to the file cannot reach another.
    void SetUp() override { testsupport::BaseSuite::CriaCasos(base_); }

    // Runs quira-report; `local`: the machine's regional settings it sees (LC_ALL), else this
    // process's.
    Saida roda(const QStringList& argumentos, const QString& base = {}, const QString& local = {}) {
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // LC_ALL outranks the other locale variables, so setting it decides the regional format
        // whatever the machine running the tests has configured.
        if (!local.isEmpty()) {
            ambiente.insert(QStringLiteral("LC_ALL"), local);
            ambiente.insert(QStringLiteral("LANG"), local);
            ambiente.remove(QStringLiteral("LC_NUMERIC"));
        }
        // The role's password reaches the program through the environment, and its configuration
        // file is looked for in the test's folder, away from the settings of the user who runs the
        // tests.
        ambiente.insert(QStringLiteral("QUIRA_ROLE_PASSWORD"),
                        testsupport::BaseSuite::SenhaPapel());
        ambiente.insert(QStringLiteral("QUIRA_CONFIG"), dir_.file(QStringLiteral("quira.conf")));
        // Removed so that a value set on the developer's machine does not leak into the run.
        ambiente.remove(QStringLiteral("QUIRA_DEMO_DB"));
        p.setProcessEnvironment(ambiente);
        // The database option comes first and the test's own arguments follow; without a `base`
        // the fixture's database is used.
        p.start(QStringLiteral(QUIRA_REPORT_PATH),
                QStringList{QStringLiteral("--db"), base.isEmpty() ? base_ : base} + argumentos);
        // Allows two minutes. On a timeout the test is marked as failed but goes on to collect the
        // status and the error text.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The workbook as the test's reader sees it.
    QJsonObject planilha(const QString& arquivo) {
        // A Python script reads the workbook and prints JSON: "sheets", each with "name", "rows",
        // "freeze" and "filter", and for each row "values", "types", "formats" and "level".
        // Reading it with another library checks the file itself rather than the writer's idea of
        // it.
        QProcess p;
        p.start(QStringLiteral(QUIRA_PYTHON3), {QStringLiteral(QUIRA_LE_RELATORIO), arquivo});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Output that is not valid JSON becomes an empty object, and the sheet lookup in folha
        // then reports the failure.
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    testsupport::TempDir dir_;
    // Must stay declared after dir_: members are initialised in declaration order, and this one
    // asks dir_ for its path.
    QString base_ = dir_.file(QStringLiteral("casos.db"));
};

// A missing sheet fails the test without stopping it. The caller receives an empty object, so its
// own size assertions have to come before it indexes rows.
QJsonObject folha(const QJsonObject& planilha, const QString& nome) {
    for (const QJsonValue& f : planilha.value(QStringLiteral("sheets")).toArray()) {
        if (f.toObject().value(QStringLiteral("name")).toString() == nome) {
            return f.toObject();
        }
    }
    ADD_FAILURE() << "no sheet " << nome.toStdString();
    return {};
}

// Finds a column by its heading, so the tests do not depend on column positions. A missing heading
// is recorded as a failure and 0 is returned, which keeps later indexing within the row.
int coluna(const QJsonArray& cabecalho, const QString& titulo) {
    for (int i = 0; i < cabecalho.size(); ++i) {
        if (cabecalho[i].toString() == titulo) {
            return i;
        }
    }
    ADD_FAILURE() << "no column " << titulo.toStdString();
    return 0;
}

// Runs the program once per table entry and compares the exit status, a fragment of the error
// output and whether a PDF exists. The statuses are 0 for a written report, 1 for a database or
// target that cannot be used, 2 for refused options or filters, and 3 for a report without data.
TEST_F(ComandoRelatorio, CadaStatusDeSaidaComSuaMensagem) {
    const QString pdf = dir_.file(QStringLiteral("r.pdf"));
    const QString filtrosRuins = dir_.file(QStringLiteral("ruins.json"));
    {
        // The inner block closes the file, and so flushes it, before the program reads it.
        QFile f(filtrosRuins);
        f.open(QIODevice::WriteOnly);
        f.write(R"({"versao": 1, "quebra": "regiao"})");
    }
    const QString naoSuite = dir_.file(QStringLiteral("nao-suite.db"));
    {
        QFile f(naoSuite);
        f.open(QIODevice::WriteOnly);
        f.write("isto nao e um banco");
    }
    // `mensagem` is a fragment that the error output must contain, not the whole output. `base`
    // replaces the fixture's database in the cases about the database itself.
    struct Caso {
        QStringList argumentos;
        int status;
        QString mensagem;
        QString base;
    };
    const QStringList janeiroPdf = filtrosJaneiro + QStringList{"--pdf", pdf};
    // Most cases take a valid command and spoil one thing, so the message can be tied to that
    // option. The case that gives just a PDF and no period shows that the period is required.
    const std::vector<Caso> casos = {
        {janeiroPdf, 0, {}, {}},
        {{"--pdf", pdf},
         2,
         "filtro periodo: A data inicial e a final não pode estar em branco!",
         {}},
        {{"--periodo", "2026-02-01:2026-01-01", "--pdf", pdf},
         2,
         "filtro periodo: A data inici al não pode ser maior que a final!",
         {}},
        {janeiroPdf + QStringList{"--origem="},
         2,
         "filtro origem: É necessário informar ao menos uma Origem de título",
         {}},
        {janeiroPdf + QStringList{"--especies", "901", "--especies-desconsiderar", "901,902"},
         2,
         "filtro especies: Existem espécies de título iguais",
         {}},
        {janeiroPdf + QStringList{"--agente", "999"}, 2, "filtro agente: Agente inexistente !", {}},
        {janeiroPdf + QStringList{"--indice", "77"}, 2, "filtro indice: Índice inválido !", {}},
        {janeiroPdf + QStringList{"--objeto-custo", "77"},
         2,
         "filtro objeto-custo: Objeto de Custo Inválido",
         {}},
        {janeiroPdf + QStringList{"--bordero", "77"},
         2,
         "filtro bordero: Bôrdero não encontrado. Por favor Verifique!",
         {}},
        {janeiroPdf + QStringList{"--situacao", "pendentes", "--tipo-baixa", "901"},
         2,
         "filtro tipo-baixa",
         {}},
        {janeiroPdf + QStringList{"--matriz", "22222222"},
         2,
         "filtro matriz: Este CNPJ não pertence a uma matriz!",
         {}},
        {janeiroPdf + QStringList{"--filters", filtrosRuins},
         2,
         filtrosRuins + ": \"quebra\" deve ser um destes textos",
         {}},
        {janeiroPdf + QStringList{"--filters", "/dev/zero"},
         2,
         "/dev/zero: não pode ser lido como arquivo de filtros: é um dispositivo",
         {}},
        {janeiroPdf + QStringList{"--matriz", QString(50000, QLatin1Char('%'))},
         2,
         "--matriz: tem 50000 caracteres; o máximo é 100",
         {}},
        {janeiroPdf + QStringList{"--tipo-cliente", "77"},
         2,
         "filtro tipo-cliente: Tipo Cliente 77 não cadastrado!",
         {}},
        {janeiroPdf + QStringList{"--regiao", "norte"}, 2, "--regiao: deve ser um código", {}},
        {janeiroPdf + QStringList{"--colunas", "5"}, 2, "colunas", {}},
        {filtrosJaneiro, 2, "--pdf", {}},
        {filtrosJaneiro + QStringList{"--split", "regiao", "--out-dir", dir_.path()},
         2,
         "--split",
         {}},
        {{"--periodo", "2030-01-01:2030-01-31", "--pdf", pdf},
         3,
         "ATENÇÃO: Não há dados a serem impressos.",
         {}},
        {janeiroPdf, 1, "no database file", dir_.file(QStringLiteral("falta.db"))},
        {janeiroPdf, 1, "quira-report: the database file " + naoSuite + " is not a database",
         naoSuite},
        {filtrosJaneiro + QStringList{"--xlsx", dir_.file(QStringLiteral("sem/pasta/r.xlsx"))},
         1,
         "r.xlsx",
         {}},
        {filtrosJaneiro + QStringList{"--write-filters", dir_.file(QStringLiteral("sem/f.json"))},
         1,
         "sem/f.json",
         {}},
        {filtrosJaneiro +
             QStringList{"--write-filters", dir_.file(QStringLiteral("f.json")), "--pdf", pdf},
         2,
         "--write-filters",
         {}},
        {filtrosJaneiro + QStringList{"--pdf", dir_.file(QStringLiteral("sem/pasta/r.pdf"))},
         1,
         "quira-report: Não foi possível gravar o arquivo PDF " +
             dir_.file(QStringLiteral("sem/pasta/r.pdf")) + ": a pasta " +
             dir_.file(QStringLiteral("sem/pasta")) + " não existe",
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.argumentos.join(' ').toStdString() + " " + caso.base.toStdString());
        // Removes the PDF of the case before, otherwise the existence check below could see an old
        // file and not the result of this run.
        QFile::remove(pdf);
        const Saida s = roda(caso.argumentos, caso.base);
        // The program's own error text is attached to a failed check, since the status alone
        // seldom tells what went wrong.
        EXPECT_EQ(s.status, caso.status) << s.erros.toStdString();
        EXPECT_TRUE(s.erros.contains(caso.mensagem)) << s.erros.toStdString();
        // Only a successful run leaves a report behind.
        EXPECT_EQ(QFile::exists(pdf), caso.status == 0);
    }
}

// A bad database file: status 1, the file and what is wrong with it, its bytes as they were.
TEST_F(ComandoRelatorio, BancoRuimDizQualArquivoEOQueHaDeErrado) {
    const QString pdf = dir_.file(QStringLiteral("r.pdf"));
    // The helper derives its bad files from the valid base, each with its kind, its path and the
    // problem text the program should print.
    for (const testsupport::BadDatabaseFile& ruim :
         testsupport::writeBadDatabaseFiles(dir_.path(), base_)) {
        SCOPED_TRACE(ruim.kind.toStdString());
        // Read before the run and compared after it: a refused file must be left byte for byte as
        // it was, with no attempt to repair or initialise it.
        const QByteArray antes = testsupport::fileBytes(ruim.path);
        const Saida s = roda(filtrosJaneiro + QStringList{"--pdf", pdf}, ruim.path);
        EXPECT_EQ(s.status, 1);
        EXPECT_TRUE(s.erros.contains(ruim.path)) << s.erros.toStdString();
        EXPECT_TRUE(s.erros.contains(ruim.problem)) << s.erros.toStdString();
        // ORA-03113 is the server's code for a lost connection, which would send the user looking
        // for a network problem when the file is the cause.
        EXPECT_FALSE(s.erros.contains(QStringLiteral("ORA-03113"))) << s.erros.toStdString();
        EXPECT_EQ(testsupport::fileBytes(ruim.path), antes);
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // A folder, a FIFO or a device: named as such, not as a connection that failed.
    for (const testsupport::BadDatabaseFile& ruim :
         testsupport::nonRegularDatabasePaths(dir_.path())) {
        // File contents are not compared in this loop, since a FIFO or a device has no fixed bytes
        // to read back.
        SCOPED_TRACE(ruim.kind.toStdString());
        const Saida s = roda(filtrosJaneiro + QStringList{"--pdf", pdf}, ruim.path);
        EXPECT_EQ(s.status, 1);
        // Path and problem must stand next to each other, separated by one space, so the message
        // reads as a statement about that path.
        EXPECT_TRUE(s.erros.contains(ruim.path + QLatin1Char(' ') + ruim.problem))
            << s.erros.toStdString();
        EXPECT_FALSE(s.erros.contains(QStringLiteral("ORA-"))) << s.erros.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// Bytes 18 and 19 of a database file's header: 1 for a rollback journal, 2 for WAL.
QByteArray versoesDoJornal(const QString& arquivo) {
    // A file too short to have these bytes gives a shorter array, which then differs from both
    // expected values.
    return testsupport::fileBytes(arquivo).mid(18, 2);
}

// A run only reads the database: the file keeps its journal mode, so a copy in a folder its
// reader may not write (a read-only mount, say) is reported on as well.
TEST_F(ComandoRelatorio, RelatorioNaoMudaOJornalEPastaSoDeLeituraBasta) {
    // The length is given explicitly because these are two raw bytes to be compared, not text.
    const QByteArray rollback("\x01\x01", 2);
    // Confirms the starting point: if the fixture were already in WAL mode, finding the mode
    // unchanged after the run would say nothing about rollback files.
    ASSERT_EQ(versoesDoJornal(base_), rollback);
    ASSERT_EQ(
        roda(filtrosJaneiro + QStringList{"--pdf", dir_.file(QStringLiteral("a.pdf"))}).status, 0);
    EXPECT_EQ(versoesDoJornal(base_), rollback);

    // Folders the reader may enter: the copy's folder read-only, the PDF's folder writable.
    QTemporaryDir raiz(QDir::tempPath() + QStringLiteral("/quira-ro-XXXXXX"));
    // A separate root is used because its permissions are opened up for another user, which the
    // fixture's own folder need not allow.
    ASSERT_TRUE(raiz.isValid());
    const QString leitura = raiz.filePath(QStringLiteral("leitura"));
    const QString saida = raiz.filePath(QStringLiteral("saida"));
    ASSERT_TRUE(QDir().mkpath(leitura) && QDir().mkpath(saida));
    const QString copia = leitura + QStringLiteral("/casos.db");
    // Copied before the folder becomes read-only, while the test can still create files there.
    ASSERT_TRUE(QFile::copy(base_, copia));
    ::chmod(QFile::encodeName(raiz.path()).constData(), 0755);
    ::chmod(QFile::encodeName(saida).constData(), 0777);
    ::chmod(QFile::encodeName(copia).constData(), 0444);
    ::chmod(QFile::encodeName(leitura).constData(), 0555);

    // The process is set up by hand instead of through roda, because it needs a configuration path
    // in the writable folder and a change of user before the program starts.
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QUIRA_ROLE_PASSWORD"), testsupport::BaseSuite::SenhaPapel());
    ambiente.insert(QStringLiteral("QUIRA_CONFIG"), saida + QStringLiteral("/quira.conf"));
    p.setProcessEnvironment(ambiente);
    // Permissions do not stop root: the run then reads as an unprivileged user.
    p.setChildProcessModifier([] {
        // Runs in the child before the program is loaded. The order is required: groups and group
        // id must go while the process is still root, since after setuid it could no longer change
        // them. If any step fails the child exits with 126, so the test fails instead of passing
        // with root's rights.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(126);
        }
    });
    const QString pdf = saida + QStringLiteral("/b.pdf");
    p.start(QStringLiteral(QUIRA_REPORT_PATH), QStringList{QStringLiteral("--db"), copia} +
                                                   filtrosJaneiro + QStringList{"--pdf", pdf});
    ASSERT_TRUE(p.waitForFinished(120000));
    // The exit status shows that the report could be made from a file and a folder that both
    // refuse writing.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    // The copy still equals its source, so the run wrote nothing into it.
    EXPECT_EQ(testsupport::fileBytes(copia), testsupport::fileBytes(base_));
    // Nothing may appear beside the database, hidden files included: no journal, WAL or
    // shared-memory file. The folder gets its write permission back afterwards so that the
    // temporary tree can be deleted.
    EXPECT_EQ(QDir(leitura).entryList(QDir::Files | QDir::Hidden), QStringList{"casos.db"});
    ::chmod(QFile::encodeName(leitura).constData(), 0755);
}

// A page found damaged while the report runs: the file and what is wrong, not a lost connection.
TEST_F(ComandoRelatorio, PaginaDanificadaNoMeioDoRelatorioDizQualArquivo) {
    const QString pdf = dir_.file(QStringLiteral("r.pdf"));
    // Unlike the files refused at opening, this database has a damaged page that is met during the
    // report, so the error arises in the middle of the work.
    const QString danificado = testsupport::writeDamagedPageDatabase(dir_.path(), base_);
    const QByteArray antes = testsupport::fileBytes(danificado);
    const Saida s = roda(filtrosJaneiro + QStringList{"--pdf", pdf}, danificado);
    EXPECT_EQ(s.status, 1);
    // The whole sentence is expected, with the path in parentheses, because the user must learn
    // which file to restore.
    EXPECT_TRUE(s.erros.contains(QStringLiteral("O arquivo do banco de dados está danificado. (") +
                                 danificado + QLatin1Char(')')))
        << s.erros.toStdString();
    // This word belongs to the message for a lost connection, which must not be shown for a
    // damaged file.
    EXPECT_FALSE(s.erros.contains(QStringLiteral("interrompida"))) << s.erros.toStdString();
    EXPECT_EQ(testsupport::fileBytes(danificado), antes);
    // A report that fails halfway must not leave a partial PDF under the requested name.
    EXPECT_FALSE(QFile::exists(pdf));
}

// The same filters through the window's run in this process: the PDF text must be the same.
class ComandoComoJanela : public ComandoRelatorio {
protected:
    // Produces the report as the window would and returns its text. The filters are taken by value
    // because the region permission is set on them here, and the caller keeps using its own copy.
    QString textoDaJanela(TFiltrosRelatorio filtros) {
        // The module's formats on this machine, as the window's module applies them.
        const db::FormatSettingsGuard formatos(FormatosDoComputador(1));
        // Gives this process its own connection to the suite database, which must exist before the
        // run's queries are used.
        testsupport::BaseSuite suite(base_);
        TExecucaoRelatorio execucao;
        // The texts are saved before Prepara, the order the run requires, with the same region
        // permission that is set in the filters on the next line.
        execucao.GuardaTextos(true);
        filtros.VisualizaRegioes = true;
        const QString arquivo = dir_.file(QStringLiteral("janela.pdf"));
        execucao.GeraPdf(execucao.Prepara(filtros), arquivo);
        // The text is masked by MascaraEmissao, so a caller must apply the same mask to the text
        // it compares with this one.
        return testsupport::MascaraEmissao(testsupport::TextoPdf(arquivo));
    }
};

TEST_F(ComandoComoJanela, OpcoesSobrepoemOArquivoEOPdfEOMesmoDaJanela) {
    // A saved file grouped by agent with open titles only; the options then ask for the client
    // grouping and every title.
    const QString arquivo = dir_.file(QStringLiteral("usuais.json"));
    // With --write-filters the command saves the filters instead of producing a report. The
    // repeated --situacao also shows that the last value counts, as the check on the saved file
    // confirms.
    const Saida gravado =
        roda(filtrosJaneiro + QStringList{"--quebra", "agente", "--situacao", "pendentes",
                                          "--write-filters", arquivo});
    ASSERT_EQ(gravado.status, 0) << gravado.erros.toStdString();
    // Read back over default filters, so the values checked below must come from the file wherever
    // they differ from the defaults.
    const TFiltrosRelatorio lidos = filtrosArquivo::Le(arquivo, TFiltrosRelatorio{});
    // Grouping code 2 is "agente" and situation 0 is open titles only, the values that the options
    // of the next runs must override.
    EXPECT_EQ(lidos.Quebra, 2);
    EXPECT_EQ(lidos.Situacao, 0);
    EXPECT_FALSE(lidos.ChequePre);
    EXPECT_EQ(lidos.DataBase, db::EncodeDate(2026, 2, 15));

    struct Caso {
        int quebra;
        const char* opcao;
    };
    // Pairs the numeric grouping of the filters with the word the option takes, so both routes ask
    // for the same layout.
    const Caso casos[] = {
        {0, "cliente"}, {1, "vencimento"}, {2, "agente"}, {3, "especie-cobranca"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.opcao);
        const QString pdf = dir_.file(QStringLiteral("comando.pdf"));
        // Only grouping and situation are given as options; the period, the base date and the
        // exclusion of post-dated cheques still come from the file.
        const Saida s = roda(
            {"--filters", arquivo, "--quebra", caso.opcao, "--situacao", "todos", "--pdf", pdf});
        ASSERT_EQ(s.status, 0) << s.erros.toStdString();
        TFiltrosRelatorio janela = lidos;
        janela.Quebra = caso.quebra;
        janela.Situacao = 2;
        const QString esperado = textoDaJanela(janela);
        // Makes sure the window's side has real content that includes settled titles, so two empty
        // texts cannot pass as equal.
        EXPECT_TRUE(esperado.contains(QStringLiteral("Liquidados")));
        EXPECT_EQ(testsupport::MascaraEmissao(testsupport::TextoPdf(pdf)).toStdString(),
                  esperado.toStdString());
    }
}

// The open amount at 15/02/2026 of the titles `chaves`, by the suite's own routine (on
// "Data_Base", which the caller has opened).
double somaAberta(const QSet<qint64>& chaves) {
    // Asks the database for each title in turn and adds the results, independently of the report's
    // own arithmetic. An empty set gives 0.
    double soma = 0;
    for (qint64 c : chaves) {
        db::TQuery q(QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral(
            "SELECT QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:titulo, :base) FROM DUAL"));
        q.ParamByName(QStringLiteral("titulo")).SetAsFloat(double(c));
        // Has to be the date that filtrosJaneiro passes as --data-base, because the open amount
        // depends on it.
        q.ParamByName(QStringLiteral("base")).SetAsDateTime(db::EncodeDate(2026, 2, 15));
        q.Open();
        soma += q.Fields(0).AsFloat();
    }
    return soma;
}

// Checks the workbook against itself and against the database: subtotals against their detail
// rows, overall totals against all detail rows, and the bucket and index summary sheets against
// those same sums.
TEST_F(ComandoRelatorio, PlanilhaComGruposSubtotaisPorIndiceEFaixas) {
    const QString xlsx = dir_.file(QStringLiteral("r.xlsx"));
    const Saida s = roda(filtrosJaneiro + QStringList{"--xlsx", xlsx, "--faixas", "10,30"});
    ASSERT_EQ(s.status, 0) << s.erros.toStdString();
    const QJsonObject lida = planilha(xlsx);
    QStringList nomes;
    for (const QJsonValue& f : lida.value(QStringLiteral("sheets")).toArray()) {
        nomes << f.toObject().value(QStringLiteral("name")).toString();
    }
    // Compared as a list, so the order of the sheets is checked along with their names.
    EXPECT_EQ(nomes,
              (QStringList{"Relatório", "Resumo de Índices", "Faixas de Atraso", "Conciliação"}));

    const QJsonObject relatorio = folha(lida, QStringLiteral("Relatório"));
    const QJsonArray linhas = relatorio.value(QStringLiteral("rows")).toArray();
    ASSERT_GT(linhas.size(), 3);
    // Freezing at A2 keeps the heading row in view, while the filter covers the 29 columns A to AC
    // down to the last row. The row count includes the heading, so it is also the number of the
    // last worksheet row.
    EXPECT_EQ(relatorio.value(QStringLiteral("freeze")).toString(), QStringLiteral("A2"));
    EXPECT_EQ(relatorio.value(QStringLiteral("filter")).toString(),
              QStringLiteral("A1:AC%1").arg(linhas.size()));
    // The first row holds the headings; columns are looked up there once and used for every row
    // below.
    const QJsonArray cabecalho = linhas[0].toObject().value(QStringLiteral("values")).toArray();
    const int cObjeto = coluna(cabecalho, QStringLiteral("Objeto de Custo"));
    const int cGrupo = coluna(cabecalho, QStringLiteral("Cliente"));
    const int cIndice = coluna(cabecalho, QStringLiteral("Índice"));
    const int cChave = coluna(cabecalho, QStringLiteral("Chave"));
    const int cEmissao = coluna(cabecalho, QStringLiteral("Emissão"));
    const int cValor = coluna(cabecalho, QStringLiteral("Valor"));
    const int cPendente = coluna(cabecalho, QStringLiteral("Pendente"));
    const int cAbatimento = coluna(cabecalho, QStringLiteral("Abatimento"));

    // Walk the groups: detail rows at level 1, then one SubTotal per index at level 0 holding
    // the sums of that index's rows; the face values checked against the database.
    testsupport::BaseSuite suite(base_);
    // Sums the face value directly from the table, counting each title once because the keys form
    // a set. If the report repeated a title's value on its second row, the sum of the rows would
    // exceed this one. The set must not be empty, as an empty IN list is not valid SQL.
    const auto somaFace = [](const QSet<qint64>& chaves) {
        QStringList lista;
        for (qint64 c : chaves) {
            lista << QString::number(c);
        }
        db::TQuery q(QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral("SELECT SUM(VALOR) FROM QUIRA_FIN.TITULO_RECEBER WHERE "
                                       "SEQUENCIAL_TITULO_RECEBER IN (%1)")
                            .arg(lista.join(',')));
        q.Open();
        return q.Fields(0).AsFloat();
    };
    // What the detail rows of one group have added up to so far for one index, with the keys of
    // the titles involved.
    struct PorIndice {
        double valor = 0, pendente = 0;
        QSet<qint64> chaves;
    };
    // State of the walk: `grupo` holds the current group and shrinks as its subtotals are met,
    // while `geral` and `indices` run across the whole sheet. `pendentePorGrupo` keeps each
    // subtotal for the comparison with the bucket sheet.
    std::map<qint64, PorIndice> grupo;
    std::map<std::tuple<QString, QString, qint64>, double> pendentePorGrupo;
    std::map<qint64, double> geral;
    QSet<qint64> indices;
    int subtotais = 0, totais = 0;
    bool emSubtotais = false;
    // Starts at 1 to pass over the heading row.
    for (int i = 1; i < linhas.size(); ++i) {
        const QJsonObject linha = linhas[i].toObject();
        const QJsonArray v = linha.value(QStringLiteral("values")).toArray();
        const QString rotulo = v[0].toString();
        const qint64 indice = qint64(v[cIndice].toDouble());
        // The trace shows the worksheet's row number, which counts from 1, so a failure can be
        // found by opening the file.
        SCOPED_TRACE(i + 1);
        if (rotulo == QLatin1String("SubTotal") || rotulo == QLatin1String("Total Geral")) {
            EXPECT_EQ(linha.value(QStringLiteral("level")).toInt(), 0);
            // An overall total is compared with all detail rows of its index read so far, so these
            // rows have to come after the last group.
            if (rotulo == QLatin1String("Total Geral")) {
                ++totais;
                EXPECT_NEAR(v[cPendente].toDouble(), geral[indice], 0.005);
                continue;
            }
            ++subtotais;
            emSubtotais = true;
            // Stops here if the index is unknown, because reading it from the map would create an
            // empty entry and the checks would compare with zeros.
            ASSERT_TRUE(grupo.count(indice)) << "a SubTotal for an index the group lacks";
            const PorIndice& p = grupo[indice];
            // The face value is checked twice: against the rows above it, for the arithmetic of
            // the sheet, and against the table, for the rows themselves.
            EXPECT_NEAR(v[cValor].toDouble(), p.valor, 0.005);
            EXPECT_NEAR(v[cValor].toDouble(), somaFace(p.chaves), 0.005);
            EXPECT_NEAR(v[cPendente].toDouble(), p.pendente, 0.005);
            EXPECT_EQ(linha.value(QStringLiteral("formats")).toArray()[cValor].toString(),
                      QStringLiteral("#,##0.00"));
            // The open amount is recalculated by the suite's routine, so an error shared by the
            // detail rows and their subtotal would still be noticed.
            EXPECT_NEAR(v[cPendente].toDouble(), somaAberta(p.chaves), 0.005);
            pendentePorGrupo[{v[cObjeto].toString(), v[cGrupo].toString(), indice}] =
                v[cPendente].toDouble();
            // Removing an index once its subtotal has been seen leaves in the map just those that
            // lack one; it also makes a second subtotal for the same index fail the assertion
            // above.
            grupo.erase(indice);
            continue;
        }
        // The first detail row after subtotals opens a new group. The previous group must be empty
        // by now, since each of its indexes should have been removed by its subtotal.
        if (emSubtotais) {
            EXPECT_TRUE(grupo.empty()) << "an index of the group without its SubTotal";
            grupo.clear();
            emSubtotais = false;
        }
        // Detail rows are one outline level below the totals, which is what lets a spreadsheet
        // collapse each group to its subtotals.
        EXPECT_EQ(linha.value(QStringLiteral("level")).toInt(), 1);
        const QJsonArray tipos = linha.value(QStringLiteral("types")).toArray();
        const QJsonArray formatos = linha.value(QStringLiteral("formats")).toArray();
        // "d" is a date cell and "n" a number. The cells must hold real values with a display
        // format, not text that merely looks like a date or an amount.
        EXPECT_EQ(tipos[cEmissao].toString(), QStringLiteral("d"));
        EXPECT_EQ(formatos[cEmissao].toString(), QStringLiteral("dd/mm/yyyy"));
        EXPECT_EQ(tipos[cValor].toString(), QStringLiteral("n"));
        EXPECT_EQ(formatos[cAbatimento].toString(), QStringLiteral("#,##0.00;-#,##0.00"));
        // The first row of an index in a group creates its entry with zero sums.
        PorIndice& p = grupo[indice];
        p.valor += v[cValor].toDouble();
        p.pendente += v[cPendente].toDouble();
        p.chaves.insert(qint64(v[cChave].toDouble()));
        geral[indice] += v[cPendente].toDouble();
        indices.insert(indice);
    }
    // With a single index, mixing up indexes in the totals would go unnoticed.
    EXPECT_GE(indices.size(), 2) << "the fixture should hold titles in two indexes";
    EXPECT_GE(subtotais, 3);
    // One overall total for each index found in the detail: amounts of different indexes are not
    // added together.
    EXPECT_EQ(totais, indices.size());

    // Buckets: "A vencer", 1-10, 11-30, above 30, then the total, which is the group's open
    // amount in that index.
    const QJsonArray faixas =
        folha(lida, QStringLiteral("Faixas de Atraso")).value(QStringLiteral("rows")).toArray();
    ASSERT_GT(faixas.size(), 1);
    const QJsonArray titulos = faixas[0].toObject().value(QStringLiteral("values")).toArray();
    // Three identifying columns, four buckets and the total. The limits 10 and 30 make the buckets
    // at positions 3 to 6, so position 5 is "11 a 30".
    EXPECT_EQ(titulos.size(), 8);
    EXPECT_EQ(titulos[5].toString(), QStringLiteral("11 a 30"));
    // Counts the rows actually compared with a subtotal, because rows without a matching key are
    // passed over and the loop could otherwise succeed without comparing any.
    int conferidos = 0;
    for (int i = 1; i < faixas.size(); ++i) {
        const QJsonArray v = faixas[i].toObject().value(QStringLiteral("values")).toArray();
        double soma = 0;
        // The four buckets must add up to the total in column 7, so no open amount falls between
        // two limits or is counted in two of them.
        for (int c = 3; c < 7; ++c) {
            soma += v[c].toDouble();
        }
        EXPECT_NEAR(soma, v[7].toDouble(), 0.005);
        if (v[0].toString() != QLatin1String("Total Geral")) {
            // The key is cost object, client and index, written the same way in both sheets.
            const auto p =
                pendentePorGrupo.find({v[0].toString(), v[1].toString(), qint64(v[2].toDouble())});
            if (p != pendentePorGrupo.end()) {
                EXPECT_NEAR(v[7].toDouble(), p->second, 0.005);
                ++conferidos;
            }
        }
    }
    EXPECT_GT(conferidos, 0);

    const QJsonArray resumo =
        folha(lida, QStringLiteral("Resumo de Índices")).value(QStringLiteral("rows")).toArray();
    int linhasIndice = 0;
    for (int i = 1; i < resumo.size(); ++i) {
        const QJsonArray v = resumo[i].toObject().value(QStringLiteral("values")).toArray();
        // A numeric first cell marks a row of an index; headings and text rows are passed over.
        // Column 4 holds the open amount.
        if (!v.isEmpty() && v[0].isDouble()) {
            ++linhasIndice;
            EXPECT_NEAR(v[4].toDouble(), geral[qint64(v[0].toDouble())], 0.005);
        }
    }
    // Each index of the detail has exactly one row here, so neither a missing nor a repeated index
    // passes.
    EXPECT_EQ(linhasIndice, indices.size());
}

// The reconciliation sheet ties the detail's "Total Geral" rows to "Resumo de Índices": per
// index, its first line repeats the Total Geral row, its last the summary's row, and the named
// differences between them add up, column by column.
TEST_F(ComandoRelatorio, PlanilhaConciliaOTotalGeralComOResumoDeIndices) {
    // Collects the totals from the two sheets being reconciled, then walks the reconciliation
    // lines and keeps a running sum per index, which must arrive at the summary's figures.
    const QString xlsx = dir_.file(QStringLiteral("r.xlsx"));
    const Saida s = roda(filtrosJaneiro + QStringList{"--situacao", "todos", "--xlsx", xlsx});
    ASSERT_EQ(s.status, 0) << s.erros.toStdString();
    const QJsonObject lida = planilha(xlsx);
    // The ten amount columns in the order in which the reconciliation and the index summary list
    // them. In the report sheet they are found by heading, so their position there does not
    // matter.
    const QStringList colunas = {"Valor",      "Abatimento", "Pendente", "Acréscimos", "Descontos",
                                 "Atualizado", "Bruto",      "Acrés.",   "Desc",       "Liquidado"};

    // Total Geral rows of the report sheet, by index.
    const QJsonArray relatorio =
        folha(lida, QStringLiteral("Relatório")).value(QStringLiteral("rows")).toArray();
    const QJsonArray cabecalho = relatorio[0].toObject().value(QStringLiteral("values")).toArray();
    std::map<qint64, std::vector<double>> totalGeral;
    for (int i = 1; i < relatorio.size(); ++i) {
        const QJsonArray v = relatorio[i].toObject().value(QStringLiteral("values")).toArray();
        if (v[0].toString() == QLatin1String("Total Geral")) {
            std::vector<double>& t =
                totalGeral[qint64(v[coluna(cabecalho, QStringLiteral("Índice"))].toDouble())];
            // Stored in the order of `colunas`, so that position c means the same column in all
            // the vectors compared later.
            for (const QString& c : colunas) {
                t.push_back(v[coluna(cabecalho, c)].toDouble());
            }
        }
    }
    // Index summary rows, by index (columns from "Valor" on, in the same order).
    const QJsonArray resumo =
        folha(lida, QStringLiteral("Resumo de Índices")).value(QStringLiteral("rows")).toArray();
    std::map<qint64, std::vector<double>> resumoIndices;
    for (int i = 1; i < resumo.size(); ++i) {
        const QJsonArray v = resumo[i].toObject().value(QStringLiteral("values")).toArray();
        // Accepts only rows that have all ten amounts, from column 2 to column 11, and a numeric
        // index code, which leaves out headings and text lines.
        if (v.size() >= 12 && v[0].isDouble() && v[2].isDouble()) {
            for (int c = 2; c < 12; ++c) {
                resumoIndices[qint64(v[0].toDouble())].push_back(v[c].toDouble());
            }
        }
    }
    // At least two indexes are needed to show that each one is reconciled on its own.
    ASSERT_GE(totalGeral.size(), 2u);

    const QJsonArray conciliacao =
        folha(lida, QStringLiteral("Conciliação")).value(QStringLiteral("rows")).toArray();
    const QJsonArray titulos = conciliacao[0].toObject().value(QStringLiteral("values")).toArray();
    ASSERT_EQ(titulos.size(), 14);
    // `conta` is the running sum per index and column; `fechados` records the indexes whose
    // closing line was reached.
    std::map<qint64, std::vector<double>> conta;
    std::set<qint64> fechados;
    for (int i = 1; i < conciliacao.size(); ++i) {
        const QJsonArray v = conciliacao[i].toObject().value(QStringLiteral("values")).toArray();
        // The first cell is text that starts with the index code, so what precedes the first space
        // is taken as the number.
        const qint64 indice = v[0].toString().section(QLatin1Char(' '), 0, 0).toLongLong();
        const QString linha = v[1].toString();
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(indice).arg(linha).toStdString());
        // A line with this label would mean a difference that none of the named reasons accounts
        // for.
        EXPECT_NE(linha, QStringLiteral("Diferença não explicada"));
        std::vector<double> valores;
        for (int c = 3; c < 13; ++c) {
            valores.push_back(v[c].toDouble());
        }
        if (linha == QLatin1String("Total Geral (detalhe)")) {
            // An index may appear in just one of the two sheets; the side without it is expected
            // to show ten zeros.
            const std::vector<double> esperado =
                totalGeral.count(indice) ? totalGeral[indice] : std::vector<double>(10, 0.0);
            for (int c = 0; c < 10; ++c) {
                EXPECT_NEAR(valores[c], esperado[c], 0.005) << colunas[c].toStdString();
            }
            // The opening line sets the running sum and the difference lines are added to it, so
            // it has to come before them for each index.
            conta[indice] = valores;
        } else if (linha == QStringLiteral("Resumo de Índices")) {
            const std::vector<double> esperado =
                resumoIndices.count(indice) ? resumoIndices[indice] : std::vector<double>(10, 0.0);
            for (int c = 0; c < 10; ++c) {
                EXPECT_NEAR(valores[c], esperado[c], 0.005) << colunas[c].toStdString();
                // The closing check: a detail total of 100 with a difference line of -10 must meet
                // a summary row of 90, in each column separately.
                EXPECT_NEAR(conta[indice][c], valores[c], 0.005) << colunas[c].toStdString();
            }
            fechados.insert(indice);
        } else {
            for (int c = 0; c < 10; ++c) {
                conta[indice][c] += valores[c];
            }
        }
    }
    // Catches an index that has a detail total but no closing line, for which the comparison above
    // would not have run.
    for (const auto& [indice, valores] : totalGeral) {
        EXPECT_TRUE(fechados.count(indice)) << indice;
    }
}

// The client codes of the break headers ("Cliente: 9001 - Alfa Comercio") of a report's text.
QStringList codigosDosClientes(const QString& texto) {
    // Returns a code for every heading found, repeats included, so callers can check both which
    // clients appear and whether they are all the same. The multiline option lets the pattern
    // match at the start of each line of the text.
    QStringList codigos;
    const QRegularExpression cabecalho(QStringLiteral("^Cliente: (\\d+) - "),
                                       QRegularExpression::MultilineOption);
    for (auto it = cabecalho.globalMatch(texto); it.hasNext();) {
        codigos << it.next().captured(1);
    }
    return codigos;
}

// Compares every statement with its row in the index file, with the titles of the whole report and
// with its own bookmarks, and finally compares the number of files with the number of clients.
TEST_F(ComandoRelatorio, SeparaUmPdfPorClienteComIndice) {
    const QString pasta = dir_.file(QStringLiteral("extratos"));
    const Saida s = roda(filtrosJaneiro + QStringList{"--split", "cliente", "--out-dir", pasta});
    ASSERT_EQ(s.status, 0) << s.erros.toStdString();
    QFile indice(QDir(pasta).filePath(QStringLiteral("indice.csv")));
    ASSERT_TRUE(indice.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromUtf8(indice.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The heading and at least two rows, so that there is more than one statement or index to tell
    // apart.
    ASSERT_GE(linhas.size(), 3);
    EXPECT_EQ(linhas[0], QStringLiteral("arquivo,cnpj,cliente,indice,total_aberto"));
    // Fixes the shape of a row: a file name limited to letters, digits, hyphen and underscore,
    // quoted text columns, an unquoted index code, and an amount with a decimal point and two
    // places whatever the regional settings.
    const QRegularExpression forma(QStringLiteral(
        "^\"([A-Za-z0-9_-]+\\.pdf)\",\"(\\d+)\",\"([^\"]*)\",(\\d+),(-?\\d+\\.\\d\\d)$"));
    // The title keys of each client and index, from the workbook of the whole report.
    const QString xlsx = dir_.file(QStringLiteral("todos.xlsx"));
    // A separate run over the same filters gives the expected titles, independent of how the split
    // divides the rows.
    ASSERT_EQ(roda(filtrosJaneiro + QStringList{"--xlsx", xlsx}).status, 0);
    const QJsonArray detalhe =
        folha(planilha(xlsx), QStringLiteral("Relatório")).value(QStringLiteral("rows")).toArray();
    const QJsonArray cabecalho = detalhe[0].toObject().value(QStringLiteral("values")).toArray();
    const int cCliente = coluna(cabecalho, QStringLiteral("Cliente"));
    const int cIndice = coluna(cabecalho, QStringLiteral("Índice"));
    const int cChave = coluna(cabecalho, QStringLiteral("Chave"));
    std::map<std::pair<QString, qint64>, QSet<qint64>> chavesDe;
    for (int i = 1; i < detalhe.size(); ++i) {
        const QJsonArray v = detalhe[i].toObject().value(QStringLiteral("values")).toArray();
        // Only detail rows have a numeric key; subtotals and overall totals are left out by this
        // test.
        if (v[cChave].isDouble()) {
            // "Alfa Comercio - 9001": the name as the index file writes it.
            const QString nome = v[cCliente].toString().section(QStringLiteral(" - "), 0, 0);
            chavesDe[{nome, qint64(v[cIndice].toDouble())}].insert(qint64(v[cChave].toDouble()));
        }
    }
    testsupport::BaseSuite suite(base_);

    // A set, because a client with titles in two indexes has two rows in the index file that name
    // the same PDF.
    QSet<QString> arquivos;
    for (int i = 1; i < linhas.size(); ++i) {
        const auto m = forma.match(linhas[i]);
        ASSERT_TRUE(m.hasMatch()) << linhas[i].toStdString();
        const QString arquivo = m.captured(1);
        // The name begins with the number from the second column and a hyphen, so two clients with
        // the same name still get different files.
        EXPECT_TRUE(arquivo.startsWith(m.captured(2) + QLatin1Char('-')));
        arquivos.insert(arquivo);
        // The open total: the titles of that client and index in the whole report's workbook,
        // valued by the suite's routine.
        EXPECT_NEAR(m.captured(5).toDouble(),
                    somaAberta(chavesDe[{m.captured(3), m.captured(4).toLongLong()}]), 0.005)
            << linhas[i].toStdString();
        // Each statement holds its own client only: every break header names it.
        const QString texto = testsupport::TextoPdf(QDir(pasta).filePath(arquivo));
        const QStringList codigos = codigosDosClientes(texto);
        // Checked before front() is read, which needs a list that is not empty; it also rejects a
        // statement without any client heading.
        ASSERT_FALSE(codigos.isEmpty()) << arquivo.toStdString();
        // The first code occurs as often as there are headings, which means that all of them name
        // the same client.
        EXPECT_EQ(codigos.count(codigos.front()), codigos.size()) << arquivo.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Cliente: ") + codigos.front() +
                                   QStringLiteral(" - ") + m.captured(3)))
            << arquivo.toStdString();
        // Its own bookmarks: its client under its cost objects, on its own pages.
        const testsupport::MarcadoresPdf pdf =
            testsupport::LeMarcadoresPdf(QDir(pasta).filePath(arquivo));
        EXPECT_EQ(pdf.titulo, QStringLiteral("Títulos Receber - Período Vencimento: 01/01/2026 a "
                                             "31/01/2026 - Data Base: 15/02/2026"));
        QStringList clientes;
        for (const testsupport::MarcadorPdf& marcador : pdf.marcadores) {
            // Page numbers count from 0, so the last valid one is the page count less one. A
            // bookmark that kept its page from the whole report would usually fall outside.
            EXPECT_LT(marcador.pagina, pdf.paginas) << arquivo.toStdString();
            if (marcador.nivel == 1) {
                clientes << marcador.titulo;
            }
        }
        // The client appears once under each of its cost objects; after removing the repeats
        // exactly one name may remain.
        clientes.removeDuplicates();
        EXPECT_EQ(clientes, QStringList{codigos.front() + QStringLiteral(" - ") + m.captured(3)})
            << arquivo.toStdString();
        ASSERT_FALSE(pdf.marcadores.empty());
        EXPECT_EQ(pdf.marcadores.front().pagina, 0);
        // Either title can close a statement, so both are accepted as the last bookmark.
        EXPECT_TRUE(pdf.marcadores.back().titulo == QStringLiteral("Resumo Geral") ||
                    pdf.marcadores.back().titulo == QStringLiteral("Total Geral"))
            << pdf.marcadores.back().titulo.toStdString();
    }
    // One file per client of the whole report; nothing else in the folder.
    const QStringList pdfs = QDir(pasta).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // A PDF in the folder that the index does not name, or a named one that is missing, changes
    // this count.
    EXPECT_EQ(pdfs.size(), arquivos.size());
    const QString todos = dir_.file(QStringLiteral("todos.pdf"));
    ASSERT_EQ(roda(filtrosJaneiro + QStringList{"--pdf", todos}).status, 0);
    const QStringList codigos = codigosDosClientes(testsupport::TextoPdf(todos));
    // Counts the distinct clients in the headings of the whole report, which must equal the number
    // of statements, so no client is left out of the split.
    EXPECT_EQ(QSet<QString>(codigos.begin(), codigos.end()).size(), arquivos.size());
}

// The same split by agent, where the second column of the index file holds the agent's code
// instead of a CNPJ.
TEST_F(ComandoRelatorio, SeparaUmPdfPorAgente) {
    const QString pasta = dir_.file(QStringLiteral("agentes"));
    const Saida s = roda(filtrosJaneiro + QStringList{"--split", "agente", "--out-dir", pasta});
    ASSERT_EQ(s.status, 0) << s.erros.toStdString();
    QFile indice(QDir(pasta).filePath(QStringLiteral("indice.csv")));
    ASSERT_TRUE(indice.open(QIODevice::ReadOnly));
    const QStringList linhas =
        QString::fromUtf8(indice.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas[0], QStringLiteral("arquivo,codigo,agente,indice,total_aberto"));
    // The fixture's two agents, each in a file of its own that names no other agent.
    const QStringList agentes = {QStringLiteral("Agente Um"), QStringLiteral("Agente Dois")};
    for (const QString& agente : agentes) {
        const QString codigo = agente == agentes[0] ? QStringLiteral("901") : QStringLiteral("902");
        // The file name is the code, a hyphen and the name with its spaces replaced:
        // "901-Agente_Um.pdf".
        const QString arquivo =
            QStringLiteral("%1-%2.pdf").arg(codigo, QString(agente).replace(' ', '_'));
        SCOPED_TRACE(arquivo.toStdString());
        // At least one row, since an agent has a row for each index in which it has titles.
        EXPECT_TRUE(linhas.filter(QLatin1Char('"') + arquivo + QLatin1Char('"')).size() >= 1);
        const QString texto = testsupport::TextoPdf(QDir(pasta).filePath(arquivo));
        EXPECT_TRUE(texto.contains(QStringLiteral("Agente: ") + agente));
        // Neither name is contained in the other, so a plain text search is enough to prove that
        // the other agent is absent.
        for (const QString& outro : agentes) {
            if (outro != agente) {
                EXPECT_FALSE(texto.contains(outro));
            }
        }
    }
}

// An unusable target stops the command before the report runs: a period without titles would
// end in "no data" (3) after the run, so the target's refusal (1) shows it came first.
TEST_F(ComandoRelatorio, DestinoInutilizavelParaAntesDoRelatorio) {
    // A FIFO under a PDF name: writing to it could wait for a reader, and replacing it would
    // destroy something that is not a report.
    const QString fila = dir_.file(QStringLiteral("fila.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
    // A folder that bears the name of the workbook to be written.
    const QString pasta = dir_.file(QStringLiteral("pasta.xlsx"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString somente = dir_.file(QStringLiteral("somente.pdf"));
    {
        // Existing content that is read again at the end, to show that the refusal left the file
        // alone.
        QFile f(somente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    ::chmod(QFile::encodeName(somente).constData(), 0444);
    const QString extratos = dir_.file(QStringLiteral("extratos"));
    // The output folder itself is usable, but a folder stands where the split has to write its
    // index file.
    ASSERT_TRUE(QDir().mkpath(QDir(extratos).filePath(QStringLiteral("indice.csv"))));
    const QStringList semTitulos = {"--periodo", "1990-01-01:1990-01-31", "--data-base",
                                    "1990-02-15"};
    struct Caso {
        QStringList opcoes;
        QString alvo;
        int status;
    };
    // The first case has a good target and gets as far as the missing data, status 3. It proves
    // that the period is empty, without which the 1 of the other cases would not show the order of
    // the checks.
    const Caso casos[] = {
        {{"--pdf", dir_.file(QStringLiteral("bom.pdf"))}, {}, 3},
        {{"--pdf", fila}, fila, 1},
        {{"--pdf", somente}, somente, 1},
        {{"--xlsx", pasta}, pasta, 1},
        {{"--xlsx", fila}, fila, 1},
        {{"--split", "cliente", "--out-dir", extratos},
         QDir(extratos).filePath(QStringLiteral("indice.csv")),
         1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.opcoes.join(' ').toStdString());
        const Saida s = roda(semTitulos + caso.opcoes);
        EXPECT_EQ(s.status, caso.status) << s.erros.toStdString();
        if (!caso.alvo.isEmpty()) {
            // The message must name the path that cannot be used; for the split that is the index
            // file, not the folder given in the option.
            EXPECT_TRUE(s.erros.contains(caso.alvo)) << s.erros.toStdString();
        }
    }
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(fila).constData(), &info), 0);
    // The FIFO is still a FIFO: it was neither deleted nor replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    QFile f(somente);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "antigo");
    // No temporary left beside the targets.
    EXPECT_EQ(QDir(dir_.path())
                  .entryList({QStringLiteral(".*")},
                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

// A demo database where REGIONAL sees two regions only.
class ComandoRestrito : public ComandoRelatorio {
protected:
    // Replaces the base fixture's setup, so base_ is not created here and each run in this class
    // has to be given demo_.
    void SetUp() override { testsupport::BaseSuite::CriaDemo(demo_, 400); }
    QString demo_ = dir_.file(QStringLiteral("demo.db"));
};

// Runs the same filters as both users and compares the titles in their workbooks with the regions
// stored in the database, then checks that a client outside those regions cannot be named either.
TEST_F(ComandoRestrito, UsuarioRestritoSoVeSuasRegioes) {
    const QStringList filtros = {"--periodo", "2020-01-01:2030-12-31", "--situacao", "todos",
                                 "--sem-cheques-pre-datados"};
    std::map<QString, QSet<qint64>> chaves;
    for (const char* usuario : {"DEMO", "REGIONAL"}) {
        const QString xlsx = dir_.file(QStringLiteral("%1.xlsx").arg(usuario));
        const Saida s = roda(filtros + QStringList{"--user", usuario, "--xlsx", xlsx}, demo_);
        ASSERT_EQ(s.status, 0) << usuario << s.erros.toStdString();
        const QJsonArray linhas = folha(planilha(xlsx), QStringLiteral("Relatório"))
                                      .value(QStringLiteral("rows"))
                                      .toArray();
        const int cChave = coluna(linhas[0].toObject().value(QStringLiteral("values")).toArray(),
                                  QStringLiteral("Chave"));
        for (int i = 1; i < linhas.size(); ++i) {
            const QJsonValue c =
                linhas[i].toObject().value(QStringLiteral("values")).toArray()[cChave];
            // Subtotals and overall totals have no numeric key, so only titles are gathered.
            if (c.isDouble()) {
                chaves[QString::fromLatin1(usuario)].insert(qint64(c.toDouble()));
            }
        }
    }
    testsupport::BaseSuite suite(demo_);
    db::TQuery q(QStringLiteral("Data_Base"));
    // The reference set: every title whose client belongs to a region assigned to REGIONAL, read
    // straight from the tables without the report's filters.
    q.SQL().SetText(QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER FROM QUIRA_FIN.TITULO_RECEBER T, QUIRA_FIN.CLIENTE C "
        "WHERE C.CODIGO_CLIENTE = T.CODIGO_CLIENTE AND C.SEQUENCIAL_REGIAO_VENDA IN "
        "(SELECT SEQUENCIAL_REGIAO_VENDA FROM QUIRA_FIN.REGIAO_USUARIO WHERE USUARIO = "
        "'REGIONAL')"));
    q.Open();
    QSet<qint64> dasRegioes;
    for (q.First(); !q.Eof(); q.Next()) {
        dasRegioes.insert(q.Fields(0).AsInteger());
    }
    const QSet<qint64>& regional = chaves[QStringLiteral("REGIONAL")];
    const QSet<qint64>& demo = chaves[QStringLiteral("DEMO")];
    // An empty report would pass the subset check below without proving anything.
    ASSERT_FALSE(regional.isEmpty());
    // Nothing remains after removing the titles of the permitted regions, so the restricted report
    // holds no other.
    EXPECT_TRUE(regional.isEmpty() || QSet<qint64>(regional).subtract(dasRegioes).isEmpty());
    // The counterpart: DEMO must reach titles outside those regions, otherwise the restriction
    // would not have had anything to hide.
    EXPECT_FALSE(QSet<qint64>(demo).subtract(dasRegioes).isEmpty())
        << "the unrestricted report should reach other regions";

    // A client of another region named in the options is refused with the window's message.
    db::TQuery fora(QStringLiteral("Data_Base"));
    // NVL turns a missing region into 0, because NULL NOT IN (...) is not true in SQL and would
    // drop clients without a region from the search.
    fora.SQL().SetText(
        QStringLiteral("SELECT MIN(CGC) FROM QUIRA_FIN.CLIENTE WHERE CGC IS NOT NULL AND "
                       "NVL(SEQUENCIAL_REGIAO_VENDA, 0) NOT IN "
                       "(SELECT SEQUENCIAL_REGIAO_VENDA FROM QUIRA_FIN.REGIAO_USUARIO WHERE "
                       "USUARIO = 'REGIONAL')"));
    fora.Open();
    const QString cgc = fora.Fields(0).AsString();
    ASSERT_FALSE(cgc.isEmpty());
    const Saida s = roda(filtros + QStringList{"--user", "REGIONAL", "--cliente", cgc, "--pdf",
                                               dir_.file(QStringLiteral("fora.pdf"))},
                         demo_);
    // A refused filter ends with 2, not with 3: the user is told that the client is not available
    // instead of receiving an empty result.
    EXPECT_EQ(s.status, 2);
    EXPECT_TRUE(s.erros.contains(
        QStringLiteral("filtro cliente: Cliente não cadastrado para este agente!")))
        << s.erros.toStdString();
}

// Run in this process, the command writes its dates its own way and leaves the caller's format
// settings as they were; the PDF is the program's.
TEST_F(ComandoRelatorio, NaoMudaOFormatoDeQuemOChama) {
    // Starts from the current settings and changes only the date format, to one that the report
    // itself does not use. The guard restores the earlier settings when the test ends.
    db::FormatSettings proprias = db::formatSettings();
    proprias.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    proprias.DateSeparator = QLatin1Char('-');
    const db::FormatSettingsGuard guarda(proprias);
    // The command runs in this process, so the variables that roda gives to a child have to be set
    // here directly.
    qputenv("QUIRA_ROLE_PASSWORD", testsupport::BaseSuite::SenhaPapel().toUtf8());
    qputenv("QUIRA_CONFIG", QFile::encodeName(dir_.file(QStringLiteral("quira.conf"))));
    qunsetenv("QUIRA_DEMO_DB");
    const QString aqui = dir_.file(QStringLiteral("aqui.pdf"));
    // The first argument is the program name, as on a real command line, and the options follow
    // it.
    EXPECT_EQ(TComandoRelatorio::Executa(QStringList{"quira-report", "--db", base_} +
                                         filtrosJaneiro + QStringList{"--pdf", aqui}),
              TComandoRelatorio::Escrito);
    qunsetenv("QUIRA_ROLE_PASSWORD");
    // Checked while the guard is still in force, so the values seen are what the command left
    // behind and not what the guard restores.
    EXPECT_EQ(db::formatSettings().ShortDateFormat.toStdString(), "yyyy-mm-dd");
    EXPECT_EQ(db::formatSettings().DateSeparator.toLatin1(), '-');

    const QString programa = dir_.file(QStringLiteral("programa.pdf"));
    ASSERT_EQ(roda(filtrosJaneiro + QStringList{"--pdf", programa}).status, 0);
    const QString texto = testsupport::MascaraEmissao(testsupport::TextoPdf(aqui));
    // The day comes first even though the caller's settings put the year first, so the command
    // used its own format while it ran.
    EXPECT_TRUE(texto.contains(QStringLiteral("01/01/2026"))) << texto.toStdString();
    // Both texts are masked before they are compared, as the two reports come from separate runs.
    EXPECT_EQ(texto.toStdString(),
              testsupport::MascaraEmissao(testsupport::TextoPdf(programa)).toStdString());
}

// The PDF names the report, its period and base date, carries the report's groups as bookmarks,
// and writes amounts as the machine's regional settings do; a machine without any (the C locale
// of a fresh server) gets the Portuguese format of the module's language.
TEST_F(ComandoRelatorio, PdfComMarcadoresTituloEValoresNoFormatoDoUsuario) {
    // Both patterns require at least one group of thousands, as in 1.234,56 or 1,234.56: a small
    // amount with its single separator does not match either of them.
    static const QRegularExpression brasileiro(QStringLiteral("\\b\\d{1,3}(\\.\\d{3})+,\\d\\d\\b"));
    static const QRegularExpression ingles(QStringLiteral("\\b\\d{1,3}(,\\d{3})+\\.\\d\\d\\b"));
    // The two locales without regional settings must give the decimal comma, as pt_BR does; en_US
    // shows that a real setting is respected.
    const struct {
        const char* local;
        bool virgula; // decimal comma
    } casos[] = {{"C.UTF-8", true}, {"POSIX", true}, {"en_US.UTF-8", false}, {"pt_BR.UTF-8", true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.local);
        const QString pdf = dir_.file(QStringLiteral("%1.pdf").arg(caso.local));
        const Saida s =
            roda(filtrosJaneiro + QStringList{"--pdf", pdf}, {}, QString::fromLatin1(caso.local));
        ASSERT_EQ(s.status, 0) << s.erros.toStdString();
        const QString texto = testsupport::TextoPdf(pdf);
        // The two checks together demand that one notation is present and the other absent, so a
        // report that mixes them fails.
        EXPECT_EQ(texto.contains(brasileiro), caso.virgula);
        EXPECT_EQ(texto.contains(ingles), !caso.virgula);
        // Dates keep the module's format.
        EXPECT_TRUE(texto.contains(QStringLiteral("01/01/2026 a 31/01/2026")));

        const testsupport::MarcadoresPdf marcadores = testsupport::LeMarcadoresPdf(pdf);
        EXPECT_EQ(marcadores.titulo, QStringLiteral("Títulos Receber - Período Vencimento: "
                                                    "01/01/2026 a 31/01/2026 - Data Base: "
                                                    "15/02/2026"));
        // Has to hold before front() and back() are used below, which need a list that is not
        // empty.
        ASSERT_GE(marcadores.marcadores.size(), 4u);
        EXPECT_EQ(marcadores.marcadores.front().nivel, 0);
        EXPECT_EQ(marcadores.marcadores.back().titulo, QStringLiteral("Resumo Geral"));
        int clientes = 0;
        for (const testsupport::MarcadorPdf& m : marcadores.marcadores) {
            clientes += m.nivel == 1 ? 1 : 0;
            // Titles at the other levels must also be printed in the text, while the client
            // bookmarks of level 1 are only counted.
            EXPECT_TRUE(m.nivel == 1 || texto.contains(m.titulo)) << m.titulo.toStdString();
        }
        // Two clients at least, so the bookmarks are shown to separate the groups and not just to
        // mark the start of the report.
        EXPECT_GE(clientes, 2);
    }
}

} // namespace

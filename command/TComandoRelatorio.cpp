/*
 * Turns a command line into one result of the receivables report: a PDF, a workbook, a folder of
 * split PDFs or a saved filters file. Arguments and filters are gathered into one options struct
 * before any database work, so a bad command line or a filters-only call ends without a
 * connection. Otherwise a connection is opened and lent to a named database object, the number
 * formats are set for the run, the codes are checked, and the report is prepared and written.
 * Failures during the run travel as exceptions to the entry point, which prints a message and maps
 * each kind to an exit status.
 */
#include "command/TComandoRelatorio.h"

#include "data/FormatosIdioma.h"
#include "data/NomeBanco.h"
#include "data/U_Funcoes_Library.h"
#include "host/HostSession.h"
#include "platform/db/Connection.h"
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/files/ReplacementFile.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/Report.h"
#include "reports/receivables/command/EArquivoFiltros.h"
#include "reports/receivables/command/FiltrosArquivo.h"
#include "reports/receivables/command/SeparacaoRelatorio.h"
#include "reports/receivables/command/TPlanilhaRelatorio.h"
#include "reports/receivables/command/ValidacaoFiltros.h"
#include "reports/receivables/queries/EValidacaoRelatorio.h"
#include "reports/receivables/run/TExecucaoRelatorio.h"

#include <QCommandLineParser>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

const char* const programa = "quira-report";

void mensagem(const QString& texto) {
    std::fprintf(stderr, "%s: %s\n", programa, qPrintable(texto));
}

// Prints the message and hands the status back, so a caller can report and leave in one return
// statement.
int falha(const QString& texto, int saida) {
    mensagem(texto);
    return saida;
}

// Tests standard error, where the progress goes; when that is redirected to a log, the
// carriage-return counters are left out.
bool terminal() {
    return isatty(fileno(stderr)) == 1;
}

// Produces the pages, showing their count on a terminal.
std::shared_ptr<report::PageList> produz(report::Report& relatorio) {
    const bool mostra = terminal();
    auto paginas = relatorio.produce([mostra](const report::PageList& lista) {
        if (mostra) {
            // The carriage return takes each count back to the start of the line, over the one
            // before; the line is ended once, after the last page.
            std::fprintf(stderr, "\r%s: %d página(s)", programa, lista.pageCount());
            std::fflush(stderr);
        }
        return true;
    });
    if (mostra) {
        std::fprintf(stderr, "\n");
    }
    return paginas;
}

// Produces the pages and writes them into the opened target.
void gravaPdf(report::Report& relatorio, files::ReplacementFile& destino) {
    // All pages are produced before any is written. The temporary shared pointer lives until the
    // end of this statement, so the list stays valid throughout writeInto.
    report::PdfDevice::writeInto(*produz(relatorio), destino);
}

// An empty text means the option was not given. Once leArgumentos returns without a status, either
// gravaFiltros is set alone or exactly one of pdf, xlsx and separa is.
struct Opcoes {
    QString db;
    QString usuario;
    int empresa = 1;
    QString pdf;
    QString xlsx;
    QString separa;
    QString pasta;
    QString gravaFiltros;
    std::vector<int> faixas = TPlanilhaRelatorio::FaixasPadrao();
    TFiltrosRelatorio filtros;
};

// Reads the command line. Returns the exit status of a command line that cannot run.
std::optional<int> leArgumentos(const QStringList& argumentos, Opcoes& o) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the receivables report without its window."));
    parser.addHelpOption();
    parser.addOption({"db",
                      "Suite database: a file, or a server postgresql://host[:port]/database "
                      "(default: database_server= of the configuration, else the demo database).",
                      "NAME"});
    parser.addOption({"user", "Database user (default: database_user=, else DEMO).", "NAME"});
    parser.addOption({"company", "Current company code.", "N", "1"});
    parser.addOption({"filters", "Saved filters (JSON) to start from.", "FILE"});
    parser.addOption({"pdf", "Write the report as a PDF file.", "FILE"});
    parser.addOption({"xlsx", "Write the report as a workbook.", "FILE"});
    parser.addOption(
        {"faixas", "Days-late limits of the workbook's buckets.", "N,N,...", "30,60,90,120"});
    parser.addOption({"split", "One PDF per client or agent.", "cliente|agente"});
    parser.addOption({"out-dir", "Folder of the split files.", "DIR"});
    parser.addOption(
        {"write-filters", "Write the filters to a file instead of running the report.", "FILE"});
    // The filter options come from these two lists, both for declaring them here and for applying
    // them below, so a name added there needs no change in this function.
    const QStringList comValor = filtrosArquivo::OpcoesComValor();
    const QStringList logicas = filtrosArquivo::OpcoesLogicas();
    for (const QString& nome : comValor) {
        parser.addOption({nome, QStringLiteral("Filter %1.").arg(nome), QStringLiteral("VALUE")});
    }
    for (const QString& nome : logicas) {
        parser.addOption({nome, QStringLiteral("Tick %1.").arg(nome)});
        // Each tick filter has two forms, so the command line can also clear a tick that the
        // filters file set.
        parser.addOption({QStringLiteral("sem-") + nome, QStringLiteral("Untick %1.").arg(nome)});
    }
    // parse, unlike process, does not end the program on an error, so the command keeps its own
    // exit status. It also leaves the help option to be handled here.
    if (!parser.parse(argumentos)) {
        return falha(parser.errorText(), TComandoRelatorio::FiltrosInvalidos);
    }
    // Comes before the other checks, so that --help alone is not refused for naming no output.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", qPrintable(parser.helpText()));
        return TComandoRelatorio::Escrito;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return falha(QStringLiteral("unexpected argument ") + parser.positionalArguments().front(),
                     TComandoRelatorio::FiltrosInvalidos);
    }
    o.db = parser.value(QStringLiteral("db"));
    o.usuario = parser.value(QStringLiteral("user"));
    bool ok = false;
    o.empresa = parser.value(QStringLiteral("company")).toInt(&ok);
    // "abc" fails the conversion and "0" converts but is below 1; both are refused. Without the
    // option the parser's default "1" passes.
    if (!ok || o.empresa < 1) {
        return falha(QStringLiteral("--company takes a positive whole number"),
                     TComandoRelatorio::FiltrosInvalidos);
    }
    o.pdf = parser.value(QStringLiteral("pdf"));
    o.xlsx = parser.value(QStringLiteral("xlsx"));
    o.separa = parser.value(QStringLiteral("split"));
    o.pasta = parser.value(QStringLiteral("out-dir"));
    o.gravaFiltros = parser.value(QStringLiteral("write-filters"));

    // The file first, then the options over it.
    if (parser.isSet(QStringLiteral("filters"))) {
        o.filtros = filtrosArquivo::Le(parser.value(QStringLiteral("filters")), o.filtros);
    }
    // Applied in the order of the list, not of the command line, each over the filters obtained so
    // far.
    for (const QString& nome : comValor) {
        if (parser.isSet(nome)) {
            o.filtros = filtrosArquivo::AplicaOpcao(nome, parser.value(nome), o.filtros);
        }
    }
    for (const QString& nome : logicas) {
        // The plain form comes first and the "sem-" form second, so when both are given the
        // unticking one is applied last, wherever it stands on the command line.
        for (const QString& forma : {nome, QStringLiteral("sem-") + nome}) {
            if (parser.isSet(forma)) {
                o.filtros = filtrosArquivo::AplicaOpcao(forma, QString(), o.filtros);
            }
        }
    }
    o.faixas = TPlanilhaRelatorio::LeFaixas(parser.value(QStringLiteral("faixas")));

    // Counts the outputs asked for: --pdf with --xlsx makes 2, none makes 0, and both are refused
    // below. An output given an empty value counts as absent.
    const int saidas = int(!o.pdf.isEmpty()) + int(!o.xlsx.isEmpty()) + int(!o.separa.isEmpty());
    if (!o.gravaFiltros.isEmpty()) {
        if (saidas > 0) {
            return falha(QStringLiteral("--write-filters writes the filters without running the "
                                        "report: give no --pdf, --xlsx or --split with it"),
                         TComandoRelatorio::FiltrosInvalidos);
        }
        // Leaves before the test for exactly one output, which a filters-only call would fail.
        return std::nullopt;
    }
    if (saidas != 1) {
        return falha(QStringLiteral("give one of --pdf FILE, --xlsx FILE, --split cliente|agente "
                                    "--out-dir DIR (or --write-filters FILE)"),
                     TComandoRelatorio::FiltrosInvalidos);
    }
    if (!o.separa.isEmpty()) {
        if (o.separa != QLatin1String("cliente") && o.separa != QLatin1String("agente")) {
            return falha(QStringLiteral("--split takes cliente or agente"),
                         TComandoRelatorio::FiltrosInvalidos);
        }
        if (o.pasta.isEmpty()) {
            return falha(QStringLiteral("--split needs --out-dir DIR"),
                         TComandoRelatorio::FiltrosInvalidos);
        }
    }
    return std::nullopt;
}

int escreve(const Opcoes& o) {
    TFiltrosRelatorio filtros = o.filtros;
    // Codes are checked before a target is opened or the report prepared, so a bad one leaves the
    // output alone.
    validacaoFiltros::ValidaCodigos(filtros);
    TExecucaoRelatorio execucao;
    execucao.GuardaTextos(filtros.VisualizaRegioes);
    if (!o.pdf.isEmpty()) {
        // The target is opened before the run, so an unusable one stops it before the work.
        files::ReplacementFile destino = report::PdfDevice::open(o.pdf);
        gravaPdf(execucao.Prepara(filtros), destino);
    } else if (!o.xlsx.isEmpty()) {
        // The workbook is written by path later on, so here the path is just checked, still ahead
        // of the long work.
        files::ReplacementFile::CheckWritable(o.xlsx);
        // The returned report is not needed: the workbook is written from the prepared run itself.
        execucao.Prepara(filtros);
        const bool mostra = terminal();
        TPlanilhaRelatorio::Grava(execucao, o.xlsx, o.faixas, [mostra](int linhas) {
            if (mostra) {
                std::fprintf(stderr, "\r%s: %d linha(s)", programa, linhas);
                std::fflush(stderr);
            }
        });
        if (mostra) {
            std::fprintf(stderr, "\n");
        }
    } else {
        // leArgumentos let through just the two words, so whatever is not cliente is agente.
        const auto por = o.separa == QLatin1String("cliente") ? separacaoRelatorio::TPor::Cliente
                                                              : separacaoRelatorio::TPor::Agente;
        separacaoRelatorio::Separa(
            execucao, filtros, por, o.pasta,
            [](report::Report& relatorio) { return produz(relatorio); }, mensagem);
    }
    return TComandoRelatorio::Escrito;
}

} // namespace

int TComandoRelatorio::Executa(const QStringList& argumentos) {
    Opcoes o;
    try {
        // A status means there is nothing left to run, which includes a successful --help with
        // status 0.
        if (const auto saida = leArgumentos(argumentos, o)) {
            return *saida;
        }
    } catch (const EArquivoFiltros& e) {
        return falha(e.Mensagem(), FiltrosInvalidos);
    }
    // Handled before the connection is opened, so filters can be saved without a database.
    if (!o.gravaFiltros.isEmpty()) {
        try {
            filtrosArquivo::Grava(o.gravaFiltros, o.filtros);
            return Escrito;
        } catch (const EArquivoFiltros& e) {
            return falha(e.Mensagem(), Falha); // the filters are good; the file is not
        }
    }

    // Declared ahead of the database object that borrows it, so it is destroyed after that object,
    // on every way out.
    std::unique_ptr<db::Connection> conexao;
    try {
        host::HostOptions opcoes;
        opcoes.user = host::chooseUser(o.usuario);
        opcoes.company = o.empresa;
        bool criado = false;
        opcoes.database = host::chooseDatabase(o.db, &criado);
        if (criado) {
            mensagem(QStringLiteral("created the demo database ") + opcoes.database);
        }
        conexao = host::openHostConnection(opcoes);
    } catch (const std::exception& e) {
        return falha(QString::fromUtf8(e.what()), Falha);
    }

    // The report's amounts and dates as the module writes them (the machine's separators, else
    // Portuguese ones), for this run only: the caller's settings come back when it ends.
    const db::FormatSettingsGuard formatoDaExecucao(FormatosDoComputador(1));
    // The module's statements find their database by this name, so the object must stay alive for
    // the whole of escreve.
    db::TDatabase banco(NomeBanco());
    banco.SetHandle(conexao.get());
    // Takes the borrowed connection back on a normal return and on an exception alike. Declared
    // after the database, it runs first, while both the database and the connection still exist.
    struct Solta {
        db::TDatabase& banco;
        ~Solta() { banco.SetHandle(nullptr); }
    } solta{banco};
    try {
        return escreve(o);
    } catch (const EValidacaoRelatorio& e) {
        // No data has a status of its own; an invalid filter leaves the switch for the return
        // below, which puts the filter's name before the message.
        switch (e.Tipo()) {
        case EValidacaoRelatorio::TTipo::SemDados:
            return falha(e.Mensagem(), SemDados);
        case EValidacaoRelatorio::TTipo::FiltroInvalido:
            break;
        }
        return falha(QStringLiteral("filtro %1: %2").arg(e.Filtro(), e.Mensagem()),
                     FiltrosInvalidos);
    } catch (const EArquivoFiltros& e) {
        // A filters error met during the run counts as invalid input, unlike the failed write
        // above, which returns Falha.
        return falha(e.Mensagem(), FiltrosInvalidos);
    } catch (const std::exception& e) {
        return falha(RetornaMensagemErro(QString::fromUtf8(e.what())), Falha);
    }
}

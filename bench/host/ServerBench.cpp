// The report on a suite database server against the embedded file, both holding the same
// generated titles (seed 7, the benchmarks' demo), "Todos", the whole of 2026, by client:
//  - BM_Detalhe/<titles>/<0 file, 1 server>: the detail query prepared, opened and read to its
//    last row in this process, on a new session each time;
//  - BM_Pdf/<titles>/<0 file, 1 server>: quira-report as a new process, to a PDF file;
//  - BM_Simultaneas/<titles>/<runs>: that many quira-report runs on the server at once, each as
//    a user of its own (wall time until the last one ends).
// Wall time is the figure (the server's work runs in its own processes); counters give this
// side's processor time ("cpu_cliente_s") and, for a server this program started, the server's
// ("cpu_servidor_s": its processes' user and system time).
//
// The server: QUIRA_BENCH_PG names one (a database the account may connect to, such as
// postgresql://db1/postgres; the account, from PGUSER and PGPASSWORD or ~/.pgpass, needs CREATEDB
// and CREATEROLE); else a throwaway server is started in a temporary folder
// (scripts/pg-test-server.sh) and stopped at the end (a socket folder /tmp/quira-bench-pg-<pid>). A
// suite database per size (quira_bench_<titles>) is installed on first use and kept on a server of
// one's own; the file is BaseSuite::DemoDeBenchmark's. Run one size at a time, for example
// --benchmark_filter='/100000/'.
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "platform/pgsql/PgConnection.h"
#include "platform/suitedb/server/ServerSuite.h"
#include "platform/suitedb/suite/SuiteConnection.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "tests/reports/receivables/queries/BaseSuite.h"
#include "tests/support/SuiteServidor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kUsuarios = 10;
const char* const kSenhaUsuarios = "usuario-do-benchmark";

// The server the benchmark runs on: named by QUIRA_BENCH_PG or started here.
class Servidor {
public:
    Servidor() {
        nome_ = qEnvironmentVariable("QUIRA_BENCH_PG");
        if (!nome_.isEmpty()) {
            return;
        }
        // The script makes the folder and gives it to the server's system user.
        pastaServidor_ = QStringLiteral("/tmp/quira-bench-pg-%1").arg(getpid());
        proprio_ = true;
        QProcess inicio;
        inicio.start(QStringLiteral(QUIRA_PG_TEST_SERVER),
                     {QStringLiteral("start"), pastaServidor_});
        if (!inicio.waitForFinished(120000) || inicio.exitCode() != 0) {
            throw std::runtime_error("the benchmark's server did not start: " +
                                     inicio.readAllStandardError().toStdString());
        }
        nome_ = QStringLiteral("postgresql:///postgres?host=%1").arg(pastaServidor_);
        QFile senha(pastaServidor_ + QStringLiteral("/superuser.password"));
        if (!senha.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("the server's password file cannot be read");
        }
        usuario_ = QStringLiteral("postgres");
        senha_ = QString::fromUtf8(senha.readAll()).trimmed();
    }
    ~Servidor() {
        if (proprio_) {
            QProcess parada;
            parada.start(QStringLiteral(QUIRA_PG_TEST_SERVER),
                         {QStringLiteral("stop"), pastaServidor_});
            parada.waitForFinished(120000);
        }
    }

    // The name of database `banco` on this server.
    QString nomeDe(const QString& banco) const {
        QString nome = nome_;
        nome.replace(QRegularExpression(QStringLiteral("(postgres(ql)?://[^/]*/)[^?]*")),
                     QStringLiteral("\\1") + banco);
        return nome;
    }

    std::unique_ptr<pgsql::PgConnection> administrador(const QString& banco) const {
        return pgsql::PgConnection::open(banco.isEmpty() ? nome_ : nomeDe(banco), usuario_, senha_);
    }

    // The suite of `titulos` titles, installed with the benchmark's users on first use.
    QString suite(qint64 titulos) {
        const QString banco = QStringLiteral("quira_bench_%1").arg(titulos);
        auto admin = administrador({});
        auto existe = admin->prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"))
                          ->execute({db::Variant::text(banco)});
        std::vector<db::Variant> linha;
        if (!existe->fetch(linha)) {
            admin->prepare(QStringLiteral("CREATE DATABASE %1").arg(banco))->execute({});
            auto conexao = administrador(banco);
            suitedb::DemoOptions demo;
            demo.titles = titulos;
            demo.seed = 7;
            demo.rolePassword = testsupport::BaseSuite::SenhaPapel();
            suitedb::installServerDemo(*conexao, {demo, QString::fromLatin1(kSenhaUsuarios)});
            for (int i = 0; i < kUsuarios; ++i) {
                testsupport::CriaUsuarioServidor(*conexao, usuario(i), QStringLiteral("DEMO"),
                                                 QString::fromLatin1(kSenhaUsuarios));
            }
        }
        return nomeDe(banco);
    }

    static QString usuario(int i) { return QStringLiteral("BENCH%1").arg(i); }

    // Processor time of the server's processes so far (seconds), when this program started it:
    // the postmaster with the children it reaped, and the children still running.
    std::optional<double> cpu() const {
        if (!proprio_) {
            return std::nullopt;
        }
        QFile pid(pastaServidor_ + QStringLiteral("/data/postmaster.pid"));
        if (!pid.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const qint64 postmaster = pid.readLine().trimmed().toLongLong();
        const double tick = double(sysconf(_SC_CLK_TCK));
        double total = 0;
        for (const QString& entrada : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool numero = false;
            const qint64 processo = entrada.toLongLong(&numero);
            if (!numero) {
                continue;
            }
            QFile stat(QStringLiteral("/proc/%1/stat").arg(processo));
            if (!stat.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QByteArray texto = stat.readAll();
            const QList<QByteArray> campos = texto.mid(texto.lastIndexOf(')') + 2).split(' ');
            if (campos.size() < 15) {
                continue;
            }
            // Fields after the name: 1 ppid, 11 utime, 12 stime, 13 cutime, 14 cstime.
            const qint64 pai = campos[1].toLongLong();
            if (processo == postmaster) {
                total += (campos[11].toDouble() + campos[12].toDouble() + campos[13].toDouble() +
                          campos[14].toDouble()) /
                         tick;
            } else if (pai == postmaster) {
                total += (campos[11].toDouble() + campos[12].toDouble()) / tick;
            }
        }
        return total;
    }

private:
    bool proprio_ = false;
    QString pastaServidor_;
    QString nome_;
    QString usuario_;
    QString senha_;
};

Servidor* servidor = nullptr;

TFiltrosRelatorio filtros() {
    return testsupport::BaseSuite::FiltrosDeBenchmark();
}

double cpuDoProcesso() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The database of one backend: the embedded file or the server's suite.
QString banco(qint64 titulos, bool noServidor) {
    return noServidor ? servidor->suite(titulos) : testsupport::BaseSuite::DemoDeBenchmark(titulos);
}

void BM_Detalhe(benchmark::State& state) {
    const bool noServidor = state.range(1) == 1;
    const QString nome = banco(state.range(0), noServidor);
    qputenv("QUIRA_DB_PASSWORD", kSenhaUsuarios);
    const TFiltrosRelatorio f = filtros();
    int linhas = 0;
    double cliente = 0;
    double noServidorCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto conexao =
            suitedb::openSuite(nome, QStringLiteral("DEMO"), testsupport::BaseSuite::SenhaPapel());
        db::TDatabase dataBase(QStringLiteral("Data_Base"));
        dataBase.SetHandle(conexao.get());
        TConsultasRelatorio consultas;
        consultas.GuardaTextos(true);
        const double antes = cpuDoProcesso();
        const std::optional<double> servidorAntes = servidor->cpu();
        state.ResumeTiming();
        consultas.Preparar(f);
        consultas.AbrirRelatorio();
        linhas = consultas.Q_Relatorio().RecordCount();
        state.PauseTiming();
        cliente += cpuDoProcesso() - antes;
        if (const std::optional<double> depois = servidor->cpu(); depois && servidorAntes) {
            noServidorCpu += *depois - *servidorAntes;
        }
        dataBase.SetHandle(nullptr);
        state.ResumeTiming();
    }
    state.counters["linhas"] = linhas;
    state.counters["cpu_cliente_s"] = cliente / double(state.iterations());
    if (noServidor && servidor->cpu()) {
        state.counters["cpu_servidor_s"] = noServidorCpu / double(state.iterations());
    }
}
BENCHMARK(BM_Detalhe)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(2)
    ->UseRealTime();

pid_t inicia(const std::vector<QByteArray>& argumentos) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(QUIRA_REPORT_PATH));
    for (const QByteArray& a : argumentos) {
        argv.push_back(const_cast<char*>(a.constData()));
    }
    argv.push_back(nullptr);
    const pid_t filho = fork();
    if (filho == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    return filho;
}

// Waits for `filho`; its exit status (-1 when it did not exit) and adds its processor time.
int espera(pid_t filho, double& cpu) {
    int status = 0;
    rusage uso{};
    if (filho <= 0 || wait4(filho, &status, 0, &uso) != filho) {
        return -1;
    }
    cpu += double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
           double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<QByteArray> argumentos(const QString& nome, const QString& usuario,
                                   const QString& pdf) {
    return {"--db",        nome.toLocal8Bit(),
            "--user",      usuario.toLocal8Bit(),
            "--periodo",   "2026-01-01:2026-12-31",
            "--data-base", "2026-12-15",
            "--situacao",  "todos",
            "--quebra",    "cliente",
            "--pdf",       pdf.toLocal8Bit()};
}

// `execucoes` runs of quira-report at once on `nome`, each as the user `usuario(i)`.
void rodaJuntas(benchmark::State& state, const QString& nome,
                const std::function<QString(int)>& usuario, int execucoes) {
    QTemporaryDir pasta;
    double cliente = 0;
    double noServidorCpu = 0;
    for (auto _ : state) {
        const std::optional<double> servidorAntes = servidor->cpu();
        std::vector<pid_t> filhos;
        for (int i = 0; i < execucoes; ++i) {
            filhos.push_back(inicia(
                argumentos(nome, usuario(i), pasta.filePath(QStringLiteral("r%1.pdf").arg(i)))));
        }
        for (pid_t filho : filhos) {
            if (espera(filho, cliente) != 0) {
                state.SkipWithError("quira-report failed");
                return;
            }
        }
        if (const std::optional<double> depois = servidor->cpu(); depois && servidorAntes) {
            noServidorCpu += *depois - *servidorAntes;
        }
    }
    state.counters["cpu_cliente_s"] = cliente / double(state.iterations());
    if (nome.startsWith(QLatin1String("postgres")) && servidor->cpu()) {
        state.counters["cpu_servidor_s"] = noServidorCpu / double(state.iterations());
    }
}

void BM_Pdf(benchmark::State& state) {
    const bool noServidor = state.range(1) == 1;
    const QString nome = banco(state.range(0), noServidor);
    qputenv("QUIRA_DB_PASSWORD", kSenhaUsuarios);
    qputenv("QUIRA_ROLE_PASSWORD", testsupport::BaseSuite::SenhaPapel().toUtf8());
    rodaJuntas(
        state, nome, [](int) { return QStringLiteral("DEMO"); }, 1);
}
BENCHMARK(BM_Pdf)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_Simultaneas(benchmark::State& state) {
    const QString nome = banco(state.range(0), true);
    qputenv("QUIRA_DB_PASSWORD", kSenhaUsuarios);
    qputenv("QUIRA_ROLE_PASSWORD", testsupport::BaseSuite::SenhaPapel().toUtf8());
    rodaJuntas(state, nome, &Servidor::usuario, int(state.range(1)));
}
BENCHMARK(BM_Simultaneas)
    ->ArgsProduct({{10000, 100000}, {1, kUsuarios}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    try {
        Servidor proprio;
        servidor = &proprio;
        benchmark::RunSpecifiedBenchmarks();
        servidor = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_server: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

/*
 * Builds the SQLite files the report tests and benchmarks run on, and the filters the benchmarks
 * use. The file makers go through CriaDemo, which writes a file only when it is absent; they
 * differ in where the file lives and what is added to it. Processes may share a file, so creation
 * happens under a lock on its path.
 */
#include "BaseSuite.h"

#include "platform/db/Formatting.h"
#include "platform/suitedb/suite/DemoDatabase.h"
#include "platform/suitedb/suite/SuiteRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace testsupport {

void BaseSuite::CriaDemo(const QString& arquivo, qint64 titulos) {
    suitedb::installSuite();
    if (QFileInfo::exists(arquivo)) {
        return;
    }
    // The benchmarks' file is shared between programs: the one that finds no file makes it.
    const suitedb::DatabaseFileLock trava(arquivo);
    // Checked again under the lock: another process may have written the file after the first
    // check.
    if (QFileInfo::exists(arquivo)) {
        return;
    }
    suitedb::DemoOptions opcoes;
    opcoes.titles = titulos;
    opcoes.seed = 7;
    opcoes.rolePassword = SenhaPapel();
    suitedb::writeDemoDatabase(trava, opcoes);
}

QString BaseSuite::DemoCompartilhada(qint64 titulos) {
    // The program's size and time stand for the generator it carries.
    const QFileInfo programa(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    const QString pasta = QStringLiteral(QUIRA_DEMOS_DE_TESTE);
    QDir().mkpath(pasta);
    const QString arquivo =
        QDir(pasta).filePath(QStringLiteral("demo-%1-%2-%3.db")
                                 .arg(titulos)
                                 .arg(programa.size())
                                 .arg(programa.lastModified().toMSecsSinceEpoch()));
    CriaDemo(arquivo, titulos);
    return arquivo;
}

TFiltrosRelatorio BaseSuite::FiltrosDeBenchmark() {
    TFiltrosRelatorio f;
    f.DataInicial = db::EncodeDate(2026, 1, 1);
    f.DataFinal = db::EncodeDate(2026, 12, 31);
    f.DataBase = db::EncodeDate(2026, 12, 15);
    f.Situacao = 2;
    f.Quebra = 0;
    f.ChequePre = true;
    f.VisualizaRegioes = true;
    return f;
}

QString BaseSuite::DemoDeBenchmark(qint64 titulos) {
    const QString pasta = qEnvironmentVariableIsSet("QUIRA_BENCH_DIR")
                              ? qEnvironmentVariable("QUIRA_BENCH_DIR")
                              : QDir::tempPath();
    const QString arquivo =
        QDir(pasta).filePath(QStringLiteral("quira-bench-queries-%1.db").arg(titulos));
    CriaDemo(arquivo, titulos);
    return arquivo;
}

void BaseSuite::CriaCasos(const QString& arquivo) {
    // CriaDemo leaves an existing file alone, but the script below runs on every call.
    CriaDemo(arquivo, 10);
    QFile casos(QStringLiteral(QUIRA_CASOS_RELATORIO));
    if (!casos.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + casos.fileName().toStdString());
    }
    ExecutaSqlite(arquivo, casos.readAll());
}

} // namespace testsupport

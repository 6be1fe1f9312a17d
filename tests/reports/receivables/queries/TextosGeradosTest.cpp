// The committed SQL texts are what tools/gera_textos.py writes: a piece changed in the script
// without regenerating, or a text edited by hand, fails here. The build needs no Python; this
// test runs the script with the interpreter the build found.
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString python = QStringLiteral(QUIRA_PYTHON3);

QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

TEST(TextosGerados, SaoOsDoScript) {
    // The test command installs Python (scripts/install-deps.sh): without it this check fails
    // rather than passing unseen.
    ASSERT_TRUE(!python.isEmpty() && QFileInfo(python).isExecutable())
        << "no python3 when the build was configured: run scripts/install-deps.sh";
    // The script writes beside its own folder (../sql): a copy in a temporary folder leaves the
    // committed texts alone.
    testsupport::TempDir pasta;
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("tools")));
    const QString copia = pasta.file(QStringLiteral("tools/gera_textos.py"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUIRA_GERA_TEXTOS), copia));
    QProcess p;
    p.start(python, {copia});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    const QDir gerados(pasta.file(QStringLiteral("sql")));
    const QDir commitados(QStringLiteral(QUIRA_TEXTOS_SQL));
    const QStringList nomes = gerados.entryList({QStringLiteral("*.sql")}, QDir::Files);
    ASSERT_FALSE(nomes.isEmpty());
    EXPECT_EQ(nomes, commitados.entryList({QStringLiteral("*.sql")}, QDir::Files));
    for (const QString& nome : nomes) {
        EXPECT_EQ(conteudo(gerados.filePath(nome)), conteudo(commitados.filePath(nome)))
            << nome.toStdString() << " differs from what gera_textos.py writes";
    }
}

} // namespace

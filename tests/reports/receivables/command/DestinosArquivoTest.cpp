// Every writer of the programs against every kind of target: a regular file is replaced, a
// symbolic link is written through to its file, and a missing folder, a read-only file, a
// folder, a FIFO and a device are refused with a message naming the target, leaving it as it
// was. A link planted where a temporary file might be named is never followed, and a
// temporary left by a killed run is gone after the next write of the same target.
#include "platform/config/Config.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/report/PdfDevice.h"
#include "platform/report/ReportError.h"
#include "platform/xlsx/Workbook.h"
#include "reports/receivables/command/FiltrosArquivo.h"
#include "reports/receivables/command/SeparacaoRelatorio.h"
#include "tests/platform/db/FakeConnection.h"
#include "tests/support/LimiteTamanhoArquivo.h"
#include "tests/support/TempDir.h"
#include "ui/framework/ExportacaoDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utime.h>

namespace {

using testsupport::bytesOf;
using testsupport::filesIn;
using testsupport::writeBytes;

// QDir::Hidden brings in dot names, which temporaries may have, and QDir::System brings in FIFOs
// and device nodes. Without these flags a leftover or a special target would drop out of the
// before and after lists unnoticed. The name order lets two lists be compared with ==.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// lstat describes a link itself instead of the file it leads to, which the link case needs. Its
// result is not checked: for a path that does not exist the struct stays zeroed, so the
// missing-folder case compares zeros with zeros.
struct stat lstatOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// ----------------------------------------------------------------------------------- writers

const char* const kTextoCsv = "SELECT NOME FROM T";

// The name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores. A write reports refusal by throwing; returning normally counts as success.
struct Writer {
    const char* name;
    std::function<void(const QString& target)> write;
};

// The csv entry keeps a reference to the query, so the query must outlive the returned list. Tests
// pick a writer by its position here, and the range in INSTANTIATE_TEST_SUITE_P is a literal 7: an
// eighth entry would not run until that number is raised.
std::vector<Writer> writers(db::TQuery& query) {
    return {
        {"pdf",
         [](const QString& target) {
             report::PageList pages;
             pages.addPage();
             report::PdfDevice::write(pages, target);
         }},
        {"pdf_qt",
         [](const QString& target) {
             report::PageList pages;
             pages.addPage();
             report::PdfDevice::write(pages, target, {}, report::PdfEngine::Qt);
         }},
        {"planilha",
         [](const QString& target) {
             xlsx::Workbook book(target);
             book.AddWorksheet(QStringLiteral("Relatório")).WriteText(0, 0, QStringLiteral("x"));
             book.Close();
         }},
        {"csv",
         [&query](const QString& target) {
             // The text must be exactly kTextoCsv, since that is the statement for which the
             // fixture scripts a result on the fake connection.
             query.Close();
             query.SQL().SetText(QString::fromLatin1(kTextoCsv));
             query.Open();
             exportacao::GravaCsv(query, {{QStringLiteral("NOME"), QStringLiteral("Nome")}},
                                  target);
         }},
        {"filtros",
         [](const QString& target) { filtrosArquivo::Grava(target, TFiltrosRelatorio{}); }},
        {"configuracao",
         [](const QString& target) { config::writeRolePassword(QStringLiteral("s"), target); }},
        {"indice",
         [](const QString& target) {
             separacaoRelatorio::TExtrato e;
             e.arquivo = QStringLiteral("1-A.pdf");
             e.documento = QStringLiteral("1");
             e.nome = QStringLiteral("A");
             // One open amount under index 1 gives the statement a data row, since the index file
             // is written as one row per statement and index.
             e.abertoPorIndice[1] = 1;
             separacaoRelatorio::GravaIndice(target, separacaoRelatorio::TPor::Cliente, {e});
         }},
    };
}

// ----------------------------------------------------------------------------------- targets

enum class Alvo { Comum, SemPasta, SomenteLeitura, Pasta, Fifo, Dispositivo, Link, Plantado };

// The cause does double duty: an empty one sends the test down the success branch, and any other
// text must appear in the exception's message.
struct Caso {
    Alvo alvo;
    const char* name;
    const char* cause; // a word of the refusal; empty: the write succeeds
};

// The test parameter is a position in this table, and std::size sets the range, so a new row is
// run without further change. Each row carries its own Alvo, so rows need not follow the order of
// the enum.
const Caso kCasos[] = {
    {Alvo::Comum, "comum", ""},
    {Alvo::SemPasta, "sem_pasta", "não existe"},
    {Alvo::SomenteLeitura, "somente_leitura", "somente leitura"},
    {Alvo::Pasta, "pasta", "pasta"},
    {Alvo::Fifo, "fifo", "FIFO"},
    {Alvo::Dispositivo, "dispositivo", "dispositivo"},
    {Alvo::Link, "link", ""},
    {Alvo::Plantado, "temporario_plantado", ""},
};

// The first number of the tuple picks a row of kCasos and the second an entry of writers(). Each
// combination gets a fresh fixture, and so its own folder and connection.
class DestinosArquivo : public testing::TestWithParam<std::tuple<int, int>> {
protected:
    // The handle is set before any query opens, and the scripted result has the single column NOME
    // and one row, enough for the csv writer to produce content.
    DestinosArquivo() {
        database.SetHandle(&connection);
        testsupport::FakeResult nomes;
        nomes.columns = {testsupport::column(QStringLiteral("NOME"), db::FieldType::String)};
        nomes.rows = {{db::Variant::text(QStringLiteral("Ana"))}};
        connection.script(QString::fromLatin1(kTextoCsv), nomes);
    }
    // The body runs before the members are destroyed, so the database lets go of the connection
    // while both still exist.
    ~DestinosArquivo() override { database.SetHandle(nullptr); }

    testsupport::TempDir dir;
    testsupport::FakeConnection connection;
    db::TDatabase database{"Data_Base"};
    db::TQuery query{"data_base"};
};

TEST_P(DestinosArquivo, CadaEscritorTrataODestinoDoMesmoJeito) {
    const Caso& caso = kCasos[std::get<0>(GetParam())];
    const Writer writer = writers(query)[std::size_t(std::get<1>(GetParam()))];
    const QString folder = dir.file(QStringLiteral("saida"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString target = QDir(folder).filePath(QStringLiteral("alvo"));
    // The link's file and the victim live outside the target's folder, so the listing of that
    // folder shows only what a writer does beside its target.
    const QString elsewhere = dir.file(QStringLiteral("outro"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString linked = QDir(elsewhere).filePath(QStringLiteral("ligado"));
    const QString victim = QDir(elsewhere).filePath(QStringLiteral("vitima"));
    const QByteArray old = "conteudo antigo\n";
    // Encoded before the switch, so it keeps the path in "saida". The missing-folder case changes
    // target afterwards but does not use this value.
    const QByteArray native = QFile::encodeName(target);

    switch (caso.alvo) {
    case Alvo::Comum:
        writeBytes(target, old);
        ::chmod(native.constData(), 0600);
        break;
    case Alvo::SemPasta:
        // The folder "falta" is not created, so a writer would have to make it to succeed.
        target = dir.file(QStringLiteral("falta/alvo"));
        break;
    case Alvo::SomenteLeitura:
        // Mode 0444 does not stop root from opening the file for writing, and renaming over a file
        // needs rights on the folder only. A writer has to look at the target's mode to refuse it
        // in both situations.
        writeBytes(target, old);
        ::chmod(native.constData(), 0444);
        break;
    case Alvo::Pasta:
        ASSERT_TRUE(QDir().mkpath(target));
        break;
    case Alvo::Fifo:
        // Opening a FIFO for writing blocks until somebody reads it, so a writer that opened the
        // target before looking at its type would hang the test.
        ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
        break;
    case Alvo::Dispositivo:
        if (::geteuid() != 0) {
            GTEST_SKIP() << "a device node can only be made by root (mknod)";
        }
        // A private copy of /dev/null: major 1, minor 3.
        ASSERT_EQ(::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        break;
    case Alvo::Link:
        writeBytes(linked, old);
        ::chmod(QFile::encodeName(linked).constData(), 0600);
        ASSERT_TRUE(QFile::link(linked, target));
        break;
    case Alvo::Plantado:
        // Links at the names a careless writer would use, pointing at a file to protect.
        writeBytes(victim, old);
        // The last name is the unfilled template of a mkstemp-style call. The target itself is not
        // created in this case, which is why the success branch expects one more entry.
        for (const QString& name : {QStringLiteral("alvo.tmp"), QStringLiteral(".alvo.tmp"),
                                    QStringLiteral("alvo~"), QStringLiteral(".alvo.XXXXXX")}) {
            ASSERT_TRUE(QFile::link(victim, QDir(folder).filePath(name)));
        }
        break;
    }
    // The snapshot is taken once the target is set up, so any difference found later comes from
    // the writer alone.
    const struct stat before = lstatOf(target);
    const QStringList entriesBefore = entriesOf(folder);

    // An optional keeps "nothing was thrown" apart from an exception whose text is empty.
    std::optional<std::string> error;
    try {
        writer.write(target);
    } catch (const std::exception& e) {
        error = e.what();
    }

    if (caso.alvo == Alvo::SemPasta && std::string(writer.name) == "configuracao") {
        // The configuration's folder is made on first use (owner only).
        ASSERT_FALSE(error) << *error;
        EXPECT_EQ(lstatOf(target).st_mode & 07777, 0600u);
        return;
    }
    // An empty cause means the write must succeed. For an existing target or link the folder must
    // list the same names as before, so a temporary left behind fails the comparison.
    if (*caso.cause == '\0') {
        ASSERT_FALSE(error) << *error;
        QStringList expected = entriesBefore;
        if (caso.alvo == Alvo::Plantado) {
            expected << QStringLiteral("alvo");
            // The new name was appended at the end, while entriesOf returns names in order, so the
            // expected list has to be sorted before comparing.
            expected.sort();
        }
        EXPECT_EQ(entriesOf(folder), expected);
        // For a link the bytes are read from the file it leads to, which shows that the content
        // went through the link.
        const QString written = caso.alvo == Alvo::Link ? linked : target;
        // Both checks are needed: a file merely truncated would also differ from the old content.
        EXPECT_FALSE(bytesOf(written).isEmpty());
        EXPECT_NE(bytesOf(written), old);
        if (caso.alvo == Alvo::Link) {
            EXPECT_TRUE(S_ISLNK(lstatOf(target).st_mode)) << "the link was replaced";
        }
        if (caso.alvo == Alvo::Comum) {
            EXPECT_EQ(lstatOf(target).st_mode & 07777, 0600u) << "the target's mode is kept";
        }
        // The victim exists only in the planted case. In the others bytesOf must give nothing for
        // it, which also shows that no writer created it.
        EXPECT_EQ(bytesOf(victim), caso.alvo == Alvo::Plantado ? old : QByteArray());
        return;
    }
    ASSERT_TRUE(error) << "accepted";
    const QString message = QString::fromStdString(*error);
    EXPECT_TRUE(message.contains(target)) << *error;
    EXPECT_TRUE(message.contains(QString::fromUtf8(caso.cause))) << *error;
    // Nothing replaced, nothing left behind.
    const struct stat after = lstatOf(target);
    // Type and permissions are compared together through st_mode. The inode is compared as well
    // because a file renamed over the target could have the same mode but would have another
    // inode.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entriesOf(folder), entriesBefore);
    // Only this refused target has old content to compare; reading the FIFO here would block.
    if (caso.alvo == Alvo::SomenteLeitura) {
        EXPECT_EQ(bytesOf(target), old);
    }
}

// Joins the two names, so (1, 3) becomes "sem_pasta_csv". The local query only satisfies the
// writers() signature: no write is called, so it needs no database.
std::string nomeDoCaso(const testing::TestParamInfo<std::tuple<int, int>>& info) {
    db::TQuery query;
    return std::string(kCasos[std::get<0>(info.param)].name) + "_" +
           writers(query)[std::size_t(std::get<1>(info.param))].name;
}

// Eight targets times seven writers give 56 tests.
INSTANTIATE_TEST_SUITE_P(AlvosVezesEscritores, DestinosArquivo,
                         testing::Combine(testing::Range(0, int(std::size(kCasos))),
                                          testing::Range(0, 7)),
                         nomeDoCaso);

// A killed run's temporary (unlocked, old) goes at the next write of the same target; a
// temporary that a running writer holds stays.
TEST(TemporariosDeixados, SaoRemovidosNaProximaGravacaoDoMesmoAlvo) {
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("relatorio.xlsx"));
    // The name is a dot, the target's file name, a dot and six characters. The other file below
    // has the same form for another target, so it must survive.
    const QString stale = dir.file(QStringLiteral(".relatorio.xlsx.Ab12Cd"));
    const QString otherTarget = dir.file(QStringLiteral(".outro.xlsx.Ab12Cd"));
    writeBytes(stale, "");
    writeBytes(otherTarget, "");
    const struct utimbuf longAgo { 1000000000, 1000000000 };
    ::utime(QFile::encodeName(stale).constData(), &longAgo);
    ::utime(QFile::encodeName(otherTarget).constData(), &longAgo);
    {
        // A writer of the same target still running.
        files::ReplacementFile running(target);
        ::utime(QFile::encodeName(running.TemporaryPath()).constData(), &longAgo);
        // This write replaces the same target while the first writer still holds its temporary.
        // Both temporaries are equally old by now, so age alone cannot tell the stale one from the
        // one in use.
        xlsx::Workbook book(target);
        book.AddWorksheet();
        book.Close();
        EXPECT_TRUE(QFile::exists(running.TemporaryPath()));
    }
    // The running writer has left its scope without finishing, and its temporary is gone too. What
    // remains is the finished workbook and the temporary of the other target.
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{QStringLiteral(".outro.xlsx.Ab12Cd"),
                                                  QStringLiteral("relatorio.xlsx")}));
}

// A PDF that the disk cannot hold says so, and leaves the former file as it was.
TEST(PdfSemEspaco, AMensagemDizACausa) {
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("grande.pdf"));
    writeBytes(target, "antigo");
    report::PageList pages;
    // Four hundred pages, even blank, need far more than the 2000 bytes allowed below, so the
    // write is certain to be cut short.
    for (int i = 0; i < 400; ++i) {
        pages.addPage();
    }
    try {
        // Declared inside the try block, so it is destroyed before the handler runs and the checks
        // that follow are made without it.
        testsupport::LimiteTamanhoArquivo limite(2000);
        report::PdfDevice::write(pages, target);
        FAIL() << "a PDF cut short was reported as written";
    } catch (const report::EReportError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(target)) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("tamanho máximo"))) << e.what();
    }
    EXPECT_EQ(bytesOf(target), "antigo");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("grande.pdf")});
}

} // namespace

// The semicolon-separated text export, compared byte for byte with reference files in
// exportacao/ (QUIRA_ATUALIZA_REFERENCIAS=1 rewrites them from the current output; a missing
// reference fails).
#include "ExportacaoFixture.h"
#include "platform/db/DatabaseError.h"
#include "tests/support/LimiteTamanhoArquivo.h"
#include "ui/framework/TF_Print_Form5.h"

#include <QFile>
#include <sys/stat.h>

namespace exportacaotest {
namespace {

// Seven entries of which five are exported. FALTA names no field, and the lower-case "nome" does
// not match NOME, so neither gets a column. The semicolon in "Valor; R$" checks that titles are
// written as they are, without quotes.
const QString kColunas = QStringLiteral(
    R"([{"campo":"NOME","descricao":"Nome do Cliente"},{"campo":"FALTA","descricao":"Nada"},)"
    R"({"campo":"VALOR","descricao":"Valor; R$"},{"campo":"VENCIMENTO","descricao":"Vencto"},)"
    R"({"campo":"EMISSAO","descricao":"Emissão"},{"campo":"nome","descricao":"minúsculo"},)"
    R"({"campo":"CODIGO","descricao":"Código"}])");

class CsvTest : public ExportacaoFixture {
protected:
    // Compares whole files, so the byte order mark, line ends and number formats all count. In
    // rewrite mode the comparison below passes by construction; the new reference has to be read
    // by a person.
    void expectReference(const QString& written, const char* name) {
        const QString reference =
            QStringLiteral(QUIRA_EXPORT_REFERENCE_DIR "/") + QString::fromLatin1(name);
        if (qEnvironmentVariableIntValue("QUIRA_ATUALIZA_REFERENCIAS") == 1) {
            // QFile::copy does not overwrite, so the old reference goes first.
            QFile::remove(reference);
            ASSERT_TRUE(QFile::copy(written, reference));
        }
        ASSERT_TRUE(QFile::exists(reference)) << "missing reference " << name;
        EXPECT_EQ(bytesOf(written), bytesOf(reference)) << name;
    }

    TF_Print_Form5 janela;
    // The base class is built before this member, so dir already exists here.
    QString destino = dir.file(QStringLiteral("titulos.csv"));
};

TEST_F(CsvTest, AllRecordsWithBomCrLfAndMatchedColumnsOnly) {
    titulos().Next(); // the export rewinds nothing, so it is rewound here
    query.First();
    janela.exportar_csv_filtro_fields(query, destino, kColunas);
    expectReference(destino, "titulos.csv");
    const QByteArray bytes = bytesOf(destino);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Each value is followed by a semicolon, the last one of a line included.
    EXPECT_TRUE(bytes.endsWith(";\r\n"));
    // The export walks the caller's query itself and leaves it at the end, without going back to
    // where it started.
    EXPECT_TRUE(query.Eof());
    EXPECT_TRUE(messages().empty());
}

TEST_F(CsvTest, StartsAtTheCurrentRecord) {
    titulos().Next();
    // Opening stands on the first record, so two moves reach the third, the one whose fields are
    // all null. The reference thus also covers nulls.
    query.Next(); // third record
    janela.exportar_csv_filtro_fields(query, destino, kColunas);
    expectReference(destino, "titulos-do-terceiro.csv");
}

TEST_F(CsvTest, EmptyQueryOrEmptyListStillWritesTheLines) {
    janela.exportar_csv_filtro_fields(vazia(), destino, kColunas);
    EXPECT_EQ(bytesOf(destino),
              "\xEF\xBB\xBF" +
                  QStringLiteral("Nome do Cliente;Valor; R$;Vencto;Emissão;Código;\r\n").toUtf8());
    janela.exportar_csv_filtro_fields(titulos(), destino, QStringLiteral("[]"));
    // With no columns each line shrinks to its CR LF: one for the titles and five for the records,
    // six in all.
    EXPECT_EQ(bytesOf(destino), QByteArray("\xEF\xBB\xBF\r\n\r\n\r\n\r\n\r\n\r\n"));
}

// Failures: the message, the failure passed on, nothing written over the good file.
TEST_F(CsvTest, FailuresArePassedOnAndWriteNothing) {
    const QString readOnly = dir.file(QStringLiteral("somente.csv"));
    writeBytes(readOnly, "good");
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    writeBytes(destino, "good");
    // The first two cases are not a JSON array at all (an object, a truncated text) and raise
    // EConvertError as it is. The others fail while the file is being produced and arrive wrapped
    // in the export's own message.
    struct Case {
        QString path;
        QString json;
        bool fullDisk;
        bool wrapped; // "Erro ao Gerar Arquivo!\r" + the cause
    } cases[] = {
        {destino, QStringLiteral(R"({"campo":"NOME","descricao":"x"})"), false, false},
        {destino, QStringLiteral("[{\"campo\":"), false, false},
        {destino, QStringLiteral(R"([{"campo":"NOME"}])"), false, true},
        {destino, QStringLiteral(R"([{"descricao":"x"}])"), false, true},
        {destino, QStringLiteral(R"([1])"), false, true},
        {dir.file(QStringLiteral("falta/t.csv")), kColunas, false, true},
        {readOnly, kColunas, false, true},
        {destino, kColunas, true, true},
    };
    for (const Case& c : cases) {
        // Sets up the query again for each case, because an export moves the record position.
        titulos();
        // Lives for one pass of the loop, so the limit is lifted before the files are read back
        // below.
        std::optional<testsupport::LimiteTamanhoArquivo> limite;
        if (c.fullDisk) {
            // The title line alone takes about half of the 100 bytes, so the limit is hit among
            // the records, after writing has begun.
            limite.emplace(100);
        }
        try {
            janela.exportar_csv_filtro_fields(query, c.path, c.json);
            ADD_FAILURE() << "no failure for " << c.json.toStdString();
        } catch (const db::EConvertError& e) {
            EXPECT_FALSE(c.wrapped) << e.what();
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(c.wrapped) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Erro ao Gerar Arquivo!\r"))
                << e.what();
            // A text longer than the prefix shows that the cause was appended.
            EXPECT_GT(std::strlen(e.what()), std::strlen("Erro ao Gerar Arquivo!\r"));
        }
    }
    EXPECT_EQ(bytesOf(destino), "good");
    EXPECT_EQ(bytesOf(readOnly), "good");
    // The listing includes hidden files, so an abandoned temporary would show up. abre.sh comes
    // from the fixture, and the absent abriu.log shows that no program was opened.
    EXPECT_EQ(filesIn(dir.path()), "abre.sh somente.csv titulos.csv");
    EXPECT_TRUE(messages().empty());
}

// Text values a spreadsheet would run as formulas open as text; numbers keep their sign.
TEST_F(CsvTest, TextosQueSeriamFormulasSaoNeutralizados) {
    testsupport::FakeResult nomes;
    nomes.columns = {testsupport::column(QStringLiteral("NOME"), db::FieldType::String),
                     testsupport::column(QStringLiteral("VALOR"), db::FieldType::Float)};
    struct Caso {
        const char* nome;
        const char* linha;
    };
    // A leading =, +, -, @, tab or carriage return gets an apostrophe in front. "A=B" stays as it
    // is because its sign is not first, and the number keeps a plain -1,5 although it starts with
    // a minus.
    const Caso casos[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\");-1,5;"},
        {"+55", "'+55;-1,5;"},
        {"-x", "'-x;-1,5;"},
        {"@SOMA(A1)", "'@SOMA(A1);-1,5;"},
        {"\tA", "'\tA;-1,5;"},
        {"\rA", "'\rA;-1,5;"},
        {"A=B", "A=B;-1,5;"},
    };
    for (const Caso& c : casos) {
        nomes.rows.push_back(
            {db::Variant::text(QString::fromUtf8(c.nome)), db::Variant::number(-1.5)});
    }
    connection.script(QStringLiteral("select nomes"), nomes);
    query.SQL().SetText(QStringLiteral("select nomes"));
    query.Open();
    janela.exportar_csv_filtro_fields(
        query, destino,
        QStringLiteral(
            R"([{"campo":"NOME","descricao":"Nome"},{"campo":"VALOR","descricao":"Valor"}])"));
    // Skips the three bytes of the byte order mark. Splitting on the CR LF pair keeps the value
    // that starts with a lone carriage return in one piece.
    const QStringList linhas =
        QString::fromUtf8(bytesOf(destino).mid(3)).split(QStringLiteral("\r\n"));
    // Seven records, the title line and the empty piece after the last CR LF make nine.
    ASSERT_EQ(linhas.size(), int(std::size(casos)) + 2);
    EXPECT_EQ(linhas[0], QStringLiteral("Nome;Valor;"));
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(linhas[int(i) + 1], QString::fromUtf8(casos[i].linha)) << casos[i].nome;
    }
}

} // namespace
} // namespace exportacaotest

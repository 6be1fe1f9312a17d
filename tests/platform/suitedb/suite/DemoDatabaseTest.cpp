// The demo database generator: determinism, what the data covers, the amount property over every
// title, and the region rules of its users.
#include "platform/suitedb/suite/DemoDatabase.h"

#include "platform/db/DatabaseError.h"
#include "platform/suitedb/suite/SuiteConnection.h"
#include "platform/suitedb/suite/TaxNumbers.h"
#include "tests/platform/suitedb/suite/SuiteTestDatabase.h"
#include "tests/support/TempDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Used both to generate the databases and to open them, so the two must stay the same. The check
// of the stored role hashes searches for a part of this text and has to follow if it changes.
const char* const kPassword = "demo-role-password";

// Hashes the whole file, so two results are equal only for identical bytes. The check on open is
// an EXPECT because ASSERT cannot be used in a function that returns a value; a file that fails to
// open is reported here and then hashed as empty.
QByteArray checksum(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// Sets everything these tests vary, with a password already filled in; the test of the missing
// password clears it afterwards.
suitedb::DemoOptions options(qint64 titles, quint64 seed) {
    suitedb::DemoOptions o;
    o.titles = titles;
    o.seed = seed;
    o.rolePassword = kPassword;
    return o;
}

// Read-only SQLite access to a generated file, for checks written in plain SQLite.
class RawFile {
public:
    explicit RawFile(const QString& path) {
        sqlite3* raw = nullptr;
        // SQLite can hand back a handle even when opening fails, and that handle must be closed
        // too, so it goes to db_ whatever the result. Without the create flag a wrong path does
        // not leave a new file behind.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        db_.reset(raw);
    }
    // The first column of every row, as text.
    std::vector<QString> column(const char* sql, double parameter = 0) const {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_.get(), sql, -1, &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_.get()) << " in " << sql;
        // Only a query with a placeholder gets the value, so callers without one can leave the
        // argument out. SQLite numbers the first parameter 1.
        if (sqlite3_bind_parameter_count(stmt) > 0) {
            sqlite3_bind_double(stmt, 1, parameter);
        }
        std::vector<QString> values;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to SQLite and lasts only until the next step, so it is copied at
            // once. A NULL column gives a null pointer and becomes a null QString, which keeps the
            // row in the result.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            values.push_back(text ? QString::fromUtf8(text) : QString());
        }
        // The statement holds on to the database until it is finalized, so this must happen before
        // returning.
        sqlite3_finalize(stmt);
        return values;
    }
    // Meant for queries that give exactly one row, as COUNT(*) does; with no row at all, at(0)
    // throws instead of passing for a zero.
    qint64 count(const char* sql) const { return column(sql).at(0).toLongLong(); }
    // Lent for reading blobs, which column() cannot carry as text. RawFile still owns and closes
    // the handle, so it must not outlive this object.
    sqlite3* handle() const { return db_.get(); }

private:
    // Until the constructor fills it the pointer is empty, and unique_ptr does not call the
    // deleter on null.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db_{nullptr, &sqlite3_close_v2};
};

// One generated database for the read-only checks of this file.
class DemoDatabaseTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the 600 titles are generated a single time.
    // Tests that share the file must not write to it. The figure 600 comes back in the count at
    // the end of the amounts test, and the two have to change together.
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir;
        path_ = dir_->file("demo.db");
        suitedb::createDemoDatabase(path_, options(600, 3));
    }
    static void TearDownTestSuite() {
        // The directory lives until the last test of the suite is done, because each test opens
        // the file in it again by path.
        delete dir_;
        dir_ = nullptr;
    }
    // Static because googletest creates a new object per test, while the generated file has to
    // outlast them all.
    static testsupport::TempDir* dir_;
    static QString path_;
};

testsupport::TempDir* DemoDatabaseTest::dir_ = nullptr;
QString DemoDatabaseTest::path_;

// Equality is asked of the whole file, so nothing that varies from run to run, such as the clock,
// the path or an unordered traversal, may influence what is written.
TEST(DemoGeneratorTest, SameSeedGivesTheSameFile) {
    testsupport::TempDir dir;
    suitedb::createDemoDatabase(dir.file("a.db"), options(300, 7));
    suitedb::createDemoDatabase(dir.file("b.db"), options(300, 7));
    suitedb::createDemoDatabase(dir.file("c.db"), options(300, 8));
    EXPECT_EQ(checksum(dir.file("a.db")), checksum(dir.file("b.db")));
    // Guards the check above: a generator that ignored its seed would also give two equal files.
    EXPECT_NE(checksum(dir.file("a.db")), checksum(dir.file("c.db")));
}

TEST(DemoGeneratorTest, RefusesExistingFilesAndBadCounts) {
    testsupport::TempDir dir;
    const QString existing = dir.file("existing.db");
    {
        // The inner block closes the file, and so flushes its content, before the generator meets
        // it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    EXPECT_THROW(suitedb::createDemoDatabase(existing, options(10, 1)), db::EDatabaseError);
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Throwing is not enough: the content must also have survived, which rules out a generator
    // that truncates the file first and complains later.
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));

    // 9 is the nearest refused count, since the next test builds a database with 10. The three
    // rounds share one path, and the check after each makes sure that no file is left, so a later
    // round cannot be refused merely because the file exists.
    for (qint64 titles : {9, 0, -5}) {
        EXPECT_THROW(suitedb::createDemoDatabase(dir.file("small.db"), options(titles, 1)),
                     db::EDatabaseError);
        EXPECT_FALSE(QFile::exists(dir.file("small.db")));
    }
    // The count is valid here, so the empty password is the only reason left for the refusal.
    suitedb::DemoOptions noPassword = options(10, 1);
    noPassword.rolePassword.clear();
    EXPECT_THROW(suitedb::createDemoDatabase(dir.file("nopw.db"), noPassword), db::EDatabaseError);
    EXPECT_FALSE(QFile::exists(dir.file("nopw.db")));
}

TEST(DemoGeneratorTest, SmallestDatabaseStillHasEveryKind) {
    testsupport::TempDir dir;
    const suitedb::DemoSummary summary =
        suitedb::createDemoDatabase(dir.file("ten.db"), options(10, 1));
    // The summary is compared first and the table itself after it, so a generator that reports ten
    // titles but writes another number is caught.
    EXPECT_EQ(summary.titles, 10);
    RawFile file(dir.file("ten.db"));
    EXPECT_EQ(file.count("SELECT COUNT(*) FROM QUIRA_FIN__TITULO_RECEBER"), 10);
    // Only the number of titles is fixed by the options. Cheques and clients are held to a lower
    // bound, so a generator may write more of them without breaking this test.
    EXPECT_GE(file.count("SELECT COUNT(*) FROM QUIRA_FIN__CHEQUE_PRE"), 6);
    EXPECT_GE(file.count("SELECT COUNT(*) FROM QUIRA_FIN__CLIENTE"), 12);
}

TEST_F(DemoDatabaseTest, CoversWhatTheReportDistinguishes) {
    RawFile file(path_);
    // Each pair is a counting query and the least it must return. COUNT(DISTINCT ...) asks for
    // variety, such as 6 origins or 4 indexes among the titles, and the plain counts ask that a
    // case exists at all. A case that vanished from the data would leave report tests passing
    // without testing it, so a new distinction in the report needs a row here.
    const std::pair<const char*, qint64> atLeast[] = {
        {"SELECT COUNT(DISTINCT ORIGEM) FROM QUIRA_FIN__TITULO_RECEBER", 6},
        {"SELECT COUNT(*) FROM QUIRA_FIN__RECEBIMENTO_TITULO", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__RECEBIMENTO_TITULO_CHEQUE", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__RECEBIMENTO_FATURA", 1},
        // every settlement-kind type appears in the receipts
        {"SELECT COUNT(DISTINCT B.TIPO) FROM QUIRA_FIN__TIPO_BAIXA B WHERE B.CODIGO_TIPO_BAIXA IN "
         "(SELECT CODIGO_TIPO_BAIXA FROM QUIRA_FIN__RECEBIMENTO_TITULO UNION "
         " SELECT CODIGO_TIPO_BAIXA FROM QUIRA_FIN__RECEBIMENTO_TITULO_CHEQUE UNION "
         " SELECT CODIGO_TIPO_BAIXA FROM QUIRA_FIN__RECEBIMENTO_FATURA)",
         7},
        {"SELECT COUNT(*) FROM QUIRA_FIN__TITULO_RECEBER T JOIN QUIRA_FIN__INSTRUCAO_TITULO I "
         "ON I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND I.DATA = T.DATA_BAIXA "
         "AND I.CODIGO_INSTRUCAO = 4",
         1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__TITULO_RECEBER WHERE DATA_BAIXA_PERDA IS NOT NULL", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__INSTRUCAO_TITULO WHERE CODIGO_INSTRUCAO = 1", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__INSTRUCAO_TITULO WHERE CODIGO_INSTRUCAO IN (2, 7)", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__INSTRUCAO_TITULO WHERE CODIGO_INSTRUCAO = 3", 1},
        {"SELECT COUNT(DISTINCT N.SITUACAO) FROM QUIRA_MAT__NOTA_SAIDA N "
         "JOIN QUIRA_FIN__RELACIONAMENTO_TITULO_RECEBER R "
         "ON R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA",
         3},
        {"SELECT COUNT(*) FROM QUIRA_FIN__CHEQUE_PRE WHERE DATA_BAIXA IS NULL", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__RECEBIMENTO_CHEQUE_PRE", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__BORDERO WHERE CODIGO_FACTORING IS NOT NULL", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__BORDERO WHERE CODIGO_CARTEIRA <> 1 AND CODIGO_BANCO IS "
         "NOT NULL",
         1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__TITULO_RECEBER WHERE SEQUENCIAL_BORDERO IS NOT NULL", 1},
        {"SELECT COUNT(DISTINCT CODIGO_INDICE) FROM QUIRA_FIN__MOVIMENTO_INDICE", 3},
        {"SELECT COUNT(DISTINCT CODIGO_INDICE) FROM QUIRA_FIN__TITULO_RECEBER", 4},
        {"SELECT COUNT(*) FROM QUIRA_FIN__CLIENTE WHERE CGC <> CGC_MATRIZ", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__CLIENTE WHERE CODIGO_REPRESENTANTE IS NULL", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__CLIENTE WHERE SEQUENCIAL_REGIAO_VENDA IS NULL", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__TITULO_RECEBER WHERE CODIGO_OBJETO_CUSTO IS NULL", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__PARAMETROS", 4},
        {"SELECT COUNT(*) FROM QUIRA_RH__FUNCIONARIO WHERE VISUALIZAR_REGIOES = 1", 1},
        {"SELECT COUNT(*) FROM QUIRA_RH__FUNCIONARIO WHERE COALESCE(VISUALIZAR_REGIOES, 0) = 0", 1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__REPRESENTANTE R WHERE NOT EXISTS (SELECT 1 FROM "
         "QUIRA_FIN__REGIAO_REPRESENTANTE X WHERE X.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE)",
         1},
        // titles whose agent is not their client's: grouping by agent differs from the clients
        {"SELECT COUNT(*) FROM QUIRA_FIN__TITULO_RECEBER T JOIN QUIRA_FIN__CLIENTE C "
         "ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
         "WHERE COALESCE(T.CODIGO_REPRESENTANTE, 0) <> COALESCE(C.CODIGO_REPRESENTANTE, 0)",
         1},
        // pre-dated cheques in every index, so a cheque alone can choose the detailed layout
        {"SELECT COUNT(DISTINCT CODIGO_INDICE) FROM QUIRA_FIN__CHEQUE_PRE", 4},
        // a whole abatement whose kind's TIPO_COMPLEMENTO is not 'N' (left out of the column)
        {"SELECT COUNT(*) FROM QUIRA_FIN__INSTRUCAO_TITULO I JOIN QUIRA_FIN__INSTRUCAO_COBRANCA "
         "IC ON IC.CODIGO_INSTRUCAO = I.CODIGO_INSTRUCAO JOIN QUIRA_FIN__TITULO_RECEBER T "
         "ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER JOIN QUIRA_FIN__PARAMETROS "
         "P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA WHERE IC.TIPO_COMPLEMENTO <> 'N' AND "
         "I.CODIGO_INSTRUCAO IN (P.CODIGO_INSTRUCAO_INTEGRAL, P.INSTRUCAO_INTEGRAL_DEPOSITO)",
         1},
        // a whole abatement of kind 'N' as well
        {"SELECT COUNT(*) FROM QUIRA_FIN__INSTRUCAO_TITULO I JOIN QUIRA_FIN__INSTRUCAO_COBRANCA "
         "IC ON IC.CODIGO_INSTRUCAO = I.CODIGO_INSTRUCAO WHERE IC.TIPO_COMPLEMENTO = 'N' AND "
         "I.CODIGO_INSTRUCAO = 2",
         1},
        // titles with a partial abatement and several receipts (several rows in the detail)
        {"SELECT COUNT(*) FROM (SELECT DISTINCT I.SEQUENCIAL_TITULO_RECEBER S "
         "FROM QUIRA_FIN__INSTRUCAO_TITULO I WHERE I.CODIGO_INSTRUCAO = 1) A WHERE "
         "(SELECT COUNT(*) FROM QUIRA_FIN__RECEBIMENTO_TITULO R WHERE R.SEQUENCIAL_TITULO_RECEBER "
         "= A.S) + (SELECT COUNT(*) FROM QUIRA_FIN__RECEBIMENTO_TITULO_CHEQUE R "
         "WHERE R.SEQUENCIAL_TITULO_RECEBER = A.S) + (SELECT COUNT(*) FROM "
         "QUIRA_FIN__RECEBIMENTO_FATURA R WHERE R.SEQUENCIAL_TITULO_RECEBER = A.S) > 1",
         1},
        // titles and cheques whose client has no row (the texts join the client outer)
        {"SELECT COUNT(*) FROM QUIRA_FIN__TITULO_RECEBER T WHERE NOT EXISTS (SELECT 1 FROM "
         "QUIRA_FIN__CLIENTE C WHERE C.CODIGO_CLIENTE = T.CODIGO_CLIENTE)",
         1},
        {"SELECT COUNT(*) FROM QUIRA_FIN__CHEQUE_PRE T WHERE NOT EXISTS (SELECT 1 FROM "
         "QUIRA_FIN__CLIENTE C WHERE C.CODIGO_CLIENTE = T.CODIGO_CLIENTE)",
         1},
    };
    // The query text is the failure message, as it is the only thing that tells one pair from
    // another.
    for (const auto& [sql, minimum] : atLeast) {
        EXPECT_GE(file.count(sql), minimum) << sql;
    }
    // The pattern is a part of the password given to the generator, so a single match would mean
    // that it was stored in readable form within the hash column.
    EXPECT_EQ(file.count("SELECT COUNT(*) FROM QUIRA__PAPEL WHERE HASH_SENHA LIKE '%demo-role%'"),
              0);
}

TEST_F(DemoDatabaseTest, TaxNumbersAndLogosAreValid) {
    RawFile file(path_);
    for (const QString& cgc : file.column("SELECT CGC FROM QUIRA_FIN__CLIENTE")) {
        // The length picks the check: 14 characters are tested as a CNPJ, and anything else as a
        // CPF, so a number of a wrong length is not skipped but has to pass the CPF test.
        EXPECT_TRUE(cgc.size() == 14 ? suitedb::isValidCnpj(cgc) : suitedb::isValidCpf(cgc))
            << cgc.toStdString();
    }
    // Makes sure that the loop above has met at least one number of 11 digits; without any, the
    // CPF branch would never have run.
    EXPECT_GE(file.count("SELECT COUNT(*) FROM QUIRA_FIN__CLIENTE WHERE LENGTH(CGC) = 11"), 1);
    // Logos are binary and may contain zero bytes, at which a read as text would end, so this
    // query steps through the rows itself and takes each blob with its length.
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(file.handle(),
                       "SELECT CODIGO_EMPRESA, LOGOTIPO FROM QUIRA_FIS__EMPRESA ORDER BY 1", -1,
                       &stmt, nullptr);
    int logos = 0;
    int without = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // The bytes are copied into the array, as SQLite's pointer is good only until the next
        // step. A NULL logo comes as a null pointer with length 0 and gives an empty array.
        const QByteArray data(static_cast<const char*>(sqlite3_column_blob(stmt, 1)),
                              sqlite3_column_bytes(stmt, 1));
        // A company without a logo is part of the demo data, so it is counted rather than failed.
        if (data.isEmpty()) {
            ++without;
            continue;
        }
        // A BMP file starts with the letters BM. The decoding below goes further and proves that
        // the rest of the bytes form an image too.
        EXPECT_TRUE(data.startsWith("BM"));
        EXPECT_FALSE(QImage::fromData(data, "BMP").isNull());
        ++logos;
    }
    sqlite3_finalize(stmt);
    EXPECT_GE(logos, 3);
    // Exactly one company lacks a logo, so both the case with and the case without one are present
    // in the data.
    EXPECT_EQ(without, 1);
}

TEST(TaxNumbersTest, CheckDigits) {
    // Eight digits of base, four of branch (1 becomes 0001) and two check digits. The first check
    // digit comes from the weighted sum 102: 102 mod 11 = 3 and 11 - 3 = 8. The second comes from
    // 120, where 120 mod 11 = 10 gives 1, hence 81.
    EXPECT_EQ(suitedb::makeCnpj(11222333, 1), "11222333000181");
    // With weights 10 down to 2 the nine digits add up to 295; 295 mod 11 = 9, so the first check
    // digit is 11 - 9 = 2. With that digit included and weights 11 down to 2 the sum is 347; 347
    // mod 11 = 6 gives 5.
    EXPECT_EQ(suitedb::makeCpf(529982247), "52998224725");
    EXPECT_TRUE(suitedb::isValidCnpj("11222333000181"));
    // The three ways to fail are covered across both kinds: a wrong last digit, a number one digit
    // short, and a letter in the place of a digit.
    EXPECT_FALSE(suitedb::isValidCnpj("11222333000182"));
    EXPECT_FALSE(suitedb::isValidCnpj("1122233300018"));
    EXPECT_TRUE(suitedb::isValidCpf("52998224725"));
    EXPECT_FALSE(suitedb::isValidCpf("52998224726"));
    EXPECT_FALSE(suitedb::isValidCpf("5299822472a"));
}

// For every title at several dates: open + received + abatements = face value to the cent
// while the title is not written off; 0 once it is; never negative.
TEST_F(DemoDatabaseTest, AmountsAddUpForEveryTitle) {
    // The amounts come from the engine's routines, while the abatements are summed below in plain
    // SQLite over the same file. The two paths share no routine, so an error in one shows up as a
    // difference.
    auto connection = suitedb::openSuiteDatabase(path_, "DEMO", kPassword);
    RawFile file(path_);
    const double dates[] = {suitetest::day(2025, 3, 1), suitetest::day(2025, 9, 15),
                            suitetest::day(2026, 6, 30), suitetest::day(2026, 12, 15)};
    // Prepared once and executed for each date. Both placeholders stand for the same base date, so
    // it has to be bound twice.
    auto statement = connection->prepare(
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.DATA_BAIXA, "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, ?), "
        "QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER, ?), "
        "T.DATA_EMISSAO "
        "FROM QUIRA_FIN.TITULO_RECEBER T ORDER BY 1");
    int checked = 0;
    // The counters prove that the interesting branches were reached; if no title were unissued,
    // abated or partly paid at these dates, the checks in the loop would hold without saying much.
    int notYetIssued = 0;
    int withAbatement = 0;
    int partly = 0;
    for (double date : dates) {
        // Signed abatements per title up to the date, written from the data's own rules.
        std::map<qint64, double> abatements;
        // column() returns one column only, so id and sum are glued together as id|sum. The
        // amounts are texts with a decimal comma, which CAST would cut off, so it becomes a point
        // first. Type S counts negative: 50 abated and later cancelled gives 50 - 50 = 0.
        // ATUALIZA_TITULO = 1 leaves out instructions that are only informative, and DATA < date +
        // 1 takes in the whole base day.
        const std::vector<QString> rows = file.column(
            "SELECT I.SEQUENCIAL_TITULO_RECEBER || '|' || TOTAL(CAST(REPLACE(I.COMPLEMENTO, ',', "
            "'.') AS REAL)"
            " * CASE IC.TIPO_MODIFICACAO WHEN 'S' THEN -1 ELSE 1 END) "
            "FROM QUIRA_FIN__INSTRUCAO_TITULO I JOIN QUIRA_FIN__INSTRUCAO_COBRANCA IC "
            "ON IC.CODIGO_INSTRUCAO = I.CODIGO_INSTRUCAO "
            "JOIN QUIRA_FIN__TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = "
            "I.SEQUENCIAL_TITULO_RECEBER "
            "JOIN QUIRA_FIN__PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
            "WHERE IC.ATUALIZA_TITULO = 1 AND I.DATA < ?1 + 1 AND (IC.CAMPO_MODIFICACAO = 'A' OR "
            "I.CODIGO_INSTRUCAO IN (P.CODIGO_INSTRUCAO_INTEGRAL, P.INSTRUCAO_INTEGRAL_DEPOSITO)) "
            "GROUP BY I.SEQUENCIAL_TITULO_RECEBER",
            date);
        for (const QString& row : rows) {
            // Titles without a counted instruction have no row and therefore no entry in the map;
            // the loop below reads that as 0.
            abatements[row.section('|', 0, 0).toLongLong()] = row.section('|', 1).toDouble();
        }
        auto cursor =
            statement->execute({db::Variant::dateTime(date), db::Variant::dateTime(date)});
        std::vector<db::Variant> row;
        while (cursor->fetch(row)) {
            const qint64 id = row[0].toInteger();
            const double face = row[1].toDouble();
            // Comparing with the start of the next day makes a write-off at any hour of the base
            // date count. The null test must come first, as a title without a write-off date is
            // still running.
            const bool writtenOff = !row[2].isNull() && row[2].toDouble() < date + 1;
            const double open = row[3].toDouble();
            const double received = row[4].toDouble();
            // count() is asked first because operator[] would insert an entry for every title it
            // does not find.
            const double abated = abatements.count(id) ? abatements[id] : 0.0;
            const bool issued = row[5].toDouble() < date + 1;
            // Being an ASSERT in the test body, this ends the whole test on the first negative
            // amount, while the checks below report a title and go on.
            ASSERT_GE(open, 0.0) << "title " << id;
            // Tested before the write-off, because a title not yet issued at the date must have
            // neither an open nor a received value, and the sum rule below would wrongly ask for
            // its face value.
            if (!issued) {
                // nothing of a title exists before its issue day
                EXPECT_EQ(open, 0.0) << "title " << id << " at " << date;
                EXPECT_EQ(received, 0.0) << "title " << id << " at " << date;
                ++notYetIssued;
            } else if (writtenOff) {
                // Only the open value is fixed here: a write-off is no receipt, so received and
                // abated need not reach the face value.
                EXPECT_EQ(open, 0.0) << "title " << id;
            } else {
                // The tolerance is half a cent, enough for sums of binary fractions but too small
                // to hide a missing cent.
                EXPECT_NEAR(open + received + abated, face, 0.005)
                    << "title " << id << " at " << date;
            }
            withAbatement += abated > 0 ? 1 : 0;
            partly += (received > 0 && open > 0) ? 1 : 0;
            ++checked;
        }
    }
    // Four dates times 600 titles, 2400 rows: it shows that the query returned every title at each
    // date, including those not yet issued.
    EXPECT_EQ(checked, 4 * 600);
    EXPECT_GT(notYetIssued, 0);
    EXPECT_GT(withAbatement, 0);
    EXPECT_GT(partly, 0);
}

TEST_F(DemoDatabaseTest, RegionRulesOfTheUsers) {
    auto demo = suitedb::openSuiteDatabase(path_, "DEMO", kPassword);
    auto regional = suitedb::openSuiteDatabase(path_, "REGIONAL", kPassword);
    // USER resolves to the name the connection was opened with, so the same text gives each of the
    // two users its own row.
    const QString permission =
        "SELECT VISUALIZAR_REGIOES FROM QUIRA_RH.FUNCIONARIO WHERE USERNAME = USER";
    EXPECT_EQ(suitetest::scalar(*demo, permission).toInteger(), 1);
    EXPECT_EQ(suitetest::scalar(*regional, permission).toInteger(), 0);

    // Collects the first column of every row. The query has to order its rows, since the results
    // are compared as lists.
    const auto values = [](db::Connection& c, const QString& sql) {
        auto statement = c.prepare(sql);
        auto cursor = statement->execute({});
        std::vector<qint64> out;
        std::vector<db::Variant> row;
        while (cursor->fetch(row)) {
            out.push_back(row[0].toInteger());
        }
        return out;
    };
    const QString userRegions =
        "select distinct r.sequencial_regiao_venda from quira_fin.regiao_venda r, "
        "quira_fin.regiao_usuario ru where ru.sequencial_regiao_venda = r.sequencial_regiao_venda "
        "and ru.usuario = user order by 1";
    // REGIONAL is tied to regions 1 and 2, while DEMO has no rows in REGIAO_USUARIO at all. A
    // report that joined this table for DEMO would come out empty, so the flag read above has to
    // decide whether the join is used.
    EXPECT_EQ(values(*regional, userRegions), (std::vector<qint64>{1, 2}));
    EXPECT_TRUE(values(*demo, userRegions).empty());

    // The restricted form of the report: titles of clients in the user's regions and companies.
    const QString restricted =
        "SELECT DISTINCT RV.SEQUENCIAL_REGIAO_VENDA FROM QUIRA_FIN.TITULO_RECEBER T, "
        "QUIRA_FIN.CLIENTE CLI, QUIRA_FIN.REGIAO_VENDA RV, QUIRA_FIN.REGIAO_USUARIO RU "
        "WHERE CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
        "AND RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA "
        "AND RV.SEQUENCIAL_REGIAO_VENDA = RU.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = USER "
        "AND T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS) ORDER BY 1";
    // The same two regions as in the user's own list: the joins let no other region through, and
    // each of the two has at least one title in a permitted company.
    EXPECT_EQ(values(*regional, restricted), (std::vector<qint64>{1, 2}));
    const QString companies = "SELECT DISTINCT T.CODIGO_EMPRESA FROM QUIRA_FIN.TITULO_RECEBER T "
                              "WHERE T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
                              "QUIRA.EMPRESAS_PERMITIDAS) ORDER BY 1";
    EXPECT_EQ(values(*regional, companies), (std::vector<qint64>{1, 2}));
    // The same query text gives four companies here and two for REGIONAL, so EMPRESAS_PERMITIDAS
    // depends on the connected user and not on the query.
    EXPECT_EQ(values(*demo, companies), (std::vector<qint64>{1, 2, 3, 4}));
    // The password is the one that opened the other two connections, so the refusal is due to the
    // user and not to a wrong password.
    EXPECT_THROW(suitedb::openSuiteDatabase(path_, "BLOQUEADO", kPassword), db::EDatabaseError);
}

} // namespace

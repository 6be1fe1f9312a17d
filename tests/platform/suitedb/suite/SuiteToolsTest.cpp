// suite-sql and suite-demo run as built, as support staff and scripts run them.
#include "platform/db/DatabaseError.h"
#include "platform/suitedb/tools/SqlOutput.h"
#include "platform/suitedb/tools/SqlParameterValue.h"
#include "tests/platform/suitedb/suite/SuiteTestDatabase.h"
#include "tests/support/BadDatabaseFiles.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The two streams are kept apart because the tests check that results go to one and failures to
// the other.
struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

// The program is started without a shell, so SQL with quotes, spaces and asterisks arrives as
// written. The given environment replaces the inherited one entirely.
ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Waits at most two minutes. QProcess buffers both streams meanwhile, so a long output does
    // not block the tool on a full pipe.
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class SuiteSqlTest : public ::testing::Test {
protected:
    SuiteSqlTest() : database(dir.file("tool.db")) {
        // The subtraction turns SQLite's Julian day into the day number stored in the date
        // columns, and 49500 seconds of 86400 add 13:45:00. The first note holds a tab, a line
        // break and a backslash to exercise escaping; the second amount has more digits than are
        // printed.
        database.exec(
            "INSERT INTO QUIRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
            "CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_CLIENTE, ORIGEM, DATA_EMISSAO, "
            "DATA_VENCIMENTO, VALOR, OBSERVACAO) VALUES "
            "(1, 'A-1', 1, 1, 1, 'F', julianday('2026-12-15') - 2415018.5 + 49500.0 / 86400, "
            " julianday('2027-01-15') - 2415018.5, 1234.5, 'x' || char(9) || 'y' || char(10) || "
            "'z\\w'),"
            "(2, 'A-2', 1, 1, 1, 'F', julianday('2026-12-01') - 2415018.5, "
            " julianday('2027-01-01') - 2415018.5, 123456789.123456789, NULL);");
        // Starts from the system's environment, then sets the role password, points the
        // configuration directory into the temporary one and drops QUIRA_CONFIG, so the settings
        // of whoever runs the tests cannot change the outcome.
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUIRA_ROLE_PASSWORD", suitetest::SuiteTestDatabase::password());
        environment.insert("XDG_CONFIG_HOME", dir.file("config"));
        environment.remove("QUIRA_CONFIG");
    }

    // The fixed options come first and the caller's arguments follow, with the SQL text last. The
    // environment is read at the time of the call, so a test may alter it beforehand.
    ToolRun sql(const QStringList& extra, const QString& user = "DEMO") {
        return runTool(SUITE_SQL_PATH, QStringList{"--db", database.path(), "--user", user} + extra,
                       environment);
    }

    // Declared first because the constructor takes the database path from it.
    testsupport::TempDir dir;
    suitetest::SuiteTestDatabase database;
    QProcessEnvironment environment;
};

TEST_F(SuiteSqlTest, QueryPrintsTypedHeaderAndEscapedRows) {
    // EMPRESA is still empty, so the join yields no rows and the header must come out with its
    // types all the same; they cannot have been derived from values. The parameter given as id
    // also has to match :ID.
    const ToolRun r =
        sql({"--param", "id=i:1",
             "SELECT SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, VALOR, DATA_EMISSAO, "
             "OBSERVACAO, DATA_BAIXA, LOGOTIPO FROM QUIRA_FIN.TITULO_RECEBER, QUIRA_FIS.EMPRESA "
             "WHERE SEQUENCIAL_TITULO_RECEBER <= :ID"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "SEQUENCIAL_TITULO_RECEBER:integer\tNUMERO_TITULO:text\tVALOR:float\t"
                     "DATA_EMISSAO:date\tOBSERVACAO:text\tDATA_BAIXA:date\tLOGOTIPO:blob\n");
    // With one company the join gives one line for each title, and the logo adds a blob to print.
    database.exec("INSERT INTO QUIRA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
                  "VALUES (1, 'Um', x'424D00ff')");
    const ToolRun rows =
        sql({"--param", "id=i:2",
             "SELECT SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, VALOR, DATA_EMISSAO, "
             "OBSERVACAO, DATA_BAIXA, LOGOTIPO FROM QUIRA_FIN.TITULO_RECEBER, QUIRA_FIS.EMPRESA "
             "WHERE SEQUENCIAL_TITULO_RECEBER <= :id ORDER BY 1"});
    EXPECT_EQ(rows.exitCode, 0) << rows.err.toStdString();
    // Tab, line break and backslash come out as two-character escapes, so a record stays on one
    // line with its columns intact. NULL prints as \N, distinct from empty text, and the blob as
    // lower-case hex. The amount 123456789.123456789 is cut to 15 significant digits,
    // 123456789.123457.
    EXPECT_EQ(rows.out, "SEQUENCIAL_TITULO_RECEBER:integer\tNUMERO_TITULO:text\tVALOR:float\t"
                        "DATA_EMISSAO:date\tOBSERVACAO:text\tDATA_BAIXA:date\tLOGOTIPO:blob\n"
                        "1\tA-1\t1234.5\t2026-12-15 13:45:00\tx\\ty\\nz\\\\w\t\\N\t424d00ff\n"
                        "2\tA-2\t123456789.123457\t2026-12-01 00:00:00\t\\N\t\\N\t424d00ff\n");
    EXPECT_TRUE(rows.err.isEmpty());
}

// A-2 matches the first branch: issued on 1 December, before the 10th, with the number given in s.
// A-1 matches the second, which compares the time 13:45:00 and the amount 1234.5 for equality and
// needs z to be null. Names differ in case between option and statement, as in D and :d.
TEST_F(SuiteSqlTest, ParametersOfEveryForm) {
    const ToolRun r =
        sql({"--param", "D=d:2026-12-10", "--param", "T=d:2026-12-15 13:45:00", "--param",
             "n=n:1234.5", "--param", "s=s:A-2", "--param", "z=null",
             "SELECT NUMERO_TITULO FROM QUIRA_FIN.TITULO_RECEBER WHERE "
             "(DATA_EMISSAO < :d AND NUMERO_TITULO = :s) OR (DATA_EMISSAO = :T AND VALOR = :N "
             "AND :Z IS NULL) ORDER BY 1"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "NUMERO_TITULO:text\nA-1\nA-2\n");
}

// The update has no condition and touches both titles, hence OK 2. A delete that finds nothing
// reports OK 0 and is not treated as a failure.
TEST_F(SuiteSqlTest, StatementsThatAreNoQueryPrintTheRowCount) {
    const ToolRun r =
        sql({"--param", "S=s:revisto", "UPDATE QUIRA_FIN.TITULO_RECEBER SET OBSERVACAO = :S"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "OK 2\n");
    EXPECT_EQ(sql({"DELETE QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 9"}).out,
              "OK 0\n");
}

TEST_F(SuiteSqlTest, FailuresGoToStandardErrorWithStatusOne) {
    struct Case {
        QStringList arguments;
        QString user;
        const char* expected;
    };
    // In turn: a missing table, an unknown user, an unknown type letter, a fraction given as an
    // integer, a parameter without a value and no statement at all. Errors of the database and of
    // the command line share the same status.
    const Case cases[] = {
        {{"SELECT * FROM QUIRA_FIN.NADA"}, "DEMO", "ORA-00942"},
        {{"SELECT 1 FROM DUAL"}, "NINGUEM", "ORA-01017"},
        {{"--param", "x=q:1", "SELECT :X FROM DUAL"}, "DEMO", "invalid parameter value"},
        {{"--param", "x=i:1.5", "SELECT :X FROM DUAL"}, "DEMO", "invalid parameter value"},
        {{"SELECT :X FROM DUAL"}, "DEMO", "no value for the parameter :X"},
        {{}, "DEMO", "usage"},
    };
    for (const Case& c : cases) {
        const ToolRun r = sql(c.arguments, c.user);
        EXPECT_EQ(r.exitCode, 1) << c.expected;
        EXPECT_TRUE(r.err.contains(c.expected)) << r.err.toStdString();
        // Nothing may reach standard output on failure, not even a header, so a script that reads
        // it gets no partial result.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST_F(SuiteSqlTest, WrongRolePasswordIsClearAndNotShown) {
    // Changes this test's environment alone, as the fixture is built anew for each test. The query
    // reads just DUAL, which needs no role, so the failure comes from enabling the role when the
    // database is opened.
    environment.insert("QUIRA_ROLE_PASSWORD", "Not-The-Right-One");
    const ToolRun r = sql({"SELECT 1 FROM DUAL"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("ORA-01979: missing or invalid password for role 'QUIRA_USER'"))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Not-The-Right-One")) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("Not-The-Right-One"));
}

// Texts whose last operand opens a bracket and ends: refused with an Oracle error, no crash.
TEST_F(SuiteSqlTest, OperandOpeningABracketAtTheEndIsAnError) {
    for (const char* text :
         {"L*(", "X-(", "SELECT A*(", "SELECT 1 FROM DUAL WHERE 2 > 1+(", "SELECT 1 || (END*2"}) {
        SCOPED_TRACE(text);
        const ToolRun r = sql({text});
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        // The status alone would not prove a controlled refusal; a process that dies in the parser
        // prints no ORA- text.
        EXPECT_TRUE(r.err.contains("ORA-")) << r.err.toStdString();
    }
}

TEST_F(SuiteSqlTest, BadDatabaseFilesAreNamedWithWhatIsWrongAndLeftUntouched) {
    for (const testsupport::BadDatabaseFile& bad :
         testsupport::writeBadDatabaseFiles(dir.path(), database.path())) {
        SCOPED_TRACE(bad.kind.toStdString());
        // The bytes are taken before the run and compared afterwards, so even a small change to
        // the header of an unusable file would show.
        const QByteArray before = testsupport::fileBytes(bad.path);
        const ToolRun r =
            runTool(SUITE_SQL_PATH, {"--db", bad.path, "--user", "DEMO", "SELECT 1 X FROM DUAL"},
                    environment);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(bad.path)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(bad.problem)) << r.err.toStdString();
        // The message has to say what is wrong with the file, not report the general loss of the
        // connection.
        EXPECT_FALSE(r.err.contains("ORA-03113")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(testsupport::fileBytes(bad.path), before);
        // A journal left beside the file would mean that SQLite had started to write to it.
        EXPECT_FALSE(QFile::exists(bad.path + "-journal"));
    }
}

TEST(SqlOutputTest, FloatsHaveUpToFifteenSignificantDigits) {
    // The sum 0.1 + 0.2 is slightly above 0.3 as a double and rounds to 0.3 at 15 digits. Very
    // large and very small values are written out without an exponent, trailing zeros are dropped,
    // and negative zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.5, "-2.5"},
        {1e20, "100000000000000000000"},
        {1234567.125, "1234567.125"},
        {0.000012345, "0.000012345"},
        {100, "100"},
        {-0.0, "0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(suitedb::formatFloat(value), text) << value;
    }
}

// A value is a type letter, a colon and the rest, or the bare word null. The first colon is the
// separator, so "s:a:b" yields the text "a:b".
TEST(SqlOutputTest, ParameterValues) {
    EXPECT_TRUE(suitedb::parseParameterValue("null").isNull());
    EXPECT_EQ(suitedb::parseParameterValue("i:-3").toInteger(), -3);
    EXPECT_DOUBLE_EQ(suitedb::parseParameterValue("n:12.5").toDouble(), 12.5);
    EXPECT_EQ(suitedb::parseParameterValue("s:a:b").toString(), "a:b");
    // Noon is half a day, so the expected value is the day number plus 0.5.
    EXPECT_DOUBLE_EQ(suitedb::parseParameterValue("d:2026-12-15 12:00:00").toDateTime(),
                     suitetest::day(2026, 12, 15) + 0.5);
    EXPECT_EQ(suitedb::parseParameterValue("d:2026-12-15").kind(), db::Variant::Kind::DateTime);
    // Rejected are text that is no number, a date not written year first, and values without a
    // type. Upper-case NULL is among them, so the word null is matched by case.
    for (const char* bad : {"n:abc", "d:15/12/2026", "x", "", "NULL", "s"}) {
        EXPECT_THROW(suitedb::parseParameterValue(bad), db::EConvertError) << bad;
    }
}

// The steps build on one another: the first run creates the configuration file, and later runs
// reuse it with or without a password in the environment. Reordering them changes what the later
// checks prove.
TEST(SuiteDemoToolTest, WritesAConfiguredPasswordAndRefusesToOverwrite) {
    testsupport::TempDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With both variables gone and an empty configuration directory, the tool has no password to
    // find and must store one itself.
    environment.remove("QUIRA_ROLE_PASSWORD");
    environment.remove("QUIRA_CONFIG");
    environment.insert("XDG_CONFIG_HOME", dir.file("config"));
    const QString out = dir.file("demo.db");
    const ToolRun created =
        runTool(SUITE_DEMO_PATH, {"--out", out, "--titles", "20", "--seed", "4"}, environment);
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    const QString configFile = dir.file("config/quira/quira.conf");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(configFile).constData(), &info), 0);
    // The mask drops the file type and leaves the permission bits; 0600 lets the owner alone read
    // and write the stored password.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QFile config(configFile);
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // Takes everything after the first equals sign, so a password that contains one stays whole;
    // trimming removes the line end. This relies on the file holding a single entry.
    const QString password = QString::fromUtf8(config.readAll()).section('=', 1).trimmed();
    EXPECT_GE(password.size(), 16);
    EXPECT_FALSE(created.out.contains(password));
    EXPECT_FALSE(created.err.contains(password));

    // suite-sql finds the same password in the configuration file.
    const ToolRun query =
        runTool(SUITE_SQL_PATH,
                {"--db", out, "--user", "demo", "SELECT COUNT(*) N FROM QUIRA_FIN.TITULO_RECEBER"},
                environment);
    EXPECT_EQ(query.exitCode, 0) << query.err.toStdString();
    EXPECT_EQ(query.out, "N:integer\n20\n");

    QFile before(out);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // The full content is kept, because the refused run below must leave the file identical byte
    // for byte.
    const QByteArray content = before.readAll();
    const ToolRun refused = runTool(SUITE_DEMO_PATH, {"--out", out, "--titles", "10"}, environment);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();
    QFile after(out);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);

    // The password now comes from the environment, for the forced run and for the query after it.
    // The count drops from 20 to 10, which shows that the file was really replaced.
    environment.insert("QUIRA_ROLE_PASSWORD", "from-environment");
    const ToolRun forced =
        runTool(SUITE_DEMO_PATH, {"--out", out, "--titles", "10", "--force"}, environment);
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    const ToolRun recount =
        runTool(SUITE_SQL_PATH,
                {"--db", out, "--user", "DEMO", "SELECT COUNT(*) N FROM QUIRA_FIN.TITULO_RECEBER"},
                environment);
    EXPECT_EQ(recount.out, "N:integer\n10\n") << recount.err.toStdString();
    // Without password options the configured password is kept and used.
    environment.remove("QUIRA_ROLE_PASSWORD");
    // With the variable removed again, the password has to come from the configuration file. No
    // new one may be announced.
    const ToolRun again =
        runTool(SUITE_DEMO_PATH, {"--out", dir.file("third.db"), "--titles", "10"}, environment);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_FALSE(again.out.contains("new role password"));
    QFile configAgain(configFile);
    ASSERT_TRUE(configAgain.open(QIODevice::ReadOnly));
    // The forced run used a different password, yet the stored one is unchanged, so a password
    // from the environment does not overwrite the configuration.
    EXPECT_EQ(QString::fromUtf8(configAgain.readAll()).section('=', 1).trimmed(), password);
    // Opening the third database proves that it was created with the stored password, as none is
    // given here.
    EXPECT_EQ(runTool(SUITE_SQL_PATH,
                      {"--db", dir.file("third.db"), "--user", "DEMO", "SELECT 1 X FROM DUAL"},
                      environment)
                  .out,
              "X:integer\n1\n");
    // A password passed as an option must not be echoed either.
    const ToolRun explicitPassword = runTool(
        SUITE_DEMO_PATH, {"--out", dir.file("second.db"), "--role-password", "pw-x"}, environment);
    EXPECT_EQ(explicitPassword.exitCode, 0);
    EXPECT_FALSE(explicitPassword.out.contains("pw-x"));
}

// Several replacements of one file at once: each waits for the file's lock, the file is only ever
// a whole database, and no temporary file stays behind.
TEST(SuiteDemoToolTest, CreationsAtOnceAllSucceedAndLeaveOneSoundFile) {
    testsupport::TempDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUIRA_ROLE_PASSWORD", "at-once");
    environment.remove("QUIRA_CONFIG");
    environment.insert("XDG_CONFIG_HOME", dir.file("config"));
    const QString out = dir.file("demo.db");
    std::vector<std::unique_ptr<QProcess>> runs;
    // The processes are started without waiting, so their work overlaps. Seeds 1 to 4 differ but
    // the title count is the same, so the later check holds whichever run finishes last.
    for (int i = 0; i < 4; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessEnvironment(environment);
        runs.back()->start(SUITE_DEMO_PATH, {"--out", out, "--titles", "200", "--seed",
                                             QString::number(i + 1), "--force"});
    }
    // The waits follow the order of starting, which need not be the order of finishing; the limit
    // applies to each wait.
    for (auto& run : runs) {
        ASSERT_TRUE(run->waitForFinished(120000));
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
    }
    const ToolRun check =
        runTool(SUITE_SQL_PATH,
                {"--db", out, "--user", "DEMO", "SELECT COUNT(*) N FROM QUIRA_FIN.TITULO_RECEBER"},
                environment);
    EXPECT_EQ(check.out, "N:integer\n200\n") << check.err.toStdString();
    // Opened directly with SQLite and read-only, so this looks at the structure of the file
    // itself, which a correct row count does not prove.
    sqlite3* raw = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(out).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // integrity_check returns the single row "ok" for a sound file and descriptions of the damage
    // otherwise.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
    sqlite3_finalize(stmt);
    // Looks for temporary files and journals alone, so the database and the configuration
    // directory do not disturb the comparison with an empty list.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.tmp", "*-journal"}, QDir::Files), QStringList());
}

} // namespace

// Connection-level behaviour of the engine: translation and its cache, failures, closed
// connections, session-private tables across connections, connect hooks and the driver.
#include "platform/suitedb/engine/EngineConnection.h"

#include "TestRoutines.h"
#include "platform/db/DatabaseError.h"
#include "platform/suitedb/engine/OracleDriver.h"
#include "platform/suitedb/engine/OracleTranslator.h"
#include "platform/suitedb/engine/Routines.h"
#include "platform/suitedb/engine/TranslationCache.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

using suitedb::EngineConnection;

// Opens with the mode that makes a new file. Tests that need an existing file call open() without
// it, which fails when the file is missing.
std::unique_ptr<EngineConnection> create(const QString& file,
                                         const QString& user = QStringLiteral("tester")) {
    return EngineConnection::open(file, user, EngineConnection::OpenMode::Create);
}

// Executes and drops the cursor at once. That is enough for statements that change data, which
// take effect without a fetch.
void run(db::Connection& c, const QString& sql, const std::vector<db::Variant>& params = {}) {
    c.prepare(sql)->execute(params);
}

// All rows of a query, each row's values as text joined by '|'.
QStringList rows(db::Connection& c, const QString& sql,
                 const std::vector<db::Variant>& params = {}) {
    // The statement needs a name of its own here: a cursor stops working once its statement is
    // destroyed, so a temporary would break the fetches below.
    auto statement = c.prepare(sql);
    auto cursor = statement->execute(params);
    QStringList result;
    std::vector<db::Variant> row;
    while (cursor->fetch(row)) {
        QStringList cells;
        for (const db::Variant& v : row) {
            // NULL gets a visible word so that it differs from an empty text in the joined row.
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        result << cells.join(u'|');
    }
    return result;
}

// Runs `action`, which must fail with the given Oracle error; returns the message.
template <typename Action> std::string expectOracleError(int code, Action action) {
    // Only database errors are caught; an exception of another type goes on to the test framework.
    // A wrong code is reported but the message is still returned, so the caller's own checks run
    // too.
    try {
        action();
    } catch (const db::EDatabaseError& e) {
        EXPECT_EQ(e.nativeCode(), code) << e.what();
        return e.what();
    }
    // Reached only when the action returned normally.
    ADD_FAILURE() << "no error, expected ORA-" << code;
    return {};
}

// The rows of such a table belong to the session and outlast a commit, which is the behaviour the
// session table test relies on.
const QString kStaging = QStringLiteral(
    "CREATE GLOBAL TEMPORARY TABLE QUIRA.CLAUSULA_IN (CHAVE NUMBER(3), NUMERO NUMBER, "
    "DATA DATE, CARACTER VARCHAR2(100)) ON COMMIT PRESERVE ROWS");

TEST(OracleTranslation, KeepsCommentsMarkersAndLiteralsCharacterForCharacter) {
    // Packs into one text what a careless rewrite would damage: operators and table names inside
    // literals and comments, an escaped quote, a quoted mixed-case name, marker comments with
    // nothing between them, and keywords after a line comment sign.
    const QString text =
        QStringLiteral("SELECT T.ID, 'quira_fin.titulo || x' TXT, 'it''s' Q, \"Mixed Case\" -- "
                       "fim: user, sysdate\n"
                       "  FROM QUIRA_FIN.TITULO T /* dual minus '' */\n"
                       " WHERE 1 = 1\n"
                       "/*VENCIMENTO(I)*/ AND T.DATA_VENCIMENTO BETWEEN ? AND ? /*VENCIMENTO(F)*/\n"
                       "/*ESPECIE(I)*//*AND T.X IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE "
                       "CHAVE = 3)*//*ESPECIE(F)*/\n"
                       "/*FILTRO*/\n"
                       "   AND NVL(T.OBS, '') = '' || ?");
    // The tokens serve as the reference for the translated text, so they must first be shown to
    // lose nothing.
    const sqltext::SqlTokens tokens = sqltext::tokenizeSql(text);
    QString joined;
    for (const sqltext::SqlToken& t : tokens) {
        joined += t.text;
    }
    EXPECT_EQ(joined, text) << "tokens must cover the text exactly";

    const suitedb::Translation tr = suitedb::translateOracle(text);
    ASSERT_EQ(tr.parts.size(), 1u);
    const QString& sql = tr.parts.front().sql;
    // Each search starts after the previous find, so the order is checked as well as the presence.
    // After a loss the position stays put, and one missing token does not make all later ones
    // fail.
    qsizetype from = 0;
    for (const sqltext::SqlToken& t : tokens) {
        // The empty literal is left out because Oracle reads it as NULL, so the translation need
        // not keep it as written.
        const bool kept =
            t.kind == sqltext::SqlToken::Kind::Comment ||
            (t.kind == sqltext::SqlToken::Kind::String && t.text != QLatin1String("''")) ||
            t.kind == sqltext::SqlToken::Kind::QuotedName;
        if (kept) {
            const qsizetype at = sql.indexOf(t.text, from);
            EXPECT_GE(at, 0) << "lost or reordered: " << t.text.toStdString();
            from = at < 0 ? from : at + t.text.size();
        }
    }
    // Two markers in the BETWEEN and one at the end; none may be lost or doubled, or values would
    // be bound to the wrong places.
    EXPECT_EQ(sql.count(u'?'), 3);
    EXPECT_EQ(tr.paramCount, 3);
    // A schema and its table become one name joined by two underscores. The lowercase name inside
    // the string literal is untouched, as checked above.
    EXPECT_TRUE(sql.contains(QLatin1String("QUIRA_FIN__TITULO T")));
    EXPECT_FALSE(sql.contains(QLatin1String("QUIRA_FIN.TITULO T")));
}

TEST(OracleTranslation, ReopeningATextCostsNoNewTranslation) {
    testsupport::TempDir dir;
    auto first = create(dir.file(QStringLiteral("cache.db")));
    // A second user on the same file: the saving must hold across connections, not just within
    // one.
    auto second =
        EngineConnection::open(dir.file(QStringLiteral("cache.db")), QStringLiteral("outro"));
    const QString text = QStringLiteral("select user u, sysdate d from dual where 1 = ? -- cache");
    auto& cache = suitedb::TranslationCache::instance();
    // The cache is shared by the whole process and other tests add to it, so only the difference
    // counts.
    const quint64 before = cache.translationsMade();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(rows(*first, text, {db::Variant::integer(1)}).size(), 1);
        EXPECT_EQ(rows(*second, text, {db::Variant::integer(1)}).size(), 1);
    }
    // A hundred prepare and execute rounds on two connections cost a single translation.
    EXPECT_EQ(cache.translationsMade(), before + 1);
    // The user name must be found at execution. If it were written into the shared translation,
    // this connection would show the first one's user.
    EXPECT_EQ(rows(*second, text, {db::Variant::integer(1)}).front().section(u'|', 0, 0),
              QStringLiteral("OUTRO"));
}

TEST(EngineErrors, MessageHasOracleFormAndTheFirstNonEmptyLine) {
    testsupport::TempDir dir;
    auto c = create(dir.file(QStringLiteral("e.db")));
    // The blank lines and the indent go, the rest of the statement is left out, and only the line
    // that begins the query follows the error text.
    const std::string message = expectOracleError(
        1722, [&] { rows(*c, QStringLiteral("\n   \n  select to_number('x1')\n  from dual")); });
    EXPECT_EQ(message, "ORA-01722: invalid number\nselect to_number('x1')");
    const std::string missing =
        expectOracleError(942, [&] { rows(*c, QStringLiteral("SELECT * FROM QUIRA.NADA")); });
    EXPECT_EQ(missing, "ORA-00942: table or view does not exist\nSELECT * FROM QUIRA.NADA");
}

// A count that differs from the markers is refused in both directions, with a different code for
// too few and too many, instead of leaving a marker unset or dropping a value.
TEST(EngineErrors, WrongNumberOfValuesIsRefused) {
    testsupport::TempDir dir;
    auto c = create(dir.file(QStringLiteral("p.db")));
    auto statement = c->prepare(QStringLiteral("select ? a, ? b from dual"));
    // The count is known after prepare, before any value is given.
    EXPECT_EQ(statement->parameterCount(), 2);
    expectOracleError(1008, [&] { statement->execute({db::Variant::integer(1)}); });
    expectOracleError(1006, [&] {
        statement->execute(
            {db::Variant::integer(1), db::Variant::integer(2), db::Variant::integer(3)});
    });
}

TEST(EngineErrors, ClosedConnectionFailsClearlyAndTheFileStaysIntact) {
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("closed.db"));
    auto c = create(file);
    run(*c, QStringLiteral("create table quira.t (id number(5) primary key, nome varchar2(10))"));
    auto insert = c->prepare(QStringLiteral("insert into quira.t values (?, ?)"));
    for (int i = 1; i <= 5; ++i) {
        insert->execute({db::Variant::integer(i), db::Variant::text(QStringLiteral("n%1").arg(i))});
    }
    auto query = c->prepare(QStringLiteral("select id from quira.t order by id"));
    auto cursor = query->execute({});
    std::vector<db::Variant> row;
    // One of five rows is read, so the cursor is still in the middle of its result when the
    // connection closes.
    ASSERT_TRUE(cursor->fetch(row));
    // Repeats key 1 to cause a constraint error; the final count shows that it left no row behind.
    expectOracleError(1, [&] {
        insert->execute({db::Variant::integer(1), db::Variant::text(QStringLiteral("x"))});
    });

    // Closes with a cursor open and two statements prepared, the hardest moment for a clean end.
    c->close();
    EXPECT_FALSE(c->isOpen());
    // A cursor cut off while reading reports the lost connection as ORA-03113, whereas starting
    // something new on a closed connection gives ORA-03114.
    expectOracleError(3113, [&] { cursor->fetch(row); });
    expectOracleError(3114, [&] { insert->execute({db::Variant::integer(9), db::Variant()}); });
    expectOracleError(3114, [&] { c->prepare(QStringLiteral("select 1 from dual")); });
    // Destroying the cursor and statements after the close must be harmless too, and it happens
    // before the file is opened again.
    cursor.reset();
    query.reset();
    insert.reset();

    auto reopened = EngineConnection::open(file, QStringLiteral("tester"));
    EXPECT_EQ(rows(*reopened, QStringLiteral("select count(*) from quira.t")),
              QStringList{QStringLiteral("5")});
    // The abrupt close must leave a file that passes SQLite's own structure check.
    EXPECT_EQ(rows(*reopened, QStringLiteral("pragma integrity_check")),
              QStringList{QStringLiteral("ok")});
}

TEST(EngineErrors, StatementOutlivingItsConnectionObjectIsSafe) {
    testsupport::TempDir dir;
    auto c = create(dir.file(QStringLiteral("outlive.db")));
    auto statement = c->prepare(QStringLiteral("select 1 x from dual"));
    // Destroys the connection object itself, not just its session. The statement must notice this
    // and fail with the ordinary error instead of reaching into freed memory.
    c.reset();
    expectOracleError(3114, [&] { statement->execute({}); });
}

TEST(EngineErrors, MissingFileOrNoDatabaseIsAnErrorAndTouchesNothing) {
    testsupport::TempDir dir;
    // Without the create mode a missing file is an error; a mistyped path must not produce a new,
    // empty database.
    expectOracleError(12154, [&] {
        EngineConnection::open(dir.file(QStringLiteral("nada.db")), QStringLiteral("u"));
    });
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("nada.db"))));
    const QString text = dir.file(QStringLiteral("texto.db"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Long enough to hold a database header, but with the wrong bytes in it.
    const QByteArray content(4096, 'x');
    f.write(content);
    f.close();
    const std::string notADatabase =
        expectOracleError(1122, [&] { EngineConnection::open(text, QStringLiteral("u")); });
    // The message must carry the path in quotes, so the user can tell which file is meant.
    EXPECT_NE(notADatabase.find("\"" + text.toStdString() + "\""), std::string::npos)
        << notADatabase;
    // Opening must not have written to a file that belongs to something else.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
}

TEST(EngineErrors, MalformedTextsFailCleanlyAndTheConnectionGoesOn) {
    testsupport::TempDir dir;
    auto c = create(dir.file(QStringLiteral("bad.db")));
    // Empty texts, clauses and calls broken off, and quotes, comments and parentheses left open.
    // The short ones at the end stop right after an operator and an opening parenthesis, where
    // code that looks ahead for an operand runs out of tokens.
    const char* const texts[] = {"",
                                 "   ",
                                 "||",
                                 "/",
                                 "BEGIN",
                                 "CREATE GLOBAL TEMPORARY TABLE",
                                 "select (",
                                 "select ) from dual",
                                 "select 'abc from dual",
                                 "select \"x from dual",
                                 "select 1 /* sem fim",
                                 "select case from dual",
                                 "select count(distinct x) over from dual",
                                 "DELETE",
                                 "select a || from dual",
                                 "select * from (select",
                                 "select 1 from dual order by",
                                 "select quira. from dual",
                                 "select 1 from dual where 1 in (select",
                                 "select decode() from dual",
                                 "select substr() from dual",
                                 "L*(",
                                 "X-(",
                                 "SELECT A*(",
                                 "select 1 + (",
                                 "select a || (select",
                                 "SELECT 1 || (END*2"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        try {
            // Fetches the rows as well, so a text refused only on execution or fetch counts as
            // refused.
            rows(*c, QString::fromUtf8(text));
            ADD_FAILURE() << "accepted";
        } catch (const db::EDatabaseError& e) {
            // The failure must come as an Oracle-style error, not as a bare SQLite message.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QLatin1String("ORA-"))) << e.what();
        }
    }
    // The same connection served all the bad texts and must still work.
    EXPECT_EQ(rows(*c, QStringLiteral("select 1 + 1 from dual")), QStringList{QStringLiteral("2")});
}

TEST(EngineSession, NumberAndDateFormatsFollowTheSessionSettings) {
    testsupport::TempDir dir;
    auto c = create(dir.file(QStringLiteral("nls.db")));
    const QString text = QStringLiteral(
        "select to_char(1234.5, '999G999D99') a, to_char(0.5) b, to_number('2,5') c, "
        "to_char(to_date('31/01/2024', 'DD/MM/YYYY')) d, to_date('31-01-2024') e from dual");
    // Before the settings change, a comma is not a decimal sign and to_number('2,5') fails. The
    // very same text is run again below, so a translation kept from this attempt must not fix the
    // number format.
    expectOracleError(1722, [&] { rows(*c, text); });
    // The first character is the decimal sign, the second the one between groups.
    c->values().insert(QStringLiteral("NLS_NUMERIC_CHARACTERS"), QStringLiteral(",."));
    c->values().insert(QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("DD-MM-YYYY"));
    auto statement = c->prepare(text);
    auto cursor = statement->execute({});
    std::vector<db::Variant> row;
    ASSERT_TRUE(cursor->fetch(row));
    // The mask has ten positions and one more is kept for the sign, so the eight characters of
    // 1.234,50 get three spaces in front.
    EXPECT_EQ(row[0], db::Variant::text(QStringLiteral("   1.234,50")));
    // Oracle writes no zero before the decimal sign.
    EXPECT_EQ(row[1], db::Variant::text(QStringLiteral(",5")));
    EXPECT_EQ(row[2], db::Variant::number(2.5));
    EXPECT_EQ(row[3], db::Variant::text(QStringLiteral("31-01-2024")));
    // Dates are day counts from 30 December 1899: 1 January 2024 is 45292, so 31 January is 45322.
    // The text had no mask and was read with the session's date format.
    EXPECT_EQ(row[4], db::Variant::dateTime(45322.0));
    EXPECT_EQ(cursor->columns()[4].type, db::FieldType::DateTime);
    // Dates where text is expected, and text compared with a date column, use the format.
    run(*c, QStringLiteral("create table quira_fin.dia (d date)"));
    // An explicit mask still wins over the session's format.
    run(*c,
        QStringLiteral("insert into quira_fin.dia values (to_date('05/03/2024', 'DD/MM/YYYY'))"));
    EXPECT_EQ(rows(*c, QStringLiteral("select dia.d || '!', to_char(dia.d) from quira_fin.dia "
                                      "where dia.d = '05-03-2024'")),
              QStringList{QStringLiteral("05-03-2024!|05-03-2024")});
    expectOracleError(1722, [&] { rows(*c, QStringLiteral("select '1;5' + 1 from dual")); });
    // Text used in arithmetic is read with the session's decimal comma. The sum is a number, not
    // text, so the helper prints it with a point.
    EXPECT_EQ(rows(*c, QStringLiteral("select '1,5' + 1 from dual")),
              QStringList{QStringLiteral("2.5")});
}

// A translation typed by a table's columns is made again for a database whose table differs,
// and reused as long as the tables match.
TEST(TranslationCache, TypedTranslationFollowsTheTablesOfEachDatabase) {
    testsupport::TempDir dir;
    auto dated = create(dir.file(QStringLiteral("dated.db")));
    auto texted = create(dir.file(QStringLiteral("texted.db")));
    // Both databases get a table of the same name whose column differs in type, so one query text
    // needs two translations.
    run(*dated, QStringLiteral("create table quira_fin.marco (v date)"));
    run(*dated,
        QStringLiteral("insert into quira_fin.marco values (to_date('02/01/2024', 'DD/MM/YYYY'))"));
    run(*texted, QStringLiteral("create table quira_fin.marco (v varchar2(20))"));
    // 45293 is the day count of 2 January 2024, the date stored in the other database. Were the
    // translation for dates used here by mistake, this text would come out as 02/01/2024.
    run(*texted, QStringLiteral("insert into quira_fin.marco values ('45293')"));
    const QString text = QStringLiteral("select marco.v || '' from quira_fin.marco -- typed");
    auto& cache = suitedb::TranslationCache::instance();
    const quint64 before = cache.translationsMade();
    EXPECT_EQ(rows(*dated, text), QStringList{QStringLiteral("02/01/2024")});
    EXPECT_EQ(rows(*texted, text), QStringList{QStringLiteral("45293")});
    EXPECT_EQ(rows(*dated, text), QStringList{QStringLiteral("02/01/2024")});
    const quint64 made = cache.translationsMade();
    // Three, not two: returning to the first database after the second had its turn costs a new
    // translation.
    EXPECT_EQ(made, before + 3);
    // Another connection to a database with the same table: what counts is the shape of the table,
    // not the connection, so the latest translation is used again.
    auto reopened =
        EngineConnection::open(dir.file(QStringLiteral("dated.db")), QStringLiteral("x"));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows(*reopened, text), QStringList{QStringLiteral("02/01/2024")});
    }
    EXPECT_EQ(cache.translationsMade(), made);
}

TEST(EngineStatements, PreparedOnceAndReExecutedWithNewValues) {
    testsupport::TempDir dir;
    auto c = create(dir.file(QStringLiteral("re.db")));
    // The second row of the union keeps the cursor from being at its end after a single fetch.
    auto statement =
        c->prepare(QStringLiteral("select ? * 2 dobro from dual union all select 0 from dual"));
    auto first = statement->execute({db::Variant::integer(2)});
    std::vector<db::Variant> row;
    // Executing again takes the statement away from the first cursor, although that one was not
    // read at all.
    auto second = statement->execute({db::Variant::integer(5)});
    ASSERT_TRUE(second->fetch(row));
    EXPECT_EQ(row[0], db::Variant::integer(10));
    // The older cursor must fail clearly and not return rows that belong to the new values.
    expectOracleError(1001, [&] { first->fetch(row); });
    statement.reset();
    // The second cursor was valid until now; it ends with the statement it came from.
    expectOracleError(1001, [&] { second->fetch(row); });
}

TEST(EngineStatements, ReExecutedStatementTypesItsColumnsByTheValuesOfEachExecution) {
    testsupport::TempDir dir;
    auto c = create(dir.file(QStringLiteral("shape.db")));
    auto statement = c->prepare(QStringLiteral("select ? v, nvl(?, 0) w from dual"));
    // The cursor goes away on return, before the next execution, and the types are read without
    // fetching a row.
    const auto types = [&statement](const db::Variant& a, const db::Variant& b) {
        auto cursor = statement->execute({a, b});
        return std::pair{cursor->columns()[0].type, cursor->columns()[1].type};
    };
    const db::Variant dia = db::Variant::dateTime(46000);
    // The second column takes its type from the value given, not from the 0 that stands in for
    // NULL.
    EXPECT_EQ(types(dia, db::Variant::number(1)),
              std::pair(db::FieldType::DateTime, db::FieldType::Float));
    // Same kinds of values with another number, so an execution that could reuse the earlier
    // column types is covered too.
    EXPECT_EQ(types(dia, db::Variant::number(2)),
              std::pair(db::FieldType::DateTime, db::FieldType::Float));
    EXPECT_EQ(types(db::Variant::text(QStringLiteral("x")), dia),
              std::pair(db::FieldType::String, db::FieldType::DateTime));
    // Goes back to the first combination after a different one: types remembered from the
    // execution before would show up here.
    EXPECT_EQ(types(dia, db::Variant::number(3)),
              std::pair(db::FieldType::DateTime, db::FieldType::Float));
}

TEST(SessionTables, RowsArePrivateToTheirConnectionAndVanishWithIt) {
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("staging.db"));
    auto a = create(file, QStringLiteral("ana"));
    run(*a, kStaging);
    run(*a,
        QStringLiteral("CREATE INDEX QUIRA.IX_CLAUSULA_IN ON QUIRA.CLAUSULA_IN (CHAVE, NUMERO)"));
    // Opened after the table was made by the other connection. It never creates the table itself,
    // so the definition must reach it through the file.
    auto b = EngineConnection::open(file, QStringLiteral("bia"));

    const QString stage =
        QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, ?)");
    const QString read =
        QStringLiteral("SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO");
    // Oracle allows DELETE without FROM. It is also the first use of the table in each session,
    // when there are no rows yet.
    run(*a, QStringLiteral("DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = 2"));
    run(*b, QStringLiteral("DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = 2"));
    for (int n : {1, 2, 3}) {
        run(*a, stage, {db::Variant::integer(n)});
        // The two sessions take turns and write different values, 1 beside 10 and 2 beside 20, so
        // a row that crossed over could not go unnoticed.
        run(*b, stage, {db::Variant::integer(n * 10)});
    }
    EXPECT_EQ(rows(*a, read),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(rows(*b, read),
              (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}));
    // The index was created by the other connection but must exist among this session's own
    // temporary objects.
    EXPECT_EQ(
        rows(*b, QStringLiteral("select count(*) from sqlite_temp_master where type = 'index'")),
        QStringList{QStringLiteral("1")});

    a.reset();
    // Logs in with the same user name as the closed connection. Finding nothing shows that rows
    // belong to the connection and not to the user.
    auto c = EngineConnection::open(file, QStringLiteral("ana"));
    EXPECT_TRUE(rows(*c, read).isEmpty());
    EXPECT_EQ(rows(*b, read).size(), 3);
}

TEST(EngineConnection, UsesWalSoReadersRunBesideAWriter) {
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("wal.db"));
    auto writer = create(file);
    run(*writer, QStringLiteral("create table quira.n (v number(5))"));
    for (int i = 0; i < 3; ++i) {
        run(*writer, QStringLiteral("insert into quira.n values (?)"), {db::Variant::integer(i)});
    }
    // The engine chose this mode when it created the file.
    EXPECT_EQ(rows(*writer, QStringLiteral("pragma journal_mode")),
              QStringList{QStringLiteral("wal")});
    auto reader = EngineConnection::open(file, QStringLiteral("leitor"));
    auto query = reader->prepare(QStringLiteral("select v from quira.n order by v"));
    auto cursor = query->execute({});
    std::vector<db::Variant> row;
    // The first fetch starts the read, and from here on the reader sees the database as it is now.
    ASSERT_TRUE(cursor->fetch(row));
    // With a rollback journal this write could not complete while the reader is in the middle of
    // its query.
    run(*writer, QStringLiteral("insert into quira.n values (99)"));
    int more = 0;
    while (cursor->fetch(row)) {
        ++more;
    }
    // Of the rows 0, 1 and 2 one was fetched before the insert, so two remain; the 99 must not
    // appear.
    EXPECT_EQ(more, 2) << "the reader keeps its snapshot";
    // The cursor above reached its end and released its view, so a new query counts the three old
    // rows and the new one.
    EXPECT_EQ(rows(*reader, QStringLiteral("select count(*) from quira.n")),
              QStringList{QStringLiteral("4")});
}

// A database file written without the engine, with a rollback journal (SQLite's default), as the
// suite's demo files are.
void writePlainDatabase(const QString& file, const char* sql) {
    // Uses SQLite directly, so nothing the engine does on opening can affect the file. The
    // function returns nothing because the fatal assertions inside need a void function.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &raw,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    // Closes the database when the function ends, so the file is complete before a test opens it.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(raw, &sqlite3_close_v2);
    ASSERT_EQ(sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.get());
}

// Bytes 18 and 19 of the file header: 1 for a rollback journal, 2 for WAL.
QByteArray journalVersions(const QString& file) {
    QFile f(file);
    // A file that cannot be opened gives an empty array, which equals neither pair of values.
    return f.open(QIODevice::ReadOnly) ? f.read(20).mid(18, 2) : QByteArray();
}

TEST(EngineConnection, ReadingAndWritingKeepTheFilesJournalMode) {
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("rollback.db"));
    writePlainDatabase(file, "CREATE TABLE N (V INTEGER); INSERT INTO N VALUES (1), (2);");
    const QByteArray rollback("\x01\x01", 2);
    // The starting state must be certain, or the same bytes at the end would say nothing.
    ASSERT_EQ(journalVersions(file), rollback);
    {
        auto c = EngineConnection::open(file, QStringLiteral("leitor"));
        EXPECT_EQ(rows(*c, QStringLiteral("select count(*) from n")),
                  QStringList{QStringLiteral("2")});
        // A write is included because that is when a change of journal mode would reach the file.
        run(*c, QStringLiteral("insert into n values (3)"));
        // SQLite calls its default rollback journal "delete".
        EXPECT_EQ(rows(*c, QStringLiteral("pragma journal_mode")),
                  QStringList{QStringLiteral("delete")});
    }
    // Read after the connection is gone, so anything done on closing is included.
    EXPECT_EQ(journalVersions(file), rollback);
}

// Pages come from read(), not from a memory map: a file cut short under a running query gives
// an error naming the file (a map would end the process with SIGBUS).
TEST(EngineErrors, AFileCutShortUnderAQueryIsAnErrorNamingIt) {
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("encolhe.db"));
    // 20000 rows of 300 characters make about 6 million bytes, so the query has to go on reading
    // the file long after its first row.
    writePlainDatabase(file,
                       "CREATE TABLE N (V INTEGER, T TEXT);"
                       "WITH RECURSIVE S(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM S "
                       "WHERE I < 20000) INSERT INTO N SELECT I, printf('%.300c', 'x') FROM S;");
    auto c = EngineConnection::open(file, QStringLiteral("leitor"));
    auto statement = c->prepare(QStringLiteral("select v, t from n order by rowid"));
    auto cursor = statement->execute({});
    std::vector<db::Variant> row;
    ASSERT_TRUE(cursor->fetch(row));
    // Cuts the file while the cursor is open, with one row read and most of the table now missing.
    ASSERT_TRUE(QFile::resize(file, QFileInfo(file).size() / 4));
    try {
        int fetched = 1;
        while (cursor->fetch(row)) {
            ++fetched;
        }
        ADD_FAILURE() << "every row came back: " << fetched;
    } catch (const db::EDatabaseError& e) {
        // Either code will do: the loss may show as a damaged block or as a failed read, depending
        // on which SQLite notices.
        EXPECT_TRUE(e.nativeCode() == 1578 || e.nativeCode() == 1115) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"" + file.toStdString() + "\""), std::string::npos)
            << e.what();
    }
}

// A connect hook like the suite's: refuses unknown users, and guards a table with an
// authorizer until the role is enabled.
void refusingHook(suitedb::Session& session) {
    if (session.user().compare(QLatin1String("intruso"), Qt::CaseInsensitive) == 0) {
        // Thrown from inside open(); the test expects code and text to reach the caller unchanged.
        throw db::EDatabaseError("ORA-01017: invalid username/password; logon denied", 1017);
    }
    if (session.user() == QLatin1String("restrito")) {
        // Passed to a C interface, so the lambda captures nothing and the name of the table is
        // fixed inside it.
        sqlite3_set_authorizer(
            session.handle(),
            [](void*, int action, const char* table, const char*, const char*, const char*) {
                // The table name is null for some actions, hence the test before comparing. The
                // name is the translated one, with two underscores, since SQLite knows no other.
                return action == SQLITE_READ && table && qstrcmp(table, "QUIRA__SEGREDO") == 0
                           ? SQLITE_DENY
                           : SQLITE_OK;
            },
            nullptr);
    }
}

TEST(EngineConnection, ConnectHookMayRefuseTheUserOrGuardTables) {
    // The hook is not taken back afterwards, so it acts on two user names only and leaves the
    // connections of the other tests alone.
    suitedb::registerConnectHook(refusingHook);
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("hook.db"));
    auto owner = create(file);
    run(*owner, QStringLiteral("create table quira.segredo (x number)"));
    const std::string refused =
        expectOracleError(1017, [&] { EngineConnection::open(file, QStringLiteral("intruso")); });
    EXPECT_EQ(refused, "ORA-01017: invalid username/password; logon denied");
    // Logging in succeeds here; the refusal comes only when the table is read.
    auto limited = EngineConnection::open(file, QStringLiteral("restrito"));
    expectOracleError(1031, [&] { rows(*limited, QStringLiteral("select * from quira.segredo")); });
    // The guard sits on the other connection's handle, so the owner still reads the table.
    EXPECT_EQ(rows(*owner, QStringLiteral("select count(*) from quira.segredo")),
              QStringList{QStringLiteral("0")});
}

TEST(OracleDriver, OpensFromNameValueParameters) {
    suitedb::registerOracleDriver();
    const db::ConnectionFactory factory = db::findDriver(QStringLiteral("oracle"));
    ASSERT_NE(factory, nullptr);
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("driver.db"));
    // Creates the file and closes it at once, because the driver is expected to open an existing
    // database.
    create(file).reset();
    // The names differ in case on purpose: SERVER NAME in capitals, user name in small letters.
    auto c = factory({QStringLiteral("SERVER NAME=") + file, QStringLiteral("user name=quira"),
                      QStringLiteral("PASSWORD=whatever")});
    ASSERT_TRUE(c->isOpen());
    // The connection keeps the name as it was given, while the SQL function USER answers in
    // capitals as Oracle does.
    EXPECT_EQ(c->userName(), QStringLiteral("quira"));
    EXPECT_EQ(rows(*c, QStringLiteral("select user from dual")),
              QStringList{QStringLiteral("QUIRA")});
    const std::string missing = expectOracleError(12154, [&] {
        factory({QStringLiteral("SERVER NAME=") + dir.file(QStringLiteral("x.db")),
                 QStringLiteral("USER NAME=u"), QStringLiteral("PASSWORD=segredo123")});
    });
    // The parameters held a password, and an error text may end up in logs or on screen, so it
    // must not repeat it.
    EXPECT_EQ(missing.find("segredo123"), std::string::npos);
}

} // namespace

namespace {

TEST(EngineSession, CachedStatementsFollowTheTextNotItsAddress) {
    testsupport::TempDir dir;
    auto c = create(dir.file(QStringLiteral("cached.db")));
    // One buffer holds two texts in turn. A cache that compared pointers would hand out the
    // statement of the first text for the second.
    char buffer[64];
    std::strcpy(buffer, "SELECT 1");
    sqlite3_stmt* one = c->cached(buffer);
    // The same text gives the same statement, not a second one prepared alongside.
    EXPECT_EQ(c->cached(buffer), one);
    std::strcpy(buffer, "SELECT 2");
    sqlite3_stmt* two = c->cached(buffer);
    EXPECT_NE(two, one);
    ASSERT_EQ(sqlite3_step(two), SQLITE_ROW);
    // The value proves that the statement was prepared from the buffer's new content.
    EXPECT_EQ(sqlite3_column_int(two, 0), 2);
    // A literal at another address finds the first statement, which also shows that the second
    // text did not push it out.
    EXPECT_EQ(c->cached("SELECT 1"), one);
    // Failures to prepare go through the same Oracle error mapping as ordinary queries.
    expectOracleError(942, [&] { c->cached("SELECT * FROM NADA"); });
}

} // namespace

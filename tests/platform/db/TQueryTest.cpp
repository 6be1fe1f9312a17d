// The statement object against the scripted driver: texts and values sent, fetching,
// navigation, fields, display texts, bookmarks and local edits.
#include "platform/db/TQuery.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Formatting.h"
#include "platform/db/TDatabase.h"
#include "tests/platform/db/FakeConnection.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace db;
using testsupport::column;
using testsupport::FakeConnection;
using testsupport::FakeResult;

const QString titlesSql =
    QStringLiteral("select codigo, nome, valor, vencimento, marcado from titulos");

// Each test gets a closed query over a scripted connection. The three titles cover a large
// fraction, a negative number with a time of day, and nulls beside a text that is no number.
class QueryTest : public ::testing::Test {
protected:
    QueryTest() {
        database.SetHandle(&connection);
        FakeResult titles;
        titles.columns = {column("CODIGO", FieldType::Integer), column("NOME", FieldType::String),
                          column("VALOR", FieldType::Float),
                          column("VENCIMENTO", FieldType::DateTime),
                          column("MARCADO", FieldType::Boolean)};
        titles.rows = {
            {Variant::integer(1), Variant::text("Ana"), Variant::number(1234567.5),
             Variant::date(QDate(2024, 3, 5)), Variant::boolean(false)},
            {Variant::integer(2), Variant::text("Bruno"), Variant::number(-3),
             Variant::dateTime(QDateTime(QDate(2024, 3, 6), QTime(14, 7, 9))),
             Variant::boolean(false)},
            {Variant::integer(3), Variant::text("abc"), Variant(), Variant(),
             Variant::boolean(false)},
        };
        connection.script(titlesSql, titles);
        // A result with a column but no rows is still a result set, unlike a statement that
        // returns no columns at all.
        FakeResult empty;
        empty.columns = {column("A", FieldType::String)};
        connection.script("select a from vazio", empty);
    }

    const testsupport::FakeLog& log() const { return *connection.log(); }

    void openTitles() {
        query.SQL().SetText(titlesSql);
        query.Open();
    }

    FormatSettingsGuard pin{FormatSettings::brazilian()};
    FakeConnection connection;
    TDatabase database{"Data_Base"};
    // The case differs from the database's own name, so the tests that run statements also depend
    // on the lookup ignoring case.
    TQuery query{"data_base"};
};

TEST_F(QueryTest, DriverReceivesPlaceholdersAndValuesInOccurrenceOrder) {
    query.SQL().Add("select a from t");
    // Two names occur three times, giving three placeholders, with the value of Emp sent twice. A
    // doubled colon outside quotes becomes a single one, while the quoted '::x' stays as it is.
    query.SQL().Add("where e = :Emp and d >= :Data and (f = :EMP or g = '::x') and h = a::b");
    query.ParamByName("emp").SetAsFloat(12);
    query.ParamByName("DATA").SetAsDateTime(EncodeDate(2024, 1, 31));
    query.ExecSQL();

    ASSERT_EQ(log().executions.size(), 1u);
    EXPECT_EQ(log().executions[0].text,
              "select a from t\nwhere e = ? and d >= ? and (f = ? or g = '::x') and h = a:b\n");
    const std::vector<Variant> expected{
        Variant::number(12), Variant::dateTime(EncodeDate(2024, 1, 31)), Variant::number(12)};
    EXPECT_EQ(log().executions[0].values, expected);
    // The kind is checked apart because variants of different numeric kinds can compare equal.
    EXPECT_EQ(log().executions[0].values[1].kind(), Variant::Kind::DateTime);
}

TEST_F(QueryTest, ParametersAreFoundWithoutRegardToCase) {
    query.SQL().SetText("select 1 from dual where a = :Codigo");
    ASSERT_EQ(query.ParamCount(), 1);
    // Comparing addresses proves that both lookups give the same object, not just equal ones.
    EXPECT_EQ(&query.ParamByName("CODIGO"), &query.Params().Items(0));
    query.ParamByName("codigo").SetAsFloat(1.5);
    // A parameter's text uses the pinned decimal comma, unlike the plain text form of a Variant,
    // which keeps the point.
    EXPECT_EQ(query.ParamByName("Codigo").AsString(), "1,5");
    try {
        query.ParamByName("outro");
        FAIL() << "unknown parameter accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Parameter 'outro' not found");
    }
    query.SetName("Q_Relatorio");
    // The inner handler checks the message and throws again, so the outer check fails if nothing
    // was thrown at all.
    EXPECT_THROW(
        {
            try {
                query.ParamByName("outro");
            } catch (const EDatabaseError& e) {
                EXPECT_STREQ(e.what(), "Q_Relatorio: Parameter 'outro' not found");
                throw;
            }
        },
        EDatabaseError);
}

TEST_F(QueryTest, AParameterWithoutValueStopsTheStatementAndIsNamed) {
    query.SQL().SetText("delete t where a = :a and b = :Falta");
    query.ParamByName("a").SetAsInteger(1);
    try {
        query.ExecSQL();
        FAIL() << "statement ran with a parameter missing";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "No value for parameter 'Falta'");
    }
    EXPECT_TRUE(log().executions.empty());
    // Clear gives the parameter an explicit null, which counts as a value; only a parameter never
    // set stops the statement.
    query.ParamByName("falta").Clear();
    query.ExecSQL();
    ASSERT_EQ(log().executions.size(), 1u);
    EXPECT_TRUE(log().executions[0].values[1].isNull());
}

TEST_F(QueryTest, ChangingTheTextKeepsValuesOfNamesThatRemain) {
    query.SQL().SetText("select a from t where a = :a and b = :b");
    // The reference is kept across the text change below: a parameter whose name remains must stay
    // the same object, so callers may hold on to it.
    TParam& a = query.ParamByName("a");
    a.SetAsString("kept");
    query.ParamByName("b").SetAsInteger(2);

    query.SQL().SetText("select a from t where a = :A and c = :c");
    EXPECT_EQ(query.ParamCount(), 2);
    EXPECT_EQ(&query.ParamByName("a"), &a);
    EXPECT_EQ(query.ParamByName("A").AsString(), "kept");
    EXPECT_EQ(query.Params().FindParam("b"), nullptr);
    EXPECT_FALSE(query.ParamByName("c").Bound());

    // A name that went away and comes back starts without a value.
    query.SQL().SetText("select a from t where b = :b");
    EXPECT_FALSE(query.ParamByName("b").Bound());
}

TEST_F(QueryTest, EveryKindOfTextChangeClosesTheQuery) {
    // One change for each way of altering the lines. The second only adds a space, which is still
    // enough to drop the prepared statement.
    const std::vector<std::function<void(TStrings&)>> changes{
        [](TStrings& s) { s.Add("where 1 = 1"); },
        [](TStrings& s) { s.SetStrings(0, s[0] + " "); },
        [](TStrings& s) { s.Insert(0, "--"); },
        [](TStrings& s) { s.Delete(0); },
    };
    for (const auto& change : changes) {
        // Sets the whole text again, so the alteration left by the previous round does not carry
        // over.
        openTitles();
        ASSERT_TRUE(query.Active());
        ASSERT_TRUE(query.Prepared());
        change(query.SQL());
        EXPECT_FALSE(query.Active());
        EXPECT_FALSE(query.Prepared());
    }
}

TEST_F(QueryTest, SettingTheSameTextAgainClosesButKeepsTheStatement) {
    openTitles();
    // The text is compared after assignment in effect: equal text closes the rows but leaves the
    // statement prepared, so the next Open executes a second time with one prepare.
    query.SQL().SetText(query.SQL().Text());
    EXPECT_FALSE(query.Active());
    EXPECT_TRUE(query.Prepared());
    query.Open();
    EXPECT_EQ(log().prepared.size(), 1);
    EXPECT_EQ(log().executions.size(), 2u);
}

TEST_F(QueryTest, ReopeningAnUnchangedTextDoesNotPrepareAgain) {
    openTitles();
    query.Close();
    query.Open();
    query.Close();
    query.Open();
    EXPECT_EQ(log().prepared.size(), 1);
    EXPECT_EQ(log().executions.size(), 3u);

    // One trailing space makes it a different text, hence the second prepare.
    query.SQL().SetText(titlesSql + " ");
    query.Open();
    EXPECT_EQ(log().prepared.size(), 2);
}

TEST_F(QueryTest, BeforeOpenMayChangeTheTextThatOpens) {
    query.SQL().SetText("select placeholder from dual");
    int calls = 0;
    // The handler replaces the text while Open is already under way. The new text must be the one
    // executed, and the change must not call the handler a second time.
    query.BeforeOpen = [&](TQuery& q) {
        ++calls;
        q.SQL().SetText(titlesSql);
    };
    bool afterOpenSawRows = false;
    query.AfterOpen = [&](TQuery& q) { afterOpenSawRows = q.Active() && !q.IsEmpty(); };
    query.Open();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(afterOpenSawRows);
    ASSERT_EQ(log().executions.size(), 1u);
    // Trimmed because the text sent ends with a line break after its last line.
    EXPECT_EQ(log().executions[0].text.trimmed(), titlesSql);
    EXPECT_EQ(query.FieldByName("NOME").AsString(), "Ana");
}

TEST_F(QueryTest, OpeningAStatementWithoutRowsFailsAndExecReportsRowsAffected) {
    // No columns are set, which is what makes Open fail here while ExecSQL succeeds with the same
    // statement.
    FakeResult update;
    update.rowsAffected = 7;
    // Scripted with the placeholder, since the driver is given the converted text and not the
    // parameter name.
    connection.script("update t set a = ?", update);
    query.SQL().SetText("update t set a = :a");
    query.ParamByName("a").SetAsInteger(1);
    EXPECT_THROW(query.Open(), EDatabaseError);
    EXPECT_FALSE(query.Active());
    query.ExecSQL();
    EXPECT_EQ(query.RowsAffected(), 7);
}

TEST_F(QueryTest, DriverFailuresReachTheCallerUnchanged) {
    connection.failPrepare("select x from nada", "ORA-00942: table or view does not exist");
    query.SQL().SetText("select x from nada");
    try {
        query.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "ORA-00942: table or view does not exist");
    }
    EXPECT_FALSE(query.Active());
}

TEST_F(QueryTest, AnEmptyTextIsRefusedBeforeReachingTheDriver) {
    // Blanks and line breaks alone count as empty, and the refusal must come before any prepare.
    query.SQL().SetText("  \n");
    EXPECT_THROW(query.Open(), EDatabaseError);
    EXPECT_THROW(query.ExecSQL(), EDatabaseError);
    EXPECT_TRUE(log().prepared.isEmpty());
}

TEST_F(QueryTest, RowsArriveAsTheCursorAdvances) {
    FakeResult big;
    big.columns = {column("N", FieldType::Integer)};
    // An int constant with a constant initialiser can be read in the lambda below without being
    // captured.
    const int total = 5000;
    // Rows are made on demand, and returning false marks the end, so the fetch count shows how far
    // the query has really read.
    big.source = [](int i, std::vector<Variant>& row) {
        if (i >= total) {
            return false;
        }
        row = {Variant::integer(i + 1)};
        return true;
    };
    connection.script("select n from grande", big);
    query.SQL().SetText("select n from grande");
    query.Open();
    EXPECT_EQ(query.FieldByName("N").AsInteger(), 1);
    // Open fetches just the first row; each Next below adds one more, giving 3 calls at record 3.
    EXPECT_EQ(log().fetchCalls, 1);
    EXPECT_FALSE(query.AllFetched());
    query.Next();
    query.Next();
    EXPECT_EQ(query.FieldByName("N").AsInteger(), 3);
    EXPECT_EQ(log().fetchCalls, 3);
    // Counting has to fetch all the remaining rows, yet the cursor stays on record 3.
    EXPECT_EQ(query.RecordCount(), total);
    EXPECT_TRUE(query.AllFetched());
    EXPECT_EQ(query.RecNo(), 3);
    query.Last();
    EXPECT_EQ(query.FieldByName("N").AsInteger(), total);
    // Still 5000 after Last: rows already fetched are not asked for again.
    EXPECT_EQ(log().fetchCalls, total);
}

TEST_F(QueryTest, AnEmptyResultIsAtBothEnds) {
    query.SQL().SetText("select a from vazio");
    query.Open();
    EXPECT_TRUE(query.Active());
    EXPECT_TRUE(query.Bof());
    EXPECT_TRUE(query.Eof());
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_EQ(query.RecordCount(), 0);
    // Record numbers start at 1, so 0 means there is no current row.
    EXPECT_EQ(query.RecNo(), 0);
    // On an empty result each move must do nothing quietly, keeping both ends true, rather than
    // raise an error as it does on a closed query.
    for (const auto& move : {&TQuery::Next, &TQuery::Prior, &TQuery::First, &TQuery::Last}) {
        (query.*move)();
        EXPECT_TRUE(query.Bof() && query.Eof());
    }
    EXPECT_TRUE(query.FieldByName("a").IsNull());
    EXPECT_EQ(query.FieldByName("a").AsString(), "");
    // Without a current row the bookmark carries a negative row.
    EXPECT_FALSE(query.GetBookmark().row >= 0);
    EXPECT_THROW(query.Edit(), EDatabaseError);
}

TEST_F(QueryTest, CursorMovesAndEnds) {
    openTitles();
    EXPECT_TRUE(query.Bof());
    EXPECT_FALSE(query.Eof());
    EXPECT_EQ(query.RecNo(), 1);
    // Moving before the first row keeps the cursor on it and leaves Bof set.
    query.Prior();
    EXPECT_TRUE(query.Bof());
    EXPECT_EQ(query.RecNo(), 1);
    query.Next();
    EXPECT_FALSE(query.Bof());
    EXPECT_EQ(query.RecNo(), 2);
    query.Next();
    // The Next before this reached record 3; this one finds no further row, so it sets Eof and
    // keeps record 3 current.
    query.Next();
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecNo(), 3);
    EXPECT_EQ(query.FieldByName("CODIGO").AsInteger(), 3);
    // From Eof the move counts from the row still current, so it lands on record 2 and not on 3.
    query.Prior();
    EXPECT_FALSE(query.Eof());
    EXPECT_EQ(query.RecNo(), 2);
    // Last sets Eof at once, whereas arriving on the final row with Next does not. The loop
    // further down needs that difference, or it would stop before "abc".
    query.Last();
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecNo(), 3);
    query.First();
    EXPECT_TRUE(query.Bof());
    EXPECT_EQ(query.RecNo(), 1);
    query.SetRecNo(2);
    EXPECT_EQ(query.FieldByName("codigo").AsInteger(), 2);
    // Five steps from record 2 run past the end and stop there with Eof set.
    query.MoveBy(5);
    EXPECT_TRUE(query.Eof());

    QStringList seen;
    for (query.First(); !query.Eof(); query.Next()) {
        seen << query.FieldByName("NOME").AsString();
    }
    EXPECT_EQ(seen, QStringList({"Ana", "Bruno", "abc"}));

    query.Close();
    EXPECT_EQ(query.RecordCount(), 0);
    EXPECT_EQ(query.FieldCount(), 0);
    EXPECT_THROW(query.Next(), EDatabaseError);
}

TEST_F(QueryTest, FieldsAreTypedAndFoundByName) {
    openTitles();
    ASSERT_EQ(query.FieldCount(), 5);
    EXPECT_EQ(query.Fields(0).FieldName(), "CODIGO");
    EXPECT_EQ(query.Fields(2).DataType(), FieldType::Float);
    EXPECT_EQ(query.FieldByName("vencimento").DataType(), FieldType::DateTime);
    EXPECT_EQ(query.FieldByName("Nome").DisplayLabel(), "NOME");
    EXPECT_EQ(query.FindField("nada"), nullptr);
    try {
        query.FieldByName("nada");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'nada' not found");
    }
    // Five fields have indexes 0 to 4, so 5 is the first one out of range.
    EXPECT_THROW(query.Fields(5), EDatabaseError);

    EXPECT_DOUBLE_EQ(query.FieldByName("CODIGO").AsFloat(), 1.0);
    EXPECT_EQ(query.FieldByName("VALOR").AsString(), "1234567,5");
    // 1234567.5 is rounded to the nearest whole number, with the half going up, not cut off.
    EXPECT_EQ(query.FieldByName("VALOR").AsInteger(), 1234568);
    EXPECT_DOUBLE_EQ(query.FieldByName("VENCIMENTO").AsDateTime(), EncodeDate(2024, 3, 5));
    // A value at midnight shows the date alone.
    EXPECT_EQ(query.FieldByName("VENCIMENTO").AsString(), "05/03/2024");
    query.Last();
    EXPECT_TRUE(query.FieldByName("VALOR").IsNull());
    // Null reads as zero, while a text that is no number, such as "abc" below, raises an error
    // instead.
    EXPECT_DOUBLE_EQ(query.FieldByName("VALOR").AsFloat(), 0.0);
    EXPECT_THROW(query.FieldByName("NOME").AsFloat(), EConvertError);
    EXPECT_THROW(query.FieldByName("NOME").AsInteger(), EConvertError);
    EXPECT_THROW(query.FieldByName("NOME").AsDateTime(), EConvertError);
}

TEST_F(QueryTest, WholeNumbersInAFloatColumnReadAsFloats) {
    FakeResult mixed;
    mixed.columns = {column("V", FieldType::Float), column("D", FieldType::DateTime)};
    // The driver delivers integers, but the column type decides the kind the field reports. 45356
    // is taken as a day number, which is 5 March 2024.
    mixed.rows = {{Variant::integer(5), Variant::integer(45356)}};
    connection.script("select v, d from m", mixed);
    query.SQL().SetText("select v, d from m");
    query.Open();
    EXPECT_EQ(query.FieldByName("V").AsVariant().kind(), Variant::Kind::Float);
    EXPECT_EQ(query.FieldByName("D").AsVariant().kind(), Variant::Kind::DateTime);
    query.FieldByName("V").SetDisplayFormat("0.00");
    EXPECT_EQ(query.FieldByName("V").DisplayText(), "5,00");
}

TEST_F(QueryTest, DisplayTextsFollowFormatsAndSeparators) {
    openTitles();
    // The references are taken once and read again after each move: a field shows the value of
    // whichever row is current.
    TField& valor = query.FieldByName("VALOR");
    TField& vencimento = query.FieldByName("VENCIMENTO");
    EXPECT_EQ(valor.DisplayText(), "1234567,5");
    valor.SetDisplayFormat(",0.00");
    EXPECT_EQ(valor.DisplayText(), "1.234.567,50");
    EXPECT_EQ(vencimento.DisplayText(), "05/03/2024");
    EXPECT_EQ(query.FieldByName("CODIGO").DisplayText(), "1");
    query.Next();
    // The part after the semicolon formats negative numbers, so it has to carry its own minus
    // sign: -3 gives "-3,00".
    valor.SetDisplayFormat("#,0.00;-#,0.00");
    EXPECT_EQ(valor.DisplayText(), "-3,00");
    EXPECT_EQ(vencimento.DisplayText(), "06/03/2024 14:07:09");
    vencimento.SetDisplayFormat("mm/yyyy");
    EXPECT_EQ(vencimento.DisplayText(), "03/2024");
    query.Next();
    // Null shows as an empty text even though a format is set.
    EXPECT_EQ(valor.DisplayText(), "");
    EXPECT_EQ(vencimento.DisplayText(), "");
}

TEST_F(QueryTest, FieldSettingsSurviveAReopen) {
    openTitles();
    query.FieldByName("VALOR").SetDisplayFormat(",0.00");
    query.FieldByName("NOME").SetDisplayLabel("Cliente");
    query.Close();
    // Reopening must keep label and format, so a form can set them once and open the query
    // repeatedly.
    query.Open();
    EXPECT_EQ(query.FieldByName("VALOR").DisplayText(), "1.234.567,50");
    EXPECT_EQ(query.FieldByName("NOME").DisplayLabel(), "Cliente");
}

TEST_F(QueryTest, RepeatedColumnNamesGetASuffix) {
    FakeResult twice;
    twice.columns = {column("CODIGO", FieldType::Integer), column("CODIGO", FieldType::Integer)};
    twice.rows = {{Variant::integer(1), Variant::integer(2)}};
    connection.script("select a.codigo, b.codigo from a, b", twice);
    query.SQL().SetText("select a.codigo, b.codigo from a, b");
    query.Open();
    // The first column keeps its name and the second gets "_1", so both can be reached by name.
    EXPECT_EQ(query.FieldNames(), QStringList({"CODIGO", "CODIGO_1"}));
    EXPECT_EQ(query.FieldByName("CODIGO_1").AsInteger(), 2);
}

TEST_F(QueryTest, BookmarksSurviveMovesButNotAReopen) {
    openTitles();
    query.Next();
    const TBookmark mark = query.GetBookmark();
    EXPECT_TRUE(query.BookmarkValid(mark));
    query.Last();
    query.First();
    query.GotoBookmark(mark);
    EXPECT_EQ(query.RecNo(), 2);
    EXPECT_EQ(query.FieldByName("NOME").AsString(), "Bruno");
    EXPECT_FALSE(query.Bof() || query.Eof());

    query.Close();
    // The reopened result has a second row just as before, but a bookmark belongs to the opening
    // that made it, so the old one must be refused.
    query.Open();
    EXPECT_FALSE(query.BookmarkValid(mark));
    EXPECT_THROW(query.GotoBookmark(mark), EDatabaseError);
    EXPECT_FALSE(query.BookmarkValid(TBookmark{}));
}

TEST_F(QueryTest, LocalEditsStayInTheQueryAndVanishOnReopen) {
    openTitles();
    TField& marcado = query.FieldByName("MARCADO");
    try {
        marcado.SetAsBoolean(true);
        FAIL() << "edited outside edit state";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
    }
    query.Edit();
    EXPECT_EQ(query.State(), TDataSetState::dsEdit);
    marcado.SetAsBoolean(true);
    query.Post();
    query.Next();
    query.Edit();
    marcado.SetAsBoolean(true);
    // Cancel gives the row back the value it had when Edit was called.
    query.Cancel();
    EXPECT_FALSE(marcado.AsBoolean());
    query.Edit();
    query.FieldByName("NOME").SetAsString("Outro");
    query.Next(); // moving posts the pending edit
    EXPECT_EQ(query.State(), TDataSetState::dsBrowse);
    query.First();
    EXPECT_TRUE(marcado.AsBoolean());
    query.Next();
    EXPECT_EQ(query.FieldByName("NOME").AsString(), "Outro");

    // Posting touches only the rows held by the query, so the log still shows the one prepare and
    // one execution of the first Open.
    EXPECT_EQ(log().prepared.size(), 1);
    EXPECT_EQ(log().executions.size(), 1u);

    // Rows are read afresh from the driver on opening, which discards the posted changes.
    query.Close();
    query.Open();
    EXPECT_FALSE(query.FieldByName("MARCADO").AsBoolean());
    EXPECT_EQ(log().executions.size(), 2u);
}

TEST_F(QueryTest, EditedTextIsConvertedToTheFieldType) {
    openTitles();
    query.Edit();
    TField& valor = query.FieldByName("VALOR");
    valor.SetAsString("10,5");
    EXPECT_EQ(valor.AsVariant(), Variant::number(10.5));
    // A text that cannot be converted raises an error before the value is replaced, so the earlier
    // 10.5 remains.
    EXPECT_THROW(valor.SetAsString("abc"), EConvertError);
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 10.5);
    query.FieldByName("VENCIMENTO").SetAsString("01/02/2024");
    EXPECT_DOUBLE_EQ(query.FieldByName("VENCIMENTO").AsDateTime(), EncodeDate(2024, 2, 1));
    valor.Clear();
    EXPECT_TRUE(valor.IsNull());
    // Cancel undoes everything since Edit, including the 10.5 and the Clear, and returns to
    // 1234567.5.
    query.Cancel();
    EXPECT_DOUBLE_EQ(valor.AsFloat(), 1234567.5);
}

TEST(TStringsTest, TextJoinsAndSplitsLines) {
    TStrings lines;
    int changes = 0;
    lines.OnChange = [&] { ++changes; };
    // All three line endings split the text, and the last one closes line "c" without adding an
    // empty fourth line.
    lines.SetText("a\r\nb\nc\r");
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Text(), "a\nb\nc\n");
    // An index equal to the count is accepted and appends.
    lines.Insert(3, "d");
    lines.Delete(0);
    EXPECT_EQ(lines.Strings(0), "b");
    EXPECT_EQ(lines[2], "d");
    EXPECT_THROW(lines.Strings(3), EDatabaseError);
    EXPECT_THROW(lines.Delete(-1), EDatabaseError);
    lines.BeginUpdate();
    lines.Clear();
    lines.Add("x");
    lines.Add("y");
    lines.EndUpdate();
    // SetText, Insert and Delete report once each, and the three calls between BeginUpdate and
    // EndUpdate report once together: 4. The refused calls add nothing.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(lines.Text(), "x\ny\n");
}

// A long result's older rows move to the temporary file and come back equal, in any order.
class SpooledRowsTest : public QueryTest {
protected:
    // A row follows from its index alone, so tests can rebuild the expected row at any time. The
    // remainders mix the awkward cases: row 5 has an empty text, row 7 a null, row 11 a currency
    // among dates, and row 3 a blob starting with three zero bytes.
    static std::vector<Variant> rowAt(int i) {
        const QString name = i % 5 == 0 ? QString() : QStringLiteral("Cliente çé %1 ").arg(i);
        return {Variant::integer(i),
                i % 7 == 0 ? Variant() : Variant::text(name.repeated(1 + i % 3)),
                Variant::number(i * 1.25 - 500),
                i % 11 == 0 ? Variant::currency(0.01 * i) : Variant::dateTime(45000.5 + i),
                Variant::boolean(i % 2 == 0),
                Variant::blob(QByteArray(i % 4, '\0') + "x")};
    }

    SpooledRowsTest() {
        FakeResult many;
        many.columns = {column("CODIGO", FieldType::Integer),  column("NOME", FieldType::String),
                        column("VALOR", FieldType::Float),     column("QUANDO", FieldType::Unknown),
                        column("MARCADO", FieldType::Boolean), column("DADOS", FieldType::Blob)};
        many.source = [](int index, std::vector<Variant>& row) {
            if (index >= kRows) {
                return false;
            }
            row = rowAt(index);
            return true;
        };
        connection.script("select muitos", many);
    }

    static constexpr int kRows = 5000;
    QTemporaryDir folder;
};

TEST_F(SpooledRowsTest, RowsReadBackEqualInAnyOrder) {
    // Set before Open. With 0 as the limit, more than 4000 of the 5000 rows leave memory, while
    // some of the latest stay there.
    query.SetRowSpool(0, folder.path());
    query.SQL().SetText("select muitos");
    query.Open();
    ASSERT_EQ(query.RecordCount(), kRows);
    EXPECT_GT(query.SpooledRows(), kRows - 1000);
    // Forward as a report walks, then back and jumping, as a second walk and a look-back do.
    for (query.First(); !query.Eof(); query.Next()) {
        // RecNo starts at 1, but Value and rowAt count from 0.
        const int i = query.RecNo() - 1;
        const std::vector<Variant> expected = rowAt(i);
        for (int f = 0; f < query.FieldCount(); ++f) {
            ASSERT_EQ(query.Value(i, f), expected[f]) << "row " << i << " field " << f;
            ASSERT_EQ(query.Value(i, f).kind(), expected[f].kind());
        }
    }
    // Alternates between a row near the end and one at half its index, 4999 then 2499, 4962 then
    // 2481, so reads keep jumping within the stored rows.
    for (int i = kRows - 1; i >= 0; i -= 37) {
        EXPECT_TRUE(query.Value(i, 1) == rowAt(i)[1] && query.Value(i / 2, 0) == rowAt(i / 2)[0])
            << "row " << i;
    }
    query.SetRecNo(10);
    EXPECT_EQ(query.FieldByName("CODIGO").AsInteger(), 9);
    EXPECT_THROW(query.Edit(), EDatabaseError); // a row on disk is not edited in place
    // The last row is still in memory, so unlike record 10 it can be edited.
    query.Last();
    query.Edit();
    query.FieldByName("NOME").SetAsString("novo");
    query.Post();
    EXPECT_EQ(query.FieldByName("NOME").AsString(), "novo");
}

TEST_F(SpooledRowsTest, TheFileIsGoneWithTheRowsAndAnUnusableFolderIsAClearError) {
    query.SetRowSpool(0, folder.path());
    query.SQL().SetText("select muitos");
    query.Open();
    query.RecordCount();
    EXPECT_GT(query.SpooledRows(), 0);
    // Rows are stored by now, yet the folder lists nothing, hidden entries included, so the
    // temporary file has no visible name even while in use.
    EXPECT_TRUE(QDir(folder.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    query.Close();
    EXPECT_EQ(query.SpooledRows(), 0);

    query.SetRowSpool(0, folder.filePath("nao-existe"));
    // Open succeeds because it fetches only one row; the missing folder shows up when counting has
    // to store rows, and the message must name it.
    query.Open();
    try {
        query.RecordCount();
        FAIL() << "fetched without a spool";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("nao-existe"), std::string::npos) << e.what();
    }
}

TEST_F(SpooledRowsTest, ReadingForwardHandsOverTheRestOnceAndKeepsNothing) {
    query.SetRowSpool(0, folder.path());
    query.SQL().SetText("select muitos");
    query.Open();
    // Adds two rows to the one fetched by Open, so indexes 0 to 2 are kept and reading forward
    // starts at index 3.
    query.FetchMore(2);
    const int kept = query.FetchedCount();
    ASSERT_EQ(kept, 3);
    int next = kept;
    // A failed ASSERT inside the lambda leaves only that call and skips the increment, so the
    // later rows would then be compared with the wrong index.
    query.ReadForward([&](const std::vector<Variant>& row) {
        const std::vector<Variant> expected = rowAt(next);
        ASSERT_EQ(row.size(), expected.size());
        for (std::size_t f = 0; f < row.size(); ++f) {
            ASSERT_EQ(row[f], expected[f]) << "row " << next << " field " << f;
            ASSERT_EQ(row[f].kind(), expected[f].kind());
        }
        ++next;
    });
    EXPECT_EQ(next, kRows);
    EXPECT_TRUE(query.AllFetched());
    // The 4997 rows handed over are not stored, so the count stays at 3 even though the result is
    // read to its end.
    EXPECT_EQ(query.FetchedCount(), kept);
    EXPECT_EQ(query.RecordCount(), kept);
    EXPECT_EQ(query.Value(2, 0), rowAt(2)[0]);
    // With nothing left to read the call is valid but hands over no row; only a closed query
    // raises an error.
    query.ReadForward([](const std::vector<Variant>&) { FAIL() << "a row handed over twice"; });
    query.Close();
    EXPECT_THROW(query.ReadForward([](const std::vector<Variant>&) {}), EDatabaseError);
}

TEST_F(SpooledRowsTest, ByDefaultAShortResultStaysInMemory) {
    query.SQL().SetText("select muitos");
    query.Open();
    EXPECT_EQ(query.RecordCount(), kRows);
    EXPECT_EQ(query.SpooledRows(), 0);
}

} // namespace

// Named parameters found in SQL texts, and the text the driver receives.
#include "platform/db/SqlParameters.h"

#include <gtest/gtest.h>

namespace {

using db::parseSqlParameters;

// One SQL text and what parsing must make of it: `occurrences` has an entry for each placeholder
// in order, spelled as written, while `names` lists each parameter once, in its first spelling.
struct ParseCase {
    // Used as the last part of the test's name, so it must be unique and consist of letters,
    // digits or underscores.
    const char* name;
    const char* sql;
    const char* driverText;
    QStringList occurrences;
    QStringList names;
};

// Lets googletest show the SQL text of a failing case instead of the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.sql;
}

class SqlParametersTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SqlParametersTest, FindsParametersAndRewritesTheText) {
    const ParseCase& c = GetParam();
    // Decoded as UTF-8 because one case has an accented parameter name.
    const db::ParsedSql parsed = parseSqlParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.driverText, QString::fromUtf8(c.driverText));
    EXPECT_EQ(parsed.occurrences, c.occurrences);
    EXPECT_EQ(parsed.names, c.names);
}

// A colon followed by a name becomes a question mark, and a repeated name gives one for each use:
// :1, :2, :1 has three occurrences but two names. Names differing only in case are one parameter.
// A doubled colon outside quotes and comments shrinks to a single one and starts no parameter, so
// "::a" becomes ":a". Literals, quoted identifiers and comments pass through unchanged, including
// a doubled quote inside a literal and a literal that is never closed. A colon with no name after
// it, as in ":=" or at the end of the text, stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlParametersTest,
    ::testing::Values(
        ParseCase{"Plain",
                  "select * from t where a = :a and b = :b",
                  "select * from t where a = ? and b = ?",
                  {"a", "b"},
                  {"a", "b"}},
        ParseCase{"RepeatedAnyCase",
                  "where x = :Empresa or y = :EMPRESA or z = :empresa",
                  "where x = ? or y = ? or z = ?",
                  {"Empresa", "EMPRESA", "empresa"},
                  {"Empresa"}},
        ParseCase{"DoubledColonIsOneColon",
                  "select to_char(d, 'x') || '::' || a::b from t",
                  "select to_char(d, 'x') || '::' || a:b from t",
                  {},
                  {}},
        ParseCase{"DoubledColonBeforeName",
                  "select ::a, :b from dual",
                  "select :a, ? from dual",
                  {"b"},
                  {"b"}},
        ParseCase{"ColonInLiteral",
                  "select to_char(d,'HH24:MI:SS') from t where c = ':no'",
                  "select to_char(d,'HH24:MI:SS') from t where c = ':no'",
                  {},
                  {}},
        ParseCase{"QuoteInsideLiteral",
                  "where a = 'it''s :no' and b = :yes",
                  "where a = 'it''s :no' and b = ?",
                  {"yes"},
                  {"yes"}},
        ParseCase{"QuotedIdentifier",
                  "select \"A:B\" from t where c = :c",
                  "select \"A:B\" from t where c = ?",
                  {"c"},
                  {"c"}},
        ParseCase{"LineComment",
                  "select a -- :not here\nfrom t where b = :b",
                  "select a -- :not here\nfrom t where b = ?",
                  {"b"},
                  {"b"}},
        ParseCase{"BlockComment",
                  "/*PENDENTES(I)*/ and a = :a /* :x :: */ /*PENDENTES(F)*/",
                  "/*PENDENTES(I)*/ and a = ? /* :x :: */ /*PENDENTES(F)*/",
                  {"a"},
                  {"a"}},
        ParseCase{
            "NumericName", "values (:1, :2, :1)", "values (?, ?, ?)", {"1", "2", "1"}, {"1", "2"}},
        ParseCase{"NameCharacters",
                  "where a = :p_data$1#x+1",
                  "where a = ?+1",
                  {"p_data$1#x"},
                  {"p_data$1#x"}},
        ParseCase{
            "AssignmentIsNoParameter", "BEGIN x := :v; END;", "BEGIN x := ?; END;", {"v"}, {"v"}},
        ParseCase{"LoneColonAtEnd", "select 1 from dual :", "select 1 from dual :", {}, {}},
        ParseCase{"UnterminatedLiteral", "select ':a", "select ':a", {}, {}},
        ParseCase{"AccentedName", "where a = :código", "where a = ?", {"código"}, {"código"}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

} // namespace

// Runs the SQL behaviour files of sql/*.test, each on a fresh database holding the fixture of
// sql/fixture.sql. A file is a list of records separated by blank lines:
//
//   statement ok | statement error ORA-NNNNN     then the SQL text
//   query <types>                                 then the SQL text, "----", the column names
//                                                 joined by '|' and the expected rows
//
// <types> has one letter per column: D date-time, F float, I integer, S string, B blob.
// An optional line "bind v1|v2|..." after the header binds values to the '?' placeholders:
// d:YYYY-MM-DD[ HH:MM:SS], f:number, i:number, s:text (s: alone is the empty text), null.
// Values print as: NULL, dates YYYY-MM-DD[ HH:MM:SS], numbers in shortest form, text as is.
#include "TestRoutines.h"
#include "platform/db/DatabaseError.h"
#include "platform/suitedb/engine/EngineConnection.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using suitedb::EngineConnection;

struct Record {
    QString kind;     // "statement" or "query"
    QString argument; // "ok", "error ORA-NNNNN" or the type letters
    // Raw text after "bind ", empty when the record has no such line.
    QString bind;
    QString sql;
    QStringList expected; // header and rows for a query
    // Counted from 1 and taken from the record's header line, to locate a failure in the file.
    int line = 0;
};

QString sqlDir() {
    return QStringLiteral(ENGINE_SQL_DIR);
}

// Walks the file with one index that each part of a record moves forward. An unreadable file is
// reported as a test failure and yields no records, so the caller simply has nothing to run.
std::vector<Record> readRecords(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    std::vector<Record> records;
    int i = 0;
    while (i < lines.size()) {
        const QString line = lines[i].trimmed();
        // A '#' line is skipped only between records; within a record it would be taken as SQL or
        // as an expected row.
        if (line.isEmpty() || line.startsWith(u'#')) {
            ++i;
            continue;
        }
        Record r;
        r.line = i + 1;
        // "statement error ORA-00942" splits into kind "statement" and argument "error ORA-00942".
        r.kind = line.section(u' ', 0, 0);
        r.argument = line.section(u' ', 1);
        ++i;
        if (i < lines.size() && lines[i].startsWith(QLatin1String("bind "))) {
            r.bind = lines[i].mid(5);
            ++i;
        }
        QStringList sql;
        // A blank line ends the record, so neither the SQL nor the expected rows can contain one.
        // The "----" line must match exactly, without surrounding blanks.
        while (i < lines.size() && !lines[i].trimmed().isEmpty() &&
               lines[i] != QLatin1String("----")) {
            sql << lines[i++];
        }
        r.sql = sql.join(u'\n');
        if (i < lines.size() && lines[i] == QLatin1String("----")) {
            ++i;
            while (i < lines.size() && !lines[i].trimmed().isEmpty()) {
                r.expected << lines[i++];
            }
        }
        records.push_back(r);
    }
    return records;
}

db::Variant parseValue(const QString& text) {
    if (text == QLatin1String("null")) {
        return {};
    }
    const QString kind = text.section(u':', 0, 0);
    // Takes everything after the first colon, so the colons in a time such as d:2024-03-05
    // 08:07:09 survive.
    const QString value = text.section(u':', 1);
    if (kind == QLatin1String("d")) {
        // A plain yyyy-MM-dd date has 10 characters; anything longer is read with a time.
        const QDateTime dt =
            QDateTime::fromString(value, value.size() > 10 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                           : QStringLiteral("yyyy-MM-dd"));
        return db::Variant::dateTime(db::toDays(dt));
    }
    if (kind == QLatin1String("f")) {
        return db::Variant::number(value.toDouble());
    }
    if (kind == QLatin1String("i")) {
        return db::Variant::integer(value.toLongLong());
    }
    return db::Variant::text(value);
}

// Values keep their order, which is the order of the placeholders. The split is on every '|', so a
// bound text cannot contain that character.
std::vector<db::Variant> parseBinds(const QString& bind) {
    std::vector<db::Variant> values;
    if (!bind.isEmpty()) {
        for (const QString& v : bind.split(u'|')) {
            values.push_back(parseValue(v));
        }
    }
    return values;
}

QString printValue(const db::Variant& v) {
    switch (v.kind()) {
    case db::Variant::Kind::Null:
        return QStringLiteral("NULL");
    case db::Variant::Kind::DateTime: {
        const QDateTime dt = db::fromDays(v.toDateTime());
        // A date-time at exactly midnight prints as the date alone, so expected rows must leave
        // out 00:00:00.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case db::Variant::Kind::Integer:
        return QString::number(v.toInteger());
    case db::Variant::Kind::Float:
    case db::Variant::Kind::Currency:
        // 15 significant digits hide binary noise: 0.1 + 0.2 prints as 0.3, not
        // 0.30000000000000004.
        return QString::number(v.toDouble(), 'g', 15);
    case db::Variant::Kind::Blob:
        return QString::fromLatin1(v.toBlob().toHex());
    default:
        return v.toString();
    }
}

QChar typeLetter(db::FieldType type) {
    switch (type) {
    case db::FieldType::DateTime:
        return u'D';
    case db::FieldType::Float:
        return u'F';
    case db::FieldType::Integer:
        return u'I';
    case db::FieldType::String:
        return u'S';
    case db::FieldType::Blob:
        return u'B';
    // Other column types become '?', which matches none of the documented letters and so fails the
    // type check.
    default:
        return u'?';
    }
}

// Runs one record and reports mismatches without throwing, so the records after it still run. The
// trace adds file and line to each failure raised here.
void runRecord(EngineConnection& connection, const Record& r, const QString& where) {
    SCOPED_TRACE(where.toStdString() + ":" + std::to_string(r.line));
    const std::vector<db::Variant> binds = parseBinds(r.bind);
    if (r.kind == QLatin1String("statement")) {
        if (r.argument == QLatin1String("ok")) {
            try {
                connection.prepare(r.sql)->execute(binds);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "unexpected failure: " << e.what();
            }
            return;
        }
        const QString code = r.argument.section(u' ', 1);
        try {
            // No row is fetched, so the expected error has to come from prepare or execute.
            connection.prepare(r.sql)->execute(binds);
            ADD_FAILURE() << "expected " << code.toStdString() << ", the statement succeeded";
        } catch (const db::EDatabaseError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(code + QStringLiteral(": "))) << e.what();
            // Dropping the four characters of "ORA-" leaves the number: "ORA-00942" must give
            // native code 942.
            EXPECT_EQ(e.nativeCode(), code.mid(4).toInt());
            EXPECT_TRUE(message.contains(u'\n')) << "the statement's first line is missing";
        }
        return;
    }
    // The assertion returns from this function only; the caller goes on with the next record.
    ASSERT_EQ(r.kind, QLatin1String("query")) << "unknown record";
    QStringList actual;
    QString types;
    try {
        auto statement = connection.prepare(r.sql);
        auto cursor = statement->execute(binds);
        QStringList header;
        for (const db::ColumnInfo& c : cursor->columns()) {
            header << c.name;
            types += typeLetter(c.type);
        }
        // The column names form the first line of the result, just as they are the first line
        // after "----" in the file.
        actual << header.join(u'|');
        std::vector<db::Variant> row;
        while (cursor->fetch(row)) {
            QStringList cells;
            for (const db::Variant& v : row) {
                cells << printValue(v);
            }
            actual << cells.join(u'|');
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << "query failed: " << e.what();
        // Leaves before the comparisons, which would only add noise about a partly read result.
        return;
    }
    EXPECT_EQ(types, r.argument) << "column types";
    // Rows are compared in order as one text, so a query needs an ORDER BY wherever its row order
    // is not otherwise fixed.
    EXPECT_EQ(actual.join(u'\n').toStdString(), r.expected.join(u'\n').toStdString());
}

QStringList testFiles() {
    QStringList files =
        QDir(sqlDir()).entryList({QStringLiteral("*.test")}, QDir::Files, QDir::Name);
    return files;
}

// The parameter is a file name without its directory.
class SqlScript : public ::testing::TestWithParam<QString> {};

TEST_P(SqlScript, MatchesExpectedRows) {
    enginetest::registerTestRoutines();
    // Declared before the connection, so it is destroyed after it and the database is closed
    // before its directory goes away.
    testsupport::TempDir dir;
    auto connection =
        EngineConnection::open(dir.file(QStringLiteral("script.db")), QStringLiteral("tester"),
                               EngineConnection::OpenMode::Create);
    for (const Record& r : readRecords(sqlDir() + QStringLiteral("/fixture.sql"))) {
        runRecord(*connection, r, QStringLiteral("fixture.sql"));
    }
    // The records of a file share one connection, so each sees the changes made by the fixture and
    // by earlier records.
    for (const Record& r : readRecords(sqlDir() + u'/' + GetParam())) {
        runRecord(*connection, r, GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SqlScript, ::testing::ValuesIn(testFiles()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             // The part before the first dot becomes the test name. It must be
                             // unique and use only letters, digits and underscores, as GoogleTest
                             // requires.
                             return info.param.section(u'.', 0, 0).toStdString();
                         });

TEST(SqlScriptFiles, AreFound) {
    // With a wrong directory there would be no script tests to fail, so this test checks that
    // files are found at all.
    EXPECT_GE(testFiles().size(), 5) << sqlDir().toStdString();
}

} // namespace

// GoogleTest finds this by argument-dependent lookup, so it must stand in QString's own namespace,
// outside the anonymous one.
void PrintTo(const QString& value, std::ostream* os) {
    *os << value.toStdString();
}

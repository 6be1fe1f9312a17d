// The schema file in the server's dialect, and the COPY text of generated rows.
#include "platform/suitedb/server/ServerSchema.h"

#include "platform/suitedb/server/CopySink.h"

#include <gtest/gtest.h>

namespace {

using suitedb::SchemaStatement;

// A NUMBER without decimals is mapped by its digit count. Nine digits fit a 4-byte integer, whose
// top is 2147483647; ten digits can pass that, so NUMBER(10) is the first to become bigint.
TEST(ServerSchemaTest, ColumnTypes) {
    // The pairs stand on both sides of that limit and vary the spelling: a space after the comma
    // is dropped, and a scale of 0, as in NUMBER(12, 0), counts as no decimals.
    const struct {
        const char* oracle;
        const char* server;
    } cases[] = {
        {"NUMBER(1)", "integer"},
        {"NUMBER(9)", "integer"},
        {"NUMBER(10)", "bigint"},
        {"NUMBER(12, 0)", "bigint"},
        {"NUMBER(15,2)", "numeric(15,2)"},
        {"NUMBER(18, 8)", "numeric(18,8)"},
        {"NUMBER", "numeric"},
        {"VARCHAR2(4000)", "varchar(4000)"},
        {"DATE", "oracle.date"},
        {"BLOB", "bytea"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(suitedb::serverColumnType(QString::fromLatin1(c.oracle)),
                  QString::fromLatin1(c.server))
            << c.oracle;
    }
    // A type without a mapping has to throw. Were its text passed through, the mistake would
    // surface only when the server ran the CREATE TABLE.
    EXPECT_THROW(suitedb::serverColumnType(QStringLiteral("CLOB")), std::invalid_argument);
}

TEST(ServerSchemaTest, TablesKeepTheirNamesAndGetServerTypes) {
    const QStringList tables = suitedb::serverSchema(SchemaStatement::Kind::Table);
    // The space and bracket after the name keep out tables whose names merely begin the same way.
    const auto titles = std::find_if(tables.begin(), tables.end(), [](const QString& s) {
        return s.contains(QLatin1String("QUIRA_FIN.TITULO_RECEBER ("));
    });
    // Fatal, because the lines below dereference the iterator.
    ASSERT_NE(titles, tables.end());
    // These texts include the padding that lines the types up after the 25-letter
    // SEQUENCIAL_TITULO_RECEBER, so realigning the columns of the schema breaks them.
    EXPECT_TRUE(titles->contains(QLatin1String("VALOR                     numeric(15,2) NOT NULL")))
        << titles->toStdString();
    // The comma directly after the type also shows that the column stays nullable.
    EXPECT_TRUE(titles->contains(QLatin1String("DATA_BAIXA                oracle.date,")));
    EXPECT_TRUE(titles->contains(QLatin1String("SEQUENCIAL_TITULO_RECEBER bigint NOT NULL")));
    // The search is case-sensitive and covers names as well as types: NUMERO_TITULO passes, but a
    // column with NUMBER in its name would fail.
    for (const QString& table : tables) {
        EXPECT_FALSE(table.contains(QLatin1String("--"))) << table.toStdString();
        EXPECT_FALSE(table.contains(QLatin1String("NUMBER"))) << table.toStdString();
        EXPECT_FALSE(table.contains(QLatin1String("VARCHAR2"))) << table.toStdString();
    }
}

TEST(ServerSchemaTest, IndexNamesLoseTheirSchema) {
    const QStringList indexes = suitedb::serverSchema(SchemaStatement::Kind::Index);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(indexes.isEmpty());
    EXPECT_TRUE(indexes.contains(
        QStringLiteral("CREATE UNIQUE INDEX UK_TIPO_CLIENTE_CODIGO ON QUIRA_FIN.TIPO_CLIENTE "
                       "(CODIGO_TIPO_CLIENTE)")));
    for (const QString& index : indexes) {
        // PostgreSQL puts an index in its table's schema and takes no schema in the index name.
        // Just the part before ON is examined, since the table after it keeps its schema.
        EXPECT_FALSE(index.section(QLatin1String(" ON "), 0, 0).contains('.'))
            << index.toStdString();
    }
}

// Every session table: rows of all sessions in quira_interno, a view of the table's own name and
// columns showing the session's own; the role gate on all but the session parameters.
TEST(ServerSchemaTest, SessionTablesBecomeViewsOfTheSessionsRows) {
    const QStringList statements = suitedb::serverSchema(SchemaStatement::Kind::SessionTable);
    // Four session tables with three statements each; a new session table changes this count.
    ASSERT_EQ(statements.size(), 4 * 3);
    const auto view = [&](const QString& name) {
        for (const QString& s : statements) {
            if (s.startsWith(QStringLiteral("CREATE VIEW ") + name + ' ')) {
                return s;
            }
        }
        // A missing view gives an empty text, which fails the positive checks below. A check that
        // something is absent would pass on it, hence the ASSERT on the parameters view.
        return QString();
    };
    const QString staging = view(QStringLiteral("quira.clausula_in"));
    EXPECT_TRUE(staging.contains(
        QLatin1String("SELECT chave, numero, data, caracter FROM quira_interno.sessao_quira__"
                      "clausula_in")))
        << staging.toStdString();
    // As a subquery that depends on no row, the session is worked out once for the statement
    // instead of for each row.
    EXPECT_TRUE(staging.contains(QLatin1String("sessao = (SELECT quira_interno.sessao())")));
    EXPECT_TRUE(staging.contains(QLatin1String("quira_interno.exige_papel()")));
    // The check option refuses a row written through the view that the view would not show, so a
    // session cannot store rows under another session's mark.
    EXPECT_TRUE(staging.contains(QLatin1String("WITH CASCADED CHECK OPTION")));
    const QString parameters = view(QStringLiteral("quira.quira_session"));
    ASSERT_FALSE(parameters.isEmpty());
    EXPECT_FALSE(parameters.contains(QLatin1String("exige_papel")));
    EXPECT_FALSE(view(QStringLiteral("quira_fis.inconsistencia_contabilizacao")).isEmpty());
    EXPECT_FALSE(view(QStringLiteral("quira_fis.contabilizacao_erro")).isEmpty());
    EXPECT_TRUE(statements.contains(
        QStringLiteral("CREATE INDEX ON quira_interno.sessao_quira__clausula_in (sessao)")));
}

TEST(CopySinkTest, RowsInCopyTextFormat) {
    // A null text, an empty value and an invalid date all become \N. The blob's two bytes become
    // \x01ff, whose backslash is doubled because COPY removes one level of escaping.
    const QByteArray line = suitedb::CopySinks::copyLine(
        {qint64(-12), 0.1, 1234567.891, QStringLiteral("a\tb\\c\nd\re ção"), QString(),
         suitedb::InsertValue(), QDate(2026, 12, 5), QByteArray("\x01\xff", 2), QDate()});
    EXPECT_EQ(line, QByteArray("-12\t0.1\t1234567.891\ta\\tb\\\\c\\nd\\re ção\t\\N\t\\N\t"
                               "2026-12-05\t\\\\x01ff\t\\N\n"));
}

TEST(CopySinkTest, TablesLoadInBatchesAndAtTheEnd) {
    std::vector<std::pair<QString, QByteArray>> loads;
    // The last argument is the batch limit in bytes. It is compared after a whole row is added, so
    // a load can exceed it (12 bytes here) but does not split a row.
    suitedb::CopySinks sinks([&](const QString& statement,
                                 const QByteArray& data) { loads.emplace_back(statement, data); },
                             10);
    {
        const auto a = sinks.table("QUIRA.A", {"X", "Y"});
        const auto b = sinks.table("QUIRA_FIN.B", {"Z"});
        a->add({qint64(1), QStringLiteral("um")});
        EXPECT_TRUE(loads.empty()); // 5 bytes: held
        a->add({qint64(2), QStringLiteral("dois")});
        ASSERT_EQ(loads.size(), 1u); // 12 bytes: loaded
        EXPECT_EQ(loads[0].first, QStringLiteral("COPY quira.a (x, y) FROM STDIN"));
        EXPECT_EQ(loads[0].second, QByteArray("1\tum\n2\tdois\n"));
        b->add({qint64(3)});
        // Two values for a one-column table are refused before anything is kept: the load checked
        // below holds just the row with 3.
        EXPECT_THROW(b->add({qint64(3), qint64(4)}), std::exception);
        // Sink a has nothing pending at this point, so finish() adds a single load, that of b.
        sinks.finish();
        ASSERT_EQ(loads.size(), 2u);
        EXPECT_EQ(loads[1], std::make_pair(QStringLiteral("COPY quira_fin.b (z) FROM STDIN"),
                                           QByteArray("3\n")));
        a->add({qint64(4), QString()});
        // The count covers rows already loaded as well as the one still held.
        EXPECT_EQ(a->count(), 3);
    }
    EXPECT_EQ(loads.size(), 2u); // an ending sink's rest waits for finish()
    sinks.finish();
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[2].second, QByteArray("4\t\\N\n"));
}

// A child table's rows reach the server after its parent's, whatever order the sinks end in.
TEST(CopySinkTest, FinishLoadsInTheOrderTheSinksWereMade) {
    std::vector<QString> loaded;
    suitedb::CopySinks sinks(
        [&](const QString& statement, const QByteArray&) { loaded.push_back(statement); });
    // This sink is made first but gets its row last, while child is destroyed before parent.
    // Neither the order of adding nor that of ending gives the expected list; the order of
    // creation does.
    const auto kept = sinks.table("QUIRA.K", {"X"});
    {
        const auto parent = sinks.table("QUIRA.P", {"X"});
        const auto child = sinks.table("QUIRA.C", {"X"});
        parent->add({qint64(1)});
        child->add({qint64(1)});
    }
    kept->add({qint64(1)});
    sinks.finish();
    EXPECT_EQ(loaded, (std::vector<QString>{QStringLiteral("COPY quira.k (x) FROM STDIN"),
                                            QStringLiteral("COPY quira.p (x) FROM STDIN"),
                                            QStringLiteral("COPY quira.c (x) FROM STDIN")}));
}

} // namespace

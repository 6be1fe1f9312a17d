/*
 * Rewrites the schema file's Oracle statements by pattern, without a full parser, so it relies on
 * the forms that file uses. serverSchema() picks the statements of one kind, strips their comments
 * and passes each on: a table has its types mapped, an index loses the schema before its name, and
 * a session table becomes a shared table, an index and a view. A session table of another form
 * throws, while a table or index text that no pattern matches goes through unchanged.
 */
#include "platform/suitedb/server/ServerSchema.h"

#include "platform/suitedb/suite/SuiteAccess.h"

#include <QRegularExpression>

namespace suitedb {

namespace {

const QRegularExpression::PatternOption kNoCase = QRegularExpression::CaseInsensitiveOption;

// The file's comments run from "--" to the end of the line; no literal of the file holds "--".
QString withoutComments(QString text) {
    // The line break itself is kept, so the words on either side of a comment stay apart.
    static const QRegularExpression comment(QStringLiteral("--[^\\n]*"));
    return text.remove(comment);
}

QString mapTypes(const QString& text) {
    // The pattern looks at whole words anywhere in the statement, not just after a column name, so
    // no table or column may be named exactly like one of these types.
    static const QRegularExpression type(
        QStringLiteral(R"(\b(NUMBER|VARCHAR2|DATE|BLOB)\b(\s*\(\s*\d+\s*(,\s*\d+\s*)?\))?)"),
        kNoCase);
    QString result;
    qsizetype last = 0;
    // Copies the text between matches as it stands and replaces each match with its size: "VALOR
    // NUMBER(15,2) NOT NULL" becomes "VALOR numeric(15,2) NOT NULL".
    for (auto it = type.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        result += serverColumnType(match.captured(0));
        last = match.capturedEnd();
    }
    return result + text.mid(last);
}

// The column definitions of a CREATE TABLE body: its top-level comma-separated items.
QStringList bodyItems(const QString& body) {
    QStringList items;
    int depth = 0;
    QString current;
    for (const QChar c : body) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        }
        // A comma inside parentheses belongs to a type: "A NUMBER(15,2), B DATE" gives two items,
        // not three.
        if (c == ',' && depth == 0) {
            items << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty()) {
        items << current.trimmed();
    }
    return items;
}

bool openBeforeRole(const QString& schema, const QString& table) {
    const QString name = schema + '.' + table;
    for (const char* open : kOpenBeforeRole) {
        if (name.compare(QLatin1String(open), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Returns the table, its index and its view in the order they must run, since the last two refer
// to the table.
QStringList sessionTable(const QString& statement) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*CREATE\s+GLOBAL\s+TEMPORARY\s+TABLE\s+(\w+)\.(\w+)\s*\((.*)\))"
                       R"(\s*ON\s+COMMIT\s+PRESERVE\s+ROWS\s*$)"),
        kNoCase | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(statement);
    if (!match.hasMatch()) {
        throw std::invalid_argument("session table of an unknown form: " +
                                    statement.left(80).toStdString());
    }
    const QString schema = match.captured(1).toLower();
    const QString table = match.captured(2).toLower();
    // All row tables share one schema, so the original schema goes into the name, and equal table
    // names of two schemas stay apart.
    const QString rows = QStringLiteral("quira_interno.sessao_%1__%2").arg(schema, table);
    QStringList columns;
    for (const QString& item : bodyItems(match.captured(3))) {
        // The first word of each item is taken as a column name, so the body may hold column
        // definitions only, no table constraints.
        columns << item.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0).toLower();
    }
    // Wrapped in a SELECT, the function is evaluated once per query and not for every row read.
    QString condition = QStringLiteral("sessao = (SELECT quira_interno.sessao())");
    if (!openBeforeRole(schema, table)) {
        condition += QStringLiteral(" AND (SELECT quira_interno.exige_papel())");
    }
    // The view has no sessao column, so an insert through it gets the session from the column's
    // default. security_barrier keeps functions in a caller's query, unless marked leakproof, from
    // seeing other sessions' rows before the condition removes them.
    return {QStringLiteral("CREATE UNLOGGED TABLE %1 (\n"
                           "    sessao oid NOT NULL DEFAULT quira_interno.sessao(),\n"
                           "    %2\n)")
                .arg(rows, mapTypes(match.captured(3).trimmed())),
            QStringLiteral("CREATE INDEX ON %1 (sessao)").arg(rows),
            QStringLiteral("CREATE VIEW %1.%2 WITH (security_barrier) AS\n    SELECT %3 FROM %4\n"
                           "     WHERE %5\n    WITH CASCADED CHECK OPTION")
                .arg(schema, table, columns.join(QStringLiteral(", ")), rows, condition)};
}

QString index(const QString& statement) {
    // The server puts an index in its table's schema and takes no schema before its name.
    static const QRegularExpression name(
        QStringLiteral(R"(^(\s*CREATE\s+(UNIQUE\s+)?INDEX\s+)\w+\.(\w+))"), kNoCase);
    QString result = statement;
    // Group 2 lies inside group 1, so the name is group 3: "CREATE UNIQUE INDEX S.I ON S.T"
    // becomes "CREATE UNIQUE INDEX I ON S.T".
    return result.replace(name, QStringLiteral("\\1\\3"));
}

} // namespace

QString serverColumnType(const QString& oracleType) {
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    // A text that does not match leaves every capture empty, matches no name below and ends in the
    // exception.
    const QRegularExpressionMatch match = form.match(oracleType);
    const QString name = match.captured(1).toUpper();
    const int precision = match.captured(2).toInt();
    const int scale = match.captured(3).toInt();
    if (name == QLatin1String("NUMBER")) {
        if (match.captured(2).isEmpty()) {
            return QStringLiteral("numeric");
        }
        if (scale > 0) {
            return QStringLiteral("numeric(%1,%2)").arg(precision).arg(scale);
        }
        // Nine digits reach 999,999,999 and fit 32 bits; ten can pass the limit of 2,147,483,647.
        return precision <= 9 ? QStringLiteral("integer") : QStringLiteral("bigint");
    }
    if (name == QLatin1String("VARCHAR2")) {
        return QStringLiteral("varchar(%1)").arg(precision);
    }
    if (name == QLatin1String("DATE")) {
        return QStringLiteral("oracle.date");
    }
    if (name == QLatin1String("BLOB")) {
        return QStringLiteral("bytea");
    }
    throw std::invalid_argument("no server type for " + oracleType.toStdString());
}

QStringList serverSchema(SchemaStatement::Kind kind) {
    QStringList statements;
    for (const SchemaStatement& statement : suiteSchema()) {
        if (statement.kind != kind) {
            continue;
        }
        const QString text = withoutComments(statement.oracle);
        switch (kind) {
        case SchemaStatement::Kind::Table:
            statements << mapTypes(text).trimmed();
            break;
        case SchemaStatement::Kind::Index:
            statements << index(text).trimmed();
            break;
        case SchemaStatement::Kind::SessionTable:
            statements << sessionTable(text);
            break;
        }
    }
    return statements;
}

} // namespace suitedb

/*
 * Turns the built-in schema text into statements for SQLite and runs those of one kind on request.
 * suiteSchema parses the text on its first call and keeps the result, which applySchema then walks
 * in the order of the text. The connect hook applies the SessionTable statements to each new
 * connection.
 */
#include "platform/suitedb/suite/SuiteSchema.h"

#include "SchemaText.h"
#include "platform/db/DatabaseError.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace suitedb {

namespace {

// Works by text patterns, not by parsing SQL. CREATE GLOBAL TEMPORARY TABLE QUIRA.X (...) ON
// COMMIT PRESERVE ROWS becomes CREATE TEMP TABLE IF NOT EXISTS QUIRA__X (...). A schema missing
// from the first pattern would keep its dot, which SQLite reads as the name of an attached
// database.
QString sqliteForm(QString statement) {
    static const QRegularExpression qualified(
        QStringLiteral(R"(\b(QUIRA|QUIRA_FIN|QUIRA_VEN|QUIRA_GER|QUIRA_MAT|QUIRA_FIS|QUIRA_RH)\.)"
                       R"(([A-Za-z_][A-Za-z0-9_$#]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression temporary(
        QStringLiteral(R"(CREATE\s+GLOBAL\s+TEMPORARY\s+TABLE)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression preserve(QStringLiteral(R"(\s*ON\s+COMMIT\s+PRESERVE\s+ROWS)"),
                                             QRegularExpression::CaseInsensitiveOption);
    statement.replace(qualified, QStringLiteral("\\1__\\2"));
    statement.replace(temporary, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS"));
    statement.replace(preserve, QString());
    return statement;
}

// A statement that matches neither pattern counts as Table, so a new sort of statement in the
// schema text would run together with the tables.
SchemaStatement::Kind kindOf(const QString& statement) {
    static const QRegularExpression index(QStringLiteral(R"(^\s*CREATE\s+(UNIQUE\s+)?INDEX)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression session(QStringLiteral(R"(GLOBAL\s+TEMPORARY)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (index.match(statement).hasMatch()) {
        return SchemaStatement::Kind::Index;
    }
    return session.match(statement).hasMatch() ? SchemaStatement::Kind::SessionTable
                                               : SchemaStatement::Kind::Table;
}

// Statements are separated by lines holding only '/'; comment lines before them are dropped.
std::vector<SchemaStatement> parse() {
    std::vector<SchemaStatement> statements;
    QStringList current;
    const auto flush = [&] {
        const QString text = current.join('\n').trimmed();
        current.clear();
        // Two separators in a row, or one at the very end, yield no statement.
        if (!text.isEmpty()) {
            // The kind is read from the Oracle text because sqliteForm removes the words GLOBAL
            // TEMPORARY.
            statements.push_back({kindOf(text), sqliteForm(text).toUtf8(), text});
        }
    };
    for (const QString& line : QString::fromUtf8(kSchemaSql).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed == QLatin1String("/")) {
            flush();
        } else if (!trimmed.startsWith(QLatin1String("--")) || !current.isEmpty()) {
            current << line;
        }
    }
    // The last statement may end with the text instead of a separator line.
    flush();
    return statements;
}

} // namespace

const std::vector<SchemaStatement>& suiteSchema() {
    static const std::vector<SchemaStatement> statements = parse();
    return statements;
}

void applySchema(sqlite3* db, SchemaStatement::Kind kind) {
    for (const SchemaStatement& statement : suiteSchema()) {
        if (statement.kind != kind) {
            continue;
        }
        char* error = nullptr;
        if (sqlite3_exec(db, statement.sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // SQLite allocates the message, so it is copied before being freed. The throw ends the
            // loop at the first failure; statements that ran earlier are not undone here.
            const std::string message = error ? error : "schema statement failed";
            sqlite3_free(error);
            throw db::EDatabaseError(message + "\n" + statement.sql.left(80).toStdString());
        }
    }
}

} // namespace suitedb

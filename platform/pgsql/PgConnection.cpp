/*
 * Opens PostgreSQL sessions through libpq and runs statements, bulk loads and scripts over them.
 * open checks the connection name, connects, and turns a refusal into an EPgError whose reason has
 * passed through cleaned. The finished object holds a link and a user name; prepare passes that
 * same link to each statement, and copyIn and runScript use it directly.
 */
#include "platform/pgsql/PgConnection.h"

#include "platform/pgsql/PgError.h"
#include "platform/pgsql/PgLink.h"
#include "platform/pgsql/PgStatement.h"

#include <QRegularExpression>
#include <vector>

namespace pgsql {
namespace {

// libpq allocates the option array as a whole, so its own function has to release it.
struct ConninfoFree {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

// libpq's texts may quote the connection string or, in theory, the password: neither stays.
QString cleaned(QString text, const QString& connectionName, const QString& password) {
    // An empty search text would match at every position and scatter the placeholder through the
    // message, hence the test.
    if (!connectionName.isEmpty()) {
        text.replace(connectionName, QStringLiteral("<conexão>"));
    }
    if (password.size() >= 3) {
        text.replace(password, QStringLiteral("***"));
    }
    return text.simplified();
}

// What libpq says when a login fails, told in the user's words; libpq's own text follows in
// brackets for whoever reads the technical side.
struct KnownRefusal {
    const char* libpqText;
    const char* reason;
};
// Searched from the top with case-sensitive matching, and the first entry found wins, so a more
// specific text has to stand before a broader one such as "does not exist".
const KnownRefusal kKnownRefusals[] = {
    {"password authentication failed", "usuário ou senha inválidos"},
    {"no password supplied",
     "nenhuma senha informada para o usuário; configure a senha do usuário do banco"},
    {"Connection refused",
     "o servidor recusou a conexão; confira se ele está no ar e aceita conexões nesse endereço"},
    {"timeout expired", "o servidor não respondeu dentro do tempo limite"},
    {"could not translate host name", "servidor desconhecido"},
    {"No such file or directory", "o servidor não está no ar nesse endereço"},
    {"does not exist", "o banco ou o usuário não existe no servidor"},
    {"is not permitted to log in", "o usuário não tem permissão para entrar"},
    {"too many connections", "o servidor não aceita mais conexões agora"},
    {"the database system is starting up", "o servidor está sendo iniciado"},
    {"the database system is shutting down", "o servidor está sendo desligado"},
};

QString readableRefusal(const QString& libpqText) {
    for (const KnownRefusal& known : kKnownRefusals) {
        if (libpqText.contains(QLatin1String(known.libpqText))) {
            // The reasons hold accented letters and are decoded as UTF-8; the libpq texts searched
            // for are plain ASCII. A text that matches no entry is returned unchanged.
            return QString::fromUtf8(known.reason) + QStringLiteral(" [") + libpqText + u']';
        }
    }
    return libpqText;
}

// A libpq connection option of `connectionName` (empty when absent or the name is invalid).
QString connectionOption(const QString& connectionName, const char* keyword) {
    char* error = nullptr;
    // Parsing sets only the options the name itself states and adds no defaults, so a password
    // from the environment does not count as one in the name. A malformed name gives null and an
    // error text that must be freed.
    std::unique_ptr<PQconninfoOption, ConninfoFree> options(
        PQconninfoParse(connectionName.toUtf8().constData(), &error));
    if (error != nullptr) {
        PQfreemem(error); // its text quotes the connection string
    }
    if (!options) {
        return {};
    }
    // The array ends at an entry with a null keyword; an option the name leaves out has a null
    // value.
    for (PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
        if (qstrcmp(o->keyword, keyword) == 0 && o->val != nullptr) {
            return QString::fromUtf8(o->val);
        }
    }
    return {};
}

// Seconds a start waits for an unreachable server unless the name says otherwise.
const char* const kConnectTimeout = "10";

} // namespace

PgConnection::PgConnection(std::shared_ptr<PgLink> link, QString user)
    : link_(std::move(link)), user_(std::move(user)) {}

PgConnection::~PgConnection() = default;

bool PgConnection::namesPassword(const QString& connectionName) {
    return !connectionOption(connectionName, "password").isEmpty();
}

bool PgConnection::isServerName(const QString& name) {
    // The keyword must start the name or follow white space, so "mydbname=x" does not match while
    // "host=db1 dbname = x" does.
    static const QRegularExpression keywordForm(QStringLiteral("(^|\\s)dbname\\s*="),
                                                QRegularExpression::CaseInsensitiveOption);
    const QString n = name.trimmed();
    return n.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           n.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive) ||
           keywordForm.match(n).hasMatch();
}

QString PgConnection::describeServer(const QString& connectionName) {
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, ConninfoFree> options(
        PQconninfoParse(connectionName.toUtf8().constData(), &error));
    if (error != nullptr) {
        PQfreemem(error); // its text quotes the connection string
    }
    if (!options) {
        return QStringLiteral("(nome de servidor inválido)");
    }
    QString host, port, dbname;
    for (PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
        const QString value = o->val ? QString::fromUtf8(o->val) : QString();
        const QByteArray keyword(o->keyword);
        // hostaddr fills in only while no host is known, so a name that gives both is described by
        // its host.
        if (keyword == "host" || (keyword == "hostaddr" && host.isEmpty())) {
            host = value;
        } else if (keyword == "port") {
            port = value;
        } else if (keyword == "dbname") {
            dbname = value;
        }
    }
    QString where = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!port.isEmpty()) {
        where += u':' + port;
    }
    // "host=db1 port=5432 dbname=quira" gives "banco quira em db1:5432"; without dbname it gives
    // "servidor db1:5432".
    return dbname.isEmpty() ? QStringLiteral("servidor %1").arg(where)
                            : QStringLiteral("banco %1 em %2").arg(dbname, where);
}

std::unique_ptr<PgConnection> PgConnection::open(const QString& connectionName, const QString& user,
                                                 const QString& password) {
    const QString server = describeServer(connectionName);
    // Builds the error and leaves the throw to the caller. Both texts go into one arg call, so a
    // percent sign and digit inside the first are not taken for a placeholder when the second is
    // filled in.
    const auto refused = [&](const QString& reason) {
        return EPgError(QStringLiteral("08001: não foi possível conectar ao servidor de banco de "
                                       "dados (%1): %2")
                            .arg(server, cleaned(reason, connectionName, password)),
                        QStringLiteral("08001"));
    };
    // describeServer marks a name libpq cannot parse with exactly this text, so the two literals
    // must stay equal. This test comes before the password test because namesPassword answers
    // false for an unparsable name.
    if (!isServerName(connectionName) || server == QLatin1String("(nome de servidor inválido)")) {
        throw refused(QStringLiteral("nome de conexão inválido; use postgresql://servidor[:porta]/"
                                     "banco ou host=... dbname=..."));
    }
    if (namesPassword(connectionName)) {
        throw refused(QStringLiteral("o nome do servidor não pode conter a senha, que ficaria "
                                     "visível na lista de processos e nas mensagens; informe-a à "
                                     "parte"));
    }
    // The value list below stores bare pointers into these three arrays, so they must live until
    // PQconnectdbParams returns.
    const QByteArray name = connectionName.trimmed().toUtf8();
    const QByteArray userText = user.toUtf8();
    const QByteArray passwordText = password.toUtf8();
    // The time limit comes before the name, so that a limit the name sets wins.
    std::vector<const char*> keywords{"connect_timeout", "dbname", "client_encoding",
                                      "application_name", "options"};
    // Values pair with keywords by position. Entries after dbname win over the name's own, so
    // encoding, options, user and password given here prevail. pg_catalog is listed explicitly
    // because the server would otherwise search it before the other schemas. DMY makes 03/04/2024
    // the third of April.
    std::vector<const char*> values{
        kConnectTimeout, name.constData(), "UTF8", "quira",
        "-c DateStyle=ISO,DMY -c search_path=quira_oracle,oracle,pg_catalog,public"};
    // An empty user or password is left out rather than sent empty, so libpq falls back on the
    // name or its own defaults.
    if (!user.isEmpty()) {
        keywords.push_back("user");
        values.push_back(userText.constData());
    }
    if (!password.isEmpty()) {
        keywords.push_back("password");
        values.push_back(passwordText.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // The final 1 lets libpq expand dbname as a whole connection string. A failed login still
    // returns an object, which carries the error text; null means there was no memory for one.
    PgConnPtr conn(PQconnectdbParams(keywords.data(), values.data(), 1));
    if (!conn) {
        throw refused(QStringLiteral("memória insuficiente"));
    }
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        throw refused(readableRefusal(QString::fromUtf8(PQerrorMessage(conn.get())).trimmed()));
    }
    // Without a given user, libpq knows which name the login really used.
    const QString loggedAs = user.isEmpty() ? QString::fromUtf8(PQuser(conn.get())) : user;
    // The constructor is private, which rules out make_unique here.
    return std::unique_ptr<PgConnection>(
        new PgConnection(std::make_shared<PgLink>(std::move(conn)), loggedAs));
}

std::unique_ptr<db::Statement> PgConnection::prepare(const QString& sql) {
    return std::make_unique<PgStatement>(link_, sql);
}

bool PgConnection::isOpen() const {
    return link_->isOpen();
}

void PgConnection::close() {
    // Closes the link itself instead of dropping this object's reference, so statements prepared
    // on it meet a closed link.
    link_->close();
}

qint64 PgConnection::copyIn(const QString& copyStatement, const QByteArray& data) {
    PGconn* conn = link_->require(copyStatement);
    PgResultPtr started =
        link_->run(PQexec(conn, copyStatement.toUtf8().constData()), copyStatement);
    // A command that succeeds but does not wait for data, such as a SELECT, ends here with the
    // SQLSTATE for a syntax error.
    if (PQresultStatus(started.get()) != PGRES_COPY_IN) {
        throw EPgError(QStringLiteral("42601: o comando não é um COPY ... FROM STDIN\n") +
                           copyStatement.trimmed().section(u'\n', 0, 0),
                       QStringLiteral("42601"));
    }
    // PQputCopyData takes an int length, so large data has to go in pieces: 2.5 MiB is sent as 1,
    // 1 and 0.5 MiB. The server sees one stream, so a cut may fall inside a row.
    constexpr qsizetype kChunk = 1 << 20;
    for (qsizetype at = 0; at < data.size(); at += kChunk) {
        const int length = int(std::min(kChunk, data.size() - at));
        if (PQputCopyData(conn, data.constData() + at, length) != 1) {
            break; // the failure comes with the copy's result below
        }
    }
    // The null message ends the copy normally; a text here would make the server fail it.
    PQputCopyEnd(conn, nullptr);
    PGresult* first = PQgetResult(conn);
    // libpq accepts no new command until PQgetResult has returned null, so the remaining results
    // are drained before the first, which carries the copy's outcome, is examined.
    while (PGresult* more = PQgetResult(conn)) {
        PQclear(more);
    }
    PgResultPtr result = link_->run(first, copyStatement);
    // The count arrives as text: "COPY 3" yields "3", and an empty text converts to 0.
    const qint64 rows = QByteArray(PQcmdTuples(result.get())).toLongLong();
    return rows;
}

void PgConnection::runScript(const QString& script) {
    link_->exec(script.toUtf8(), script);
}

} // namespace pgsql

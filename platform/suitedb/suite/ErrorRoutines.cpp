// Failure routines.
//
//  * quira.pkg_erro.mensagem_erro(raw): finds the first "ORA-nnnnn" in the raw message.
//      - a server error the engine produces: its Portuguese text, followed by the object the
//        server named (the quoted or bracketed part of the message) when there is one;
//      - an application error of the suite (ORA-20000 to ORA-20999): the text after the code on
//        that line;
//      - anything else (another code, no code): the raw message itself, trimmed; an empty
//        message gives "Erro não identificado.".
//  * QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia: moves the problems the online
//    accounting noted in the session (QUIRA_FIS.CONTABILIZACAO_ERRO) into the session's list
//    QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO; a missing company is the session's current
//    company, a missing date the current date and time.
//  * zera_inconsistencia: discards the problems still noted (QUIRA_FIS.CONTABILIZACAO_ERRO).
#include "platform/suitedb/suite/ErrorRoutines.h"

#include "platform/suitedb/suite/CachedQuery.h"
#include "platform/suitedb/suite/RoutineSupport.h"
#include "platform/suitedb/suite/SessionRoutines.h"

#include <QDateTime>
#include <QRegularExpression>
#include <array>

namespace suitedb {

namespace {

const std::array<KnownError, 36> kKnownErrors = {{
    {1, "Registro duplicado: já existe um registro com esta chave."},
    {54, "O registro está em uso por outra sessão; tente novamente."},
    {600, "Erro interno do banco de dados."},
    {909, "Número de argumentos inválido em uma função."},
    {955, "Já existe um objeto com este nome no banco de dados."},
    {1006, "Parâmetro do comando SQL inexistente."},
    {1013, "Operação cancelada pelo usuário."},
    {2290, "Valor não permitido para o campo (restrição de verificação)."},
    {16000, "O banco de dados está aberto somente para leitura."},
    {900, "Comando SQL inválido."},
    {904, "Campo inexistente no banco de dados."},
    {933, "Comando SQL encerrado de forma incorreta."},
    {936, "Expressão ausente no comando SQL."},
    {942, "Tabela ou visão inexistente no banco de dados."},
    {1017, "Usuário ou senha inválidos; acesso negado."},
    {1031, "Privilégios insuficientes para esta operação."},
    {1400, "Campo obrigatório não preenchido."},
    {1403, "Nenhum registro encontrado."},
    {1476, "Divisão por zero."},
    {1722, "Número inválido."},
    {1830, "Data incompleta para o formato informado."},
    {1843, "Mês inválido."},
    {1847, "Dia do mês inválido."},
    {1858, "Foi encontrado um caractere onde se esperava um número."},
    {1861, "A data não confere com o formato informado."},
    {1919, "Papel do banco de dados inexistente."},
    {1924, "Papel do banco de dados não concedido ao usuário."},
    {1979, "Senha inválida ou ausente para o papel do banco de dados."},
    {2291, "Registro relacionado não encontrado: a chave informada não existe."},
    {2292, "O registro não pode ser excluído: existem registros que dependem dele."},
    {1114, "Erro de gravação no arquivo do banco de dados."},
    {1115, "Erro de leitura no arquivo do banco de dados."},
    {1122, "O arquivo não é um banco de dados válido."},
    {1578, "O arquivo do banco de dados está danificado."},
    {3113, "A conexão com o banco de dados foi interrompida. Feche o sistema e entre novamente."},
    {3114, "Não há conexão com o banco de dados."},
}};

} // namespace

std::span<const KnownError> knownErrors() {
    return kKnownErrors;
}

namespace {

const char* knownText(int code) {
    for (const KnownError& known : kKnownErrors) {
        if (known.code == code) {
            return known.text;
        }
    }
    return nullptr;
}

// The object a server message names: "X": ... or (X), on the message's own line.
QString namedObject(const QString& line) {
    static const QRegularExpression quoted(QStringLiteral(R"("([^"]+)\"|\(([^)]+)\))"));
    const QRegularExpressionMatch match = quoted.match(line);
    if (!match.hasMatch()) {
        return {};
    }
    QString object = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    return object.remove('"');
}

const char* const kMoveSql =
    "INSERT INTO QUIRA_FIS__INCONSISTENCIA_CONTABILIZACAO "
    "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
    "SELECT COALESCE(CODIGO_EMPRESA, ?1), COALESCE(DATA, ?2), CHAVE, ESPECIE, DOCUMENTO, "
    "DESCRICAO_ERRO FROM QUIRA_FIS__CONTABILIZACAO_ERRO ORDER BY ROWID";
const char* const kDiscardSql = "DELETE FROM QUIRA_FIS__CONTABILIZACAO_ERRO";

double nowAsDays() {
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) +
           now.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

QString mensagemErro(const QString& raw) {
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("Erro não identificado.");
    }
    static const QRegularExpression oraCode(QStringLiteral(R"(ORA-(\d{5}):?[ \t]*([^\r\n]*))"));
    const QRegularExpressionMatch match = oraCode.match(trimmed);
    if (!match.hasMatch()) {
        return trimmed;
    }
    const int code = match.captured(1).toInt();
    const QString rest = match.captured(2).trimmed();
    if (code >= 20000 && code <= 20999) {
        return rest.isEmpty() ? trimmed : rest;
    }
    const char* text = knownText(code);
    if (!text) {
        return trimmed;
    }
    const QString object = namedObject(rest);
    QString message = QString::fromUtf8(text);
    if (!object.isEmpty()) {
        message += QStringLiteral(" (%1)").arg(object);
    }
    return message;
}

void pkgErroMensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] { resultText(ctx, mensagemErro(textArg(argv[0]))); });
}

void gravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&] {
        Session& session = sessionOf(ctx);
        {
            CachedQuery move(session, kMoveSql);
            move.bind(1, qint64(currentCompany(session))).bind(2, nowAsDays());
            move.exec();
        }
        CachedQuery(session, kDiscardSql).exec();
        sqlite3_result_null(ctx);
    });
}

void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&] {
        CachedQuery(sessionOf(ctx), kDiscardSql).exec();
        sqlite3_result_null(ctx);
    });
}

} // namespace suitedb

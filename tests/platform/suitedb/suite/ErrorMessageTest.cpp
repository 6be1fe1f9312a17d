// The readable text of raw failures, as the error window asks the server for it.
#include "platform/suitedb/suite/ErrorRoutines.h"
#include "tests/platform/suitedb/suite/SuiteTestDatabase.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// One table feeds both tests below, so the C++ function and the SQL function are held to the same
// answers and a new row is covered on both paths.
struct MessageCase {
    // UTF-8 bytes, decoded with fromUtf8 in the tests because several rows carry accented letters.
    const char* raw;
    // The whole expected text, detail in brackets included. The ORA-00904 row keeps NOME2 without
    // its quotes, the ORA-01400 row turns the three quoted names into QUIRA.USUARIO.NOME, and the
    // ORA-01578 row keeps the brackets that belong to the file name "suite (2).db" while dropping
    // the engine's reason.
    const char* shown;
};

// Raw messages as the engine forms them: "ORA-NNNNN: text", a line break, the statement.
const MessageCase kCases[] = {
    {"ORA-00942: table or view does not exist\nSELECT * FROM X",
     "Tabela ou visão inexistente no banco de dados."},
    {"ORA-00904: \"NOME2\": invalid identifier\nSELECT NOME2 FROM T",
     "Campo inexistente no banco de dados. (NOME2)"},
    {"ORA-01722: invalid number\nSELECT TO_NUMBER('a') FROM DUAL", "Número inválido."},
    {"ORA-00001: unique constraint (QUIRA.PK_USUARIO) violated\nINSERT",
     "Registro duplicado: já existe um registro com esta chave. (QUIRA.PK_USUARIO)"},
    {"ORA-01400: cannot insert NULL into (\"QUIRA\".\"USUARIO\".\"NOME\")\nINSERT",
     "Campo obrigatório não preenchido. (QUIRA.USUARIO.NOME)"},
    {"ORA-02291: integrity constraint violated - parent key not found\nINSERT",
     "Registro relacionado não encontrado: a chave informada não existe."},
    {"ORA-01031: insufficient privileges\nSELECT 1",
     "Privilégios insuficientes para esta operação."},
    {"ORA-03113: end-of-file on communication channel",
     "A conexão com o banco de dados foi interrompida. Feche o sistema e entre novamente."},
    {"ORA-03114: not connected to ORACLE", "Não há conexão com o banco de dados."},
    {"ORA-01578: ORACLE data block corrupted in file \"/dados/suite (2).db\" (database disk "
     "image is malformed)\nSELECT",
     "O arquivo do banco de dados está danificado. (/dados/suite (2).db)"},
    {"ORA-01122: database file \"/dados/x.db\" (file is not a database) failed verification "
     "check\nSELECT",
     "O arquivo não é um banco de dados válido. (/dados/x.db)"},
    {"ORA-01115: IO error reading block from file \"/dados/x.db\" (disk I/O error)\nSELECT",
     "Erro de leitura no arquivo do banco de dados. (/dados/x.db)"},
    {"ORA-01114: IO error writing block to file \"/dados/x.db\" (disk I/O error)\nINSERT",
     "Erro de gravação no arquivo do banco de dados. (/dados/x.db)"},
    {"ORA-00900: invalid SQL statement\nFOO", "Comando SQL inválido."},
    {"ORA-00933: SQL command not properly ended\nSELECT 1 FROM DUAL X Y",
     "Comando SQL encerrado de forma incorreta."},
    {"ORA-00936: missing expression\nSELECT FROM", "Expressão ausente no comando SQL."},
    {"ORA-00909: invalid number of arguments\nSELECT NVL(1) FROM DUAL",
     "Número de argumentos inválido em uma função."},
    {"ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired",
     "O registro está em uso por outra sessão; tente novamente."},
    {"ORA-02292: integrity constraint violated - child record found\nDELETE",
     "O registro não pode ser excluído: existem registros que dependem dele."},
    {"ORA-01476: divisor is equal to zero\nSELECT 1/0 FROM DUAL", "Divisão por zero."},
    {"ORA-01017: invalid username/password; logon denied",
     "Usuário ou senha inválidos; acesso negado."},
    {"ORA-01979: missing or invalid password for role 'QUIRA_USER'\nBEGIN",
     "Senha inválida ou ausente para o papel do banco de dados."},
    {"ORA-20001: Empresa 3 não permitida para o usuário REGIONAL.\nBEGIN "
     "QUIRA.PKG_QUIRA.SET_EMPRESA(:empresa); END;",
     "Empresa 3 não permitida para o usuário REGIONAL."},
    {"ORA-20999: Título já baixado\nORA-06512: at line 1", "Título já baixado"},
    {"General SQL error.\nORA-01722: invalid number", "Número inválido."},
    {"Objeto de Custo Inválido", "Objeto de Custo Inválido"},
    {"  ORA-12345: something else  \n", "ORA-12345: something else"},
    {"", "Erro não identificado."},
};

// Besides the translated codes, the table fixes the fallbacks. ORA-20001 and ORA-20999 keep their
// own text without the code and the lines after it, a leading "General SQL error." line is
// skipped, text without a code comes back unchanged, the untranslated ORA-12345 is merely trimmed,
// and an empty message gets a fixed sentence.
TEST(ErrorMessageTest, EveryRawFormGetsItsText) {
    for (const MessageCase& c : kCases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the raw text is
        // printed to tell which row failed.
        EXPECT_EQ(suitedb::mensagemErro(QString::fromUtf8(c.raw)), QString::fromUtf8(c.shown))
            << c.raw;
    }
}

// Sends the same rows through a session. If the first test passes and this one fails, the cause
// lies in the parsing of the call, the binding or the returned value, not in the translation.
TEST(ErrorMessageTest, ServerFunctionAnswersTheErrorWindowQuery) {
    testsupport::TempDir dir;
    // The directory is declared before the database and the connection, so it is destroyed after
    // them and the file is closed by then.
    suitetest::SuiteTestDatabase database(dir.file("errors.db"));
    auto c = database.open("DEMO");
    for (const MessageCase& c2 : kCases) {
        // The raw text is bound to the placeholder instead of being pasted into the statement,
        // because many rows contain quotes and line breaks.
        const db::Variant shown =
            suitetest::scalar(*c, "select quira.pkg_erro.mensagem_erro(?) mensagem from dual",
                              {db::Variant::text(QString::fromUtf8(c2.raw))});
        EXPECT_EQ(shown.toString(), QString::fromUtf8(c2.shown)) << c2.raw;
    }
}

} // namespace

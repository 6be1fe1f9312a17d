// Fuzz target: any text goes through the engine as a statement to prepare. The tokenizer and the
// translation must neither crash nor hang; the text either becomes statements SQLite prepares or
// is refused with an ORA error, never with another kind of failure.
#include "platform/db/DatabaseError.h"
#include "platform/sqltext/SqlTokenizer.h"
#include "platform/suitedb/engine/EngineConnection.h"

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

[[noreturn]] void falha(const char* oQue, const QString& texto) {
    std::fprintf(stderr, "%s\n%s\n", oQue, texto.toUtf8().constData());
    std::abort();
}

// One database per process in a folder of its own, with tables of every column type for the
// texts to name.
struct Banco {
    QTemporaryDir pasta;
    std::unique_ptr<suitedb::EngineConnection> conexao;

    Banco() {
        conexao = suitedb::EngineConnection::open(pasta.filePath(QStringLiteral("fuzz.db")),
                                                  QStringLiteral("FUZZ"),
                                                  suitedb::EngineConnection::OpenMode::Create);
        for (const char* ddl :
             {"CREATE TABLE T (A NUMBER(10), B VARCHAR2(20), C DATE, D NUMBER(15,2))",
              "CREATE TABLE QUIRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER NUMBER(12), "
              "VALOR NUMBER(15,2), DATA_EMISSAO DATE, NUMERO_TITULO VARCHAR2(20))"}) {
            conexao->prepare(QString::fromLatin1(ddl))->execute({});
        }
    }
};

suitedb::EngineConnection& conexao() {
    static Banco banco;
    return *banco.conexao;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString junto;
    for (const sqltext::SqlToken& token : sqltext::tokenizeSql(texto)) {
        if (token.text.isEmpty()) {
            falha("empty token", texto);
        }
        junto += token.text;
    }
    if (junto != texto) {
        falha("the tokens do not give the text back", texto);
    }
    try {
        conexao().prepare(texto);
    } catch (const db::EDatabaseError& e) {
        if (!QString::fromUtf8(e.what()).startsWith(QLatin1String("ORA-")) || e.nativeCode() <= 0) {
            falha(e.what(), texto);
        }
    } catch (const std::exception& e) {
        falha(e.what(), texto);
    }
    return 0;
}

// The saved filters format and the command's filter options: a full round trip, every way a
// file or an option can be wrong (with the message naming the file and the key), and the
// conversions of dates and memo lists.
#include "reports/receivables/command/FiltrosArquivo.h"

#include "platform/db/Formatting.h"
#include "reports/receivables/command/EArquivoFiltros.h"
#include "tests/support/FiltrosEscolhidos.h"
#include "tests/support/LimiteTamanhoArquivo.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using namespace filtrosArquivo;

using testsupport::FiltrosEscolhidos;

class FiltrosArquivo : public testing::Test {
protected:
    // Each call truncates and rewrites the same filtros.json, so a path returned earlier then
    // leads to the new content. The local QFile closes on return, which flushes the bytes before
    // the caller reads them.
    QString escreve(const QByteArray& conteudo) {
        const QString arquivo = dir_.file(QStringLiteral("filtros.json"));
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(conteudo);
        return arquivo;
    }
    testsupport::TempDir dir_;
};

TEST_F(FiltrosArquivo, GravarELerDevolveCadaFiltro) {
    const TFiltrosRelatorio mudados = FiltrosEscolhidos();
    const QString arquivo = dir_.file(QStringLiteral("usuais.json"));
    Grava(arquivo, mudados);
    // Reading over default filters is what proves that each filter was saved: one missing from the
    // file would come back with its default and break the equality.
    EXPECT_EQ(Le(arquivo, TFiltrosRelatorio{}), mudados);

    // Empty dates are written as null and read back empty.
    TFiltrosRelatorio vazios;
    vazios.DataBase.reset();
    Grava(arquivo, vazios);
    // Read over filters whose dates are filled, so the null in the file has to clear them. A key
    // that is absent would keep the received date instead.
    const TFiltrosRelatorio lidos = Le(arquivo, mudados);
    EXPECT_FALSE(lidos.DataInicial);
    EXPECT_FALSE(lidos.DataBase);
    EXPECT_EQ(lidos, vazios);
}

TEST_F(FiltrosArquivo, ChaveAusenteMantemOValorRecebido) {
    const TFiltrosRelatorio mudados = FiltrosEscolhidos();
    const TFiltrosRelatorio lidos = Le(escreve(R"({"versao": 1, "situacao": "todos"})"), mudados);
    EXPECT_EQ(lidos.Situacao, 2);
    EXPECT_EQ(lidos.Regiao, mudados.Regiao);
    EXPECT_EQ(lidos.Empresas, mudados.Empresas);
}

TEST_F(FiltrosArquivo, ArquivoRuimDaMensagemComArquivoEChave) {
    struct Caso {
        const char* conteudo;
        const char* trecho; // what the message must name
    };
    const Caso casos[] = {
        {R"({"versao": 1, "regiao": 1)", "malformado, linha 1"},
        {"{\"versao\": 1,\n \"regiao\" 1}", "linha 2"},
        {"", "malformado"},
        {"[1, 2]", "objeto JSON"},
        {R"({"regiao": 1})", "\"versao\""},
        {R"({"versao": 2})", "versão 2"},
        {R"({"versao": "1"})", "\"versao\""},
        {R"({"versao": 1, "regioes": 1})", "chave desconhecida \"regioes\""},
        {R"({"versao": 1, "regiao": "901"})", "\"regiao\" deve ser um código"},
        {R"({"versao": 1, "regiao": 1.5})", "\"regiao\" deve ser um código"},
        {R"({"versao": 1, "agente": -2})", "\"agente\" deve ser um código"},
        {R"({"versao": 1, "bordero": true})", "\"bordero\" deve ser um código"},
        {R"({"versao": 1, "data-base": "15/12/2026"})", "\"data-base\" deve ser uma data"},
        {R"({"versao": 1, "data-inicial": "2026-02-30"})", "\"data-inicial\" deve ser uma data"},
        {R"({"versao": 1, "data-final": 20260101})", "\"data-final\" deve ser uma data"},
        {R"({"versao": 1, "situacao": "abertos"})", "\"situacao\" deve ser um destes"},
        {R"({"versao": 1, "quebra": 0})", "\"quebra\" deve ser um destes"},
        {R"({"versao": 1, "empresa": "1,2"})", "\"empresa\" deve ser uma lista"},
        {R"({"versao": 1, "especies": [901, "x"]})", "\"especies\" deve ser uma lista"},
        {R"({"versao": 1, "origem": ["faturamento", "outra"]})", "\"origem\" deve ser uma lista"},
        {R"({"versao": 1, "abatimento": "sim"})", "\"abatimento\" deve ser true ou false"},
        {R"({"versao": 1, "cliente": 22222222000191})", "\"cliente\" deve ser um texto"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.conteudo);
        // The file is rewritten for each row under the same path, so no content carries over from
        // the row before.
        const QString arquivo = escreve(caso.conteudo);
        try {
            Le(arquivo, TFiltrosRelatorio{});
            // ADD_FAILURE records the problem and lets the loop go on, so one run shows every row
            // that is wrongly accepted. An exception of another type is not caught here and ends
            // the test.
            ADD_FAILURE() << "read without complaint";
        } catch (const EArquivoFiltros& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(arquivo)) << e.what();
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(caso.trecho))) << e.what();
        }
    }
}

TEST_F(FiltrosArquivo, ArquivoAusenteOuIlegivel) {
    const QString ausente = dir_.file(QStringLiteral("nao-existe.json"));
    EXPECT_THROW(Le(ausente, TFiltrosRelatorio{}), EArquivoFiltros);
    // Saving does not create missing folders; it reports them with the same exception type that
    // reading uses.
    EXPECT_THROW(Grava(dir_.file(QStringLiteral("pasta/que/falta/f.json")), TFiltrosRelatorio{}),
                 EArquivoFiltros);
}

// Only a regular file of sane size is read: a FIFO would wait for a writer, a device or a huge
// file would be read until memory runs out.
TEST_F(FiltrosArquivo, SoArquivoComumDeTamanhoSensatoELido) {
    const QString pasta = dir_.file(QStringLiteral("pasta.json"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString fifo = dir_.file(QStringLiteral("fifo.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Valid JSON padded with blanks: only its size is wrong.
    const auto preenchido = [this](const char* nome, qint64 tamanho) {
        const QByteArray inicio = R"({"versao": 1, "regiao": 7)";
        const QString arquivo = dir_.file(QString::fromLatin1(nome));
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        // The blanks fill what the opening text and the closing brace leave. The opening text has
        // 25 bytes, so for 1048576 it adds 1048550 blanks and one brace, exactly the size asked
        // for.
        f.write(inicio + QByteArray(tamanho - inicio.size() - 1, ' ') + "}");
        return arquivo;
    };
    const QString grande = preenchido("grande.json", 2 * TamanhoMaximo);
    const QString limite = preenchido("limite.json", TamanhoMaximo);
    // A file of exactly TamanhoMaximo bytes is still read, so the limit is inclusive. It also
    // shows that the padding is valid JSON and that the larger file is refused for its size alone.
    EXPECT_EQ(Le(limite, TFiltrosRelatorio{}).Regiao, 7);

    // The last row names a file that does not exist, which must give the ordinary reading error.
    // The special targets must be recognised before their content is read: /dev/zero has no end,
    // and the FIFO has no writer.
    const std::pair<QString, const char*> casos[] = {{pasta, "é uma pasta"},
                                                     {fifo, "é um FIFO"},
                                                     {QStringLiteral("/dev/zero"), "dispositivo"},
                                                     {grande, "passa de 1048576 bytes"},
                                                     {limite + QStringLiteral("x"), "ler"}};
    for (const auto& [arquivo, trecho] : casos) {
        SCOPED_TRACE(arquivo.toStdString());
        try {
            Le(arquivo, TFiltrosRelatorio{});
            ADD_FAILURE() << "read without complaint";
        } catch (const EArquivoFiltros& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(arquivo + QStringLiteral(": "))) << e.what();
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(trecho))) << e.what();
        }
    }
}

// A tax-number text longer than any tax number, even with wildcards, names its key or option.
TEST_F(FiltrosArquivo, TextoLongoDemaisNomeiaOFiltro) {
    const int maximo = TFiltrosRelatorio::TamanhoMaximoCnpj;
    for (const char* chave : {"matriz", "cliente"}) {
        // One character over the limit checks the boundary, and 50000 checks that a huge text is
        // refused in the same way.
        for (const int tamanho : {maximo + 1, 50000}) {
            SCOPED_TRACE(std::string(chave) + " " + std::to_string(tamanho));
            // The text is all percent signs, so it would be a valid pattern if it were shorter;
            // only its length is wrong.
            const QString texto(tamanho, QLatin1Char('%'));
            QJsonObject json{{QStringLiteral("versao"), 1}, {QLatin1String(chave), texto}};
            const QString arquivo = escreve(QJsonDocument(json).toJson());
            try {
                Le(arquivo, TFiltrosRelatorio{});
                ADD_FAILURE() << "file read";
            } catch (const EArquivoFiltros& e) {
                EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("\"%1\" tem %2 caracteres; o "
                                                                 "máximo é %3")
                                                      .arg(QLatin1String(chave))
                                                      .arg(tamanho)
                                                      .arg(maximo)))
                    << e.what();
            }
            // The same text as a command option must be refused too, but the message then starts
            // with the option's name, since there is no file to point at.
            try {
                AplicaOpcao(QLatin1String(chave), texto, TFiltrosRelatorio{});
                ADD_FAILURE() << "option taken";
            } catch (const EArquivoFiltros& e) {
                EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("--") + QLatin1String(chave)))
                    << e.what();
            }
        }
        // A text of exactly the maximum length is accepted and stored unchanged, in ClienteMatriz
        // for "matriz" and in Cliente for "cliente".
        const QString noLimite(maximo, QLatin1Char('1'));
        const TFiltrosRelatorio f =
            AplicaOpcao(QLatin1String(chave), noLimite, TFiltrosRelatorio{});
        EXPECT_EQ(QString::fromLatin1(chave) == QLatin1String("matriz") ? f.ClienteMatriz
                                                                        : f.Cliente,
                  noLimite);
    }
}

TEST_F(FiltrosArquivo, GravacaoFalhaNaoEstragaOArquivoAnterior) {
    const QString arquivo = escreve(R"({"versao": 1, "regiao": 7})");
    try {
        // A full disk: the new file stops at 64 bytes, the old one has 26.
        testsupport::LimiteTamanhoArquivo limite(64);
        Grava(arquivo, FiltrosEscolhidos());
        FAIL() << "no exception";
    } catch (const EArquivoFiltros& e) {
        EXPECT_TRUE(e.Mensagem().contains(arquivo)) << e.what();
    }
    // The limit has ended with the try block, and the old file must still give region 7. The
    // listing then shows that the failed write left no temporary beside it.
    EXPECT_EQ(Le(arquivo, TFiltrosRelatorio{}).Regiao, 7);
    EXPECT_EQ(testsupport::filesIn(dir_.path()), "filtros.json");
}

TEST(OpcoesFiltros, CadaFormaDeOpcao) {
    TFiltrosRelatorio f;
    // Each call takes the filters and returns the changed set, so the steps build on one another
    // and their order matters to the later checks.
    f = AplicaOpcao(QStringLiteral("periodo"), QStringLiteral("2026-01-01:2026-01-31"), f);
    EXPECT_EQ(f.DataInicial, db::EncodeDate(2026, 1, 1));
    EXPECT_EQ(f.DataFinal, db::EncodeDate(2026, 1, 31));
    f = AplicaOpcao(QStringLiteral("data-base"), QStringLiteral("2026-02-15"), f);
    EXPECT_EQ(f.DataBase, db::EncodeDate(2026, 2, 15));
    // Blanks around the numbers are dropped and the list is stored as memo lines, one number per
    // line.
    f = AplicaOpcao(QStringLiteral("empresa"), QStringLiteral("1, 2"), f);
    EXPECT_EQ(f.Empresas, QStringLiteral("1\n2"));
    // The list replaces the whole set of origins: what it does not name is switched off, so
    // faturamento becomes false.
    f = AplicaOpcao(QStringLiteral("origem"), QStringLiteral("contrato,previsoes"), f);
    EXPECT_FALSE(f.OrigemFaturamento);
    EXPECT_TRUE(f.OrigemContrato);
    EXPECT_TRUE(f.OrigemPrevisoes);
    // An empty list is valid and switches every origin off.
    f = AplicaOpcao(QStringLiteral("origem"), QString(), f);
    EXPECT_FALSE(f.OrigemContrato || f.OrigemPrevisoes || f.OrigemAdiantamento);
    f = AplicaOpcao(QStringLiteral("quebra"), QStringLiteral("especie-cobranca"), f);
    EXPECT_EQ(f.Quebra, 3);
    f = AplicaOpcao(QStringLiteral("periodo-relativo"), QStringLiteral("baixa"), f);
    EXPECT_EQ(f.Periodo, 1);
    // The prefix "sem-" turns a yes/no filter off and the plain name turns it on again; neither
    // form needs a value.
    f = AplicaOpcao(QStringLiteral("sem-abatimento"), QString(), f);
    EXPECT_FALSE(f.ImprimirAbatimento);
    f = AplicaOpcao(QStringLiteral("abatimento"), QString(), f);
    EXPECT_TRUE(f.ImprimirAbatimento);
    f = AplicaOpcao(QStringLiteral("cliente"), QStringLiteral("11.111.111/0001-91"), f);
    EXPECT_EQ(f.Cliente, QStringLiteral("11.111.111/0001-91"));
    f = AplicaOpcao(QStringLiteral("tipo-baixa"), QStringLiteral("901"), f);
    EXPECT_EQ(f.TipoBaixa, QStringLiteral("901"));
    // An empty value clears the date given earlier in this test instead of being refused as a bad
    // date.
    f = AplicaOpcao(QStringLiteral("data-base"), QString(), f);
    EXPECT_FALSE(f.DataBase);
}

TEST(OpcoesFiltros, OpcaoRuimNomeiaAOpcao) {
    struct Caso {
        const char* nome;
        const char* valor;
    };
    // The first period has no colon and the second has a valid start but an end in another date
    // form. "sem-regiao" fails because region is not a yes/no filter, and "nada" is no option at
    // all. Month 13 shows that dates are checked against the calendar, not just by shape.
    const Caso casos[] = {{"periodo", "2026-01-01"},   {"periodo", "2026-01-01:31/01/2026"},
                          {"regiao", "norte"},         {"regiao", "-1"},
                          {"empresa", "1,dois"},       {"situacao", "abertos"},
                          {"sem-regiao", ""},          {"nada", "1"},
                          {"origem", "faturamento,x"}, {"data-base", "2026-13-01"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        try {
            AplicaOpcao(QString::fromLatin1(caso.nome), QString::fromLatin1(caso.valor),
                        TFiltrosRelatorio{});
            ADD_FAILURE() << "accepted";
        } catch (const EArquivoFiltros& e) {
            EXPECT_TRUE(
                e.Mensagem().startsWith(QStringLiteral("--") + QString::fromLatin1(caso.nome)))
                << e.what();
        }
    }
}

// A key added to the file format without a matching command option fails here. The check goes one
// way only: an option such as "periodo" needs no key of its own. "versao" is skipped because it
// describes the format and is not a filter.
TEST(OpcoesFiltros, CadaChaveDoArquivoEUmaOpcao) {
    const QJsonObject json = ParaJson(TFiltrosRelatorio{});
    const QStringList opcoes = OpcoesComValor() + OpcoesLogicas();
    for (auto i = json.begin(); i != json.end(); ++i) {
        if (i.key() != QLatin1String("versao")) {
            EXPECT_TRUE(opcoes.contains(i.key())) << i.key().toStdString();
        }
    }
}

TEST(DatasEListas, ConversoesDoFormato) {
    EXPECT_EQ(DataDeTexto(QStringLiteral("2026-01-01")), db::EncodeDate(2026, 1, 1));
    // 1899-12-30 is day 0 of the date count, so a valid date may have the value zero.
    EXPECT_EQ(DataDeTexto(QStringLiteral("1899-12-30")), 0.0);
    // The fraction 0.75 is a time of day, 18:00, and the text keeps only the date. The day is 29
    // February of a leap year; the same day in 2026 is among the refused texts below.
    EXPECT_EQ(TextoDeData(db::EncodeDate(2024, 2, 29) + 0.75), QStringLiteral("2024-02-29"));
    for (const char* ruim : {"2026-1-01", "2026-02-29", "01/01/2026", " 2026-01-01", ""}) {
        EXPECT_FALSE(DataDeTexto(QString::fromLatin1(ruim))) << ruim;
    }
    // Memo lines: blanks dropped, a line that is no number written as 0 (as the run stages it).
    TFiltrosRelatorio f;
    // " 1 " gives 1, the empty line disappears, " abc" gives 0 and "3" gives 3, hence [1,0,3].
    f.Empresas = QStringLiteral(" 1 \n\n abc\n3\n");
    const QJsonObject json = ParaJson(f);
    EXPECT_EQ(QJsonDocument(json.value(QStringLiteral("empresa")).toArray())
                  .toJson(QJsonDocument::Compact),
              QByteArray("[1,0,3]"));
}

} // namespace

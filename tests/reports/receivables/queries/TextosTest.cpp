// The texts as data: every text is there, its markers are placed so that the block switching
// and the line removal of a run work on it, and the removal of marked lines.
#include "data/U_Funcoes_Library.h"
#include "platform/db/TQuery.h"
#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "reports/receivables/queries/TextosRelatorio.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Loads the SQL texts by name and holds them against the name lists declared here: which texts
// exist, which markers and placeholders each family carries, and which parameters a query finds in
// them. The same lists drive the loops, so a new text must enter the right list or the existence
// test fails. The later tests run RemoverBloco first on tiny line lists that fix its rules, then
// on the real texts, where cutting either side of the union must leave the other side whole. The
// last ones check plain string helpers and need no text at all.
const QStringList blocos = {"VENCIMENTO",         "EMISSAO", "BAIXA",
                            "BAIXA_PERDA",        "ESPECIE", "ESPECIEDESC",
                            "BAIXA_CANCELAMENTO", "BORDERO"};

// The detail texts are the only family expected to hold %QUEBRA%, two %SEPARACAO% and one window
// over %PARTICAO_SEPARACAO%. A text moved in or out of this list changes what the marker test
// demands of it.
const QStringList detalhes = {"Q_Relatorio", "Q_RelatorioPermissao", "Q_Titulo_Cheque",
                              "Q_Titulo_Cheque_Permissao"};

// The grouped forms of the per-group summaries: every group of a run in one pass.
const QStringList porQuebra = {"Q_ResumoRel_PorQuebra", "Q_ResumoRelPermissao_PorQuebra",
                               "Q_ResumoTitCheque_PorQuebra",
                               "Q_ResumoTitChequePermissao_PorQuebra"};

// The general summaries document by document (the reconciliation's side of the summary).
const QStringList porTitulo = {"Q_ResmGRel_PorTitulo", "Q_ResmGRelPermissao_PorTitulo",
                               "Q_ResmGTitCheque_PorTitulo", "Q_ResmGTitChequePermissao_PorTitulo"};

// The general summaries of every client or agent of a split at once.
const QStringList porSeparacao = {"Q_ResmGRel_PorSeparacao", "Q_ResmGRelPermissao_PorSeparacao",
                                  "Q_ResmGTitCheque_PorSeparacao",
                                  "Q_ResmGTitChequePermissao_PorSeparacao"};

// Builds 16 names from two families, with and without _Simples, then adds the 12 grouped ones, 28
// in all. Removing "Rel" gives the cheque prefix: Q_ResumoRel becomes Q_Resumo, which yields
// Q_ResumoTitCheque and Q_ResumoTitChequePermissao_Simples; Q_ResmGRel becomes Q_ResmG in the same
// way.
QStringList resumos() {
    QStringList r;
    for (const char* familia : {"Q_ResumoRel", "Q_ResmGRel"}) {
        const QString prefixo = QString::fromLatin1(familia).remove("Rel");
        for (const char* simples : {"", "_Simples"}) {
            r << QString::fromLatin1(familia) + simples
              << QString::fromLatin1(familia) + "Permissao" + simples
              << prefixo + "TitCheque" + simples << prefixo + "TitChequePermissao" + simples;
        }
    }
    return r + porQuebra + porTitulo + porSeparacao;
}

TEST(Textos, TodosOsTextosExistem) {
    // 4 detail texts, 28 summaries and the 6 below make 38 names. The comparison is of the whole
    // list, so an extra text fails as surely as a lost one.
    QStringList esperados = detalhes + resumos();
    esperados << "Q_Abatimento"
              << "Q_Abatimento_PorLote"
              << "Q_SubRelatorio"
              << "Q_Empresa"
              << "Q_EmpresaLocal"
              << "Q_PermissaoUsuario";
    // List equality depends on order, so the expected names are sorted and NomesTextosRelatorio()
    // has to return its names in that same order.
    esperados.sort();
    EXPECT_EQ(NomesTextosRelatorio(), esperados);
    EXPECT_THROW(TextoRelatorio("Q_Inexistente"), std::invalid_argument);
    // A name is a key, not a path: even a path that would lead to an existing text is refused with
    // the same exception as an unknown name.
    EXPECT_THROW(TextoRelatorio("../sql/Q_Relatorio"), std::invalid_argument);
}

// The round trip must restore the text byte for byte, because a query may have its blocks switched
// off and on again between runs. A block that lost a character on the way would change the
// statement from the second run on.
TEST(Textos, BlocosDesligadosELigadosVoltamAoTexto) {
    for (const QString& nome : NomesTextosRelatorio()) {
        SCOPED_TRACE(nome.toStdString());
        const QString texto = TextoRelatorio(nome);
        const QString desligado = AtivaBlocosTexto(texto, blocos, false);
        for (const QString& bloco : blocos) {
            EXPECT_FALSE(desligado.contains("/*" + bloco + "(I)*/"));
        }
        // No parameter of a block that is off remains a parameter.
        static const QRegularExpression parametroEmComentario(
            QStringLiteral("\\(R\\)[^*]*[^:]:[A-Za-z]"));
        // The pattern looks after "(R)", up to the next asterisk, for a single colon followed by a
        // letter. "(R) X = :A" matches and fails the test, while "(R) X = ::A" passes, since
        // neither of its two colons is both preceded by another character and followed by a
        // letter.
        EXPECT_FALSE(parametroEmComentario.match(desligado).hasMatch());
        EXPECT_EQ(AtivaBlocosTexto(desligado, blocos, true), texto);
        // Switching on what is already on changes nothing, which also means the texts are stored
        // with their blocks on.
        EXPECT_EQ(AtivaBlocosTexto(texto, blocos, true), texto);
    }
}

TEST(Textos, MarcadoresDeBlocoEmPares) {
    for (const QString& nome : NomesTextosRelatorio()) {
        SCOPED_TRACE(nome.toStdString());
        const QString texto = TextoRelatorio(nome);
        for (const QString& bloco : blocos + QStringList{"PENDENTES", "LIQUIDADOS"}) {
            // Counts alone are compared, so a text without the block passes with 0 and 0.
            // PENDENTES and LIQUIDADOS join the list here because they are cut out by RemoverBloco
            // instead of being switched by AtivaBlocosTexto.
            EXPECT_EQ(texto.count("/*" + bloco + "(I)*/"), texto.count("/*" + bloco + "(F)*/"))
                << bloco.toStdString();
        }
    }
}

// PENDENTES opens before the first open member; LIQUIDADOS(I), UNION ALL and PENDENTES(F) stand
// on three consecutive lines; LIQUIDADOS(F) closes after the last settlement member.
TEST(Textos, LinhasDosMembrosAbertosELiquidados) {
    for (const QString& nome : detalhes + resumos()) {
        SCOPED_TRACE(nome.toStdString());
        const QStringList linhas = TextoRelatorio(nome).split('\n');
        QStringList marcas;
        int meio = -1;
        for (int i = 0; i < linhas.size(); ++i) {
            const QString l = linhas[i].trimmed();
            if (l.contains("PENDENTES(") || l.contains("LIQUIDADOS(")) {
                // The whole trimmed line is collected, not just the marker. A marker that shared
                // its line with SQL would therefore fail the comparison below, and RemoverBloco
                // would take that SQL away with it.
                marcas << l;
                if (l == "/*LIQUIDADOS(I)*/") {
                    meio = i;
                }
            }
        }
        EXPECT_EQ(marcas, (QStringList{"/*PENDENTES(I)*/", "/*LIQUIDADOS(I)*/", "/*PENDENTES(F)*/",
                                       "/*LIQUIDADOS(F)*/"}));
        ASSERT_GT(meio, 0);
        // The two blocks overlap on purpose of the union: cutting PENDENTES takes LIQUIDADOS(I)
        // and this UNION ALL with it, and cutting LIQUIDADOS takes UNION ALL and PENDENTES(F).
        // Whichever side goes, no dangling UNION ALL stays behind.
        EXPECT_EQ(linhas[meio + 1].trimmed(), "UNION ALL");
        EXPECT_EQ(linhas[meio + 2].trimmed(), "/*PENDENTES(F)*/");
    }
}

TEST(Textos, MarcadoresDeQuebraSoNosResumosDeGrupo) {
    for (const QString& nome : NomesTextosRelatorio()) {
        SCOPED_TRACE(nome.toStdString());
        const QString texto = TextoRelatorio(nome);
        const bool agrupado = porQuebra.contains(nome);
        // The _Simples forms count as per-group texts too; only the _PorQuebra forms, which share
        // the prefix, are left out.
        const bool grupo = nome.startsWith("Q_Resumo") && !agrupado;
        const bool cheque = nome.contains("Cheque");
        EXPECT_EQ(texto.contains("/*QUEBRA_RESUMO*/"), grupo);
        EXPECT_EQ(texto.contains("/*QUEBRA_RESUMO_CHEQUE*/"), grupo && cheque);
        EXPECT_EQ(texto.contains("%QUEBRA%"), detalhes.contains(nome));
        // The grouped forms carry the break key of every member instead.
        const int membros = texto.count("SELECT 'TIT'") + texto.count("SELECT 'CHE'");
        // The bool cheque counts as 1: in a cheque text one member takes its key from the _CHEQUE
        // placeholder instead. With five members, one of them the cheques, four must carry the
        // plain key and one the cheque key.
        EXPECT_EQ(texto.count("%CHAVE_QUEBRA% CHAVE_QUEBRA"), agrupado ? membros - cheque : 0);
        EXPECT_EQ(texto.count("%CHAVE_QUEBRA_CHEQUE% CHAVE_QUEBRA"), agrupado && cheque ? 1 : 0);
        // The split's key in every member of the grouped forms, and in the detail's windows.
        const bool separavel = agrupado || porTitulo.contains(nome) || porSeparacao.contains(nome);
        EXPECT_EQ(texto.count("%CHAVE_SEPARACAO% CHAVE_SEPARACAO"),
                  separavel ? membros - cheque : 0);
        EXPECT_EQ(texto.count("%CHAVE_SEPARACAO_CHEQUE% CHAVE_SEPARACAO"),
                  separavel && cheque ? 1 : 0);
        EXPECT_EQ(texto.count("%SEPARACAO%"), detalhes.contains(nome) ? 2 : 0);
        EXPECT_EQ(texto.count("over(%PARTICAO_SEPARACAO%)"), detalhes.contains(nome) ? 1 : 0);
        for (const QString& linha : texto.split('\n')) {
            if (linha.contains("/*QUEBRA_RESUMO")) {
                // Each break marker has to be alone on its line, indentation aside, so that a run
                // can work on the line without touching SQL beside it.
                EXPECT_TRUE(linha.trimmed() == "/*QUEBRA_RESUMO*/" ||
                            linha.trimmed() == "/*QUEBRA_RESUMO_CHEQUE*/");
            }
        }
    }
}

TEST(Textos, ParametrosDosTextos) {
    const QStringList comuns = {"DATA_BASE",
                                "DATA_INICIAL",
                                "DATA_FINAL",
                                "PENDENTES",
                                "LIQUIDADOS",
                                "TODASEMPRESAS",
                                "EMPRESA_LOCAL",
                                "CLIENTE",
                                "CLIENTE_MATRIZ",
                                "CODIGO_CLIENTE",
                                "ESPECIE_COBRANCA",
                                "BANCO",
                                "REPRESENTANTE",
                                "REGIAO",
                                "TIPO_CLIENTE",
                                "CODIGO_OBJETO_CUSTO",
                                "INDICE",
                                "TIPO_BAIXA",
                                "COD_TIPO_BAIXA",
                                "LISTAR_TITULOS_BORDERO",
                                "SEQUENCIAL_BORDERO"};
    // All 32 texts must expose the same 21 parameters, whichever of them a run picks, so one piece
    // of code can fill them. Names are put in upper case and both lists sorted, so neither
    // spelling nor first appearance matters, but a missing or additional parameter does.
    for (const QString& nome : detalhes + resumos()) {
        SCOPED_TRACE(nome.toStdString());
        db::TQuery q;
        q.SQL().SetText(TextoRelatorio(nome));
        QStringList nomes;
        for (int i = 0; i < q.ParamCount(); ++i) {
            nomes << q.Params().Items(i).Name().toUpper();
        }
        nomes.sort();
        QStringList esperados = comuns;
        esperados.sort();
        EXPECT_EQ(nomes, esperados);
    }
    db::TQuery abatimento;
    abatimento.SQL().SetText(TextoRelatorio("Q_Abatimento"));
    QStringList nomes;
    for (int i = 0; i < abatimento.ParamCount(); ++i) {
        nomes << abatimento.Params().Items(i).Name().toUpper();
    }
    nomes.sort();
    // This list is already in sorted order, as the comparison needs. Unlike the texts above, the
    // statement is bound to one title through SEQUENCIAL_TITULO_RECEBER.
    EXPECT_EQ(nomes, (QStringList{"COD_TIPO_BAIXA", "DATA_BASE", "DATA_FINAL", "DATA_INICIAL",
                                  "SEQUENCIAL_TITULO_RECEBER", "TIPO_BAIXA"}));
}

struct CasoRemover {
    const char* nome;
    QStringList linhas;
    QStringList esperado;
};

TEST(RemoverBloco, CasosDeLinhas) {
    // These cases fix the rules of the removal. Whole lines go, markers included, so "X" is lost
    // when it shares the markers' line. The start used is the last one before the end, which
    // leaves an earlier start in place. A start on the very first line, a missing end or an end
    // before the start leave the text unchanged, and "P" does not match "PX".
    const CasoRemover casos[] = {
        {"bloco no meio", {"SELECT", "/*P(I)*/", "A", "/*P(F)*/", "B"}, {"SELECT", "B"}},
        {"marcadores na mesma linha", {"SELECT", "X /*P(I)*/ A /*P(F)*/", "B"}, {"SELECT", "B"}},
        {"o ultimo inicio antes do fim",
         {"SELECT", "/*P(I)*/", "A", "/*P(I)*/", "B", "/*P(F)*/", "C"},
         {"SELECT", "/*P(I)*/", "A", "C"}},
        {"inicio na primeira linha", {"/*P(I)*/", "A", "/*P(F)*/"}, {"/*P(I)*/", "A", "/*P(F)*/"}},
        {"sem fim", {"SELECT", "/*P(I)*/", "A"}, {"SELECT", "/*P(I)*/", "A"}},
        {"fim antes do inicio",
         {"SELECT", "/*P(F)*/", "A", "/*P(I)*/"},
         {"SELECT", "/*P(F)*/", "A", "/*P(I)*/"}},
        {"outro bloco",
         {"SELECT", "/*PX(I)*/", "A", "/*PX(F)*/"},
         {"SELECT", "/*PX(I)*/", "A", "/*PX(F)*/"}},
    };
    for (const CasoRemover& caso : casos) {
        db::TQuery q;
        q.SQL().Assign(caso.linhas);
        TConsultasRelatorio::RemoverBloco(q, "P");
        EXPECT_EQ(q.SQL().Lines(), caso.esperado) << caso.nome;
    }
}

TEST(RemoverBloco, SituacoesNosTextos) {
    for (const QString& nome : detalhes + resumos()) {
        SCOPED_TRACE(nome.toStdString());
        db::TQuery q;
        q.SQL().SetText(TextoRelatorio(nome));
        TConsultasRelatorio::RemoverBloco(q, "PENDENTES");
        QString texto = q.SQL().Text();
        EXPECT_FALSE(texto.contains("Titulos em aberto"));
        EXPECT_FALSE(texto.contains("Cheques pre-datados"));
        EXPECT_TRUE(texto.contains("Recebimentos por fatura"));
        // The start of the other block lies inside the removed lines, so it must be gone as well;
        // its closing marker may stay as a plain SQL comment.
        EXPECT_FALSE(texto.contains("LIQUIDADOS(I)"));

        q.SQL().SetText(TextoRelatorio(nome));
        TConsultasRelatorio::RemoverBloco(q, "LIQUIDADOS");
        texto = q.SQL().Text();
        EXPECT_TRUE(texto.contains("Titulos em aberto"));
        EXPECT_FALSE(texto.contains("Recebimentos"));
        EXPECT_FALSE(texto.contains("Baixas por instrucao"));
        EXPECT_FALSE(texto.contains("PENDENTES(F)"));
    }
}

TEST(ColunasQuebra, PorAgrupamento) {
    EXPECT_EQ(TConsultasRelatorio::ColunasQuebra(0), "SACADO");
    EXPECT_EQ(TConsultasRelatorio::ColunasQuebra(1), "DATA_VENCIMENTO");
    EXPECT_EQ(TConsultasRelatorio::ColunasQuebra(2), "REPRESENTANTE,SACADO");
    EXPECT_EQ(TConsultasRelatorio::ColunasQuebra(3), "DESC_ESPECIE_COBRANCA,SACADO");
    // A value beyond the four breaks is treated like 3.
    EXPECT_EQ(TConsultasRelatorio::ColunasQuebra(7), "DESC_ESPECIE_COBRANCA,SACADO");
}

} // namespace

namespace {

TEST(Cabecalhos, EmpresasEEspecies) {
    EXPECT_EQ(TConsultasRelatorio::TextoEmpresas(" \n\n  "), "< Todas >");
    // Each line is trimmed and blank ones are dropped before joining, so stray spaces and line
    // breaks do not show as empty items. With nothing left, the caption for all companies appears
    // instead.
    EXPECT_EQ(TConsultasRelatorio::TextoEmpresas(" 1\n\n 3 \n"), "1, 3");
    EXPECT_EQ(TConsultasRelatorio::TextoEspecies("", ""),
              "Considerada(s): < Todas > - Desconsiderada(s): < Nenhuma >");
    EXPECT_EQ(TConsultasRelatorio::TextoEspecies("5\n 7", " \n9"),
              "Considerada(s): 5, 7 - Desconsiderada(s): 9");
}

} // namespace

// The code boxes' checks without a window, on the fixture registry: where the window's rigour
// and the command's part on purpose, and what each check answers for a user who sees every
// region and for a restricted one.
#include "reports/receivables/VerificacaoCodigos.h"

#include "BaseFiltros.h"
#include "PesquisasFiltroBase.h"
#include "data/ChavesEstagio.h"
#include "reports/receivables/PesquisasFiltro.h"

#include <functional>
#include <gtest/gtest.h>

using namespace verificacaoCodigos;
using testsupport::BaseFiltros;

namespace {

// An expected answer: accepted with a description, or refused with a warning.
struct Resposta {
    // Also decides which text of the result the expectation is compared with.
    bool aceito;
    const char* texto;
};

// An accepted result is compared by its description, a refused one by its warning. The warning is
// printed if acceptance itself differs, so an unexpected refusal explains itself.
void confere(const TResultado& r, const Resposta& esperada) {
    EXPECT_EQ(r.Aceito(), esperada.aceito) << r.Aviso.toStdString();
    EXPECT_EQ(esperada.aceito ? r.Descricao : r.Aviso, QString::fromUtf8(esperada.texto));
}

} // namespace

// The window lets an unknown client type through (the run names it when it stops) and takes a
// settlement kind back itself when open titles are chosen; the command refuses both up front.
TEST(VerificacaoCodigos, RigorDaJanelaEDoComando) {
    BaseFiltros base;
    const char* const tipoBaixaDeAbertos =
        "Tipo Baixa só pode ser informado para títulos liquidados ou todos!";
    // In the settlement cases the second argument is the choice of titles: 0 open, 1 settled, 2
    // every one. The two rigours part for a real kind with open titles. A blank or "x" counts as
    // no kind, so even the command accepts it with 0, and " 1 " is read as 1.
    const struct {
        const char* nome;
        // The check is kept as a function and not as a result, so the same call can be made once
        // with each rigour.
        std::function<TResultado(Rigor)> verifica;
        Resposta janela;
        Resposta comando;
    } casos[] = {
        {"unknown client type",
         [](Rigor r) { return TipoCliente(77, r); },
         {true, ""},
         {false, "Tipo Cliente 77 não cadastrado!"}},
        {"client type",
         [](Rigor r) { return TipoCliente(8, r); },
         {true, "Varejista"},
         {true, "Varejista"}},
        {"no client type",
         [](Rigor r) { return TipoCliente(0, r); },
         {true, "< Todos >"},
         {true, "< Todos >"}},
        {"settlement kind, open titles",
         [](Rigor r) { return TipoBaixa(QStringLiteral("1"), 0, r); },
         {true, "Depósito"},
         {false, tipoBaixaDeAbertos}},
        {"settlement kind, settled titles",
         [](Rigor r) { return TipoBaixa(QStringLiteral("1"), 1, r); },
         {true, "Depósito"},
         {true, "Depósito"}},
        {"settlement kind, every title",
         [](Rigor r) { return TipoBaixa(QStringLiteral(" 1 "), 2, r); },
         {true, "Depósito"},
         {true, "Depósito"}},
        {"no settlement kind, open titles",
         [](Rigor r) { return TipoBaixa(QStringLiteral(""), 0, r); },
         {true, "< Todos >"},
         {true, "< Todos >"}},
        {"no number as settlement kind",
         [](Rigor r) { return TipoBaixa(QStringLiteral("x"), 0, r); },
         {true, "< Todos >"},
         {true, "< Todos >"}},
    };
    for (const auto& c : casos) {
        // Adds the case's name to failures raised inside confere, which would otherwise point at
        // the helper and not at the case.
        SCOPED_TRACE(c.nome);
        confere(c.verifica(Rigor::Janela), c.janela);
        confere(c.verifica(Rigor::Comando), c.comando);
    }
}

// Each box for both users: the description or the warning.
TEST_P(PesquisasFiltroBase, CadaCaixaDescreveOuRecusa) {
    const bool r = Restrito();
    // Chooses between two answers when the users differ. Cases without it expect the same answer
    // for both, such as region 1 or an unknown index.
    const auto por = [r](Resposta todos, Resposta regional) { return r ? regional : todos; };
    // Stages an empty list of companies, so the bordereau cases depend on the user's own companies
    // and not on an earlier selection. It has to precede the table, whose entries call the checks
    // as they are built.
    pesquisasFiltro::EstagiaLinhas(chaveEstagio::Empresas, {});
    // The agent cases show how the region argument works: agent 40 is accepted with region 0 for
    // both users, but with region 2 the restricted user is refused. A restricted user also gets
    // one message for a code that does not exist and for one out of reach, as with clients 99 and
    // 11000013000350.
    const struct {
        const char* nome;
        TResultado resultado;
        Resposta esperada;
    } casos[] = {
        {"no region", Regiao(0, r), {true, "< Todas >"}},
        {"region", Regiao(1, r), {true, "Norte"}},
        {"region of others", Regiao(2, r),
         por({true, "Sul"}, {false, "Região de venda não cadastrada para o usuário!"})},
        {"agent", Agente(40, 0, r), {true, "Agente Dois Lados"}},
        {"agent of another region", Agente(40, 2, r),
         por({true, "Agente Dois Lados"},
             {false, "Agente inexistente para esta Região de Venda!"})},
        {"unknown agent", Agente(99, 0, r),
         por({false, "Agente inexistente !"},
             {false, "Agente inexistente para esta Região de Venda!"})},
        {"no head office", Matriz(QStringLiteral("0"), r), {true, "< Todos >"}},
        {"head office", Matriz(QStringLiteral("11000013000199"), r), {true, "Matriz Norte SA"}},
        {"branch as head office", Matriz(QStringLiteral("11000013000270"), r),
         por({false, "Este CNPJ não pertence a uma matriz!"},
             {false, "O CNPJ não existe ou o usuário não tem permissão de visualiza-lo!"})},
        {"client", Cliente(QStringLiteral("11000013000270"), r), {true, "Norte Filial Um"}},
        {"client of another region", Cliente(QStringLiteral("11000013000350"), r),
         por({true, "Norte Filial no Sul"}, {false, "Cliente não cadastrado para este agente!"})},
        {"unknown client", Cliente(QStringLiteral("99"), r),
         por({true, ""}, {false, "Cliente não cadastrado para este agente!"})},
        {"index", Indice(2), {true, "Dólar"}},
        {"unknown index", Indice(77), {false, "Índice inválido !"}},
        {"unknown bank", Banco(99), {true, ""}},
        {"unknown cost object", ObjetoCusto(77), {false, "Objeto de Custo Inválido"}},
        {"no bordereau", Bordero(QStringLiteral(" ")), {true, "< Todos >"}},
        {"bordereau", Bordero(QStringLiteral(" 100 ")), {true, "100"}},
        {"bordereau of a company not seen", Bordero(QStringLiteral("200")),
         por({true, "200"}, {false, "Bôrdero não encontrado. Por favor Verifique!"})},
        {"unknown bordereau",
         Bordero(QStringLiteral("999")),
         {false, "Bôrdero não encontrado. Por favor Verifique!"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The checks have already run by now, so this loop compares stored results and one failing
        // case does not hide the others.
        confere(c.resultado, c.esperada);
    }
}

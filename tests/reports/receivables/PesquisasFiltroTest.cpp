// The lookups and checks of the filter window without a window: what each statement lists and
// what each check accepts, for a user who sees every region and for a restricted one, on the
// fixture registry.
#include "reports/receivables/PesquisasFiltro.h"

#include "BaseFiltros.h"
#include "PesquisasFiltroBase.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "reports/receivables/queries/TextosRelatorio.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace pesquisasFiltro;
using testsupport::BaseFiltros;

namespace {

// The result column of every listed row, in the statement's order.
QStringList Lista(const TPesquisa& p) {
    db::TQuery q(QStringLiteral("Data_Base"));
    q.SQL().SetText(p.SQL);
    q.Open();
    QStringList valores;
    for (; !q.Eof(); q.Next()) {
        // ResultField counts columns from 1 while Fields counts from 0, so a ResultField of 2
        // reads Fields(1).
        valores << q.Fields(p.ResultField - 1).AsString();
    }
    return valores;
}

// The column headings of the statement, in order. The query is opened first, so the names come
// from the result itself and not from parsing the SQL.
QStringList Titulos(const TPesquisa& p) {
    db::TQuery q(QStringLiteral("Data_Base"));
    q.SQL().SetText(p.SQL);
    q.Open();
    return q.FieldNames();
}

} // namespace

// Whole numbers must come out without a decimal part or group separators, so 1234567 stays
// "1234567", and a fraction uses a point whatever the locale of the data. Infinity and NaN have no
// digits to write and must become "0", while 1e20 keeps its exponent form.
TEST(PesquisasFiltroPuro, NumbersAreWrittenAsDigitsAndNothingElse) {
    const struct {
        double valor;
        const char* texto;
    } casos[] = {
        {0, "0"},
        {5, "5"},
        {-3, "-3"},
        {1234567, "1234567"},
        {1.5, "1.5"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::nan(""), "0"},
        {1e20, "1e+20"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Numero(c.valor), QLatin1String(c.texto)) << c.valor;
    }
}

// CodigoDaLinha ignores blanks around the number but needs the rest of the line to be numeric, so
// "3a" gives 0 and not 3. TextoInformado treats just the empty text and exactly "0" as not filled
// in; "00" and a lone space both count as filled.
TEST(PesquisasFiltroPuro, MemoLinesAndTaxNumberBoxes) {
    EXPECT_EQ(CodigoDaLinha(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(CodigoDaLinha(QStringLiteral("x")), 0);
    EXPECT_EQ(CodigoDaLinha(QStringLiteral("3a")), 0);
    EXPECT_FALSE(TextoInformado(QString()));
    EXPECT_FALSE(TextoInformado(QStringLiteral("0")));
    EXPECT_TRUE(TextoInformado(QStringLiteral("00")));
    EXPECT_TRUE(TextoInformado(QStringLiteral(" ")));
}

// Every quote in the value must be doubled, which turns 1' or '1'='1' -- into '1'' or ''1''=''1''
// --'. The whole input then stays inside one string literal, and its dashes start no comment.
TEST(PesquisasFiltroPuro, ATaxNumberEntersTheClientListOnlyAsALiteral) {
    const QString hostil = QStringLiteral("1' or '1'='1' --");
    const TPesquisa p = Clientes(hostil, 0, false);
    EXPECT_TRUE(p.SQL.contains(QStringLiteral("c.CGC_MATRIZ = '1'' or ''1''=''1'' --'")))
        << p.SQL.toStdString();
}

// Each listing for both users: the values of its result column.
TEST_P(PesquisasFiltroBase, ListingsShowWhatTheUserMaySee) {
    const bool r = Restrito();
    // Pairs a statement with the list expected for the current user: the first list is for the
    // user who sees every region, the second for the restricted one. Lists compare element by
    // element, so the order of the rows is checked as well; the regions, for example, must come as
    // 3, 1, 2.
    const auto espera = [&](const TPesquisa& p, QStringList todos, QStringList regional) {
        return std::make_tuple(p, r ? regional : todos);
    };
    // A region, agent or head office argument of 0 or an empty text sets no filter. Agent 40
    // appears both without a filter and under region 2, since it serves both sides.
    const std::vector<std::tuple<TPesquisa, QStringList>> casos = {
        espera(Regioes(r), {"3", "1", "2"}, {"1"}),
        // Only agents with a region; with a region, only its agents.
        espera(Agentes(0, r), {"10", "20", "40"}, {"10", "40"}),
        espera(Agentes(2, r), {"20", "40"}, {}),
        // Head offices linked to an agent, with a region; the branch in the south does not
        // bring its northern head office to a southern filter.
        espera(Matrizes(0, 0, r), {"11000013000199", "22000022000188"}, {"11000013000199"}),
        espera(Matrizes(20, 0, r), {"22000022000188"}, {}),
        espera(Matrizes(0, 2, r), {"22000022000188"}, {}),
        // Clients: every client for all regions (also without agent link); restricted users
        // only linked clients of their regions.
        espera(Clientes(QString(), 0, r),
               {"11000013000199", "11000013000270", "11000013000350", "22000022000188",
                "22000022000269", "33000033000177", "44000044000166"},
               {"11000013000199", "11000013000270"}),
        espera(Clientes(QString(), 20, r), {"22000022000188", "22000022000269"}, {}),
        // The branches of a head office; the restricted user does not see the southern one.
        espera(Clientes(QStringLiteral("11000013000199"), 0, r),
               {"11000013000270", "11000013000350"}, {"11000013000270"}),
        espera(Clientes(QStringLiteral("0"), 30, r), {"44000044000166"}, {}),
        espera(TiposCliente(), {"7", "8"}, {"7", "8"}),
        espera(EspeciesCobranca(), {"1", "2"}, {"1", "2"}),
        espera(Indices(), {"1", "2"}, {"1", "2"}),
        espera(Bancos(), {"1", "341"}, {"1", "341"}),
        espera(TiposBaixa(), {"1", "2"}, {"1", "2"}),
        espera(ObjetosCusto(), {"5", "1234"}, {"5", "1234"}),
        // Nothing staged: every bordereau of a company the user may see.
        espera(Borderos(), {"100", "200", "300"}, {"100", "300"}),
        espera(Empresas(), {"1", "2", "3"}, {"1", "2"}),
        espera(Especies(), {"1", "2", "3"}, {"1", "2", "3"}),
    };
    // Counts from 0 in the order of the table above, so a failure on "case 1" means Agentes(0, r).
    int i = 0;
    for (const auto& [p, esperado] : casos) {
        EXPECT_EQ(Lista(p), esperado) << "case " << i << "\n" << p.SQL.toStdString();
        ++i;
    }
}

TEST_P(PesquisasFiltroBase, ColumnsAndDialogArguments) {
    const bool r = Restrito();
    // The client listing has two column layouts, and the tax number moves from second place to
    // fourth for the restricted user.
    EXPECT_EQ(Titulos(Clientes(QString(), 0, r)),
              r ? QStringList({"Código", "Razão Social", "Nome Fantasia", "CGC"})
                : QStringList({"Código", "CGC", "Razão Social", "Nome Fantasia"}));
    const TPesquisa c = Clientes(QStringLiteral("11000013000199"), 0, r);
    // ResultField has to follow the position of CGC in the layouts above: column 4 for the
    // restricted user, column 2 for the other. If the columns of one layout move, this number must
    // move with them, or the dialog returns the wrong field.
    EXPECT_EQ(std::make_tuple(c.ResultField, c.DefaultField, c.DefaultOperator),
              r ? std::make_tuple(4, 2, 1) : std::make_tuple(2, 1, 3));
    EXPECT_EQ(Titulos(Borderos()), QStringList({"Borderô", "Carteira", "Taxa", "Tipo Entidade"}));
    EXPECT_EQ(Titulos(Agentes(0, r)),
              QStringList({"Código Representante", "Razão Social", "Cgc/Cpf"}));
    EXPECT_EQ(Titulos(Matrizes(0, 0, r)), QStringList({"CNPJ", "Matriz"}));
}

TEST_P(PesquisasFiltroBase, StagedCodesLeaveTheListings) {
    // Key 3 holds the species codes already entered. Of the three lines, " 1 " is stored as 1, the
    // empty one is dropped and "texto" becomes 0, which matches no species of the fixture, so just
    // species 1 leaves the listing.
    EstagiaLinhas(3, {QStringLiteral(" 1 "), QString(), QStringLiteral("texto")});
    EXPECT_EQ(base.Coluna(QStringLiteral(
                  "select NUMERO from QUIRA.CLAUSULA_IN where CHAVE = 3 order by NUMERO")),
              QStringList({"0", "1"}))
        << "a blank line stages nothing, text stages 0";
    EXPECT_EQ(Lista(Especies()), QStringList({"2", "3"}));
    // Key 2 holds the companies, and staging has two opposite effects: company 1 leaves the
    // company listing, while the bordereaux narrow down to those of company 1. That is why 100
    // stays and 300 is refused.
    EstagiaLinhas(2, {QStringLiteral("1")});
    EXPECT_EQ(Lista(Empresas()), Restrito() ? QStringList{"2"} : QStringList({"2", "3"}));
    EXPECT_EQ(Lista(Borderos()), QStringList{"100"}) << "only the staged company's bordereau";
    EXPECT_TRUE(BorderoExiste(100));
    EXPECT_FALSE(BorderoExiste(300));
    // Staging an empty list clears the key, so the company filter is lifted and the user's
    // permission alone decides: 300 is found again for both users, 200 for the unrestricted one.
    EstagiaLinhas(2, {});
    EXPECT_TRUE(BorderoExiste(300)) << "nothing staged: any company";
    EXPECT_EQ(BorderoExiste(200), !Restrito()) << "a company the user may not see";
    EXPECT_FALSE(BorderoExiste(999));
}

TEST_P(PesquisasFiltroBase, ChecksFollowTheRegionRule) {
    const bool r = Restrito();
    db::TQuery permissao(QStringLiteral("Data_Base"));
    // Just the text is set here; LeVisualizarRegioes receives the query unopened and reads the
    // permission from it.
    permissao.SQL().SetText(TextoRelatorio(QStringLiteral("Q_PermissaoUsuario")));
    // The namespace is spelled out because the fixture's own Restrito() hides the free function
    // inside this test.
    EXPECT_EQ(pesquisasFiltro::Restrito(LeVisualizarRegioes(permissao)), r);

    // These region checks take no flag for an unrestricted user: DEMO is turned down even for
    // region 1, which its listing shows.
    EXPECT_EQ(RegiaoDoUsuario(1), r);
    EXPECT_FALSE(RegiaoDoUsuario(2));
    // The "-" stands for no result, so found and missing names compare in one expression. Agent 40
    // is found for the restricted user when region is 0, meaning none chosen.
    EXPECT_EQ(AgenteDaRegiao(40, 0).value_or("-"), r ? "Agente Dois Lados" : "-");
    EXPECT_EQ(AgenteDaRegiao(40, 2).value_or("-"), "-") << "south is not the user's region";
    EXPECT_EQ(AgenteDaRegiao(20, 0).value_or("-"), "-");
    // Agente looks at the code alone: 30 has no region and is absent from the Agentes listing, yet
    // both users find it.
    EXPECT_EQ(Agente(30).value_or("-"), "Agente Sem Regiao");
    EXPECT_EQ(Agente(99).value_or("-"), "-");

    // The second argument applies the region rule. The northern head office passes with and
    // without it, the southern one just without it.
    EXPECT_EQ(Matriz(QStringLiteral("11000013000199"), r).value_or("-"), "Matriz Norte SA");
    EXPECT_EQ(Matriz(QStringLiteral("22000022000188"), r).value_or("-"), r ? "-" : "Matriz Sul SA");
    EXPECT_EQ(Matriz(QStringLiteral("2200%"), false).value_or("-"), "Matriz Sul SA")
        << "wildcards are the user's to type";
    EXPECT_EQ(Matriz(QStringLiteral("11000013000270"), false).value_or("-"), "-")
        << "a branch is no head office";
    EXPECT_EQ(Matriz(QStringLiteral("' or 1=1 --"), r).value_or("-"), "-");

    EXPECT_EQ(ClienteDaRegiao(QStringLiteral("11000013000270")).value_or("-"),
              r ? "Norte Filial Um" : "-");
    EXPECT_EQ(ClienteDaRegiao(QStringLiteral("11000013000350")).value_or("-"), "-")
        << "a branch of a visible head office, in another region";
    EXPECT_EQ(ClienteDaRegiao(QStringLiteral("44000044000166")).value_or("-"), "-");
}

// Codes go in as numbers or as text depending on the item: tax numbers and the index code are
// text. The last case, "' or ''='", would make the condition true for every client if it were
// spliced between quotes, so an empty result shows it was handled as a value.
TEST_P(PesquisasFiltroBase, DescriptionsAreEmptyForUnknownCodes) {
    const struct {
        TDescricao item;
        db::Variant codigo;
        const char* nome;
    } casos[] = {
        {TDescricao::Regiao, Codigo(2), "Sul"},
        {TDescricao::Agente, Codigo(20), "Agente Sul"},
        {TDescricao::Cliente, db::Variant::text("33000033000177"), "O'Brien Matriz Ltda"},
        {TDescricao::TipoCliente, Codigo(8), "Varejista"},
        {TDescricao::EspecieCobranca, Codigo(2), "Boleto Bancário"},
        {TDescricao::Indice, db::Variant::text("2"), "Dólar"},
        {TDescricao::Banco, Codigo(341), "Itaú"},
        {TDescricao::TipoBaixa, Codigo(1), "Depósito"},
        {TDescricao::ObjetoCusto, Codigo(1234), "Obra Sul"},
        {TDescricao::TipoCliente, Codigo(1), ""}, // the sequence is not the typed code
        {TDescricao::Banco, Codigo(99), ""},
        {TDescricao::Cliente, db::Variant::text("' or ''='"), ""},
    };
    for (const auto& c : casos) {
        // The expected names hold accented letters as UTF-8 bytes, so they are decoded with
        // fromUtf8 and not as Latin-1.
        EXPECT_EQ(Descricao(c.item, c.codigo), QString::fromUtf8(c.nome))
            << static_cast<int>(c.item);
    }
}

TEST(PesquisasFiltroPermissao, NoRowOrNullRestrictsAndOnlyOneSeesEverything) {
    BaseFiltros base;
    db::TQuery permissao(QStringLiteral("Data_Base"));
    permissao.SQL().SetText(TextoRelatorio(QStringLiteral("Q_PermissaoUsuario")));
    const struct {
        const char* valor;
        double lido;
    } casos[] = {{"1", 1}, {"2", 2}, {"0", 0}, {"NULL", 0}};
    // The same query object is read in every round, so each read has to fetch the row again after
    // the update. The value is placed unquoted in the statement, which makes "NULL" a real null;
    // it reads as 0 and therefore restricts.
    for (const auto& c : casos) {
        base.Executa(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = %1 "
                                    "WHERE USERNAME = 'DEMO'")
                         .arg(QLatin1String(c.valor)));
        EXPECT_EQ(LeVisualizarRegioes(permissao), c.lido) << c.valor;
        EXPECT_EQ(Restrito(LeVisualizarRegioes(permissao)), c.lido != 1) << c.valor;
    }
    // Renaming the user in the table leaves DEMO without a row, the case the loop cannot produce.
    base.Executa(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET USERNAME = 'OUTRO' "
                                "WHERE USERNAME = 'DEMO'"));
    EXPECT_EQ(LeVisualizarRegioes(permissao), 0) << "no row";
}

// The parameter is both the user the database is opened as and the text Restrito() compares, so
// any further name added here would be expected to see every region.
INSTANTIATE_TEST_SUITE_P(Usuarios, PesquisasFiltroBase, ::testing::Values("DEMO", "REGIONAL"));

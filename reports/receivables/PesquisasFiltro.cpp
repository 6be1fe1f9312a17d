/*
 * Builds the SQL of the filter's search lists and looks up the names and permissions behind single
 * codes. The list builders only assemble text, with numbers written by Numero, and return it in a
 * TPesquisa; the lookups bind their values as parameters, run at once and report a missing row as
 * nullopt or false. Restricted variants keep to the regions that REGIAO_USUARIO links to the
 * database USER. Some lists also read codes staged in QUIRA.CLAUSULA_IN under a key, so the
 * staging must be done before such a list is run.
 */
#include "reports/receivables/PesquisasFiltro.h"

#include "data/ChavesEstagio.h"
#include "data/NomeBanco.h"
#include "data/U_Funcoes_Library.h"
#include "platform/db/TField.h"
#include "platform/db/TParam.h"
#include "platform/db/TQuery.h"
#include "ui/lookup/PesquisaSql.h"

#include <cmath>
#include <memory>

namespace pesquisasFiltro {

namespace {

// The query is returned unopened so that the caller can bind its parameters first.
std::unique_ptr<db::TQuery> consulta(const QString& sql) {
    auto query = std::make_unique<db::TQuery>(NomeBanco());
    query->SQL().SetText(sql);
    return query;
}

std::optional<QString> primeiroTexto(db::TQuery& query) {
    query.Open();
    // No row gives nullopt, which keeps "not found" apart from a row whose text is empty. Only the
    // first column of the first row is read, so the select list and the order by decide the
    // answer.
    if (query.IsEmpty()) {
        return std::nullopt;
    }
    return query.Fields(0).AsString();
}

// "and <coluna> = <valor>" unless the value is 0 (all).
QString seNaoZero(const QString& coluna, double valor) {
    // For the column rr.SEQUENCIAL_REGIAO_VENDA and the value 7 this gives "   and
    // rr.SEQUENCIAL_REGIAO_VENDA = 7" and a line break. It starts with "and", so the query must
    // already have its where clause.
    return valor != 0 ? QStringLiteral("   and ") + coluna + QStringLiteral(" = ") + Numero(valor) +
                            QLatin1Char('\n')
                      : QString();
}

// Codes staged under a key, for IN and NOT IN conditions.
QString estagiados(int chave) {
    // The null test matters for NOT IN: a single null in the subselect would leave no comparison
    // true and the list would come out empty.
    return QStringLiteral("(select ci.NUMERO from QUIRA.CLAUSULA_IN ci where ci.CHAVE = %1 "
                          "and ci.NUMERO is not null)")
        .arg(chave);
}

// The bordereau `b` is of a company the user may see and, when companies are staged, of one of
// them.
QString borderoDasEmpresas() {
    // The text opens the where clause itself, so callers append only "and" conditions, and their
    // query must name the bordereau table b. The parentheses around the "or" keep the permission
    // test in force when no company is staged; without them that branch alone would let every
    // bordereau through.
    return QStringLiteral(" where quira.permissao_empresa(b.codigo_empresa) = 1\n"
                          "   and (b.codigo_empresa in ") +
           estagiados(chaveEstagio::Empresas) +
           QStringLiteral("\n        or not exists (select 1 from QUIRA.CLAUSULA_IN ci2 "
                          "where ci2.CHAVE = %1))\n")
               .arg(chaveEstagio::Empresas);
}

} // namespace

QString Numero(double valor) {
    // "nan" and "inf" are not SQL numbers, so such a value is written as 0.
    if (!std::isfinite(valor)) {
        return QStringLiteral("0");
    }
    // Below 1e15 a whole double is exact and fits a qint64, so 7.0 is written as 7, without
    // fraction or exponent.
    if (valor == std::trunc(valor) && std::fabs(valor) < 1e15) {
        return QString::number(static_cast<qint64>(valor));
    }
    // 17 significant digits bring back the same double when read again, and QString::number writes
    // a point as decimal sign in every locale.
    return QString::number(valor, 'g', 17);
}

QString Todos() {
    return QStringLiteral("< Todos >");
}

QString Todas() {
    return QStringLiteral("< Todas >");
}

bool TextoInformado(const QString& texto) {
    // "0" stands for no choice, just like an empty text. The comparison is exact, so " 0" counts
    // as a value.
    return !texto.isEmpty() && texto != QLatin1String("0");
}

qint64 CodigoDaLinha(const QString& linha) {
    bool ok = false;
    // The whole trimmed line has to be a number: " 12 " gives 12, while "12 - Sul" gives 0, the
    // same result as a line holding 0.
    const qint64 codigo = linha.trimmed().toLongLong(&ok);
    return ok ? codigo : 0;
}

double LeVisualizarRegioes(db::TQuery& permissao) {
    // Closing first makes Open run the query again instead of leaving an earlier result in use.
    permissao.Close();
    permissao.Open();
    // No row and a null value both read as 0.
    if (permissao.IsEmpty() || permissao.Fields(0).IsNull()) {
        return 0;
    }
    return permissao.Fields(0).AsFloat();
}

QString RegiaoDoCliente(const QString& c) {
    // The argument is the alias the calling query gives the client table: "C" starts the condition
    // with C.SEQUENCIAL_REGIAO_VENDA. There is no leading "and", so the caller adds it. A client
    // whose region is null never satisfies the "in".
    return QStringLiteral("%1.SEQUENCIAL_REGIAO_VENDA in (select ru.SEQUENCIAL_REGIAO_VENDA\n"
                          "     from QUIRA_FIN.REGIAO_VENDA rv, QUIRA_FIN.REGIAO_USUARIO ru\n"
                          "    where rv.SEQUENCIAL_REGIAO_VENDA = ru.SEQUENCIAL_REGIAO_VENDA\n"
                          "      and ru.USUARIO = USER)")
        .arg(c);
}

TPesquisa Regioes(bool restrito) {
    QString sql =
        QStringLiteral("select distinct nome \"Nome\", sequencial_regiao_venda \"Região\"\n"
                       "  from QUIRA_FIN.Regiao_Venda\n");
    // Without the restriction every region is listed, including those not linked to the user.
    if (restrito) {
        sql +=
            QStringLiteral(" where sequencial_regiao_venda in (select ru.sequencial_regiao_venda\n"
                           "     from QUIRA_FIN.Regiao_Usuario ru where ru.usuario = USER)\n");
    }
    sql += QStringLiteral(" order by 1");
    return {sql, 2, 1, 1};
}

TPesquisa Agentes(double regiao, bool restrito) {
    QString sql =
        QStringLiteral("select distinct r.CODIGO_REPRESENTANTE \"Código Representante\",\n"
                       "       r.RAZAO_SOCIAL \"Razão Social\", r.cgc_cpf \"Cgc/Cpf\"\n"
                       "  from QUIRA_FIN.Representante r, QUIRA_FIN.REGIAO_REPRESENTANTE rr");
    // This ends the from list. The user's regions are joined only when restricted, together with
    // the two conditions added further down; the table without them would pair every agent with
    // every row of it.
    sql += restrito ? QStringLiteral(", QUIRA_FIN.REGIAO_USUARIO ru\n") : QStringLiteral("\n");
    sql += QStringLiteral(" where rr.CODIGO_REPRESENTANTE = r.CODIGO_REPRESENTANTE\n");
    // A region of 0 adds nothing. An agent linked to several regions then matches several times,
    // and the distinct folds those rows into one.
    sql += seNaoZero(QStringLiteral("rr.SEQUENCIAL_REGIAO_VENDA"), regiao);
    if (restrito) {
        sql += QStringLiteral("   and ru.SEQUENCIAL_REGIAO_VENDA = rr.SEQUENCIAL_REGIAO_VENDA\n"
                              "   and ru.USUARIO = USER\n");
    }
    sql += QStringLiteral(" order by 1");
    return {sql, 1, 2, 1};
}

TPesquisa Matrizes(double agente, double regiao, bool restrito) {
    // The test c.CGC = c.CGC_MATRIZ keeps only clients that are their own head office. The joins
    // to the agent tables are inner ones, so a head office without an agent link is not listed
    // even when no agent is asked for.
    QString sql = QStringLiteral(
        "select distinct c.CGC_MATRIZ \"CNPJ\", e.NOME \"Matriz\"\n"
        "  from QUIRA_FIN.CLIENTE c, QUIRA_VEN.ENTIDADE e, QUIRA_FIN.REPRESENTANTE re,\n"
        "       QUIRA_FIN.CLIENTE_REPRESENTANTE cr\n"
        " where e.ID_ENTIDADE = c.ID_ENTIDADE\n"
        "   and c.CGC = c.CGC_MATRIZ\n"
        "   and cr.CODIGO_CLIENTE = c.CODIGO_CLIENTE\n"
        "   and re.CODIGO_REPRESENTANTE = cr.CODIGO_REPRESENTANTE\n");
    sql += seNaoZero(QStringLiteral("re.CODIGO_REPRESENTANTE"), agente);
    // With no region the column is compared with itself: clients without a region never show.
    sql += QStringLiteral("   and c.SEQUENCIAL_REGIAO_VENDA = ") +
           (regiao != 0 ? Numero(regiao) : QStringLiteral("c.SEQUENCIAL_REGIAO_VENDA")) +
           QLatin1Char('\n');
    if (restrito) {
        sql += QStringLiteral("   and ") + RegiaoDoCliente(QStringLiteral("c")) + QLatin1Char('\n');
    }
    sql += QStringLiteral(" order by 1");
    return {sql, 1, 1, 1};
}

TPesquisa Clientes(const QString& matriz, double agente, bool restrito) {
    // A matriz of "0" or empty means no head office was chosen, and then the list is not limited
    // to branches.
    const bool comMatriz = TextoInformado(matriz);
    const QString colunas =
        restrito ? QStringLiteral("c.CODIGO_CLIENTE \"Código\", c.RAZAO_SOCIAL \"Razão Social\",\n"
                                  "       c.NOME_FANTAZIA \"Nome Fantasia\", c.CGC \"CGC\"\n")
                 : QStringLiteral("c.CODIGO_CLIENTE \"Código\", c.CGC \"CGC\",\n"
                                  "       c.RAZAO_SOCIAL \"Razão Social\", c.NOME_FANTAZIA "
                                  "\"Nome Fantasia\"\n");
    QString sql = QStringLiteral("select distinct ") + colunas;
    if (!restrito && !comMatriz) {
        // Every client, with or without an agent link.
        sql += QStringLiteral("  from QUIRA_FIN.CLIENTE c\n"
                              "  left join QUIRA_FIN.CLIENTE_REPRESENTANTE cr\n"
                              "    on cr.CODIGO_CLIENTE = c.CODIGO_CLIENTE\n"
                              "  left join QUIRA_FIN.REPRESENTANTE re\n"
                              "    on re.CODIGO_REPRESENTANTE = cr.CODIGO_REPRESENTANTE\n"
                              " where 1 = 1\n");
        if (agente > 0) {
            // A condition on re in the where clause also drops the rows the left joins filled with
            // nulls: with agent 12 only clients linked to agent 12 remain.
            sql += seNaoZero(QStringLiteral("re.CODIGO_REPRESENTANTE"), agente);
        }
    } else {
        // Inner joins here: once the list is restricted or a head office is given, a client
        // without an agent link no longer appears.
        sql += QStringLiteral("  from QUIRA_FIN.CLIENTE c, QUIRA_FIN.CLIENTE_REPRESENTANTE cr,\n"
                              "       QUIRA_FIN.REPRESENTANTE re\n"
                              " where cr.CODIGO_CLIENTE = c.CODIGO_CLIENTE\n"
                              "   and re.CODIGO_REPRESENTANTE = cr.CODIGO_REPRESENTANTE\n");
        sql += seNaoZero(QStringLiteral("re.CODIGO_REPRESENTANTE"), agente);
        if (comMatriz) {
            // The first condition leaves out the head office itself, so only its branches are
            // listed. TPesquisa takes the SQL as finished text, so the value goes in through
            // pesquisa::Literal and not as a parameter.
            sql += QStringLiteral("   and c.CGC <> c.CGC_MATRIZ\n"
                                  "   and c.CGC_MATRIZ = ") +
                   pesquisa::Literal(matriz) + QLatin1Char('\n');
        }
        if (restrito) {
            sql += QStringLiteral("   and ") + RegiaoDoCliente(QStringLiteral("c")) +
                   QLatin1Char('\n');
        }
    }
    // Sorted by column name because CGC is the fourth column of the restricted select and the
    // second of the other.
    sql += QStringLiteral(" order by \"CGC\"");
    // The first figure follows the position of CGC, 4 or 2, so the column lists above and these
    // figures have to change together.
    return restrito ? TPesquisa{sql, 4, 2, 1} : TPesquisa{sql, 2, 1, 3};
}

TPesquisa TiposCliente() {
    return {QStringLiteral("select codigo_tipo_cliente \"Código\", descricao \"Descrição\"\n"
                           "  from quira_fin.tipo_cliente order by 1"),
            1, 2, 3};
}

TPesquisa Especies() {
    // Kinds already staged are left out, so the list offers only those still to be picked. With
    // nothing staged, "not in" over an empty subselect is true and all of them show.
    return {QStringLiteral("select distinct SEQUENCIAL_ESPECIE_TITULO \"Espécie\", "
                           "DESCRICAO \"Descrição\"\n"
                           "  from QUIRA_FIN.ESPECIE_TITULO\n"
                           " where SEQUENCIAL_ESPECIE_TITULO not in ") +
                estagiados(chaveEstagio::Especies) + QStringLiteral("\n order by 1"),
            1, 2, 3};
}

TPesquisa EspeciesCobranca() {
    return {
        QStringLiteral("select distinct ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\"\n"
                       "  from QUIRA_FIN.ESPECIE_COBRANCA order by 1"),
        1, 2, 1};
}

TPesquisa Indices() {
    return {QStringLiteral("select Codigo_Indice \"Código\", Descricao \"Descrição\"\n"
                           "  from QUIRA_FIN.Indice order by 1"),
            1, 2, 1};
}

TPesquisa Bancos() {
    return {QStringLiteral("select distinct Codigo_Banco \"Código\", Nome \"Nome\"\n"
                           "  from QUIRA_FIN.Banco order by 1"),
            1, 2, 1};
}

TPesquisa TiposBaixa() {
    return {QStringLiteral("select distinct codigo_tipo_baixa \"Código\", descricao \"Descrição\"\n"
                           "  from QUIRA_FIN.TIPO_BAIXA order by 1"),
            1, 2, 1};
}

TPesquisa ObjetosCusto() {
    return {QStringLiteral("select codigo_objeto_custo \"Código\", descricao \"Descrição\"\n"
                           "  from quira_ger.objeto_custo order by 1"),
            1, 1, 1};
}

TPesquisa Borderos() {
    // The entity label depends only on codigo_factoring: any bordereau without one is shown as
    // 'Banco'.
    return {
        QStringLiteral("select b.sequencial_bordero \"Borderô\", b.codigo_carteira \"Carteira\",\n"
                       "       b.taxa \"Taxa\",\n"
                       "       case when b.codigo_factoring is not null then 'Factoring'\n"
                       "            else 'Banco' end \"Tipo Entidade\"\n"
                       "  from quira_fin.bordero b\n") +
            borderoDasEmpresas() + QStringLiteral(" order by 1"),
        1, 1, 1};
}

TPesquisa Empresas() {
    // to_char(5,'09') gives ' 05', with a blank for the sign, so the label starts with "( 05)".
    // The leading zero makes the sort on this text follow the codes while they have one or two
    // digits. Companies already staged are left out, as in Especies.
    return {QStringLiteral("select codigo_empresa \"código\",\n"
                           "       '('||to_char(codigo_empresa,'09')||') '||razao_social "
                           "\"Razão Social\"\n"
                           "  from quira_fis.empresa\n"
                           " where quira.permissao_empresa(codigo_empresa) = 1\n"
                           "   and codigo_empresa not in ") +
                estagiados(chaveEstagio::Empresas) + QStringLiteral("\n order by 2"),
            1, 2, 3};
}

void EstagiaLinhas(int chave, const QStringList& linhas) {
    // Cleared even when no lines follow, so an empty list leaves the key without codes, which
    // borderoDasEmpresas reads as every permitted company. Without the clearing, codes of an
    // earlier choice would stay in effect.
    LimpaClausulaIn(chave);
    for (const QString& linha : linhas) {
        // Blank lines are skipped here because CodigoDaLinha would turn them into a code 0.
        if (!linha.trimmed().isEmpty()) {
            InsereClausulaIn(chave, db::Variant::integer(CodigoDaLinha(linha)));
        }
    }
}

db::Variant Codigo(double valor) {
    // The same limit as in Numero: 7.0 is bound as the integer 7, 2.5 as a number. Testing
    // isfinite first keeps NaN and infinity away from the integer cast, which is undefined for
    // them.
    if (std::isfinite(valor) && valor == std::trunc(valor) && std::fabs(valor) < 1e15) {
        return db::Variant::integer(static_cast<qint64>(valor));
    }
    return db::Variant::number(valor);
}

QString Descricao(TDescricao item, const db::Variant& codigo) {
    struct Origem {
        const char* tabela;
        const char* campo;
        const char* chave;
    };
    // The rows are picked by the numeric value of TDescricao, so their order must match the enum's
    // and a new item needs its row at the same position. Clients are found by CGC, not by their
    // code.
    static const Origem origens[] = {
        {"QUIRA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA"},
        {"QUIRA_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE"},
        {"QUIRA_FIN.CLIENTE", "RAZAO_SOCIAL", "CGC"},
        {"quira_fin.tipo_cliente", "descricao", "codigo_tipo_cliente"},
        {"QUIRA_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA"},
        {"QUIRA_FIN.Indice", "Descricao", "codigo_indice"},
        {"QUIRA_FIN.BANCO", "NOME", "CODIGO_BANCO"},
        {"QUIRA_FIN.TIPO_BAIXA", "DESCRICAO", "CODIGO_TIPO_BAIXA"},
        {"QUIRA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO"},
    };
    // The index is not checked; item must convert to 0 through 8, the nine rows above.
    const Origem& o = origens[static_cast<int>(item)];
    const db::Variant valor = RetornaValorCampo(QLatin1String(o.tabela), QLatin1String(o.campo),
                                                QLatin1String(o.chave), QString(), codigo);
    // A null result becomes an empty text, so the caller cannot tell a missing code from a code
    // without a description.
    return valor.isNull() ? QString() : valor.toString();
}

bool RegiaoDoUsuario(double regiao) {
    auto q = consulta(QStringLiteral("SELECT 1 FROM QUIRA_FIN.REGIAO_USUARIO\n"
                                     " WHERE USUARIO = USER\n"
                                     "   AND SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).SetAsFloat(regiao);
    q->Open();
    // Only the existence of a row counts; the selected 1 is never read.
    return !q->IsEmpty();
}

std::optional<QString> AgenteDaRegiao(double agente, double regiao) {
    // The region test sits in the SQL: 0 accepts any region of the user, another value only that
    // one. An agent with several matching regions yields several rows, but all carry the same
    // name, so reading the first is enough.
    auto q = consulta(
        QStringLiteral("SELECT R.RAZAO_SOCIAL\n"
                       "  FROM QUIRA_FIN.REPRESENTANTE R, QUIRA_FIN.REGIAO_REPRESENTANTE RR,\n"
                       "       QUIRA_FIN.REGIAO_USUARIO RU\n"
                       " WHERE R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE\n"
                       "   AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
                       "   AND RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA\n"
                       "   AND RU.USUARIO = USER\n"
                       "   AND (:SEQUENCIAL_REGIAO_VENDA = 0\n"
                       "        OR RR.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA)"));
    q->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE")).SetAsFloat(agente);
    q->ParamByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA")).SetAsFloat(regiao);
    return primeiroTexto(*q);
}

std::optional<QString> Agente(double agente) {
    // Unlike AgenteDaRegiao, this finds the agent whatever regions the user has.
    auto q = consulta(QStringLiteral("SELECT RAZAO_SOCIAL FROM QUIRA_FIN.REPRESENTANTE\n"
                                     " WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"));
    q->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE")).SetAsFloat(agente);
    return primeiroTexto(*q);
}

std::optional<QString> Matriz(const QString& cnpj, bool restrito) {
    QString sql = QStringLiteral("SELECT E.NOME, C.CGC_MATRIZ, E.ID_ENTIDADE\n"
                                 "  FROM QUIRA_FIN.CLIENTE C, QUIRA_VEN.ENTIDADE E\n"
                                 " WHERE E.ID_ENTIDADE = C.ID_ENTIDADE\n"
                                 "   AND C.CGC = C.CGC_MATRIZ\n");
    if (restrito) {
        // Both branches compare the same value, since the query already requires C.CGC =
        // C.CGC_MATRIZ; the restricted one adds the user's regions.
        sql += QStringLiteral("   AND C.CGC LIKE :CGC_MATRIZ\n   AND ") +
               RegiaoDoCliente(QStringLiteral("C")) + QLatin1Char('\n');
    } else {
        sql += QStringLiteral("   AND C.CGC_MATRIZ LIKE :CGC_MATRIZ\n");
    }
    // LIKE can match several head offices. The order makes the first row the one with the lowest
    // number, so "12%" gives the first whose number starts with 12.
    sql += QStringLiteral(" ORDER BY C.CGC_MATRIZ");
    auto q = consulta(sql);
    q->ParamByName(QStringLiteral("CGC_MATRIZ")).SetAsString(cnpj);
    return primeiroTexto(*q);
}

std::optional<QString> ClienteDaRegiao(const QString& cgc) {
    // A client outside the user's regions gives nullopt, exactly like a CGC that does not exist.
    auto q = consulta(QStringLiteral("SELECT C.RAZAO_SOCIAL FROM QUIRA_FIN.CLIENTE C\n"
                                     " WHERE C.CGC = :CGC\n   AND ") +
                      RegiaoDoCliente(QStringLiteral("C")));
    q->ParamByName(QStringLiteral("CGC")).SetAsString(cgc);
    return primeiroTexto(*q);
}

bool BorderoExiste(double bordero) {
    // Shares its where clause with Borderos, so a number is accepted under the same company
    // permission and staged companies that decide what the list shows.
    auto q = consulta(QStringLiteral("select 1 from quira_fin.bordero b\n") + borderoDasEmpresas() +
                      QStringLiteral("   and b.sequencial_bordero = :SEQUENCIAL_BORDERO"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_BORDERO")).SetAsFloat(bordero);
    q->Open();
    return !q->IsEmpty();
}

} // namespace pesquisasFiltro

#pragma once
// The lookups and checks of the receivables report's filters, without any widget: the
// statements the search dialog lists, the validations of the code boxes and the descriptions
// shown beside them. The window wires its controls to these; a report run without a window
// computes the same descriptions.
//
// Quoting rule: the search dialog takes a whole SELECT text, so the values of other filters
// enter a listing statement only as numbers (written by Numero: digits, never text) or as tax
// numbers written as string literals with embedded quotes doubled (pesquisa::Literal). The
// validations bind every value as a parameter.
//
// Region rule for restricted users: a head office or client counts as visible only when that
// row's own client has a sales region assigned to the current user (RegiaoDoCliente); a test
// that only asked whether the user had any client at all would let every other region through.
#include "platform/db/Variant.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class TQuery;
}

namespace pesquisasFiltro {

// One lookup: the statement and the Open arguments of the search dialog (1-based columns;
// operator 1 "Iniciado", 3 "Contendo").
struct TPesquisa {
    QString SQL;
    int ResultField = 1;
    int DefaultField = 1;
    int DefaultOperator = 1;
};

// A code as an SQL number: whole numbers without decimals; anything not finite is 0.
QString Numero(double valor);
// The description of a code box that filters nothing.
QString Todos();
QString Todas();
// A text filter (tax number, settlement kind) filters: its text is neither empty nor "0".
bool TextoInformado(const QString& texto);
// The code a memo line stages: the trimmed line as an integer, 0 when it is not one.
qint64 CodigoDaLinha(const QString& linha);

// Reopens the permission query and reads VISUALIZAR_REGIOES as a number; no row or null is 0.
double LeVisualizarRegioes(db::TQuery& permissao);
// Lookups and checks: 1 sees every region, anything else is restricted.
inline bool Restrito(double visualizarRegioes) {
    return visualizarRegioes != 1;
}

// The condition that client alias `c` has a region assigned to the current user.
QString RegiaoDoCliente(const QString& c);

TPesquisa Regioes(bool restrito);
TPesquisa Agentes(double regiao, bool restrito);
TPesquisa Matrizes(double agente, double regiao, bool restrito);
TPesquisa Clientes(const QString& matriz, double agente, bool restrito);
TPesquisa TiposCliente();
TPesquisa Especies();
TPesquisa EspeciesCobranca();
TPesquisa Indices();
TPesquisa Bancos();
TPesquisa TiposBaixa();
TPesquisa ObjetosCusto();
TPesquisa Borderos();
TPesquisa Empresas();

// Empties staging key `chave` (chaveEstagio) and stages the code of every non-blank line.
void EstagiaLinhas(int chave, const QStringList& linhas);

// The description lookups of the code boxes: the name of the item, empty when unknown.
enum class TDescricao {
    Regiao,
    Agente,
    Cliente,
    TipoCliente,
    EspecieCobranca,
    Indice,
    Banco,
    TipoBaixa,
    ObjetoCusto
};
QString Descricao(TDescricao item, const db::Variant& codigo);
// A code as the key value of a description lookup (whole numbers as integers).
db::Variant Codigo(double valor);

// Checks. Each answers the name to show, or nothing when the check fails.
// The region is one of the current user's.
bool RegiaoDoUsuario(double regiao);
// Restricted: the agent works in one of the user's regions, and in `regiao` unless 0.
std::optional<QString> AgenteDaRegiao(double agente, double regiao);
// All regions: the agent exists.
std::optional<QString> Agente(double agente);
// A head office whose tax number matches `cnpj` (LIKE, so wildcards work): its entity's name.
std::optional<QString> Matriz(const QString& cnpj, bool restrito);
// Restricted: a client with that tax number in one of the user's regions.
std::optional<QString> ClienteDaRegiao(const QString& cgc);
// The bordereau exists for a company staged under chaveEstagio::Empresas (any company when none
// is staged) that the user may see.
bool BorderoExiste(double bordero);

} // namespace pesquisasFiltro

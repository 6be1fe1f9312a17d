#pragma once
// The check of each code box of the receivables report, without any widget: from the code (and
// what the check depends on) to the description shown beside the box, or the warning that
// refuses the code. The window runs them when the focus leaves a box; a run without a window
// runs them on saved or typed filters. Database failures propagate.
//
// Two rules differ on purpose. The window lets a code through that it can take back itself (it
// resets the settlement kind when open titles are chosen) or that the run refuses later (an
// unknown client type); a run nobody watches must not drop a filter silently or stop half-way,
// so Rigor::Comando refuses those codes before the run.
#include <QString>

namespace verificacaoCodigos {

enum class Rigor { Janela, Comando };

// The answer of a check. A refused code has the warning and the description the box shows while
// it is up (mostly empty).
struct TResultado {
    QString Descricao;
    QString Aviso;
    bool Aceito() const { return Aviso.isEmpty(); }
};

// Codes of 0 (empty tax numbers, "0") filter nothing: "< Todos >" or "< Todas >", accepted.
// `restrito`: the user sees only the regions assigned to him.
TResultado Regiao(double regiao, bool restrito);
// Restricted: the agent must work in one of the user's regions, and in `regiao` unless 0.
TResultado Agente(double agente, double regiao, bool restrito);
TResultado Matriz(const QString& cnpj, bool restrito);
// All regions: any text, described by the client with that tax number (empty when none).
TResultado Cliente(const QString& cgc, bool restrito);
// Rigor::Comando refuses a code without a client type.
TResultado TipoCliente(double codigo, Rigor rigor);
TResultado EspecieCobranca(double codigo);
TResultado Indice(double codigo);
TResultado Banco(double codigo);
// The box's text (empty or not a number: every kind). Rigor::Comando refuses a kind for open
// titles (`situacao` 0).
TResultado TipoBaixa(const QString& texto, int situacao, Rigor rigor);
TResultado ObjetoCusto(double codigo);
// The box's text (blank: 0). The bordereau must be of a company staged under
// chaveEstagio::Empresas (any company when none is staged) the user may see; its description is
// its number as typed.
TResultado Bordero(const QString& texto);

// The warning for a client-type code that has no row: the run cannot filter by it.
QString TipoClienteInexistente(double codigo);

} // namespace verificacaoCodigos

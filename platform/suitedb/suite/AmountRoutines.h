#pragma once
// Server routines of the receivables amounts (packages PKG_TITULO_RECEBER, PKG_CHEQUE_PRE,
// PKG_CLIENTE and the function NEGOCIADO_BORDERO). The rules are written at the top of the source.
#include <QtGlobal>
#include <optional>
#include <sqlite3.h>

namespace suitedb {

class Session;

// What a title amounts to at a date; the routines below are views of it.
struct TitleAmounts {
    double face = 0;       // VALOR
    double received = 0;   // receipts up to the date (all three receipt tables, VALOR_BRUTO)
    double abatements = 0; // signed abatement instructions up to the date
    double open = 0;       // face - received - abatements, 0 when written off, never negative
    bool writtenOff = false;
    bool issued = true; // false before the issue day: every amount but the face is 0
    int index = 1;
    int company = 0;
    double dueDate = 0;
};

// Nullopt when no title has that id.
std::optional<TitleAmounts> titleAmounts(Session& session, qint64 titleId, double date);
// The quotation of an index in effect at a date: the last one dated on or before that day.
std::optional<double> quotation(Session& session, int index, double date);

void tituloValorAberto(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void tituloValorRecebido(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void tituloValorAtualizado(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void tituloValorMulta(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void tituloValorMora(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void tituloValorDesconto(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void chequeValorAberto(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void chequeValorRecebido(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void chequeValorAtualizado(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void negociadoBordero(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void clienteLimiteCredito(sqlite3_context* ctx, int argc, sqlite3_value** argv);

} // namespace suitedb

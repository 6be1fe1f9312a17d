#pragma once
// The filter echo of the report headers: the texts every layout's page header shows for the
// filters of a run, computed from the filters alone (no widget, no database).
#include "reports/receivables/queries/TFiltrosRelatorio.h"

#include <QString>

struct TCabecalhoRelatorio {
    QString Regiao;    // "901 - Norte", or "< Todas >"
    QString TipoBaixa; // "3 - Depósito", or "< Todas >"
    QString Periodo;   // local company, then PeriodoDataBase
    // The period with the caption of its date kind, and the base date: "Período Vencimento:
    // 01/01/2026 a 31/12/2026 - Data Base: 15/12/2026" (also in the document's title)
    QString PeriodoDataBase;
    QString Empresas;        // "1, 2", or "< Todas >"
    QString EspecieCobranca; // the description texts the window shows
    QString Banco;
    QString Agente;
    QString Matriz;
    QString Cliente;
    QString Especies; // kinds considered and left out
    QString Indice;
    QString TipoCliente;
    bool TitulosBordero = false;

    // `dataBase` is the run's base date (the field's date, or the server's date).
    static TCabecalhoRelatorio De(const TFiltrosRelatorio& filtros, double dataBase);
};

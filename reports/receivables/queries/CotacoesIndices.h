#pragma once
// The index quotations a run lists after its general summary: the quotations, on the base date,
// of the indexes staged under list key 1 (index 1, the currency, has none). The report's
// summary band and the workbook read them from the same statement.

class TConsultasRelatorio;

// Gives the run's quotation query (Q_SubRelatorio) its statement and opens it on the base date
// field as it stands, or on the run's base date when the field is empty; returns that date.
// Database failures propagate.
double AbreCotacoesIndices(TConsultasRelatorio& consultas);

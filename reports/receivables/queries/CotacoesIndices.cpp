/*
 * Closes the shared quotation query before replacing its text, then binds the Data parameter and
 * reopens it, so a repeated call starts from a fresh statement.
 */
#include "reports/receivables/queries/CotacoesIndices.h"

#include "reports/receivables/queries/TConsultasRelatorio.h"
#include "reports/receivables/queries/TextosRelatorio.h"

double AbreCotacoesIndices(TConsultasRelatorio& consultas) {
    db::TQuery& q = consultas.Q_SubRelatorio();
    q.Close();
    q.SQL().SetText(TextoRelatorio(QStringLiteral("Q_SubRelatorio")));
    const double data = consultas.Filtros().DataBase.value_or(consultas.DataBase());
    q.ParamByName(QStringLiteral("Data")).SetAsDateTime(data);
    q.Open();
    return data;
}

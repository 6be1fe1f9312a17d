// The workbook's sum rows find their columns by the detail field: a totalled column the report
// sheet lacks is a clear error, never a search past the end of the column list.
#include "reports/receivables/command/TPlanilhaRelatorio.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

QStringList camposComTotais() {
    QStringList campos = {QString(), QStringLiteral("DESC_OBJ_CUSTO"), QStringLiteral("SACADO")};
    for (const ColunaTotal& c : ColunasTotais) {
        campos << QStringLiteral("OUTRO_") + QLatin1String(c.campo) << QLatin1String(c.campo);
    }
    return campos;
}

} // namespace

TEST(PlanilhaRelatorio, ColunasSomadasPelaPosicaoDoCampo) {
    const std::array<int, QuantasColunasTotais> posicoes =
        TPlanilhaRelatorio::ColunasSomadas(camposComTotais());
    for (int s = 0; s < QuantasColunasTotais; ++s) {
        EXPECT_EQ(posicoes[s], 4 + 2 * s) << ColunasTotais[s].campo;
    }
}

TEST(PlanilhaRelatorio, ColunaSomadaAusenteEErroComONomeDoCampo) {
    for (const ColunaTotal& c : ColunasTotais) {
        QStringList campos = camposComTotais();
        campos.removeAll(QLatin1String(c.campo));
        try {
            TPlanilhaRelatorio::ColunasSomadas(campos);
            ADD_FAILURE() << c.campo << ": no failure";
        } catch (const std::logic_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.campo))) << e.what();
        }
    }
    EXPECT_THROW(TPlanilhaRelatorio::ColunasSomadas({}), std::logic_error);
}

#pragma once
// The ten amount columns the receivables report totals ("SubTotal", "Total Geral", the index
// summaries, the workbook's sum rows and the reconciliation), in the report's column order.
#include <QString>
#include <array>
#include <string_view>

struct ColunaTotal {
    const char* campo;       // the column as the detail shows it and the summaries name it
    const char* campoSomado; // the detail field the totals add
    const char* titulo;      // its heading
};

inline constexpr int QuantasColunasTotais = 10;

// The settled column adds the settlement rows only: an open row shows what its title received
// so far, which the title's settlement rows already carry.
inline constexpr std::array<ColunaTotal, QuantasColunasTotais> ColunasTotais{{
    {"VALOR", "VALOR", "Valor"},
    {"ABATIMENTO", "ABATIMENTO", "Abatimento"},
    {"VALOR_PENDENTE", "VALOR_PENDENTE", "Pendente"},
    {"VALOR_ACRESCIMOS", "VALOR_ACRESCIMOS", "Acréscimos"},
    {"VALOR_DESCONTOS", "VALOR_DESCONTOS", "Descontos"},
    {"VALOR_ATUALIZADO", "VALOR_ATUALIZADO", "Atualizado"},
    {"VALOR_BRUTO", "VALOR_BRUTO", "Bruto"},
    {"ACRESCIMO", "ACRESCIMO", "Acrés."},
    {"DESCONTO", "DESCONTO", "Desc"},
    {"VALOR_LIQUIDADO", "LIQUIDADO_SOMADO", "Liquidado"},
}};

using ValoresTotais = std::array<double, QuantasColunasTotais>;

// The position of a column in ColunasTotais, by its name.
constexpr int PosicaoColunaTotal(std::string_view campo) {
    for (int c = 0; c < QuantasColunasTotais; ++c) {
        if (campo == ColunasTotais[c].campo) {
            return c;
        }
    }
    return -1;
}

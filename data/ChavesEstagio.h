#pragma once
// The staging lists of QUIRA.CLAUSULA_IN by key: what each list holds for the IN conditions of
// the receivables report. The report's SQL texts read the same keys (CHAVE = n).
namespace chaveEstagio {

// The indexes of the detail rows printed so far; the quotations of the summary list them.
inline constexpr int Indices = 1;
// The companies of the company memo (codes).
inline constexpr int Empresas = 2;
// The title kinds to consider (codes).
inline constexpr int Especies = 3;
// The title kinds to leave out (codes).
inline constexpr int EspeciesDesconsideradas = 4;
// The ticked title origins (letters).
inline constexpr int Origens = 5;

} // namespace chaveEstagio

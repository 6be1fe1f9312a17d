#pragma once
// Saved filters of the receivables report: one JSON format, read and written by the report
// window and by quira-report, and the filter options of quira-report, which use the same names
// as the file's keys. Version 1 of the format (every key but "versao" optional; a missing key
// keeps the window's default):
//
//   {
//     "versao": 1,
//     "data-inicial": "2026-01-01",  "data-final": "2026-12-31",   (date or null: empty field)
//     "data-base": "2026-12-15",                                   (date or null: today)
//     "periodo-relativo": "vencimento" | "baixa" | "emissao",
//     "situacao": "pendentes" | "liquidados" | "todos",
//     "quebra": "cliente" | "vencimento" | "agente" | "especie-cobranca",
//     "empresa-local": 0,  "empresa": [1, 2],
//     "especies": [901],  "especies-desconsiderar": [],
//     "origem": ["adiantamento", "contrato", "conversao", "diversos", "faturamento", "previsoes"],
//     "regiao": 0, "agente": 0, "tipo-cliente": 0, "especie-cobranca": 0, "indice": 0,
//     "banco": 0, "tipo-baixa": 0, "objeto-custo": 0, "bordero": 0,          (codes; 0 = all)
//     "matriz": "", "cliente": "",                                 (tax numbers; "" = all)
//     "cheques-pre-datados": true, "titulos-bordero": false, "abatimento": true,
//     "baixa-perda": false, "baixa-cancelamento": true, "resumo-indices": true
//   }
//
// Reading is strict: malformed JSON, a key not listed here, a value of the wrong type, a date
// that is not yyyy-mm-dd or a code that is not a whole number from 0 throw EArquivoFiltros
// naming the file and the key, and the filters passed in are not touched. The descriptions of
// the codes are not part of the file: whoever opens it runs the code boxes' checks, which also
// fill the descriptions.
#include "reports/receivables/queries/TFiltrosRelatorio.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace filtrosArquivo {

// The version this program writes and reads.
constexpr int Versao = 1;
// The largest filters file read, in bytes: a saved file of every key is under 2 KB.
constexpr qint64 TamanhoMaximo = 1024 * 1024;

// Applies the keys of `json` to a copy of `filtros` and returns it. `origem` names the source in
// messages (a file name). Throws EArquivoFiltros.
TFiltrosRelatorio DeJson(const QJsonObject& json, const TFiltrosRelatorio& filtros,
                         const QString& origem);
// Every key of the format with the values of `filtros`, "versao" first.
QJsonObject ParaJson(const TFiltrosRelatorio& filtros);

// Reads the file into a copy of `filtros`. Throws EArquivoFiltros (also when the file cannot be
// read, is not a regular file or is longer than TamanhoMaximo).
TFiltrosRelatorio Le(const QString& arquivo, const TFiltrosRelatorio& filtros);
// Writes the file in place of any old one (a whole new file or none). Throws EArquivoFiltros.
void Grava(const QString& arquivo, const TFiltrosRelatorio& filtros);

// Filter options of the command: "--name value" for every key of the format (lists written
// "1,2", dates yyyy-mm-dd), "--periodo START:END" for both dates, "--name"/"--sem-name" for the
// check boxes. The names, without dashes, that take a value:
QStringList OpcoesComValor();
// ... and the check boxes (each also as "sem-" + name).
QStringList OpcoesLogicas();
// Applies one option to a copy of `filtros`. `valor` is ignored for the check boxes. Throws
// EArquivoFiltros naming the option.
TFiltrosRelatorio AplicaOpcao(const QString& nome, const QString& valor,
                              const TFiltrosRelatorio& filtros);

// Day numbers and the file's dates (yyyy-mm-dd); nullopt for a text that is no such date.
std::optional<double> DataDeTexto(const QString& texto);
QString TextoDeData(double dia);

} // namespace filtrosArquivo

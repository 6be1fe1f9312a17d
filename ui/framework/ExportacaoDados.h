#pragma once
// What the export services of the report windows write, without any window: workbooks of a
// query's records, the semicolon-separated text file, the PDF of a report, and the opening of a
// workbook in the desktop's spreadsheet program. Messages and questions belong to the window
// (TF_Print_Form5); these routines only write, and throw when they cannot.
//
// Every file is written beside its target and renamed into place when complete
// (files::ReplacementFile), so a failed export leaves the former file as it was, and a target
// that is not a regular file (a folder, a device, a FIFO) or is read-only is refused.
//
// Workbook cells by field type (GravaPlanilha): float → number; integer → number; date → date
// cell with built-in format 14, 20 or 22 by the value's day and time parts; anything else →
// the field's display text. A null number is written as 0. A null date is written as an empty
// cell with the short-date format: the day number 0 would show as 30/12/1899 (or 00/01/1900), a
// date nobody entered.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db {
class TQuery;
}
namespace report {
class Report;
}

namespace exportacao {

// Field indexes whose ",display name," occurs in `pFields` (exact, case-sensitive), in field
// order. A list without its leading comma therefore leaves out its first name.
std::vector<int> CamposSelecionados(db::TQuery& query, const QString& pFields);
// Every field index of the open query.
std::vector<int> TodosOsCampos(db::TQuery& query);

// Rewinds the query and writes the worksheet "Relatório" (header row of display names, then one
// row per record with the `campos` in consecutive columns), followed by `folhasVazias` empty
// worksheets with the default names. Leaves the query after its last record.
void GravaPlanilha(db::TQuery& query, const std::vector<int>& campos, const QString& caminho,
                   int folhasVazias);

// The workbook of the automated spreadsheet route: the first `numeroTotalColunas` fields (0:
// all; more than the field count is refused before anything is written), the header written
// with the first record (an empty query gives a workbook without a header), column widths grown
// by the header and values, and each value written as a number when its text converts to one
// under the module's format settings, else as a date when it converts to a date, else as text.
void GravaPlanilhaAutomacao(db::TQuery& query, const QString& caminho, int numeroTotalColunas);

// One column of the text file: the query field named `campo` (exact, case-sensitive), titled
// `descricao`.
struct ColunaCsv {
    QString campo;
    QString descricao;
};
// Parses a JSON array of {"campo", "descricao"} objects. Not an array: db::EConvertError. An
// element that is not an object or lacks a string "campo" or "descricao": std::runtime_error.
std::vector<ColunaCsv> LeColunasCsv(const QString& pJsonArrayStr);
// Writes the text file from the query's current record on (no rewind): UTF-8 with byte-order
// mark, every line ended by CR LF, every value and title followed by ";", ";" removed from the
// values, text values a spreadsheet would run as a formula neutralised (files::SafeCsvText);
// columns whose field the query lacks are left out.
void GravaCsv(db::TQuery& query, const std::vector<ColunaCsv>& colunas, const QString& caminho);

// Prints the report into the PDF file `caminho` (device "PDFFile", no print dialog); the report
// keeps those settings. A file the engine could not complete is not put in place.
void GravaPdf(report::Report& relatorio, const QString& caminho);

// Opens a workbook in the desktop's spreadsheet program, started detached: the command set by
// configuration (QUIRA_SPREADSHEET_OPENER, else `spreadsheet_opener` of the configuration file;
// the file's path is added as the last argument), otherwise xdg-open, otherwise
// `soffice --calc`. Returns false when none of them could be started.
bool AbrePlanilha(const QString& arquivo);
// The commands AbrePlanilha tries, in order, each with its arguments (the file last).
std::vector<QStringList> ComandosAbrirPlanilha(const QString& arquivo);

} // namespace exportacao

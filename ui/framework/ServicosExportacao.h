#pragma once
// The export services of the report windows as the user meets them: the overwrite question,
// the closing question and messages, the wait cursor and the failure rules of each route.
// TF_Print_Form5's public services call these; the files are written by ExportacaoDados.
#include <QString>
#include <vector>

class TF_Print_Form5;
namespace db {
class TQuery;
}
namespace report {
class Report;
}

namespace exportacao {

extern const QString kMensagemErroPlanilha;
extern const QString kPerguntaSobrescrever;
extern const QString kMensagemSucesso;

// Opens the export-target dialog for the three values, modally; released when it closes.
void ExportarRelatorio(db::TQuery* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);
// The workbook of `campos` through the window's spreadsheet state (one more empty worksheet per
// export on the same window). Any failure: the information message, nothing passed on. On
// success the question whether to show the workbook.
void ExportarPlanilha(TF_Print_Form5& janela, db::TQuery& query, const std::vector<int>& campos,
                      const QString& caminho);
// The workbook of the automated route: overwrite question, wait cursor, success message;
// failures are passed on with the cursor restored.
void ExportarExcel(db::TQuery& query, const QString& caminho, int NumeroTotalColunas);
// The text file: a list that is not a JSON array passes its conversion error on; any other
// failure is passed on as "Erro ao Gerar Arquivo!\r" followed by its message. Nothing written
// on failure, no message on success.
void ExportarCsv(db::TQuery& query, const QString& caminho, const QString& pJsonArrayStr);
// The PDF file: overwrite question, the report engine's failures passed on, success message.
void ExportarPdf(report::Report& relatorio, const QString& caminho);
// Shows a workbook in the desktop's spreadsheet program; the warning when none starts.
void AbrirPlanilha(const QString& arquivo);

} // namespace exportacao

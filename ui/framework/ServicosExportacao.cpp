/*
 * Takes the user through the exports of the report windows: it asks what has to be asked, leaves
 * the writing to the Grava routines and reports the outcome. The routes differ in who learns of a
 * failure: ExportarPlanilha shows a message and returns normally, while the Excel, CSV and PDF
 * routes let an exception reach their caller. Between calls the state lives outside, in the global
 * F_RelatorioExportar and in the window's worksheet counter.
 */
#include "ui/framework/ServicosExportacao.h"

#include "platform/db/DatabaseError.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TCursorGuard.h"
#include "platform/toolkit/TMessageService.h"
#include "ui/framework/ExportacaoDados.h"
#include "ui/framework/TF_Print_Form5.h"
#include "ui/framework/TF_RelatorioExportar.h"

#include <QFileInfo>
#include <memory>
#include <stdexcept>

namespace exportacao {

using toolkit::TMessageService;
using toolkit::TMsgDlgBtn;
using toolkit::TMsgDlgType;

// The extern declarations in the header give these constants external linkage; without that
// include each would be local to this source file.
const QString kMensagemErroPlanilha = QStringLiteral(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou "
    "OpenOffice.");
const QString kPerguntaSobrescrever =
    QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kMensagemSucesso = QStringLiteral("Relatório exportado com sucesso");

namespace {

// True when the export may go on: no file there, or the user agreed to replace it.
bool podeGravar(const QString& caminho) {
    // The question is put just when something exists at the path, and any answer other than Yes
    // counts as a refusal.
    return !QFileInfo::exists(caminho) ||
           TMessageService::instance().MessageDlg(kPerguntaSobrescrever, TMsgDlgType::mtWarning,
                                                  {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
               toolkit::mrYes;
}

// Keeps the text of the cause but not its type, so callers can no longer tell the kinds of failure
// apart.
std::runtime_error erroArquivo(const std::exception& causa) {
    return std::runtime_error(std::string("Erro ao Gerar Arquivo!\r") + causa.what());
}

} // namespace

void ExportarRelatorio(db::TQuery* Q_Registro, report::Report* ppRelatorio,
                       int NumeroTotalColunas) {
    std::unique_ptr<TF_RelatorioExportar> janela(TF_Single_Form5::Create<TF_RelatorioExportar>());
    if (toolkit::TApplication* application = toolkit::TApplication::instance()) {
        application->Own(janela.get());
    }
    F_RelatorioExportar = janela.get();
    // Declared after janela and so destroyed before it: the global pointer is cleared while the
    // window still exists, also when ShowModal throws.
    struct Libera {
        ~Libera() { F_RelatorioExportar = nullptr; }
    } libera;
    janela->Q_Registro = Q_Registro;
    janela->ppRelatorio = ppRelatorio;
    janela->NumeroTotalColunas = NumeroTotalColunas;
    TMessageService::instance().ShowModal(janela.get());
}

void ExportarPlanilha(TF_Print_Form5& janela, db::TQuery& query, const std::vector<int>& campos,
                      const QString& caminho) {
    // The spreadsheet state appends its worksheet before anything else can fail.
    ++janela.FolhasAnexadasXLS;
    try {
        // With the counter at 2 on entry, this export gets 3 empty worksheets. The counter is not
        // taken back when the writing fails.
        GravaPlanilha(query, campos, caminho, janela.FolhasAnexadasXLS);
    } catch (const std::exception&) {
        TMessageService::instance().MessageDlg(kMensagemErroPlanilha, TMsgDlgType::mtInformation,
                                               {TMsgDlgBtn::mbOK});
        // The caller sees a normal return here and cannot tell it from a success.
        return;
    }
    if (TMessageService::instance().MessageBox(
            QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
            QStringLiteral(".:: Processo Concluído ::."), TMsgDlgType::mtConfirmation,
            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == toolkit::mrYes) {
        AbrirPlanilha(caminho);
    }
}

void ExportarExcel(db::TQuery& query, const QString& caminho, int NumeroTotalColunas) {
    if (!podeGravar(caminho)) {
        return;
    }
    {
        // The inner block ends the guard before the success message, so the message box appears
        // with the normal cursor.
        toolkit::TCursorGuard cursor(Qt::BusyCursor);
        GravaPlanilhaAutomacao(query, caminho, NumeroTotalColunas);
    }
    TMessageService::instance().MessageDlg(kMensagemSucesso, TMsgDlgType::mtInformation,
                                           {TMsgDlgBtn::mbOK});
}

void ExportarCsv(db::TQuery& query, const QString& caminho, const QString& pJsonArrayStr) {
    std::vector<ColunaCsv> colunas;
    try {
        colunas = LeColunasCsv(pJsonArrayStr);
    } catch (const db::EConvertError&) {
        // This handler must stay ahead of the general one, because the first match wins and the
        // conversion error has to leave unwrapped.
        throw;
    } catch (const std::exception& causa) {
        throw erroArquivo(causa);
    }
    // A separate try, so that a conversion error raised while writing is wrapped like any other
    // failure. The column list is complete by now, so a bad list never gets as far as the file.
    try {
        GravaCsv(query, colunas, caminho);
    } catch (const std::exception& causa) {
        throw erroArquivo(causa);
    }
}

void ExportarPdf(report::Report& relatorio, const QString& caminho) {
    if (!podeGravar(caminho)) {
        return;
    }
    GravaPdf(relatorio, caminho);
    TMessageService::instance().MessageDlg(kMensagemSucesso, TMsgDlgType::mtInformation,
                                           {TMsgDlgBtn::mbOK});
}

void AbrirPlanilha(const QString& arquivo) {
    // AbrePlanilha starts the program and returns whether one started; AbrirPlanilha, one letter
    // longer, adds the warning.
    if (!AbrePlanilha(arquivo)) {
        TMessageService::instance().MessageBox(
            QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                           "Verifique se algum destes softwares estão instalado!"),
            QStringLiteral(".:: Advertência ::."), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    }
}

} // namespace exportacao

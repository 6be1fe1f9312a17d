/*
 * Lets the user pick a format and a target path and has a hidden report window write the file.
 * FormCreate creates that window and publishes it as F_Print_Form5; the save button checks the
 * path and the data source, then calls the matching export method on it. The opener supplies the
 * query for Excel or the report for PDF, and only the one belonging to the chosen format has to be
 * set. FormDestroy withdraws the global pointer and frees the window.
 */
#include "ui/framework/TF_RelatorioExportar.h"

#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TMessageService.h"
#include "platform/toolkit/controls/TEdit.h"
#include "ui/framework/TF_Print_Form5.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QStyle>
#include <stdexcept>

TF_RelatorioExportar* F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);
    // The search button inherited from the base window serves as the save button, so saving
    // arrives in B_LocalizaClick.
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->hide();
    b_imprime->hide();
    b_grafico->hide();

    Label1 = new QLabel(QStringLiteral("Formato"), ClientArea);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(8, 24, 60, 21);
    cxComboFormaExportar = new QComboBox(ClientArea);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // The order matters: B_LocalizaClick takes index 0 as Excel and any other index as PDF.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setGeometry(74, 24, 219, 21);
    Label1->setBuddy(cxComboFormaExportar);

    Label11 = new QLabel(QStringLiteral("Caminho"), ClientArea);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label11->setGeometry(8, 56, 60, 21);
    caminho = new controls::TEdit(ClientArea);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(74, 56, 331, 21);
    Label11->setBuddy(caminho);
    b_arquivo = new controls::TSpeedButton(ClientArea);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setGeometry(407, 55, 20, 22);
    b_arquivo->OnClick = [this](QObject* sender) { b_arquivoClick(sender); };

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, true);
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog, true);

    setTabOrder(cxComboFormaExportar, caminho);
}

TF_RelatorioExportar::~TF_RelatorioExportar() {
    // During destruction the virtual call resolves to this class's FormDestroy, never to an
    // override further down.
    toolkit::RunHandler(this, [this] { FormDestroy(this); });
}

void TF_RelatorioExportar::FormCreate(QObject* Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    // Create also runs the hidden window's FormCreate, although that window is not shown here.
    impressao_.reset(TF_Print_Form5::Create<TF_Print_Form5>());
    if (toolkit::TApplication* application = toolkit::TApplication::instance()) {
        application->Own(impressao_.get());
    }
    F_Print_Form5 = impressao_.get();
}

void TF_RelatorioExportar::FormShow(QObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    // Each show starts with Excel again; the path typed earlier is left as it is.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject* Sender) {
    TF_Consult_Form5::FormDestroy(Sender);
    // Clears the global only if it still points to this dialog's window, since a second dialog may
    // have published its own. The comparison has to come before the reset, which destroys the
    // window and empties the pointer.
    if (F_Print_Form5 == impressao_.get()) {
        F_Print_Form5 = nullptr;
    }
    impressao_.reset();
}

void TF_RelatorioExportar::b_arquivoClick(QObject*) {
    // The dialog object is reused, so an acceptance left from an earlier run is wiped before the
    // result is read below.
    SaveDialog1->setResult(QDialog::Rejected);
    toolkit::TMessageService::instance().ShowModal(SaveDialog1);
    if (SaveDialog1->result() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) {
        return;
    }
    QString escolhido = SaveDialog1->selectedFiles().constFirst();
    // The dialog's default extension, also where the dialog left it to the caller.
    if (QFileInfo(escolhido).suffix().isEmpty()) {
        // A name without an extension gets one: "vendas" becomes "vendas.xlsx", while "vendas.csv"
        // is kept.
        escolhido += QLatin1Char('.') + SaveDialog1->defaultSuffix();
    }
    caminho->setText(escolhido);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    // Tests for an empty text only; the focus goes back to the path box so the user can type at
    // once.
    if (caminho->text().isEmpty()) {
        toolkit::MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. "
                                           "Por favor, verifique!"),
                            toolkit::TMsgDlgType::mtInformation, {toolkit::TMsgDlgBtn::mbOK});
        caminho->setFocus();
        return;
    }
    // FormCreate is what fills impressao_, so creation has to be complete before the pointer is
    // used below.
    AfterConstruction();
    if (cxComboFormaExportar->currentIndex() == 0) {
        if (!Q_Registro) {
            // Thrown before anything is exported. The report is not looked at on this branch, just
            // as the query is not on the other.
            throw std::runtime_error("Não há consulta para exportar.");
        }
        impressao_->exportar_excel2(*Q_Registro, caminho->text());
    } else {
        if (!ppRelatorio) {
            throw std::runtime_error("Não há relatório para exportar.");
        }
        impressao_->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    }
}

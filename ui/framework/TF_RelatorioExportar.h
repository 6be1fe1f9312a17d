#pragma once
// The export-target dialog: a format ("Excel" or "PDF") and a target path, written by the
// export services of a hidden report window it owns (F_Print_Form5). "&Salvar" exports and the
// dialog stays open for another export; "Sair" or Esc closes it.
#include "ui/framework/TF_Consult_Form5.h"

#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class TF_Print_Form5;
namespace controls {
class TEdit;
}
namespace db {
class TQuery;
}
namespace report {
class Report;
}

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    QLabel* Label1;
    QComboBox* cxComboFormaExportar;
    QLabel* Label11;
    controls::TEdit* caminho;
    controls::TSpeedButton* b_arquivo;
    QFileDialog* SaveDialog1;

    // Set by the opener before showing.
    db::TQuery* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0; // kept, not used here

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender) override;
    void b_arquivoClick(QObject* Sender);

private:
    std::unique_ptr<TF_Print_Form5> impressao_;
};

extern TF_RelatorioExportar* F_RelatorioExportar;

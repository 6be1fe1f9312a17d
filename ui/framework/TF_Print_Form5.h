#pragma once
// The base of the report windows: the tool bar (preview, print, export, send, close), the
// guarded preview and print actions, Enter-key navigation, the print set-up dialog, a one-call
// preview, and the window's translation table, which follows the language dispatcher.
//
// Guarded actions: FormCreate takes the click handlers bound to B_Visualiza and B_Imprime at
// that moment (a derived window binds them in its constructor, or overrides B_VisualizaClick
// and B_ImprimeClick) and puts the guard in front of them: the focused control finishes its
// input first, and a second start while one runs is silently refused.
//
// Creation: construct with Create<T>(...) so that FormCreate runs once the whole window,
// derived part included, exists (the first show runs it otherwise).
#include "platform/toolkit/TsiLang.h"
#include "platform/toolkit/TsiLangDispatcher.h"
#include "platform/toolkit/controls/TKeyPreview.h"
#include "platform/toolkit/controls/TSpeedButton.h"

#include <QFrame>
#include <QWidget>
#include <functional>
#include <utility>

class QPrintDialog;

namespace db {
class TQuery;
}
namespace report {
class Report;
}

class TF_Print_Form5 : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = controls::TSpeedButton::TNotifyEvent;
    // Shows a report in the preview window and returns when that window closes.
    using TPreviewWindow = std::function<void(report::Report& Report)>;

    // `dispatcher`: the language dispatcher the translation table follows; nullptr takes the
    // data module's siLangDispatcher_Main when the data module exists.
    explicit TF_Print_Form5(QWidget* parent = nullptr,
                            toolkit::TsiLangDispatcher* dispatcher = nullptr);

    template <class T, class... Args> static T* Create(Args&&... args) {
        T* window = new T(std::forward<Args>(args)...);
        window->AfterConstruction();
        return window;
    }
    // Runs FormCreate once; failures propagate to whoever creates the window.
    void AfterConstruction();

    QPrintDialog* PrintDialog1;
    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    controls::TSpeedButton* B_Sair;
    controls::TSpeedButton* B_Imprime;
    controls::TSpeedButton* B_Visualiza;
    QFrame* Bevel_Panel;
    controls::TSpeedButton* B_Envia;
    toolkit::TsiLang* siLang_F_Print_Form5;
    controls::TSpeedButton* B_Exportar;
    QWidget* ToolButton1;
    // Where a derived window puts its own controls, below the tool bar.
    QWidget* ClientArea;

    bool BotaoClicado = false;
    TNotifyEvent EventoVisualizaFilho;
    TNotifyEvent EventoImprimeFilho;
    // Slots for derived windows; nothing in this class reads them.
    db::TQuery* MainTable = nullptr;
    report::Report* ppRelatorio = nullptr;
    qint32 QuantidadeColunas = 0;
    qint32 forma_exportar = 0;
    QString caminho;

    virtual void FormCreate(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void FormShow(QObject* Sender);
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void ToolButton6Click(QObject* Sender);
    // Shows the print set-up dialog; the answer is not used.
    virtual void B_ConfiguraClick(QObject* Sender);
    // Shows the report in the preview window; the window is released when it closes.
    void Preview(QObject* Sender, report::Report& Report);

    // The preview window Preview opens: a TF_Preview by default; tests replace it.
    static TPreviewWindow& PreviewWindow();

    // Export services (ServicosExportacao: messages and failure rules; ExportacaoDados: files).
    void exportar_relatorio(db::TQuery* Q_Registro, report::Report* ppRelatorio,
                            int NumeroTotalColunas);
    void exportar_excel2(db::TQuery& Q_Registro, const QString& caminho);
    void exportar_excel_filtro_fields(db::TQuery& Q_Registro, const QString& pFields,
                                      const QString& caminho);
    void exportar_excel(db::TQuery& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    void exportar_csv_filtro_fields(db::TQuery& DataSet, const QString& caminho,
                                    const QString& pJsonArrayStr);
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    // The spreadsheet state kept between exports of this window: each workbook export appends
    // one more empty worksheet.
    int FolhasAnexadasXLS = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ExecutaVisualizaFilho(QObject* Sender);
    void ExecutaImprimeFilho(QObject* Sender);
    void executaGuardado(const TNotifyEvent& handler, QObject* Sender);
    void buildTranslations(toolkit::TsiLangDispatcher* dispatcher);

    controls::TKeyPreview* keyPreview_;
    bool created_ = false;
    bool placed_ = false;
};

// The hidden report window of the export-target dialog.
extern TF_Print_Form5* F_Print_Form5;

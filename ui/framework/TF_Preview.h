#pragma once
// The preview window: one report on screen, page by page, with page buttons, a go-to-page
// field, a zoom list, printing and a status line. Created for one task: Execute shows it
// modally and returns when it closes; the opener releases it then.
//
// The report is generated the first time the page field takes the focus (it is the first
// control to take it when the window opens). Closing the window while pages are being produced
// cancels the production, which closes the report's pipelines.
//
// Search: Ctrl+F (or the "Localizar" box on the tool bar) finds a text on every page, also
// pages still being produced (report::PageSearch, read in slices of at most 10 ms between the
// window's events); Enter or F3 goes to the next hit, Shift+Enter or Shift+F3 to the prior one,
// round from the end to the beginning with a message on the status line; the hit is marked on
// the page and the box shows "n de m". Esc closes the search (and, with no search open, the
// window).
//
// Groups: the panel "Grupos" beside the page lists the report's outline (report::Outline: cost
// object, break value, "Resumo Geral" ...) as a tree with each entry's page, filled while the
// pages are produced; a click or Enter on an entry shows its page. B_Grupos shows or hides the
// panel; the choice is remembered for the next preview (PreferenciasVisualizacao).
#include "platform/toolkit/controls/TSpeedButton.h"

#include <QStyle>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TNumEdit;

namespace report {
class PageList;
class PageSearch;
class PageView;
class Report;
} // namespace report

class TF_Preview : public QWidget {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report to the viewer and shows the window modally; returns when it closes.
    // The report is detached from the viewer again before returning, also on failure.
    void Execute(report::Report& Report);

    QWidget* ToolBar1;
    controls::TSpeedButton* B_Sair;
    controls::TSpeedButton* B_Imprime;
    controls::TSpeedButton* B_Grupos; // checked: the groups panel is shown
    QFrame* ToolButton7;
    QWidget* Panel4;
    QFrame* Panel2;
    QLabel* Label2;
    controls::TSpeedButton* SpeedButton3;
    controls::TSpeedButton* SpeedButton4;
    TNumEdit* NumEdit1;
    controls::TSpeedButton* SpeedButton5;
    controls::TSpeedButton* SpeedButton6;
    QFrame* Panel3;
    QLabel* Label3;
    QComboBox* AdrockComboBox1;
    QFrame* Panel5;
    QLabel* Label5;
    QLabel* L_Ocorrencias; // "n de m"
    QLineEdit* E_Localizar;
    controls::TSpeedButton* B_OcorrenciaAnterior;
    controls::TSpeedButton* B_ProximaOcorrencia;
    QSplitter* Splitter1;
    QTreeWidget* TV_Grupos; // the report's outline: title and page of each entry
    report::PageView* ppViewer1;
    QFrame* Panel1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Localizar1;
    QAction* LocalizarProxima1;
    QAction* LocalizarAnterior1;
    QAction* Sair1;

    // The report has been generated into the viewer.
    bool Executed = false;

    // Produces the report into the viewer now unless that was done already. The page field's
    // enter handler asks for it when the window opens; an opener that answers the modal display
    // itself (a test) may call it directly.
    void Generate();

    // The printer B_Imprime prints on (not owned); without one a default printer is used.
    // Whether a print dialog is shown follows the report's own print settings; the dialog then
    // offers the pages of the report and the page on screen.
    void SetPrinter(QPrinter* printer) { printer_ = printer; }

    virtual void FormShow(QObject* Sender);
    virtual void NumEdit1Enter(QObject* Sender);
    virtual void NumEdit1Exit(QObject* Sender);
    virtual void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    virtual void ppViewer1PageChange(QObject* Sender);
    virtual void ppViewer1StatusChange(QObject* Sender);
    virtual void AdrockComboBox1Change(QObject* Sender);
    virtual void SpeedButton3Click(QObject* Sender);
    virtual void SpeedButton4Click(QObject* Sender);
    virtual void SpeedButton5Click(QObject* Sender);
    virtual void SpeedButton6Click(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void Imprime1Click(QObject* Sender);
    virtual void Irparapgina1Click(QObject* Sender);
    virtual void Zoom1Click(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    virtual void Localizar1Click(QObject* Sender);
    virtual void LocalizarProxima1Click(QObject* Sender);
    virtual void LocalizarAnterior1Click(QObject* Sender);
    virtual void E_LocalizarChange(QObject* Sender);
    virtual void B_OcorrenciaAnteriorClick(QObject* Sender);
    virtual void B_ProximaOcorrenciaClick(QObject* Sender);
    virtual void B_GruposClick(QObject* Sender);
    virtual void TV_GruposClick(QObject* Sender);

    // The search open, or nullptr.
    const report::PageSearch* Busca() const { return busca_.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildMenu();
    void buildSearchPanel(QWidget* parent);
    controls::TSpeedButton* pageButton(QWidget* parent, const QString& name, const QString& hint,
                                       const QString& glyph, void (TF_Preview::*handler)(QObject*));

    // What the user asked the search for, answered once the pages read can tell.
    enum class Pedido { Nenhum, Primeira, Proxima, Anterior };
    void IniciaBusca();
    void PedeOcorrencia(Pedido pedido);
    void ContinuaBusca();
    void AtendePedido();
    void MarcaOcorrencias(bool mostraAtual);
    void MostraContagem();
    void FechaBusca();

    void buildGroupsPanel();
    void AtualizaGrupos();
    void MostraGrupos();
    void MarcaGrupoDaPagina();

    report::Report* report_ = nullptr;
    QPrinter* printer_ = nullptr;
    std::unique_ptr<report::PageSearch> busca_;
    Pedido pedido_ = Pedido::Nenhum;
    QTimer* buscaTimer_ = nullptr;

    // The outline entries read so far from the pages shown: their items and pages, by index.
    std::weak_ptr<const report::PageList> gruposDe_;
    QTimer* gruposTimer_ = nullptr;
    std::vector<QTreeWidgetItem*> grupos_;
    std::vector<int> paginasGrupos_;
    bool gruposVisiveis_ = true;
};

// The preview window while one is open through the report window base, else nullptr.
extern TF_Preview* F_Preview;

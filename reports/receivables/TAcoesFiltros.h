#pragma once
// The saved-filters and workbook actions of the receivables report window, added to its tool
// bar: "Planilha" beside "Visualiza" and "Imprime" (the report as a workbook, as quira-report
// --xlsx writes it), and "Filtros" with the menu items "Abrir filtros…" (Ctrl+O) and "Salvar
// filtros…" (Ctrl+S), which read and write the saved filters file of FiltrosArquivo.
//
// Opening a file changes no control unless the whole file is good: a malformed file, an
// unknown key or a wrong type shows its message; then the codes are checked as the code boxes
// check them (the window's messages, for instance a restricted user's client of another
// region), and only filters that pass are written into the controls, with their descriptions.
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class TF_RTituloReceberAberto;
namespace controls {
class TSpeedButton;
}

class TAcoesFiltros : public QObject {
    Q_OBJECT
public:
    // Adds the buttons, the menu and the shortcuts to `janela` (which owns this object).
    explicit TAcoesFiltros(TF_RTituloReceberAberto* janela);

    controls::TSpeedButton* B_Planilha;
    controls::TSpeedButton* B_Filtros;
    QMenu* MenuFiltros;
    QAction* AbrirFiltros;
    QAction* SalvarFiltros;

    // The file a user picks: `salvar` for a file to write; an empty text when he cancels.
    using TEscolheArquivo = std::function<QString(QWidget* janela, bool salvar,
                                                  const QString& titulo, const QString& filtro)>;
    // A file dialog by default; tests replace it.
    static TEscolheArquivo& EscolheArquivo();

    // The actions without their dialog. Each shows its own message when it cannot complete and
    // returns whether it did.
    bool AbreArquivo(const QString& arquivo);
    bool SalvaArquivo(const QString& arquivo);
    bool GeraPlanilha(const QString& arquivo);

    void AbrirFiltrosClick(QObject* Sender);
    void SalvarFiltrosClick(QObject* Sender);
    void B_PlanilhaClick(QObject* Sender);

private:
    TF_RTituloReceberAberto* janela_;
};

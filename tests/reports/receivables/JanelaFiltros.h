#pragma once
// The filter window on the fixture registry, for the window tests: the search dialog, the
// module's application object recording failures, message boxes answered with OK, and a
// search-dialog answer that picks a row as a user does (arrow keys in the grid, then Enter) or
// cancels with Esc, recording what the dialog listed.
#include "BaseFiltros.h"
#include "reports/receivables/TF_RTituloReceberAberto.h"
#include "tests/ui/framework/FormTestSupport.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TF_PesquisaGlobal5;

namespace testsupport {

// What one search showed: its statement and its rows (every column as text).
struct PesquisaVista {
    QString sql;
    std::vector<QStringList> linhas;
    // Column `coluna` (0-based) of every row.
    QStringList Coluna(int coluna) const;
};

class JanelaFiltros {
public:
    explicit JanelaFiltros(const QString& usuario = QStringLiteral("DEMO"));
    ~JanelaFiltros();

    BaseFiltros base;
    RecordingApplication app;
    TF_RTituloReceberAberto* janela = nullptr;
    std::vector<PesquisaVista> pesquisas;

    // The next searches pick the row holding `valor` in any column (cancel when no row does),
    // or cancel when `valor` is empty.
    void Responde(std::optional<QString> valor);
    // The warnings shown so far.
    QStringList Avisos() const;
    QStringList Falhas() const;

    // Clicks into the box, selects its text and types `texto` (ASCII).
    void Digita(QWidget* caixa, const QString& texto);
    // Types into the box, then leaves it with Tab.
    void DigitaESai(QWidget* caixa, const QString& texto);
    void Tecla(QWidget* alvo, Qt::Key tecla);
    // Makes the window the active one again, as a user's click does after a search closed
    // (the offscreen platform activates no window by itself).
    void Ativa();
    QWidget* Foco() const;

private:
    std::unique_ptr<TF_PesquisaGlobal5> dialogo_;
};

} // namespace testsupport

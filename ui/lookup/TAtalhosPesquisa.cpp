/*
 * Filters the key presses of a search dialog: keys without Ctrl or Alt go to the router, and the
 * action it returns runs in place of the control's own handling.
 */
#include "ui/lookup/TAtalhosPesquisa.h"

#include "platform/toolkit/Handlers.h"

#include <QKeyEvent>
#include <QWidget>

namespace pesquisa {

TAtalhosPesquisa::TAtalhosPesquisa(QWidget* janela, Roteador roteador)
    : TFormKeyFilter(janela), roteador_(std::move(roteador)) {}

bool TAtalhosPesquisa::KeyPressed(QWidget* focado, QKeyEvent* tecla) {
    if (!Form()->isVisible()) {
        return false;
    }
    if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        return false;
    }
    // Keypad Enter is turned into Return, so a router needs one case for both.
    const int codigo = tecla->key() == Qt::Key_Enter ? int(Qt::Key_Return) : tecla->key();
    std::function<void()> acao = roteador_(focado, codigo);
    if (!acao) {
        return false;
    }
    toolkit::RunHandler(Form(), acao);
    tecla->accept();
    return true;
}

} // namespace pesquisa

#pragma once
// The shortcuts of a search dialog's menus (Enter, Esc, F3): every key pressed in a control of
// the dialog reaches the router first, which tells which menu item the key runs given the
// focused control. A key the router takes never reaches the control.
#include "platform/toolkit/controls/TFormKeyFilter.h"

#include <functional>

namespace pesquisa {

class TAtalhosPesquisa : public controls::TFormKeyFilter {
    Q_OBJECT
public:
    // Gets the focused control and the key (Qt::Key_*); returns the action to run, or an empty
    // function when the key belongs to the control.
    using Roteador = std::function<std::function<void()>(QWidget* focado, int tecla)>;

    TAtalhosPesquisa(QWidget* janela, Roteador roteador);

protected:
    bool KeyPressed(QWidget* focado, QKeyEvent* tecla) override;

private:
    Roteador roteador_;
};

} // namespace pesquisa

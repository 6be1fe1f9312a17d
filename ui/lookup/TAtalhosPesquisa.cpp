#include "ui/lookup/TAtalhosPesquisa.h"

#include "platform/toolkit/Handlers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace pesquisa {

TAtalhosPesquisa::TAtalhosPesquisa(QWidget* janela, Roteador roteador)
    : QObject(janela), janela_(janela), roteador_(std::move(roteador)) {
    qApp->installEventFilter(this);
}

TAtalhosPesquisa::~TAtalhosPesquisa() {
    if (qApp) {
        qApp->removeEventFilter(this);
    }
}

bool TAtalhosPesquisa::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !janela_ ||
        !janela_->isVisible()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != janela_ || janela_->focusWidget() != widget) {
        return false;
    }
    auto* tecla = static_cast<QKeyEvent*>(event);
    if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        return false;
    }
    const int codigo = tecla->key() == Qt::Key_Enter ? int(Qt::Key_Return) : tecla->key();
    std::function<void()> acao = roteador_(widget, codigo);
    if (!acao) {
        return false;
    }
    toolkit::RunHandler(janela_, acao);
    tecla->accept();
    return true;
}

} // namespace pesquisa

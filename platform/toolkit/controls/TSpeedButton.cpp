/*
 * Sets up a flat tool button that takes no focus and routes its clicks to a replaceable handler.
 */
#include "platform/toolkit/controls/TSpeedButton.h"

#include "platform/toolkit/Handlers.h"

namespace controls {

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this,
            [this] { toolkit::RunHandler(this, [this] { Click(); }); });
}

void TSpeedButton::Click() {
    if (OnClick) {
        // The copy keeps the running function alive if the handler rebinds OnClick.
        TNotifyEvent handler = OnClick;
        handler(this);
    }
}

} // namespace controls

/*
 * Forwards Qt's toggled signal to OnClick through RunHandler; setting the state the box already
 * has emits no signal and runs nothing.
 */
#include "platform/toolkit/controls/TCheckBox.h"

#include "platform/toolkit/Handlers.h"

namespace controls {

TCheckBox::TCheckBox(QWidget* parent) : TCheckBox(QString(), parent) {}

TCheckBox::TCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    connect(this, &QCheckBox::toggled, this, [this] {
        toolkit::RunHandler(this, [this] {
            if (OnClick) {
                OnClick(this);
            }
        });
    });
}

} // namespace controls

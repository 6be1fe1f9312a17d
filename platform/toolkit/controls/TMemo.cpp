/*
 * Presents a plain-text editor as a list of lines, joined and split at line feeds, and reports
 * text changes through OnChange.
 */
#include "platform/toolkit/controls/TMemo.h"

#include "platform/toolkit/Handlers.h"

namespace controls {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        toolkit::RunHandler(this, [this] {
            if (OnChange) {
                OnChange(this);
            }
        });
    });
}

QStringList TMemo::Lines() const {
    QString text = toPlainText();
    // Splitting an empty text would give one empty line; an empty box has no lines instead.
    if (text.isEmpty()) {
        return {};
    }
    return text.split(QLatin1Char('\n'));
}

void TMemo::SetLines(const QStringList& lines) {
    setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace controls

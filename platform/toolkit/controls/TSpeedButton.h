#pragma once
// A flat tool-bar button: caption under the glyph, hint as tool tip, and a click event that
// windows can read and rebind (a base window wraps its derived window's handler this way).
#include <QToolButton>
#include <functional>

namespace controls {

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TSpeedButton(QWidget* parent = nullptr);

    // The click event; a mouse click runs it through the handler dispatcher.
    TNotifyEvent OnClick;
    // Runs the click event at once, as a click would; failures propagate to the caller.
    void Click();

    // The horizontal place of the button on its tool bar (tool bars order buttons by it).
    int Left() const { return left_; }
    void SetLeft(int left) { left_ = left; }

private:
    int left_ = 0;
};

} // namespace controls

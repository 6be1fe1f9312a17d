#pragma once
// A single-line edit box with the events of the module's code boxes: OnEnter, OnExit (run
// through RunExitHandler, so a guarded action stops with its failure) and OnKeyDown (the
// control's key down, seen before the form's key preview handles the character).
#include "platform/toolkit/controls/ExitHandling.h"
#include "platform/toolkit/controls/TKeyDownTarget.h"

#include <QLineEdit>
#include <functional>

namespace controls {

class TEdit : public QLineEdit, public TKeyDownTarget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    // Key code and modifiers of a key going down; setting Key to 0 swallows it.
    using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;

protected:
    void DoKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TEnterExitPairing pairing_;
};

} // namespace controls

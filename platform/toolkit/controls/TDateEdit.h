#pragma once
// A date box with masked "dd/mm/yyyy" input. Empty is a state of its own (no date), never a
// default date. Leaving the box with a partly typed or impossible date shows a warning, keeps
// the text and the focus, and fails the exit handling with the silent abort. F4 or Alt+Down
// drops a calendar with "Hoje" (today) and "Limpar" (clear) buttons, whose texts the
// localisation file may replace (DateEditToday, DateEditClear).
#include "platform/toolkit/controls/ExitHandling.h"

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <optional>

namespace controls {

class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TDateEdit(QWidget* parent = nullptr);

    // True when no digit is typed.
    bool IsNull() const;
    // The date typed; nothing when empty. Throws db::EConvertError for a text that is no date.
    std::optional<QDate> Date() const;
    // The date as a day number (days since 30/12/1899); throws db::EConvertError when empty or
    // not a date.
    double DateValue() const;
    void SetDate(const std::optional<QDate>& date);
    void SetDateValue(double daysSince1899);
    void Clear();

    // Opens the calendar under the box; the open calendar, nullptr when closed.
    void DropDown();
    QWidget* Popup() const { return popup_; }

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString digits() const;

    QPointer<QWidget> popup_;
    TEnterExitPairing pairing_;
};

} // namespace controls

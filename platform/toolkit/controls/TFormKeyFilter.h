#pragma once
// The skeleton of an application-wide key filter for one form: from its creation to its end it
// sees every key press aimed at the focused control of the form (not the parents the key passes
// on to) before the control does. A derived filter says what it does with the key.
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace controls {

class TFormKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit TFormKeyFilter(QWidget* form);
    ~TFormKeyFilter() override;

protected:
    // A key press aimed at `focused`, the form's focused control; true when the filter took the
    // key, so the control never gets it.
    virtual bool KeyPressed(QWidget* focused, QKeyEvent* event) = 0;
    QWidget* Form() const { return form_; }

    bool eventFilter(QObject* watched, QEvent* event) final;

private:
    QPointer<QWidget> form_;
};

} // namespace controls

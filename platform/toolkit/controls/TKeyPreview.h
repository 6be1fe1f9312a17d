#pragma once
// The key preview of a form: the form sees every key press aimed at one of its controls before
// the control does. The handler gets the key as a character (Enter as '\r', keys without text
// as a null character) and may set it to null to consume the key.
#include <QChar>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace controls {

class TKeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QWidget* focused, QChar& key)>;

    TKeyPreview(QWidget* form, Handler handler);
    ~TKeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> form_;
    Handler handler_;
};

} // namespace controls

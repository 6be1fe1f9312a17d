#pragma once
// The key preview of a form: the form sees every key press aimed at one of its controls before
// the control does. The handler gets the key as a character (Enter as '\r', keys without text
// as a null character) and may set it to null to consume the key.
#include "platform/toolkit/controls/TFormKeyFilter.h"

#include <QChar>
#include <functional>

namespace controls {

class TKeyPreview : public TFormKeyFilter {
    Q_OBJECT
public:
    using Handler = std::function<void(QWidget* focused, QChar& key)>;

    TKeyPreview(QWidget* form, Handler handler);

protected:
    bool KeyPressed(QWidget* widget, QKeyEvent* keyEvent) override;

private:
    Handler handler_;
};

} // namespace controls

#pragma once
// A check box whose click event runs on every change of its state, by the user or by code.
#include <QCheckBox>
#include <functional>

namespace controls {

class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr);
    TCheckBox(const QString& caption, QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

    std::function<void(QObject* Sender)> OnClick;
};

} // namespace controls

#pragma once
// A framed group of radio buttons, one per item; ItemIndex is the checked one (-1 none).
#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <vector>

class QRadioButton;

namespace controls {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return items_; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return itemIndex_; }
    // Checks the item; a change runs OnClick, as a click on the button does.
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;

    std::function<void(QObject* Sender)> OnClick;

private:
    void changed(int index);

    QStringList items_;
    std::vector<QRadioButton*> buttons_;
    int itemIndex_ = -1;
};

} // namespace controls

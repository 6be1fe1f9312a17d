/*
 * Builds one radio button per item and keeps itemIndex_ in step with the buttons' toggled signals.
 * A click and SetItemIndex with a valid index both act through the button, so changed() records
 * the new item and runs OnClick for either. Clearing the choice goes past changed() and runs no
 * event.
 */
#include "platform/toolkit/controls/TRadioGroup.h"

#include "platform/toolkit/Handlers.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace controls {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
    new QVBoxLayout(this);
}

void TRadioGroup::SetItems(const QStringList& items) {
    for (QRadioButton* button : buttons_) {
        // Deleting a button also removes it from the layout and ends its connection.
        delete button;
    }
    buttons_.clear();
    items_ = items;
    itemIndex_ = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        layout()->addWidget(button);
        buttons_.push_back(button);
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            // A move from item 0 to item 2 toggles both buttons; only the one switched on counts,
            // so OnClick runs once.
            if (on) {
                changed(i);
            }
        });
    }
}

QRadioButton* TRadioGroup::Button(int index) const {
    return index >= 0 && index < static_cast<int>(buttons_.size())
               ? buttons_[static_cast<std::size_t>(index)]
               : nullptr;
}

void TRadioGroup::SetItemIndex(int index) {
    if (QRadioButton* button = Button(index)) {
        button->setChecked(true);
        return;
    }
    for (QRadioButton* button : buttons_) {
        // The checked button of an exclusive group cannot be unchecked, so the rule is lifted for
        // a moment.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    itemIndex_ = -1;
}

void TRadioGroup::changed(int index) {
    if (index == itemIndex_) {
        return;
    }
    // Stored before the handler runs, so that OnClick reads the new ItemIndex.
    itemIndex_ = index;
    toolkit::RunHandler(this, [this] {
        if (OnClick) {
            OnClick(this);
        }
    });
}

} // namespace controls

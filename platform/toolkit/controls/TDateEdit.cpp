/*
 * Builds a date box on a masked line edit whose text is the only store of the date: readers parse
 * it on each call and setters write formatted text. Focus events go through pairing_, which
 * decides whether they count as entering or leaving. Leaving parses the text first and runs OnExit
 * only if that succeeds; otherwise the box takes the focus back, warns and aborts. The drop-down
 * calendar hands its choice to SetDate, so a changed date reaches OnChange just as typing does.
 */
#include "platform/toolkit/controls/TDateEdit.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Variant.h"
#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TLocalizer.h"
#include "platform/toolkit/TMessageService.h"
#include "platform/toolkit/controls/ExitHandling.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace controls {

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");
}

TDateEdit::TDateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    connect(this, &QLineEdit::textChanged, this, [this] {
        toolkit::RunHandler(this, [this] {
            if (OnChange) {
                OnChange(this);
            }
        });
    });
}

// text() leaves out the mask's blanks but keeps its separators, so an untouched box reads "//" and
// gives an empty string here.
QString TDateEdit::digits() const {
    QString typed = text();
    typed.remove(QLatin1Char('/'));
    return typed.trimmed();
}

bool TDateEdit::IsNull() const {
    return digits().isEmpty();
}

std::optional<QDate> TDateEdit::Date() const {
    if (IsNull()) {
        return std::nullopt;
    }
    QDate date = QDate::fromString(text(), kFormat);
    // Both tests are needed: 31/02/2024 has eight digits but is no date, while a text with a digit
    // still open is refused by the count, whatever the parser makes of it.
    if (!date.isValid() || digits().size() != 8) {
        throw db::EConvertError(
            QStringLiteral("'%1' não é uma data válida").arg(displayText()).toStdString());
    }
    return date;
}

double TDateEdit::DateValue() const {
    std::optional<QDate> date = Date();
    if (!date) {
        throw db::EConvertError("A data não foi informada");
    }
    return db::toDays(*date);
}

void TDateEdit::SetDate(const std::optional<QDate>& date) {
    // An invalid date is handled like no date and empties the box.
    setText(date && date->isValid() ? date->toString(kFormat) : QString());
}

void TDateEdit::SetDateValue(double daysSince1899) {
    // Day 0 is 30/12/1899, and the cast drops the time of day: 2.75 becomes day 2, shown as
    // 01/01/1900.
    SetDate(QDate(1899, 12, 30).addDays(static_cast<qint64>(daysSince1899)));
}

void TDateEdit::Clear() {
    SetDate(std::nullopt);
}

void TDateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        event->accept();
        DropDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDateEdit::DropDown() {
    if (popup_) {
        return;
    }
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("DateEditPopup"));
    // Closing deletes the popup, which sets the guarded pointer popup_ back to null; the test at
    // the top then lets the next DropDown build a new calendar.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("Calendar"));
    auto* today = new QPushButton(
        toolkit::LocalizedText(QStringLiteral("DateEditToday"), QStringLiteral("Hoje")), popup);
    today->setObjectName(QStringLiteral("Today"));
    auto* clear = new QPushButton(
        toolkit::LocalizedText(QStringLiteral("DateEditClear"), QStringLiteral("Limpar")), popup);
    clear->setObjectName(QStringLiteral("Clear"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(today);
    buttons->addWidget(clear);
    auto* column = new QVBoxLayout(popup);
    column->addWidget(calendar);
    column->addLayout(buttons);
    try {
        if (std::optional<QDate> shown = Date()) {
            calendar->setSelectedDate(*shown);
        }
    } catch (const db::EConvertError&) {
        // A partly typed date: the calendar opens at today.
    }
    auto choose = [this, popup](const std::optional<QDate>& date) {
        SetDate(date);
        popup->close();
    };
    // The popup is the context object of these connections, so they end with it and choose cannot
    // run on a deleted popup.
    connect(calendar, &QCalendarWidget::clicked, popup, [choose](QDate date) { choose(date); });
    connect(calendar, &QCalendarWidget::activated, popup, [choose](QDate date) { choose(date); });
    connect(today, &QPushButton::clicked, popup, [choose] { choose(QDate::currentDate()); });
    connect(clear, &QPushButton::clicked, popup, [choose] { choose(std::nullopt); });
    popup_ = popup;
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

void TDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (pairing_.Arrive(*event) != TFocusArrival::Entered) {
        return;
    }
    toolkit::RunHandler(this, [this] {
        if (OnEnter) {
            OnEnter(this);
        }
    });
}

void TDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A move into the drop-down calendar does not leave the box.
    const bool toCalendar = popup_ && popup_->isAncestorOf(QApplication::focusWidget());
    // The order matters: while the focus is in the calendar, pairing_ is not told of a departure,
    // so neither the date check nor OnExit runs.
    if (toCalendar || !pairing_.Leave(*event)) {
        return;
    }
    RunExitHandler(this, [this] {
        try {
            // Called only for its exception; an empty box passes, because Date() then returns
            // nothing without throwing.
            Date();
        } catch (const db::EConvertError& e) {
            {
                // The inner block ends the reclaim's life right after the focus is taken back,
                // before the message box opens and moves the focus itself.
                TFocusReclaim reclaim;
                setFocus(Qt::OtherFocusReason);
                selectAll();
            }
            pairing_.Reclaimed();
            toolkit::MessageDlg(QString::fromStdString(e.what()), toolkit::TMsgDlgType::mtWarning,
                                {toolkit::TMsgDlgBtn::mbOK});
            // Leaves the handler here, so OnExit does not run for a text that is no date.
            toolkit::Abort();
        }
        if (OnExit) {
            OnExit(this);
        }
    });
}

} // namespace controls

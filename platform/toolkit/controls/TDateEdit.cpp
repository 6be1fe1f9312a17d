#include "platform/toolkit/controls/TDateEdit.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Variant.h"
#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/Handlers.h"
#include "platform/toolkit/TMessageService.h"
#include "platform/toolkit/controls/ExitHandling.h"

#include <QFocusEvent>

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
    setText(date && date->isValid() ? date->toString(kFormat) : QString());
}

void TDateEdit::SetDateValue(double daysSince1899) {
    SetDate(QDate(1899, 12, 30).addDays(static_cast<qint64>(daysSince1899)));
}

void TDateEdit::Clear() {
    SetDate(std::nullopt);
}

void TDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const bool reactivation = event->reason() == Qt::ActiveWindowFocusReason && entered_;
    if (ExitHandlingSuppressed() || reactivation || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    entered_ = true;
    toolkit::RunHandler(this, [this] {
        if (OnEnter) {
            OnEnter(this);
        }
    });
}

void TDateEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // No exit without an enter: a focus that only passed through the box leaves nothing to
    // check.
    if (!entered_ || ExitHandlingSuppressed() || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason) {
        return;
    }
    entered_ = false;
    RunExitHandler(this, [this] {
        try {
            Date();
        } catch (const db::EConvertError& e) {
            {
                TFocusReclaim reclaim;
                setFocus(Qt::OtherFocusReason);
                selectAll();
            }
            entered_ = true;
            toolkit::MessageDlg(QString::fromStdString(e.what()), toolkit::TMsgDlgType::mtWarning,
                                {toolkit::TMsgDlgBtn::mbOK});
            toolkit::Abort();
        }
        if (OnExit) {
            OnExit(this);
        }
    });
}

} // namespace controls

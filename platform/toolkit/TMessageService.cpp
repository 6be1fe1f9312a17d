/*
 * Shows message boxes and modal windows, returns their answers as result codes and keeps a record
 * of each. When a responder is set, it supplies the answer and nothing is shown by the service.
 * Otherwise runBox executes a message box, and ShowModal runs a local event loop until the window
 * hides, closes or is destroyed. Captions and button texts start in Portuguese and pass through an
 * optional translator. All of this state sits in one shared instance, which reset() returns to its
 * plain behaviour.
 */
#include "platform/toolkit/TMessageService.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace toolkit {

namespace {

QMessageBox::Icon iconFor(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ends a local event loop when the watched window is hidden or closed.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            loop_.quit();
        }
        // The base filter returns false, so the watcher only listens and the window still receives
        // its event.
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

} // namespace

TMessageService& TMessageService::instance() {
    static TMessageService service;
    return service;
}

QString TMessageService::captionFor(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Aviso");
    case TMsgDlgType::mtError:
        return QStringLiteral("Erro");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Informação");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirmação");
    case TMsgDlgType::mtCustom:
        break;
    }
    // A custom message has no caption of its own and takes the application's name.
    return QCoreApplication::applicationName();
}

// The '&' marks the shortcut letter of the button. These texts are also the keys handed to the
// translator, so changing one here breaks its translation.
QString TMessageService::buttonText(TMsgDlgBtn button) {
    switch (button) {
    case TMsgDlgBtn::mbYes:
        return QStringLiteral("&Sim");
    case TMsgDlgBtn::mbNo:
        return QStringLiteral("&Não");
    case TMsgDlgBtn::mbOK:
        return QStringLiteral("OK");
    case TMsgDlgBtn::mbCancel:
        return QStringLiteral("Cancelar");
    case TMsgDlgBtn::mbAbort:
        return QStringLiteral("&Abortar");
    case TMsgDlgBtn::mbRetry:
        return QStringLiteral("&Repetir");
    case TMsgDlgBtn::mbIgnore:
        return QStringLiteral("&Ignorar");
    case TMsgDlgBtn::mbAll:
        return QStringLiteral("&Todos");
    case TMsgDlgBtn::mbHelp:
        return QStringLiteral("A&juda");
    }
    return {};
}

int TMessageService::resultFor(TMsgDlgBtn button) {
    switch (button) {
    case TMsgDlgBtn::mbYes:
        return mrYes;
    case TMsgDlgBtn::mbNo:
        return mrNo;
    case TMsgDlgBtn::mbOK:
        return mrOk;
    case TMsgDlgBtn::mbCancel:
        return mrCancel;
    case TMsgDlgBtn::mbAbort:
        return mrAbort;
    case TMsgDlgBtn::mbRetry:
        return mrRetry;
    case TMsgDlgBtn::mbIgnore:
        return mrIgnore;
    case TMsgDlgBtn::mbAll:
        return mrAll;
    case TMsgDlgBtn::mbHelp:
        // Help has no result code of its own and yields mrNone.
        break;
    }
    return mrNone;
}

QString TMessageService::translate(const QString& portuguese) const {
    if (translator_) {
        QString text = translator_(portuguese);
        // An empty translation counts as missing, so a button or caption never loses its text
        // through the translator.
        if (!text.isEmpty()) {
            return text;
        }
    }
    return portuguese;
}

int TMessageService::MessageDlg(const QString& text, TMsgDlgType type,
                                std::initializer_list<TMsgDlgBtn> buttons) {
    return MessageDlg(text, type, std::vector<TMsgDlgBtn>(buttons));
}

int TMessageService::MessageDlg(const QString& text, TMsgDlgType type,
                                const std::vector<TMsgDlgBtn>& buttons) {
    // The caption and button texts are translated here; the message text is used as the caller
    // passed it.
    TMessageRecord record{type, translate(captionFor(type)), text, {}, mrNone};
    for (TMsgDlgBtn button : buttons) {
        record.buttons << translate(buttonText(button));
    }
    // The responder sees the record with its translated texts and with the result still mrNone.
    record.result = responder_ ? responder_(record) : runBox(record, buttons);
    // The record is added once the answer is known, so a message raised while this one is open is
    // listed before it.
    messages_.push_back(record);
    return record.result;
}

int TMessageService::MessageBox(const QString& text, const QString& caption, TMsgDlgType type,
                                std::initializer_list<TMsgDlgBtn> buttons) {
    const std::vector<TMsgDlgBtn> list(buttons);
    // Unlike in MessageDlg, the caption comes from the caller and is not translated.
    TMessageRecord record{type, caption, text, {}, mrNone};
    for (TMsgDlgBtn button : list) {
        record.buttons << translate(buttonText(button));
    }
    record.result = responder_ ? responder_(record) : runBox(record, list);
    messages_.push_back(record);
    return record.result;
}

int TMessageService::runBox(const TMessageRecord& record, const std::vector<TMsgDlgBtn>& buttons) {
    QMessageBox box(iconFor(record.type), record.caption, record.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // record.buttons must match buttons in order and length, as both callers ensure. All
        // buttons share one role, so the answer is found by the button itself through results.
        QPushButton* button =
            box.addButton(record.buttons[static_cast<int>(i)], QMessageBox::AcceptRole);
        results.emplace_back(button, resultFor(buttons[i]));
        // The first button is the default one, so the caller's order decides what Enter answers:
        // with mbNo before mbYes it is No.
        if (i == 0) {
            box.setDefaultButton(button);
        }
    }
    box.exec();
    for (const auto& [button, result] : results) {
        if (box.clickedButton() == button) {
            return result;
        }
    }
    // Reached when none of the listed buttons was clicked. A sole button gives its own result, so
    // a box with only mbOK returns mrOk; several buttons, or an empty list, give mrCancel.
    return buttons.size() == 1 ? resultFor(buttons.front()) : int(mrCancel);
}

int TMessageService::ShowModal(QWidget* window) {
    // The names are copied before the window runs, because it may be gone when the record is
    // stored. The window must not be null, even with a responder set.
    TModalRecord record{QString::fromLatin1(window->metaObject()->className()),
                        window->objectName(), mrNone};
    if (modalResponder_) {
        record.result = modalResponder_(window);
    } else {
        // The window may be deleted while the loop runs; the guard then turns null and the code
        // below leaves the window alone.
        QPointer<QWidget> guard(window);
        // Clears the answer of an earlier run, so a window shown again and closed without one does
        // not return the old result.
        window->setProperty("modalResult", QVariant());
        window->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        HideWatcher watcher(loop);
        window->installEventFilter(&watcher);
        // Deleting the window also ends the loop. With the loop as receiver, the connection
        // disappears when this function returns.
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        window->show();
        // A window that closed itself while being shown has already sent its hide: the loop
        // would wait for good.
        if (guard && window->isVisible()) {
            loop.exec(QEventLoop::DialogExec);
        }
        if (guard) {
            // The watcher is a local object, so it is taken off a window that outlives this call.
            window->removeEventFilter(&watcher);
            window->setWindowModality(Qt::NonModal);
            QVariant result = window->property("modalResult");
            // The window answers by setting its modalResult property before it hides. An unset
            // property means mrCancel, while a set value is returned even if it is 0.
            record.result = result.isValid() ? result.toInt() : int(mrCancel);
        } else {
            record.result = mrCancel;
        }
    }
    modals_.push_back(record);
    return record.result;
}

void TMessageService::clearRecords() {
    messages_.clear();
    modals_.clear();
}

void TMessageService::reset() {
    // Dropping both responders brings back real boxes and windows, and dropping the translator
    // brings back the Portuguese texts.
    responder_ = nullptr;
    modalResponder_ = nullptr;
    translator_ = nullptr;
    clearRecords();
}

int MessageDlg(const QString& text, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons) {
    return TMessageService::instance().MessageDlg(text, type, buttons);
}

} // namespace toolkit

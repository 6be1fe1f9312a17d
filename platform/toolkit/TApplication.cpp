/*
 * Keeps the module's application object reachable, destroys the objects it owns and turns escaped
 * failures into messages. HandleException sorts a failure by type and passes it to OnException or
 * ShowException, which ends in the message service's MessageDlg.
 */
#include "platform/toolkit/TApplication.h"

#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/TMessageService.h"

#include <QCoreApplication>
#include <algorithm>
#include <stdexcept>

namespace toolkit {

namespace {
// The QPointer clears itself when the object is destroyed, so instance() then returns nullptr and
// not a dangling pointer.
QPointer<TApplication>& current() {
    static QPointer<TApplication> application;
    return application;
}

QString messageOf(const std::exception& e) {
    return QString::fromUtf8(e.what());
}
} // namespace

TApplication::TApplication(QObject* parent) : QObject(parent) {
    current() = this;
}

TApplication::~TApplication() {
    while (!owned_.empty()) {
        // The entry leaves the list before its object is deleted, so a destructor that calls Own
        // or Owns finds a consistent list. An object destroyed earlier reads as null here, and
        // deleting null does nothing.
        QPointer<QObject> object = owned_.back();
        owned_.pop_back();
        delete object.data();
    }
    handle_.reset();
}

TApplication* TApplication::instance() {
    return current().data();
}

void TApplication::Own(QObject* object) {
    // Registering null or an object already listed has no effect, so one object never gets two
    // entries.
    if (object && !Owns(object)) {
        owned_.emplace_back(object);
    }
}

bool TApplication::Owns(const QObject* object) const {
    return std::any_of(owned_.begin(), owned_.end(),
                       [object](const QPointer<QObject>& p) { return p.data() == object; });
}

int TApplication::OwnedCount() const {
    // Entries of objects destroyed elsewhere stay in the list as null and are not counted.
    return static_cast<int>(std::count_if(owned_.begin(), owned_.end(),
                                          [](const QPointer<QObject>& p) { return !p.isNull(); }));
}

void TApplication::HandleException(QObject* sender, std::exception_ptr failure) noexcept {
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        if (!OnException) {
            ShowException(e);
            return;
        }
        // OnException may itself throw. The inner handlers catch that here, because an exception
        // leaving this noexcept method would end the process.
        try {
            OnException(sender, e);
        } catch (const EAbort&) {
        } catch (const std::exception& inner) {
            ShowException(inner);
        } catch (...) {
            ShowException(std::runtime_error("Unknown failure"));
        }
    } catch (...) {
        ShowException(std::runtime_error("Unknown failure"));
    }
}

void TApplication::ShowException(const std::exception& e) noexcept {
    try {
        QString text = messageOf(e).trimmed();
        // "Disk full" is shown as "Disk full."; an empty text stays empty.
        if (!text.isEmpty() && !text.endsWith('.')) {
            text += '.';
        }
        MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    } catch (...) {
        qWarning("Failure while showing a failure: %s", e.what());
    }
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
}

QWidget* TApplication::Handle() {
    if (!handle_) {
        handle_ = std::make_unique<QWidget>();
        handle_->setObjectName("TApplicationHandle");
        // With this attribute the window stays off the screen even if show() is called on it.
        handle_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return handle_.get();
}

} // namespace toolkit

#pragma once
// The module's application object. It is not a QApplication (the host owns the one of the
// process): it owns the module-wide windows, routes failures that escape event handlers to
// OnException (or shows its default error message) and offers ProcessMessages.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace toolkit {

class TApplication : public QObject {
    Q_OBJECT
public:
    // Handler of failures that escape event handlers: the reporting object and the failure.
    using TExceptionEvent = std::function<void(QObject* sender, const std::exception& e)>;

    explicit TApplication(QObject* parent = nullptr);
    // Destroys every owned object still alive, the most recently created first.
    ~TApplication() override;

    // The live application object of this module (the last one created), or nullptr.
    static TApplication* instance();

    // Creates an object owned by the application object.
    template <class T, class... Args> T* CreateForm(Args&&... args) {
        auto* object = new T(std::forward<Args>(args)...);
        Own(object);
        return object;
    }
    // Takes ownership of an object created elsewhere (destroyed with the application object
    // unless it was destroyed before).
    void Own(QObject* object);
    bool Owns(const QObject* object) const;
    int OwnedCount() const;

    TExceptionEvent OnException;

    // Routes a failure: EAbort is dropped, anything else goes to OnException when set, else to
    // ShowException. Never throws: a failure of OnException itself is shown by ShowException.
    void HandleException(QObject* sender, std::exception_ptr failure) noexcept;
    // The default error message: an error message box with the failure's text.
    void ShowException(const std::exception& e) noexcept;

    // Runs pending events of the event loop, as a long operation does to keep windows drawn.
    static void ProcessMessages();

    // The hidden top-level window of the application object, created on first use.
    QWidget* Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }

private:
    std::vector<QPointer<QObject>> owned_;
    std::unique_ptr<QWidget> handle_;
};

} // namespace toolkit

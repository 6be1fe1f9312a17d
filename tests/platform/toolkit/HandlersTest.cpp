/*
 * Clicks real Qt buttons whose handlers were connected through ConnectHandler and checks where an
 * exception thrown inside them ends up. It goes to the application's OnException when one is set;
 * without one, or when OnException itself throws, it becomes an error message recorded by
 * TMessageService. The fixture supplies the application and answers messages in code, so a
 * dispatcher test only has to wrap a handler in a Window and press its button. The last tests
 * leave the dispatcher aside and cover the ownership of forms and the nesting of wait cursors.
 */
#include "platform/toolkit/Handlers.h"

#include "platform/toolkit/EAbort.h"
#include "platform/toolkit/TApplication.h"
#include "platform/toolkit/TCursorGuard.h"
#include "platform/toolkit/TMessageService.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace toolkit;

namespace {

// Sender and message hold the last failure only, while calls counts them all, so a repeated
// failure still shows.
struct Seen {
    QObject* sender = nullptr;
    QString message;
    int calls = 0;
};

class HandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        TMessageService::instance().reset();
        // With a responder in place a message is answered at once; otherwise a modal box would
        // open and wait for a click.
        TMessageService::instance().setResponder([](const TMessageRecord&) { return mrOk; });
    }
    void TearDown() override { TMessageService::instance().reset(); }

    // The application keeps a reference to `seen`, which must therefore outlive every click. The
    // text is copied because the exception is gone once the call returns.
    void routeTo(Seen& seen) {
        application.OnException = [&seen](QObject* sender, const std::exception& e) {
            seen.sender = sender;
            seen.message = QString::fromUtf8(e.what());
            ++seen.calls;
        };
    }

    TApplication application;
};

// A window with one button whose click handler runs `handler` through the dispatcher.
struct Window {
    // The layout and the button are children of `widget` and are destroyed with it, so `button` is
    // never deleted here.
    template <class F> explicit Window(F handler) {
        auto* layout = new QVBoxLayout(&widget);
        button = new QPushButton("Go", &widget);
        layout->addWidget(button);
        ConnectHandler(button, &QPushButton::clicked, &widget, handler);
        widget.show();
    }
    QWidget widget;
    QPushButton* button;
};

TEST_F(HandlersTest, FailureOfAShownWindowsHandlerReachesHandleExceptionAndTheWindowStays) {
    Seen seen;
    routeTo(seen);
    int runs = 0;
    Window window([&] {
        ++runs;
        throw std::runtime_error("ORA-00942: table or view does not exist");
    });
    QTest::mouseClick(window.button, Qt::LeftButton);
    // The second click shows that the first exception did not break the connection: runs would
    // otherwise stay at 1.
    QTest::mouseClick(window.button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(seen.calls, 2);
    EXPECT_EQ(seen.sender, window.button);
    EXPECT_EQ(seen.message, "ORA-00942: table or view does not exist");
    EXPECT_TRUE(window.widget.isVisible());
    EXPECT_TRUE(TMessageService::instance().messages().empty());
}

TEST_F(HandlersTest, KeyPressOnAFocusedButtonGoesThroughTheDispatcherToo) {
    Seen seen;
    routeTo(seen);
    Window window([] { throw std::logic_error("key"); });
    window.button->setFocus();
    QTest::keyClick(window.button, Qt::Key_Space);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.message, "key");
}

TEST_F(HandlersTest, SilentAbortIsDroppedWithoutMessageOrRouting) {
    Seen seen;
    routeTo(seen);
    Window window([] { Abort(); });
    QTest::mouseClick(window.button, Qt::LeftButton);
    EXPECT_EQ(seen.calls, 0);
    // With no routing, an abort treated as an error would be recorded as a message, so this click
    // covers the default path as well.
    application.OnException = nullptr;
    QTest::mouseClick(window.button, Qt::LeftButton);
    EXPECT_TRUE(TMessageService::instance().messages().empty());
}

TEST_F(HandlersTest, WithoutRoutingTheDefaultErrorMessageIsShown) {
    Window window([] { throw std::runtime_error("Falha de leitura"); });
    QTest::mouseClick(window.button, Qt::LeftButton);
    const auto& messages = TMessageService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(messages[0].caption, "Erro");
    // The default message ends the exception text with a full stop that the thrown text lacks.
    EXPECT_EQ(messages[0].text, "Falha de leitura.");
    EXPECT_EQ(messages[0].buttons, QStringList{"OK"});
}

TEST_F(HandlersTest, AFailingExceptionHandlerFallsBackToTheDefaultMessage) {
    // The second exception takes the place of the first: "handler broke." is shown and "first" is
    // not.
    application.OnException = [](QObject*, const std::exception&) {
        throw std::runtime_error("handler broke");
    };
    Window window([] { throw std::runtime_error("first"); });
    QTest::mouseClick(window.button, Qt::LeftButton);
    const auto& messages = TMessageService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "handler broke.");
}

TEST_F(HandlersTest, HandlerMayTakeTheSignalArguments) {
    bool checked = false;
    QPushButton button;
    button.setCheckable(true);
    ConnectHandler(&button, &QPushButton::toggled, &button, [&](bool on) { checked = on; });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(checked);
}

TEST_F(HandlersTest, ApplicationDestroysOwnedObjectsNewestFirstAndSkipsDestroyedOnes) {
    QStringList destroyed;
    {
        TApplication owner;
        for (const char* name : {"first", "second", "third"}) {
            QWidget* form = owner.CreateForm<QWidget>();
            form->setObjectName(name);
            QObject::connect(form, &QObject::destroyed, [&destroyed, name] { destroyed << name; });
        }
        EXPECT_EQ(owner.OwnedCount(), 3);
        QWidget* second = nullptr;
        // The loop above kept no pointers, so the form is looked up by its object name.
        for (QWidget* w : QApplication::allWidgets()) {
            if (w->objectName() == "second") {
                second = w;
            }
        }
        ASSERT_NE(second, nullptr);
        // Deleting the form behind the owner's back must lower its count, or the owner would
        // destroy it a second time.
        delete second;
        EXPECT_EQ(owner.OwnedCount(), 2);
        EXPECT_FALSE(owner.HandleAllocated());
        // The handle is created on the first request, hence the check on both sides of this call.
        EXPECT_NE(owner.Handle(), nullptr);
        EXPECT_TRUE(owner.HandleAllocated());
    }
    // "second" went by hand; the owner then destroyed the remaining two in reverse order of
    // creation.
    EXPECT_EQ(destroyed, (QStringList{"second", "third", "first"}));
}

TEST(CursorGuardTest, CursorIsRestoredOnEveryExitPath) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        TCursorGuard outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            TCursorGuard inner(Qt::BusyCursor);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        }
        // Override cursors form a stack, so leaving the inner guard uncovers the outer one and not
        // the normal cursor.
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("fails while waiting");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

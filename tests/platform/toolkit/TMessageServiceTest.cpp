/*
 * Exercises message boxes and modal windows both ways: answered in code by a responder, and shown
 * for real with a nested event loop. In the real case a zero timer is queued before the blocking
 * call, fires inside its loop and does the clicking. Either way the service records what was
 * displayed and what was answered. The service is a singleton, so the fixture resets it before and
 * after each test.
 */
#include "platform/toolkit/TMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace toolkit;

namespace {

class MessageServiceTest : public ::testing::Test {
protected:
    void SetUp() override { TMessageService::instance().reset(); }
    void TearDown() override { TMessageService::instance().reset(); }
    TMessageService& service = TMessageService::instance();
};

TEST_F(MessageServiceTest, ResponderAnswersAndEveryMessageIsRecorded) {
    service.setResponder([](const TMessageRecord& r) {
        return r.type == TMsgDlgType::mtConfirmation ? int(mrNo) : int(mrOk);
    });
    EXPECT_EQ(
        MessageDlg("Confirma?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
        mrNo);
    EXPECT_EQ(MessageDlg("Pronto", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}), mrOk);
    ASSERT_EQ(service.messages().size(), 2u);
    EXPECT_EQ(service.messages()[0].caption, "Confirmação");
    // Button captions are recorded with their mnemonic marks, so comparisons must include the
    // ampersand.
    EXPECT_EQ(service.messages()[0].buttons, (QStringList{"&Sim", "&Não"}));
    EXPECT_EQ(service.messages()[0].result, mrNo);
    EXPECT_EQ(service.messages()[1].caption, "Informação");
}

TEST_F(MessageServiceTest, TranslatorChangesCaptionsAndButtonsButNotTheText) {
    service.setResponder([](const TMessageRecord&) { return mrOk; });
    // An empty answer means there is no translation, and the Portuguese caption stays: "OK" is
    // still "OK" below.
    service.setTranslator([](const QString& pt) {
        if (pt == "Aviso") {
            return QString("Warning");
        }
        return pt == "OK" ? QString() : QString();
    });
    MessageDlg("Data inválida", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    ASSERT_EQ(service.messages().size(), 1u);
    EXPECT_EQ(service.messages()[0].caption, "Warning");
    EXPECT_EQ(service.messages()[0].buttons, QStringList{"OK"});
    EXPECT_EQ(service.messages()[0].text, "Data inválida");
}

TEST_F(MessageServiceTest, RealBoxIsAnsweredByClickingItsButton) {
    // This must be queued before MessageDlg, which does not return until the box is answered.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == "&Não") {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    });
    EXPECT_EQ(
        MessageDlg("Apagar?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
        mrNo);
    EXPECT_EQ(service.messages().back().result, mrNo);
}

TEST_F(MessageServiceTest, ShowModalRunsUntilTheWindowClosesAndGivesItsModalResult) {
    QWidget window;
    window.setObjectName("F_Teste");
    auto* ok = new QPushButton("OK", &window);
    QObject::connect(ok, &QPushButton::clicked, &window, [&window] {
        // ShowModal takes its result from this property, so it is set before the window closes.
        window.setProperty("modalResult", int(mrOk));
        window.close();
    });
    QTimer::singleShot(0, [ok] {
        ASSERT_TRUE(ok->isVisible());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(service.ShowModal(&window), mrOk);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(service.modals().size(), 1u);
    EXPECT_EQ(service.modals()[0].objectName, "F_Teste");
    // The class name is the one Qt's meta-object reports, so a plain QWidget appears as such.
    EXPECT_EQ(service.modals()[0].className, "QWidget");
}

TEST_F(MessageServiceTest, ShowModalClosedWithoutResultIsCancel) {
    QWidget window;
    // The window closes without a modalResult property, which counts as a cancel.
    QTimer::singleShot(0, [&window] { window.close(); });
    EXPECT_EQ(service.ShowModal(&window), mrCancel);
}

// A window that closes while it is being shown ends the modal display at once.
class ClosesWhenShown : public QWidget {
protected:
    // The close happens inside the show itself, before ShowModal has a loop to leave. A loop
    // started afterwards without checking visibility would wait for a close that has already
    // passed.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        setProperty("modalResult", int(mrAbort));
        close();
    }
};

TEST_F(MessageServiceTest, ShowModalOfAWindowClosingWhileShownReturns) {
    ClosesWhenShown window;
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(); // leaves a loop that would otherwise wait for good
    });
    // The timer can only fire if an event loop is running, so a correct ShowModal returns long
    // before the 5 seconds are up and `timedOut` stays false.
    guard.start(5000);
    EXPECT_EQ(service.ShowModal(&window), mrAbort);
    EXPECT_FALSE(timedOut);
}

TEST_F(MessageServiceTest, ModalResponderReplacesTheEventLoop) {
    QWidget window;
    QWidget* seen = nullptr;
    service.setModalResponder([&seen](QWidget* w) {
        seen = w;
        return int(mrYes);
    });
    EXPECT_EQ(service.ShowModal(&window), mrYes);
    EXPECT_EQ(seen, &window);
    // The display is recorded even though the responder answered in place of the loop.
    EXPECT_EQ(service.modals().size(), 1u);
}

} // namespace

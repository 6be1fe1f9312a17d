#pragma once
// Helpers of the window tests: showing a window as the active one, sending a key as the user
// types it, counting beeps, and a module application object that records failures.
#include "platform/toolkit/TApplication.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

inline void ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Types the characters of `keys`: '\b' is Backspace, '\r' Enter, anything else the character.
inline void Type(QWidget* target, const std::string& keys) {
    for (char c : keys) {
        if (c == '\b') {
            QTest::keyClick(target, Qt::Key_Backspace);
        } else if (c == '\r') {
            QTest::keyClick(target, Qt::Key_Return);
        } else {
            QTest::keyClick(target, c);
        }
    }
}

// The module's application object, recording the failures that reach it.
struct RecordingApplication {
    RecordingApplication() {
        app.OnException = [this](QObject*, const std::exception& e) {
            failures.emplace_back(e.what());
        };
    }
    toolkit::TApplication app;
    std::vector<std::string> failures;
};

} // namespace testsupport

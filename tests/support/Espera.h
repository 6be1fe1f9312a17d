#pragma once
// Waiting in GUI tests for a condition, never for a time: events are processed until the
// condition holds or the time limit passes, and a failure is reported to GoogleTest (Qt's
// QTRY_* macros report to Qt's own test log, which a GoogleTest binary does not read).
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Processes events until `condition` holds (true) or `limit` passes (false).
bool EsperaAte(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

} // namespace testsupport

#define QUIRA_TRY_EXPECT(condition)                                                                \
    EXPECT_TRUE(::testsupport::EsperaAte([&] { return bool(condition); }))                         \
        << "waited in vain for: " #condition
#define QUIRA_TRY_ASSERT(condition)                                                                \
    ASSERT_TRUE(::testsupport::EsperaAte([&] { return bool(condition); }))                         \
        << "waited in vain for: " #condition
// Waits until both sides are equal, then compares them (a failure shows both values).
#define QUIRA_TRY_EXPECT_EQ(actual, expected)                                                      \
    do {                                                                                           \
        ::testsupport::EsperaAte([&] { return (actual) == (expected); });                          \
        EXPECT_EQ(actual, expected);                                                               \
    } while (false)

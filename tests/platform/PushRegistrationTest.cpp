/*
 * Checks that the desktop push registration never hands out a token and instead reports one
 * failure through the failure callback, after the call returns and on the main thread even when
 * the request comes from another thread. registerInto wires both callbacks to count into an
 * Outcome, and each test then spins the event loop with waitFor until the report has come.
 */
#include "platform/services/DesktopPushRegistration.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

using platform::DesktopPushRegistration;
using platform::PushRegistration;
using testsupport::runPostedEvents;
using testsupport::waitFor;

namespace {
// Filled in by the callbacks; thread records where the failure callback ran, so the second test
// can compare it with the application's own thread.
struct Outcome {
    int failures = 0;
    int tokens = 0;
    int code = 0;
    QString message;
    QThread *thread = nullptr;
};

void registerInto(DesktopPushRegistration &registration, Outcome &outcome)
{
    registration.registerForRemoteNotifications(
        PushRegistration::Badge | PushRegistration::Sound | PushRegistration::Alert,
        [&outcome](const QByteArray &) { ++outcome.tokens; },
        [&outcome](int code, const QString &message) {
            ++outcome.failures;
            outcome.code = code;
            outcome.message = message;
            outcome.thread = QThread::currentThread();
        });
}
} // namespace

TEST(PushRegistration, DesktopFailsLaterWithNotSupported)
{
    DesktopPushRegistration registration;
    Outcome outcome;
    registerInto(registration, outcome);
    EXPECT_EQ(outcome.failures, 0); // never from inside the call
    ASSERT_TRUE(waitFor([&] { return outcome.failures > 0; }));
    ASSERT_TRUE(runPostedEvents()); // a second report would have come by now
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.tokens, 0);
    EXPECT_EQ(outcome.code, 3010);
    EXPECT_FALSE(outcome.message.isEmpty());
}

TEST(PushRegistration, AskedFromABackgroundThreadAnswersOnTheMainThread)
{
    DesktopPushRegistration registration;
    Outcome outcome;
    // The background thread is joined before waiting, so it is gone by the time waitFor spins the
    // main event loop, where the answer is expected to run.
    std::thread background([&] { registerInto(registration, outcome); });
    background.join();
    ASSERT_TRUE(waitFor([&] { return outcome.failures == 1; }));
    EXPECT_EQ(outcome.thread, QCoreApplication::instance()->thread());
}

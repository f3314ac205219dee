/*
 * Runs repeating and single-shot timers in a local event loop and counts their callbacks. The
 * third tick stops its own timer and starts a single shot, which ends the loop.
 */
#include "platform/qt/qt_timers.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "tests/support/qt_app.h"

namespace kvor::platform {
namespace {

TEST(QtTimers, RepeatUntilStoppedAndRunSingleShotsOnce) {
    testing::qtApp();
    QtTimers timers;
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a broken timer fails, not hangs
    int ticks = 0, shots = 0;
    TimerId repeating = 0;
    repeating = timers.startRepeating(1, [&] {
        if (++ticks == 3) {
            timers.stopTimer(repeating);  // from inside its own run
            timers.startSingleShot(0, [&] {
                ++shots;
                loop.quit();
            });
        }
    });
    EXPECT_EQ(ticks, 0);  // nothing runs inside the start
    loop.exec();
    // Gives a timer that survived its stop the chance to fire once more and spoil the counts.
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(timers.active(), 0u);

    bool ran = false;
    timers.stopTimer(timers.startSingleShot(0, [&] { ran = true; }));
    // Stopping an id that was never handed out must do nothing.
    timers.stopTimer(12345);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace kvor::platform

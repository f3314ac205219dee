/*
 * Checks the play clock and its label against scripted time. The clock adds the time since its
 * start to a saved amount, and calls back once a second until it is stopped or destroyed. Reading
 * the time does not depend on the ticks, so it is exact to the millisecond between them.
 */
#include "app/hand/hand_clock.h"

#include <gtest/gtest.h>

#include "tests/support/scripted.h"

namespace kvor::hand {
namespace {

TEST(TimeLabel, MinutesPaddedToFiveApostropheTwoDigitSeconds) {
    struct Case {
        std::uint32_t ms;
        const char* label;
    };
    // Seconds are cut off, so 59,999 stays at 0'59. From 10,000 minutes on the label grows by one
    // character and keeps its leading space: 4,294,967,295 ms is 71,582 minutes and 47 seconds.
    const Case cases[] = {
        {0, "    0'00"},
        {7'000, "    0'07"},
        {59'999, "    0'59"},
        {60'000, "    1'00"},
        {765'432, "   12'45"},
        {3'600'000, "   60'00"},        // an hour
        {599'999'999, " 9999'59"},      // an empty place of the hall of fame
        {600'000'000, " 10000'00"},     // ten thousand minutes: in full
        {4'294'967'295u, " 71582'47"},  // the most the 32-bit tick can tell
    };
    for (const Case& c : cases) EXPECT_EQ(timeLabel(c.ms), c.label) << c.ms;
}

TEST(HandClock, GoesOnFromTheSavedTimeAndTicksEverySecondUntilStopped) {
    kvor::testing::Scripted s;
    s.setTime(4'000'000'000u);  // near the tick's wrap, which the count must survive
    HandClock clock;
    std::vector<std::string> shown;
    clock.start(65'000, [&] { shown.push_back(clock.label()); });
    EXPECT_TRUE(clock.running());
    EXPECT_EQ(clock.elapsedMs(), 65'000u);

    s.advance(999);
    EXPECT_TRUE(shown.empty());
    // The 32-bit tick wraps 294,967,296 ms after the start, within this step. Elapsed time is
    // 65,000 + 999 + 300,000,000 = 300,065,999, with one tick for each full second since the
    // start.
    s.advance(300'000'000);  // across the wrap
    ASSERT_EQ(shown.size(), 300'000u);
    EXPECT_EQ(shown.front(), "    1'06");
    EXPECT_EQ(clock.elapsedMs(), 300'065'999u);

    clock.stop();
    EXPECT_FALSE(clock.running());
    EXPECT_EQ(s.activeTimers(), 0u);
    s.advance(5'000);
    EXPECT_EQ(shown.size(), 300'000u);
    EXPECT_EQ(clock.elapsedMs(), 300'065'999u) << "a stopped clock keeps its time";
}

TEST(HandClock, RestartCountsFromZeroAndKeepsTicking) {
    kvor::testing::Scripted s;
    HandClock clock;
    int ticks = 0;
    clock.start(0, [&] { ++ticks; });
    s.advance(42'500);
    // Only the count goes back to 0; the timer keeps its rhythm. 42 ticks came before, and the
    // 43rd falls at 43,000 ms, just 500 after the restart, with no second timer started.
    clock.restart();
    EXPECT_EQ(clock.label(), "    0'00");
    s.advance(500);
    EXPECT_EQ(ticks, 43);
    EXPECT_EQ(clock.elapsedMs(), 500u);
    EXPECT_EQ(s.activeTimers(), 1u);
}

// The callback may refer to things that die with the clock's owner, so no timer may outlive the
// clock.
TEST(HandClock, GoingAwayStopsItsTimer) {
    kvor::testing::Scripted s;
    {
        HandClock clock;
        clock.start(0, [] {});
        EXPECT_EQ(s.activeTimers(), 1u);
    }
    EXPECT_EQ(s.activeTimers(), 0u);
}

}  // namespace
}  // namespace kvor::hand

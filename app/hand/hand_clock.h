// The hand window's clock: the time spent on the puzzle, counted on the platform's tick so
// that a resumed game goes on from the time its file carried, with the one-second timer that
// shows it and tests the grid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/services.h"

namespace kvor::hand {

// The time label for `elapsedMs`: the minutes (with their leading blank) padded on the left
// to five characters, an apostrophe, the seconds as two digits: "    0'07", "   12'45". Ten
// thousand minutes and more are shown in full, wider than the label's " 9999'59".
std::string timeLabel(std::uint32_t elapsedMs);

// The widest label of ordinary play, which sizes the time label.
inline constexpr char kWidestTimeLabel[] = " 9999'59";

class HandClock {
public:
    HandClock() = default;
    HandClock(const HandClock&) = delete;
    HandClock& operator=(const HandClock&) = delete;

    // Counts with `alreadyMs` already spent (the elapsed time a saved game carries, 0 for a
    // new one) and runs `tick` every second on the platform's timers until stop(). Starting
    // again replaces the run before.
    void start(std::uint32_t alreadyMs, std::function<void()> tick);
    // Counts from `alreadyMs` again without touching the timer: a new game ("新規(&N)")
    // starts at 0, a game read again goes on from its saved time.
    void restart(std::uint32_t alreadyMs = 0);
    // Stops the timer; the time stays where it was.
    void stop();
    bool running() const { return timer_.running(); }
    // Holds a running clock where it is, timer and all (the hand window gone to an icon);
    // resume() goes on counting from there with the same tick. Stopping or starting ends a
    // pause.
    void pause();
    void resume();
    bool paused() const { return paused_; }
    // The tick count the time is counted from.
    std::uint32_t startTick() const { return startTick_; }

    // Milliseconds spent: now less the start tick while running (32-bit, as the tick wraps),
    // the time at stop() afterwards.
    std::uint32_t elapsedMs() const;
    std::string label() const { return timeLabel(elapsedMs()); }

private:
    std::uint32_t startTick_ = 0;
    std::uint32_t stoppedAt_ = 0;
    bool counting_ = false;
    bool paused_ = false;
    std::function<void()> tick_;
    platform::RepeatingTimer timer_;
};

}  // namespace kvor::hand

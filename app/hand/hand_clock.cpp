/*
 * Derives the time spent from platform ticks, not from counted timer calls, so a late call loses
 * no time. While counting, the time is now less a start tick; otherwise it is the stored value.
 */
#include "app/hand/hand_clock.h"

#include "app/common/num.h"

namespace kvor::hand {

std::string timeLabel(std::uint32_t elapsedMs) {
    const std::uint32_t minutes = elapsedMs / 60000;
    const std::uint32_t seconds = elapsedMs / 1000 % 60;
    std::string m = num(minutes);
    if (m.size() < 5) m.insert(0, 5 - m.size(), ' ');
    return m + "'" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void HandClock::start(std::uint32_t alreadyMs, std::function<void()> tick) {
    restart(alreadyMs);
    paused_ = false;
    tick_ = std::move(tick);
    timer_.start(1000, tick_);
}

void HandClock::restart(std::uint32_t alreadyMs) {
    // Unsigned: with more time spent than ticks elapsed this wraps, and the subtraction in
    // elapsedMs() wraps back to the right time.
    startTick_ = platform::tickMs() - alreadyMs;
    stoppedAt_ = alreadyMs;
    counting_ = true;
}

void HandClock::stop() {
    if (counting_) stoppedAt_ = platform::tickMs() - startTick_;
    counting_ = false;
    paused_ = false;
    timer_.stop();
}

void HandClock::pause() {
    if (!counting_ || !timer_.running()) return;
    stop();
    // Set after stop(), which clears the flag.
    paused_ = true;
}

void HandClock::resume() {
    if (!paused_) return;
    start(stoppedAt_, tick_);
}

std::uint32_t HandClock::elapsedMs() const {
    return counting_ ? platform::tickMs() - startTick_ : stoppedAt_;
}

}  // namespace kvor::hand

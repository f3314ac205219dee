// Timers on Qt: one QTimer per timer, run by the event loop of the thread that started it
// (the UI thread).
#pragma once

#include <map>
#include <memory>

#include "platform/services.h"

class QTimer;

namespace kvor::platform {

class QtTimers final : public Timers {
public:
    QtTimers();
    ~QtTimers() override;
    QtTimers(const QtTimers&) = delete;
    QtTimers& operator=(const QtTimers&) = delete;

    TimerId startRepeating(std::uint32_t intervalMs, std::function<void()> tick) override;
    TimerId startSingleShot(std::uint32_t delayMs, std::function<void()> action) override;
    void stopTimer(TimerId id) override;
    std::size_t active() const { return timers_.size(); }

private:
    TimerId start(std::uint32_t ms, bool once, std::function<void()> run);

    std::map<TimerId, std::unique_ptr<QTimer>> timers_;
    TimerId last_ = 0;
};

}  // namespace kvor::platform

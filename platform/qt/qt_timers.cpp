#include "platform/qt/qt_timers.h"

#include <limits>

#include <QTimer>

namespace kvor::platform {

QtTimers::QtTimers() = default;
QtTimers::~QtTimers() = default;

TimerId QtTimers::startRepeating(std::uint32_t intervalMs, std::function<void()> tick) {
    return start(intervalMs, false, std::move(tick));
}

TimerId QtTimers::startSingleShot(std::uint32_t delayMs, std::function<void()> action) {
    return start(delayMs, true, std::move(action));
}

TimerId QtTimers::start(std::uint32_t ms, bool once, std::function<void()> run) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(once);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(static_cast<int>(
        std::min<std::uint32_t>(ms, static_cast<std::uint32_t>(std::numeric_limits<int>::max()))));
    const TimerId id = ++last_;
    QObject::connect(timer.get(), &QTimer::timeout, [this, id, once, run = std::move(run)] {
        // A finished single shot goes first, so that what it runs sees it gone. The timer
        // object outlives this call (stopTimer defers its deletion), and so does `run`.
        if (once) stopTimer(id);
        run();
    });
    timer->start();
    timers_.emplace(id, std::move(timer));
    return id;
}

void QtTimers::stopTimer(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    QTimer* timer = it->second.release();
    timers_.erase(it);
    timer->stop();
    // Not deleted at once: the timer may be the one whose signal is being handled.
    timer->deleteLater();
}

}  // namespace kvor::platform

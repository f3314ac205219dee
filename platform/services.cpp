#include "services.h"

#include <chrono>

namespace kvor::platform {

namespace {

// What runs before anything is installed: never blocks, never shows anything.
class HeadlessMessages final : public MessageBoxes {
public:
    Answer show(const MessageBoxRequest& request) override {
        static constexpr Answer kSets[][3] = {
            {Answer::Ok, Answer::Ok, Answer::Ok},
            {Answer::Ok, Answer::Cancel, Answer::Cancel},
            {Answer::Yes, Answer::No, Answer::No},
            {Answer::Yes, Answer::No, Answer::Cancel},
            {Answer::Retry, Answer::Cancel, Answer::Cancel},
            {Answer::Abort, Answer::Retry, Answer::Ignore},
        };
        int i = request.defaultButton;
        if (i < 0 || i > 2) i = 0;
        return kSets[static_cast<int>(request.buttons)][i];
    }
};

class SteadyClock final : public Clock {
public:
    std::uint32_t tickMs() override {
        using namespace std::chrono;
        return static_cast<std::uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};

class FixedScreen final : public Screen {
public:
    Size size() override { return {1024, 768}; }
    FrameMetrics metrics() override { return {}; }
};

class NoPointer final : public Pointer {
public:
    void setBusy(bool) override {}
    Point position() override { return {}; }
    void setPosition(Point) override {}
};

class NoPump final : public EventPump {
public:
    void pumpPending() override {}
};

Services& headless() {
    static HeadlessMessages messages;
    static SteadyClock clock;
    static FixedScreen screen;
    static NoPointer pointer;
    static NoPump pump;
    static Services set{&messages, &clock, &screen, &pointer, &pump};
    return set;
}

Services& current() {
    static Services set = headless();
    return set;
}

}  // namespace

Services install(const Services& services) {
    Services old = current();
    const Services& fallback = headless();
    Services next = services;
    // A partial set keeps the headless pieces for what it leaves out.
    if (!next.messages) next.messages = fallback.messages;
    if (!next.clock) next.clock = fallback.clock;
    if (!next.screen) next.screen = fallback.screen;
    if (!next.pointer) next.pointer = fallback.pointer;
    if (!next.pump) next.pump = fallback.pump;
    current() = next;
    return old;
}

const Services& services() { return current(); }

Answer messageBox(const std::string& text, const std::string& title, Icon icon, Buttons buttons,
                  int defaultButton, WindowHandle owner) {
    return current().messages->show({text, title, icon, buttons, defaultButton, owner});
}

std::uint32_t tickMs() { return current().clock->tickMs(); }

void pumpEvents() { current().pump->pumpPending(); }

}  // namespace kvor::platform

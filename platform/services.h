// The desktop services the program takes from its surroundings, as small interfaces.
//
// The running program installs the Qt implementation (platform/qt); tests install the
// scripted double (platform/testing), which answers from a script and checks exact texts.
// Nothing here includes a toolkit header, so the engine can use it too.
//
// Texts are UTF-8. Lines of one message are joined by a carriage return ("\r").
#pragma once

#include <cstdint>
#include <string>

namespace kvor::platform {

// An opaque window handle (a QWidget* in the Qt implementation); null means no owner.
using WindowHandle = void*;

enum class Icon { None, Information, Exclamation, Question, Stop };

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageBoxRequest {
    std::string text;
    std::string title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int defaultButton = 0;  // 0-based index into the button set
    WindowHandle owner = nullptr;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal message box and returns the button pressed. Closing the box without a
    // button answers Cancel where the set has one, else the only or last button.
    virtual Answer show(const MessageBoxRequest& request) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed point, wrapping like a 32-bit tick counter.
    virtual std::uint32_t tickMs() = 0;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The decoration sizes window fitting computes with, in pixels.
struct FrameMetrics {
    int frameWidth = 4;        // sizable frame, each side
    int frameHeight = 4;
    int dialogFrameWidth = 3;  // fixed dialog frame, each side
    int dialogFrameHeight = 3;
    int captionHeight = 19;
    int menuHeight = 19;
    friend bool operator==(const FrameMetrics&, const FrameMetrics&) = default;
};

class Screen {
public:
    virtual ~Screen() = default;
    virtual Size size() = 0;  // the primary screen's available size
    virtual FrameMetrics metrics() = 0;
};

class Pointer {
public:
    virtual ~Pointer() = default;
    // The hourglass while a long activity runs; nesting is counted.
    virtual void setBusy(bool busy) = 0;
    virtual Point position() = 0;
    virtual void setPosition(Point p) = 0;
};

class EventPump {
public:
    virtual ~EventPump() = default;
    // Handles the window messages waiting now and returns; never waits for new ones.
    virtual void pumpPending() = 0;
};

// The installed set. Every member is non-null once a set is installed.
struct Services {
    MessageBoxes* messages = nullptr;
    Clock* clock = nullptr;
    Screen* screen = nullptr;
    Pointer* pointer = nullptr;
    EventPump* pump = nullptr;
};

// Installs a set of services for the whole process and returns the previous one.
Services install(const Services& services);
// The installed set; before any install, a silent headless set (message boxes answer their
// default button, the clock runs on the system's monotonic clock, a 1024 x 768 screen).
const Services& services();

// Shorthands over the installed set.
Answer messageBox(const std::string& text, const std::string& title, Icon icon = Icon::None,
                  Buttons buttons = Buttons::Ok, int defaultButton = 0,
                  WindowHandle owner = nullptr);
std::uint32_t tickMs();
void pumpEvents();

// Keeps the busy pointer up for its lifetime.
class BusyPointer {
public:
    BusyPointer() { services().pointer->setBusy(true); }
    ~BusyPointer() { services().pointer->setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace kvor::platform

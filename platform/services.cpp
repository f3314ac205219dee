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

// With nobody to ask, every dialog is cancelled.
class NoDialogs final : public FileDialogs, public ColourDialog, public FontDialog {
public:
    std::optional<FileChoice> chooseFile(const FileDialogRequest&) override { return {}; }
    std::optional<Rgb> chooseColour(WindowHandle, Rgb, CustomColours&) override { return {}; }
    std::optional<FontChoice> chooseFont(const FontRequest&) override { return {}; }
};

class Silent final : public Sound, public Shutdown, public InstanceLock, public Help,
                     public Wallpaper {
public:
    bool setWallpaper(const std::string&) override { return false; }
    void beep() override {}
    bool requestPowerOff() override { return false; }
    bool acquire(const std::string&) override { return true; }
    void showContents(const std::string&) override {}
    void showIndex(const std::string&, const std::string&) override {}
    void close(const std::string&) override {}
};

class NoPrinter final : public Printer {
public:
    bool begin() override { return false; }
    void setFont(const PrinterFont& font) override { font_ = font; }
    PrinterFont font() override { return font_; }
    int textWidth(const std::string&) override { return 0; }
    int textHeight() override { return 0; }
    void text(int, int, const std::string&) override {}
    void setLine(int, LineStyle) override {}
    void line(int, int, int, int) override {}
    void fillBox(int, int, int, int, Rgb) override {}
    void newPage() override {}
    bool end() override { return false; }
    PrinterMetrics metrics() override { return {}; }
    PrinterHandle handle() override { return nullptr; }

private:
    PrinterFont font_;
};

Services& headless() {
    static HeadlessMessages messages;
    static SteadyClock clock;
    static FixedScreen screen;
    static NoPointer pointer;
    static NoPump pump;
    static MemorySettings settings;
    static NoDialogs dialogs;
    static Silent silent;
    static NoPrinter printer;
    static Services set{&messages, &clock,   &screen,  &pointer, &pump,   &settings,
                        &dialogs,  &dialogs, &dialogs, &silent,  &silent, &silent,
                        &silent,   &printer, &silent};
    return set;
}

Services& current() {
    static Services set = headless();
    return set;
}

}  // namespace

std::string MemorySettings::read(const std::string& application, const std::string& section,
                                 const std::string& key, const std::string& defaultValue) {
    const auto app = tree_.find(application);
    if (app == tree_.end()) return defaultValue;
    const auto sec = app->second.find(section);
    if (sec == app->second.end()) return defaultValue;
    const auto value = sec->second.find(key);
    return value == sec->second.end() ? defaultValue : value->second;
}

bool MemorySettings::write(const std::string& application, const std::string& section,
                           const std::string& key, const std::string& value) {
    tree_[application][section][key] = value;
    return true;
}

bool MemorySettings::deleteApplication(const std::string& application) {
    return tree_.erase(application) > 0;
}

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
    if (!next.settings) next.settings = fallback.settings;
    if (!next.files) next.files = fallback.files;
    if (!next.colours) next.colours = fallback.colours;
    if (!next.fonts) next.fonts = fallback.fonts;
    if (!next.sound) next.sound = fallback.sound;
    if (!next.shutdown) next.shutdown = fallback.shutdown;
    if (!next.instance) next.instance = fallback.instance;
    if (!next.help) next.help = fallback.help;
    if (!next.printer) next.printer = fallback.printer;
    if (!next.wallpaper) next.wallpaper = fallback.wallpaper;
    current() = next;
    return old;
}

const Services& services() { return current(); }

Answer messageBox(const std::string& text, const std::string& title, Icon icon, Buttons buttons,
                  int defaultButton, WindowHandle owner) {
    return current().messages->show({text, title, icon, buttons, defaultButton, owner, {}});
}

Answer messageBox(const MessageBoxRequest& request) { return current().messages->show(request); }

std::uint32_t tickMs() { return current().clock->tickMs(); }

void pumpEvents() { current().pump->pumpPending(); }

bool setWallpaper(const std::string& path) { return current().wallpaper->setWallpaper(path); }

}  // namespace kvor::platform

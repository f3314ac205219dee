#include "services.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kvor::platform {

// Built only on pumpPending() and the installed clock, so `dueTick` must be counted on that clock,
// as tickMs() plus a delay. `enough` is asked before the time is checked.
void EventPump::pumpUntil(std::uint32_t dueTick, const std::function<bool()>& enough) {
    pumpPending();
    // Without a window system nothing comes: sleep the time out in short naps, so that a
    // pump answering `enough` is heard soon.
    while (!(enough && enough())) {
        // The unsigned difference read as signed stays right when the tick counter wraps: due 5
        // and now 0xFFFFFFFB leave 10 ms. A due time 2^31 ms or more ahead would read as already
        // past.
        const auto left = static_cast<std::int32_t>(dueTick - services().clock->tickMs());
        if (left <= 0) return;
        // With 25 ms left the naps ask for 10, 10 and 5 ms, so the last one does not aim past the
        // due time.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
        pumpPending();
    }
}

namespace {

// What runs before anything is installed: never blocks, never shows anything.
class HeadlessMessages final : public MessageBoxes {
public:
    Answer show(const MessageBoxRequest& request) override {
        // Rows follow the order of the Buttons enumerators, so a change there needs the same
        // change here. Shorter sets repeat their last answer to keep index 2 valid: YesNo with
        // default 1 or 2 answers No.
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
        // The cast keeps the low 32 bits, so the count wraps about every 49.7 days; compare ticks
        // by their difference, not by size.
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

class Silent final : public Sound,
                     public Shutdown,
                     public InstanceLock,
                     public Help,
                     public Wallpaper {
public:
    bool setWallpaper(const std::string&) override { return false; }
    void beep() override {}
    bool requestPowerOff() override { return false; }
    // False would say that another process of the user holds the lock, so granting it is what lets
    // the program go on.
    bool acquire(const std::string&) override { return true; }
    void showContents(const std::string&) override {}
    void showIndex(const std::string&, const std::string&) override {}
    void close(const std::string&) override {}
};

class NoPrinter final : public Printer {
public:
    bool begin() override { return false; }
    // Remembered although nothing prints, so that font() gives back what was set.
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

// Timers need an event loop to run them; without one none ever runs.
class NoTimers final : public Timers {
public:
    // Counting up before returning makes the first id 1, because RepeatingTimer takes 0 for not
    // running. A timer started here therefore counts as running though its tick never comes.
    TimerId startRepeating(std::uint32_t, std::function<void()>) override { return ++last_; }
    TimerId startSingleShot(std::uint32_t, std::function<void()>) override { return ++last_; }
    void stopTimer(TimerId) override {}

private:
    TimerId last_ = 0;
};

class NoDesktop final : public WavePlayer,
                        public InputBox,
                        public Clipboard,
                        public PictureLoader,
                        public WindowManager {
public:
    void play(const std::string&) override {}
    void stopPlaying() override {}
    std::optional<std::string> ask(const InputRequest&) override { return {}; }
    bool hasPicture() override { return false; }
    Surface picture() override { return {}; }
    PictureResult load(const std::string&) override { return {{}, PictureProblem::NotAPicture, 0}; }
    void setFlashed(WindowHandle, bool) override {}
    void setTopMost(WindowHandle, bool) override {}
    bool showsContentsWhileDragging() override { return dragContents_; }
    void setShowsContentsWhileDragging(bool show) override { dragContents_ = show; }

private:
    bool dragContents_ = true;
};

// The one place that says what stands in for each service nobody installed.
const Services& headless() {
    // These objects are built on the first call and last until the process exits. Settings written
    // to the in-memory store are thus still there when a replaced headless set comes back.
    static HeadlessMessages messages;
    static SteadyClock clock;
    static FixedScreen screen;
    static NoPointer pointer;
    static NoPump pump;
    static MemorySettings settings;
    static NoDialogs dialogs;
    static Silent silent;
    static NoPrinter printer;
    static NoTimers timers;
    static NoDesktop desktop;
    // Together these objects must cover every line of KVOR_PLATFORM_SERVICES. A service missing
    // here would stay null after a partial install, and its shorthand would call through a null
    // pointer.
    static const Services set =
        combined({servicesOf(messages), servicesOf(clock), servicesOf(screen), servicesOf(pointer),
                  servicesOf(pump), servicesOf(settings), servicesOf(dialogs), servicesOf(silent),
                  servicesOf(printer), servicesOf(timers), servicesOf(desktop)});
    return set;
}

Services& current() {
    static Services set = headless();
    return set;
}

}  // namespace

std::string MemorySettings::read(const std::string& application, const std::string& section,
                                 const std::string& key, const std::string& defaultValue) {
    // Looks up with find() at each level, since operator[] would add empty entries on a mere read.
    // A stored empty text is returned as it is, not replaced by the default.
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

bool SettingsStore::writeAll(const std::string& application,
                             const std::vector<SettingsEntry>& entries) {
    bool ok = true;
    // write() stands left of &&, so a failed entry does not keep the later ones from being tried,
    // yet the result stays false. When a key occurs twice, the later entry wins.
    for (const SettingsEntry& e : entries) ok = write(application, e.section, e.key, e.value) && ok;
    return ok;
}

bool MemorySettings::deleteApplication(const std::string& application) {
    return tree_.erase(application) > 0;
}

Services combined(std::initializer_list<Services> sets) {
    Services out;
    for (const Services& set : sets) {
// Expands to one test per listed service, so a new line in the list is merged without a change
// here. The first non-null pointer wins, and a member null in all sets stays null.
#define KVOR_SERVICE_FILL(Interface, member) \
    if (!out.member) out.member = set.member;
        KVOR_PLATFORM_SERVICES(KVOR_SERVICE_FILL)
#undef KVOR_SERVICE_FILL
    }
    return out;
}

Services install(const Services& services) {
    // Copied before the assignment below, because current() returns the live table. Gaps are
    // filled from the headless set, not from the previous one: installing only a clock also drops
    // an installed printer. To replace one service and keep the rest, pass
    // combined({servicesOf(x), services()}).
    Services old = current();
    // A partial set keeps the headless pieces for what it leaves out.
    current() = combined({services, headless()});
    return old;
}

// The reference shows later installs too; copy the set to keep its present state.
const Services& services() { return current(); }

Answer messageBox(const std::string& text, const std::string& title, Icon icon, Buttons buttons,
                  int defaultButton, WindowHandle owner) {
    // The values are matched to MessageBoxRequest by position, so its field order matters here;
    // the last one leaves the details empty.
    return current().messages->show({text, title, icon, buttons, defaultButton, owner, {}});
}

Answer messageBox(const MessageBoxRequest& request) { return current().messages->show(request); }

std::uint32_t tickMs() { return current().clock->tickMs(); }

void pumpEvents() { current().pump->pumpPending(); }

bool setWallpaper(const std::string& path) { return current().wallpaper->setWallpaper(path); }

void playWave(const std::string& path) { current().waves->play(path); }

std::optional<std::string> inputBox(const InputRequest& request) {
    return current().input->ask(request);
}

void RepeatingTimer::start(std::uint32_t intervalMs, std::function<void()> tick) {
    // Must come before `timers_` changes: the old id belongs to the service that issued it, and
    // another service could have given the same number to a different timer.
    stop();
    timers_ = current().timers;
    id_ = timers_->startRepeating(intervalMs, std::move(tick));
}

void RepeatingTimer::stop() {
    // Also covers a timer never started, whose `timers_` is still null. Clearing the id below
    // makes a second stop, or the destructor's, do nothing.
    if (id_ == 0) return;
    timers_->stopTimer(id_);
    id_ = 0;
}

}  // namespace kvor::platform

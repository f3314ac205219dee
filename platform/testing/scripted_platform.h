// A scripted stand-in for the desktop, for tests.
//
// Message boxes are checked against a script of expected boxes (exact text, title, icon,
// buttons, default) and answered from it; an unexpected box, a difference or a box left
// over in the script is reported through the failure hook (tests route it to their
// framework). The clock is fake and moves only when told to, or by a fixed step per read
// so that code waiting on the tick count ends. The screen has a chosen size.
//
// The settings live in memory (inspect and preset them through settings()). File, colour
// and font dialogs are answered from queues of scripted answers and every request is
// recorded as it was made; a dialog without a scripted answer fails and is cancelled.
// Beeps, shutdown, help and wallpaper requests are counted or recorded; the printer records
// what it prints; the instance lock is free unless a test says another copy holds it.
//
// Timers run on the fake clock: advance() moves it and runs the timers that fall due on the
// way, in the order of their times. Waves played and stopped, flashes and top-most changes
// are recorded; input boxes are answered from a queue like the dialogs; the clipboard's
// picture, the pictures of files and the desktop's dragging setting are what the test sets.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/testing/recording_printer.h"

namespace kvor::platform {

class ScriptedPlatform : public MessageBoxes,
                         public Clock,
                         public Screen,
                         public Pointer,
                         public EventPump,
                         public SettingsStore,
                         public FileDialogs,
                         public ColourDialog,
                         public FontDialog,
                         public Sound,
                         public Shutdown,
                         public InstanceLock,
                         public Help,
                         public Wallpaper,
                         public Timers,
                         public WavePlayer,
                         public InputBox,
                         public Clipboard,
                         public PictureLoader,
                         public WindowManager {
public:
    // Installs itself on construction, puts back the previous set on destruction.
    explicit ScriptedPlatform(std::function<void(const std::string&)> onFailure = {});
    // A hook that is also told where the expectation that failed was written (line 0 when
    // no expectation is to blame, as for a box nobody expected).
    using FailureAt = std::function<void(const std::string&, const std::source_location&)>;
    explicit ScriptedPlatform(FailureAt onFailure);
    ~ScriptedPlatform() override;
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    struct ExpectedBox {
        std::string text;
        std::string title;
        std::optional<Icon> icon{};        // unchecked when empty
        std::optional<Buttons> buttons{};  // unchecked when empty
        std::optional<int> defaultButton{};
        Answer answer = Answer::Ok;
        std::function<void()> whileShown{};  // runs while the box is "open"
        // Where the box was expected: the line that wrote the braces, unless given.
        std::source_location where = std::source_location::current();
    };
    void expectBox(ExpectedBox box) { script_.push_back(std::move(box)); }
    // Shorthand: expects text and title, answers `answer`.
    void expectBox(std::string text, std::string title, Answer answer = Answer::Ok,
                   std::source_location where = std::source_location::current()) {
        expectBox(ExpectedBox{
            .text = std::move(text), .title = std::move(title), .answer = answer, .where = where});
    }
    // Every box shown, in order.
    const std::vector<MessageBoxRequest>& shownBoxes() const { return shown_; }
    // Expected boxes not shown yet.
    std::size_t pendingBoxes() const { return script_.size(); }
    // Reports (through the failure hook) every expected box that was never shown.
    void verifyAllShown();

    // Fake clock. Only advance() runs timers; each runs with the clock at its due time.
    void setTime(std::uint32_t ms) { now_ = ms; }
    void advance(std::uint32_t ms);
    void setStepPerRead(std::uint32_t ms) { step_ = ms; }
    // Timers started and not yet stopped or run out.
    std::size_t activeTimers() const { return timers_.size(); }

    void setScreenSize(Size s) { screen_ = s; }
    void setMetrics(FrameMetrics m) { metrics_ = m; }

    int busyDepth() const { return busy_; }
    int busyChanges() const { return busyChanges_; }
    int pumps() const { return pumps_; }
    // Runs at every pump, e.g. to press a stop button in the middle of a long activity.
    void onPump(std::function<void()> f) { onPump_ = std::move(f); }

    // Settings store. Failing writes store nothing and answer false, with `problem` as
    // their writeProblem().
    MemorySettings& settings() { return settings_; }
    void setFailingWrites(bool fail, std::string problem = {}) {
        failingWrites_ = fail;
        writeProblem_ = std::move(problem);
    }
    struct SettingsWrite {
        std::string application, section, key, value;
        friend bool operator==(const SettingsWrite&, const SettingsWrite&) = default;
    };
    // Every key written, in order, failed ones too.
    const std::vector<SettingsWrite>& settingsWrites() const { return settingsWrites_; }
    // The writes asked of the store: one a key written alone, one a writeAll.
    int settingsSaves() const { return settingsSaves_; }

    // File dialogs: the next answer (empty: the user cancels). A scripted path longer than
    // the request allows is refused as the real dialog refuses it, and the user is taken
    // to cancel.
    void answerFileDialog(std::optional<FileChoice> choice) {
        fileAnswers_.push_back(std::move(choice));
    }
    const std::vector<FileDialogRequest>& fileDialogs() const { return fileRequests_; }
    int refusedPaths() const { return refusedPaths_; }

    // Colour dialog: the chosen colour (empty: cancelled) and, if given, the custom colours
    // as the user leaves them.
    void answerColourDialog(std::optional<Rgb> colour,
                            std::optional<CustomColours> customAfter = {}) {
        colourAnswers_.push_back({colour, customAfter});
    }
    const std::vector<ColourRequest>& colourDialogs() const { return colourRequests_; }

    void answerFontDialog(std::optional<FontChoice> choice) {
        fontAnswers_.push_back(std::move(choice));
    }
    const std::vector<FontRequest>& fontDialogs() const { return fontRequests_; }

    int beeps() const { return beeps_; }

    // Shutdown requests asked for, and what they answer.
    int powerOffRequests() const { return powerOffRequests_; }
    void setPowerOffAccepted(bool accepted) { powerOffAccepted_ = accepted; }

    // Instance lock: names acquired; `held` makes every acquire fail as if another copy ran.
    void setInstanceHeld(bool held) { instanceHeld_ = held; }
    const std::vector<std::string>& instanceLocks() const { return instanceLocks_; }
    // Texts a refused start handed to the holder; whether a holder takes them (it does).
    const std::vector<std::string>& handedToHolder() const { return handedToHolder_; }
    void setHolderListening(bool listening) { holderListening_ = listening; }
    // As a later start would: hands `text` to this copy's message handler; false without one.
    bool handOver(const std::string& text) {
        if (!messageHandler_) return false;
        messageHandler_(text);
        return true;
    }

    // Help: "contents <file>", "index <file> <keyword>", "close <file>".
    const std::vector<std::string>& helpRequests() const { return helpRequests_; }

    RecordingPrinter& printer() { return printer_; }

    // Wallpaper: the files asked for, in order, and what the desktop answers.
    const std::vector<std::string>& wallpaperRequests() const { return wallpaperRequests_; }
    void setWallpaperAccepted(bool accepted) { wallpaperAccepted_ = accepted; }

    // Waves: "play <path>" and "stop", in order.
    const std::vector<std::string>& waveRequests() const { return waveRequests_; }

    // Input boxes: the next answer (empty: the user cancels). A box without a scripted
    // answer fails and is cancelled.
    void answerInputBox(std::optional<std::string> text) {
        inputAnswers_.push_back(std::move(text));
    }
    const std::vector<InputRequest>& inputBoxes() const { return inputRequests_; }

    // The clipboard's picture; a null surface for none.
    void setClipboardPicture(Surface picture) { clipboard_ = std::move(picture); }

    // What loading `path` gives; any other path is no picture. Every load is recorded.
    void setPicture(const std::string& path, PictureResult result) {
        pictureFiles_[path] = std::move(result);
    }
    const std::vector<std::string>& pictureLoads() const { return pictureLoads_; }

    // Window manager: every flash and top-most change, in order.
    struct WindowRequest {
        enum Kind { Flash, TopMost } kind;
        WindowHandle window;
        bool on;
        friend bool operator==(const WindowRequest&, const WindowRequest&) = default;
    };
    const std::vector<WindowRequest>& windowRequests() const { return windowRequests_; }
    // The desktop's dragging setting; `fixed` keeps it whatever the program asks.
    void setDragContents(bool shows, bool fixed = false) {
        dragContents_ = shows;
        dragFixed_ = fixed;
    }
    const std::vector<bool>& dragContentsWrites() const { return dragWrites_; }

    // MessageBoxes
    Answer show(const MessageBoxRequest& request) override;
    // Clock
    std::uint32_t tickMs() override;
    // Screen
    Size size() override { return screen_; }
    FrameMetrics metrics() override { return metrics_; }
    // Pointer
    void setBusy(bool busy) override;
    Point position() override { return pointer_; }
    void setPosition(Point p) override { pointer_ = p; }
    // EventPump
    void pumpPending() override;
    // Pumps once, then (unless `enough`) moves the fake clock on to the tick, running the
    // timers due on the way: a pause costs no real time.
    void pumpUntil(std::uint32_t dueTick, const std::function<bool()>& enough) override;
    // SettingsStore
    std::string read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& defaultValue) override;
    bool write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override;
    bool writeAll(const std::string& application,
                  const std::vector<SettingsEntry>& entries) override;
    bool deleteApplication(const std::string& application) override;
    std::string writeProblem() const override { return failingWrites_ ? writeProblem_ : ""; }
    // Dialogs
    std::optional<FileChoice> chooseFile(const FileDialogRequest& request) override;
    std::optional<Rgb> chooseColour(WindowHandle owner, Rgb initial,
                                    CustomColours& customColours) override;
    std::optional<FontChoice> chooseFont(const FontRequest& request) override;
    // Sound, Shutdown, InstanceLock, Help
    void beep() override { ++beeps_; }
    bool requestPowerOff() override;
    bool acquire(const std::string& name) override;
    bool sendToHolder(const std::string& text) override {
        handedToHolder_.push_back(text);
        return holderListening_;
    }
    void setMessageHandler(std::function<void(const std::string&)> handler) override {
        messageHandler_ = std::move(handler);
    }
    void showContents(const std::string& file) override;
    void showIndex(const std::string& file, const std::string& keyword) override;
    void close(const std::string& file) override;
    // Wallpaper
    bool setWallpaper(const std::string& path) override {
        wallpaperRequests_.push_back(path);
        return wallpaperAccepted_;
    }

    // Timers
    TimerId startRepeating(std::uint32_t intervalMs, std::function<void()> tick) override;
    TimerId startSingleShot(std::uint32_t delayMs, std::function<void()> action) override;
    void stopTimer(TimerId id) override { timers_.erase(id); }
    // WavePlayer
    void play(const std::string& path) override { waveRequests_.push_back("play " + path); }
    void stopPlaying() override { waveRequests_.push_back("stop"); }
    // InputBox
    std::optional<std::string> ask(const InputRequest& request) override;
    // Clipboard
    bool hasPicture() override { return !clipboard_.isNull(); }
    Surface picture() override { return clipboard_; }
    // PictureLoader
    PictureResult load(const std::string& path) override;
    // WindowManager
    void setFlashed(WindowHandle window, bool flashed) override {
        windowRequests_.push_back({WindowRequest::Flash, window, flashed});
    }
    void setTopMost(WindowHandle window, bool topMost) override {
        windowRequests_.push_back({WindowRequest::TopMost, window, topMost});
    }
    bool showsContentsWhileDragging() override { return dragContents_; }
    void setShowsContentsWhileDragging(bool show) override {
        dragWrites_.push_back(show);
        if (!dragFixed_) dragContents_ = show;
    }

private:
    void fail(const std::string& what, const std::source_location& where = {});

    FailureAt onFailure_;
    Services previous_;
    std::deque<ExpectedBox> script_;
    std::vector<MessageBoxRequest> shown_;
    std::uint32_t now_ = 0;
    std::uint32_t step_ = 0;
    Size screen_{1024, 768};
    FrameMetrics metrics_{};
    Point pointer_{};
    int busy_ = 0;
    int busyChanges_ = 0;
    int pumps_ = 0;
    std::function<void()> onPump_;
    MemorySettings settings_;
    bool failingWrites_ = false;
    std::string writeProblem_;
    std::vector<SettingsWrite> settingsWrites_;
    int settingsSaves_ = 0;
    std::deque<std::optional<FileChoice>> fileAnswers_;
    std::vector<FileDialogRequest> fileRequests_;
    int refusedPaths_ = 0;
    struct ColourAnswer {
        std::optional<Rgb> colour;
        std::optional<CustomColours> customAfter;
    };
    std::deque<ColourAnswer> colourAnswers_;
    std::vector<ColourRequest> colourRequests_;
    std::deque<std::optional<FontChoice>> fontAnswers_;
    std::vector<FontRequest> fontRequests_;
    int beeps_ = 0;
    int powerOffRequests_ = 0;
    bool powerOffAccepted_ = true;
    bool instanceHeld_ = false;
    std::vector<std::string> instanceLocks_;
    std::vector<std::string> handedToHolder_;
    bool holderListening_ = true;
    std::function<void(const std::string&)> messageHandler_;
    std::vector<std::string> helpRequests_;
    RecordingPrinter printer_;
    std::vector<std::string> wallpaperRequests_;
    bool wallpaperAccepted_ = true;
    struct FakeTimer {
        std::uint64_t due = 0;       // on the timeline advance() moves
        std::uint32_t interval = 0;  // 0 for a single shot
        std::function<void()> run;
    };
    std::map<TimerId, FakeTimer> timers_;  // ids rise with the start, so ties run in that order
    TimerId lastTimer_ = 0;
    std::uint64_t timeline_ = 0;
    std::vector<std::string> waveRequests_;
    std::deque<std::optional<std::string>> inputAnswers_;
    std::vector<InputRequest> inputRequests_;
    Surface clipboard_;
    std::map<std::string, PictureResult> pictureFiles_;
    std::vector<std::string> pictureLoads_;
    std::vector<WindowRequest> windowRequests_;
    bool dragContents_ = true;
    bool dragFixed_ = false;
    std::vector<bool> dragWrites_;
};

const char* toString(Icon icon);
const char* toString(Buttons buttons);
const char* toString(Answer answer);

}  // namespace kvor::platform

/*
 * Answers desktop calls from scripts and queues that a test fills beforehand, and records the
 * calls so that the test can look at them afterwards. The constructor installs the object as the
 * current set of services and the destructor puts the earlier set back, so nested instances must
 * end in reverse order. A dialog method records its request, takes the front answer of its queue,
 * and goes through fail() when the queue is empty. Two clocks run side by side: now_ is what the
 * program reads, while timeline_ decides when timers fall due, and advance() moves both.
 */
#include "scripted_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kvor::platform {

const char* toString(Icon icon) {
    switch (icon) {
        case Icon::None:
            return "none";
        case Icon::Information:
            return "information";
        case Icon::Exclamation:
            return "exclamation";
        case Icon::Question:
            return "question";
        case Icon::Stop:
            return "stop";
    }
    // Reached by a value that none of the cases names. Without a default case, compilers can warn
    // when an enumerator is added but not handled here.
    return "?";
}

const char* toString(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return "Ok";
        case Buttons::OkCancel:
            return "OkCancel";
        case Buttons::YesNo:
            return "YesNo";
        case Buttons::YesNoCancel:
            return "YesNoCancel";
        case Buttons::RetryCancel:
            return "RetryCancel";
        case Buttons::AbortRetryIgnore:
            return "AbortRetryIgnore";
    }
    return "?";
}

const char* toString(Answer answer) {
    switch (answer) {
        case Answer::Ok:
            return "Ok";
        case Answer::Cancel:
            return "Cancel";
        case Answer::Yes:
            return "Yes";
        case Answer::No:
            return "No";
        case Answer::Retry:
            return "Retry";
        case Answer::Abort:
            return "Abort";
        case Answer::Ignore:
            return "Ignore";
    }
    return "?";
}

// An empty hook has to stay an empty FailureAt: wrapped in the lambda it would look set, and
// fail() would call an empty function instead of printing and aborting.
ScriptedPlatform::ScriptedPlatform(std::function<void(const std::string&)> onFailure)
    : ScriptedPlatform(onFailure ? FailureAt([f = std::move(onFailure)](
                                                 const std::string& what,
                                                 const std::source_location&) { f(what); })
                                 : FailureAt()) {}

ScriptedPlatform::ScriptedPlatform(FailureAt onFailure) : onFailure_(std::move(onFailure)) {
    Services set = servicesOf(*this);
    // The printer is a member, not a base class of this object, so it is put into the set
    // separately.
    set.printer = &printer_;
    previous_ = install(set);
}

ScriptedPlatform::~ScriptedPlatform() { install(previous_); }

// With a hook set this returns, so each caller must go on to a usable result, such as a cancelled
// dialog. Without one the process aborts.
void ScriptedPlatform::fail(const std::string& what, const std::source_location& where) {
    if (onFailure_) {
        onFailure_(what, where);
        return;
    }
    if (where.line() != 0)
        std::fprintf(stderr, "%s:%u: ", where.file_name(), static_cast<unsigned>(where.line()));
    std::fprintf(stderr, "ScriptedPlatform: %s\n", what.c_str());
    std::abort();
}

Answer ScriptedPlatform::show(const MessageBoxRequest& request) {
    shown_.push_back(request);
    const std::string seen = "box \"" + request.text + "\" titled \"" + request.title + "\" (" +
                             toString(request.icon) + ", " + toString(request.buttons) +
                             ", default " + std::to_string(request.defaultButton) + ")";
    if (script_.empty()) {
        fail("unexpected " + seen);
        return Answer::Cancel;
    }
    // The expectation leaves the script before anything is compared, so a box that differs still
    // uses up its entry and the next box is checked against the next one.
    ExpectedBox want = std::move(script_.front());
    script_.pop_front();
    std::string diff;
    if (want.text != request.text) diff += " text should be \"" + want.text + "\";";
    if (want.title != request.title) diff += " title should be \"" + want.title + "\";";
    if (want.icon && *want.icon != request.icon)
        diff += std::string(" icon should be ") + toString(*want.icon) + ";";
    if (want.buttons && *want.buttons != request.buttons)
        diff += std::string(" buttons should be ") + toString(*want.buttons) + ";";
    if (want.defaultButton && *want.defaultButton != request.defaultButton)
        diff += " default should be " + std::to_string(*want.defaultButton) + ";";
    if (!diff.empty()) fail(seen + ":" + diff, want.where);
    // Runs after the entry was taken out, so a box shown from inside the callback is matched with
    // the following expectation. The answer is safe in the local copy, whatever happens to the
    // script meanwhile.
    if (want.whileShown) want.whileShown();
    return want.answer;
}

void ScriptedPlatform::verifyAllShown() {
    for (const ExpectedBox& box : script_)
        fail("expected box \"" + box.text + "\" titled \"" + box.title + "\" was not shown",
             box.where);
    script_.clear();
    if (!fileAnswers_.empty())
        fail(std::to_string(fileAnswers_.size()) + " scripted file dialog answer(s) not used");
    if (!colourAnswers_.empty())
        fail(std::to_string(colourAnswers_.size()) + " scripted colour dialog answer(s) not used");
    if (!fontAnswers_.empty())
        fail(std::to_string(fontAnswers_.size()) + " scripted font dialog answer(s) not used");
    if (!inputAnswers_.empty())
        fail(std::to_string(inputAnswers_.size()) + " scripted input box answer(s) not used");
    // Emptied after reporting, so a second call does not report the same leftovers again.
    fileAnswers_.clear();
    colourAnswers_.clear();
    fontAnswers_.clear();
    inputAnswers_.clear();
}

// Gives the time before the step is added: at 100 with a step of 5, successive reads give 100,
// 105, 110. The step leaves timeline_ alone, so reading the clock never brings a timer closer.
std::uint32_t ScriptedPlatform::tickMs() {
    const std::uint32_t t = now_;
    now_ += step_;
    return t;
}

void ScriptedPlatform::advance(std::uint32_t ms) {
    const std::uint64_t end = timeline_ + ms;
    for (;;) {
        // Searched afresh each round, because the callback may have added or removed timers. The
        // strict comparison keeps the lowest id among equal due times.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.due <= end &&
                (next == timers_.end() || it->second.due < next->second.due))
                next = it;
        if (next == timers_.end()) break;
        // Moved by the difference, not set to the due time, because setTime() and the step per
        // read let now_ stand apart from timeline_.
        now_ += static_cast<std::uint32_t>(next->second.due - timeline_);
        timeline_ = next->second.due;
        // The timer may stop itself or start others while it runs: run a copy.
        std::function<void()> run = next->second.run;
        // Removed or rescheduled before it runs, since the callback may erase the entry and leave
        // the iterator invalid. The next due time builds on the last one, so an interval of 30
        // started at 0 runs at 30, 60 and 90 within advance(100).
        if (next->second.interval == 0)
            timers_.erase(next);
        else
            next->second.due += next->second.interval;
        run();
    }
    // A timer that paused (pumpUntil) has moved the clock on itself, maybe past the end.
    if (end > timeline_) {
        now_ += static_cast<std::uint32_t>(end - timeline_);
        timeline_ = end;
    }
}

TimerId ScriptedPlatform::startRepeating(std::uint32_t intervalMs, std::function<void()> tick) {
    // A zero interval would run without end within one advance.
    const std::uint32_t interval = std::max<std::uint32_t>(intervalMs, 1);
    timers_[++lastTimer_] = {timeline_ + interval, interval, std::move(tick)};
    return lastTimer_;
}

// A delay of 0 is due at once but waits for advance() to run it; even advance(0) will do.
TimerId ScriptedPlatform::startSingleShot(std::uint32_t delayMs, std::function<void()> action) {
    timers_[++lastTimer_] = {timeline_ + delayMs, 0, std::move(action)};
    return lastTimer_;
}

std::optional<std::string> ScriptedPlatform::ask(const InputRequest& request) {
    inputRequests_.push_back(request);
    if (inputAnswers_.empty()) {
        fail("unexpected input box \"" + request.prompt + "\" titled \"" + request.title + "\"");
        return {};
    }
    std::optional<std::string> answer = std::move(inputAnswers_.front());
    inputAnswers_.pop_front();
    return answer;
}

// Paths are compared as exact strings. Unlike a queued answer, the entry stays, so the same path
// can be loaded repeatedly.
PictureResult ScriptedPlatform::load(const std::string& path) {
    pictureLoads_.push_back(path);
    const auto it = pictureFiles_.find(path);
    if (it == pictureFiles_.end()) return {{}, PictureProblem::NotAPicture, 0};
    return it->second;
}

void ScriptedPlatform::setBusy(bool busy) {
    busy_ += busy ? 1 : -1;
    ++busyChanges_;
}

void ScriptedPlatform::pumpPending() {
    ++pumps_;
    if (onPump_) onPump_();
}

void ScriptedPlatform::pumpUntil(std::uint32_t dueTick, const std::function<bool()>& enough) {
    pumpPending();
    if (enough && enough()) return;
    // The signed difference copes with the tick count wrapping: from 0xFFFFFFF0 to 0x10 is 32 ms
    // ahead. From 50 to 40 it is -10, and the clock stays put.
    const auto left = static_cast<std::int32_t>(dueTick - now_);
    if (left > 0) advance(static_cast<std::uint32_t>(left));
}

std::string ScriptedPlatform::read(const std::string& application, const std::string& section,
                                   const std::string& key, const std::string& defaultValue) {
    return settings_.read(application, section, key, defaultValue);
}

bool ScriptedPlatform::write(const std::string& application, const std::string& section,
                             const std::string& key, const std::string& value) {
    ++settingsSaves_;
    // Recorded before the failure check, so refused writes show up too.
    settingsWrites_.push_back({application, section, key, value});
    if (failingWrites_) return false;
    return settings_.write(application, section, key, value);
}

bool ScriptedPlatform::writeAll(const std::string& application,
                                const std::vector<SettingsEntry>& entries) {
    // A whole batch counts as one save, however many entries it holds.
    ++settingsSaves_;
    for (const SettingsEntry& e : entries)
        settingsWrites_.push_back({application, e.section, e.key, e.value});
    if (failingWrites_) return false;
    return settings_.writeAll(application, entries);
}

// Neither counted as a save nor recorded among the writes.
bool ScriptedPlatform::deleteApplication(const std::string& application) {
    if (failingWrites_) return false;
    return settings_.deleteApplication(application);
}

std::optional<FileChoice> ScriptedPlatform::chooseFile(const FileDialogRequest& request) {
    fileRequests_.push_back(request);
    if (fileAnswers_.empty()) {
        fail("unexpected file dialog \"" + request.title + "\"");
        return {};
    }
    std::optional<FileChoice> choice = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    // A limit of 0 means none. With a limit of 10, a path of 10 bytes passes and one of 11 is
    // refused; the answer is used up either way, and fail() is not called.
    if (choice && request.maxPathBytes && choice->path.size() > request.maxPathBytes) {
        ++refusedPaths_;
        return {};
    }
    return choice;
}

std::optional<Rgb> ScriptedPlatform::chooseColour(WindowHandle owner, Rgb initial,
                                                  CustomColours& customColours) {
    colourRequests_.push_back({owner, initial, customColours});
    if (colourAnswers_.empty()) {
        fail("unexpected colour dialog");
        return {};
    }
    ColourAnswer answer = colourAnswers_.front();
    colourAnswers_.pop_front();
    // Applied even when the colour is empty, so a cancelled dialog can still change the custom
    // colours.
    if (answer.customAfter) customColours = *answer.customAfter;
    return answer.colour;
}

std::optional<FontChoice> ScriptedPlatform::chooseFont(const FontRequest& request) {
    fontRequests_.push_back(request);
    if (fontAnswers_.empty()) {
        fail("unexpected font dialog");
        return {};
    }
    std::optional<FontChoice> choice = std::move(fontAnswers_.front());
    fontAnswers_.pop_front();
    return choice;
}

bool ScriptedPlatform::requestPowerOff() {
    // Counted whether or not the request is accepted.
    ++powerOffRequests_;
    return powerOffAccepted_;
}

bool ScriptedPlatform::acquire(const std::string& name) {
    // A refused name is not recorded. Otherwise the same name can be acquired again, and is listed
    // each time.
    if (instanceHeld_) return false;
    instanceLocks_.push_back(name);
    return true;
}

void ScriptedPlatform::showContents(const std::string& file) {
    helpRequests_.push_back("contents " + file);
}

void ScriptedPlatform::showIndex(const std::string& file, const std::string& keyword) {
    // An empty keyword leaves a trailing space in the entry, which a comparison has to include.
    helpRequests_.push_back("index " + file + " " + keyword);
}

void ScriptedPlatform::close(const std::string& file) { helpRequests_.push_back("close " + file); }

}  // namespace kvor::platform

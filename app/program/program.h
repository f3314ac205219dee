// The program itself, which main owns and hands to every window: the settings in effect,
// the puzzle held and where it came from, the state the windows share, and the engine's
// start and end. A window keeps only its own widgets and the state of its own work.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/files/puzzle.h"
#include "app/settings/settings.h"

namespace kvor::program {

inline constexpr char kHelpFileName[] = "kvor.html";

struct StartOptions {
    StartOptions(std::filesystem::path program, std::filesystem::path home = {})
        : programFolder(std::move(program)), homeFolder(std::move(home)) {}
    std::filesystem::path programFolder;  // the program's own folder: help, sounds
    // Where a first start (no folder stored) begins: the user's home. Empty: the program's
    // folder.
    std::filesystem::path homeFolder;
};

// The puzzles that come with the program: the installed ones in the shared data folder
// (PREFIX/share/kvor/puzzles beside PREFIX/lib/kvor), else the build's
// (build/share/kvor/puzzles beside build/bin); empty when neither is there.
std::filesystem::path puzzleFolder(const std::filesystem::path& programFolder);
// The sounds the program comes with, found the same way (share/kvor/sounds).
std::filesystem::path soundFolder(const std::filesystem::path& programFolder);
// The folder `name` of the program's shared data beside the installed or the built program;
// empty when there is none.
std::filesystem::path dataFolder(const std::filesystem::path& programFolder, const char* name);

// The user's own copy of those puzzles, which they play, so that times and a group's place
// can be written back: $XDG_DATA_HOME/Kvor/puzzles, else ~/.local/share/Kvor/puzzles; empty
// without a home.
std::filesystem::path puzzleCopyFolder();

struct CopyResult {
    bool ok = false;
    std::string why;  // when not ok, for the one line on stderr
};

// Puts into `copy` every file of `shipped` that it lacks (the folder made first, with its
// missing parents, 0700), never replacing a file there: a later version's new puzzles join
// a copy that keeps the user's own. Nothing is written when the program's folders on the way
// (`copy` and its parent) or a name in `copy` is a link or not what it should be, or when they
// are not the user's alone; a copy that fails half way keeps the whole files it made and the
// next start adds the rest.
CopyResult copyMissingPuzzles(const std::filesystem::path& shipped,
                              const std::filesystem::path& copy);

class Program;

// A window's hold on the pixels per cell in use: taken before the window changes the pitch
// (fitting a board to the screen, zooming), it gives back the pitch from before when the
// window is done with it, or when the window goes.
class PitchLease {
public:
    PitchLease() = default;
    explicit PitchLease(Program& program) { take(program); }
    ~PitchLease() { giveBack(); }
    PitchLease(PitchLease&& other) noexcept;
    PitchLease& operator=(PitchLease&& other) noexcept;
    PitchLease(const PitchLease&) = delete;
    PitchLease& operator=(const PitchLease&) = delete;

    // Remembers the pitch in use now (a lease held is given back first).
    void take(Program& program);
    bool held() const { return program_ != nullptr; }
    // The pitch that is given back.
    int before() const { return before_; }
    // Puts `pitch` in use; only while held.
    void set(int pitch);
    // The pitch from before is in use again; the lease ends. Nothing when not held.
    void giveBack();

private:
    friend class Program;
    Program* program_ = nullptr;
    int before_ = 0;
};

// A window's hold on the settings notice: told of every change of the settings while held,
// no longer once it goes.
class SettingsListening {
public:
    SettingsListening() = default;
    ~SettingsListening() { stop(); }
    SettingsListening(SettingsListening&& other) noexcept;
    SettingsListening& operator=(SettingsListening&& other) noexcept;
    SettingsListening(const SettingsListening&) = delete;
    SettingsListening& operator=(const SettingsListening&) = delete;
    void stop();

private:
    friend class Program;
    SettingsListening(Program& program, int id);
    Program* program_ = nullptr;
    int id_ = 0;
};

// Called with the settings in effect before the change; the program's settings() are the
// new ones.
using SettingsListener = std::function<void(const settings::Settings& before)>;

class Program {
public:
    // The start-up before any window: the program's folder becomes current, the engine
    // starts and its open dialog offers the puzzles that come with the program (the user's
    // copy, brought up to date; the shipped folder where it cannot be), the stored
    // folder (or at a first start the home folder) is made current (one that is gone
    // leaves the program's folder) and the stored options are read. A value that cannot be read
    // keeps its default, and start-up goes on in the program's folder.
    explicit Program(StartOptions options);
    // Ends the engine if end() has not. Leases and listenings still held let go of it.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::filesystem::path& programFolder() const { return options_.programFolder; }
    const std::string& helpFile() const { return helpFile_; }
    // The puzzles that come with the program which the open dialog offers (the user's copy,
    // else the shipped folder); empty if none.
    const std::filesystem::path& puzzles() const { return puzzles_; }

    // --- settings ---
    const settings::Settings& settings() const { return settings_; }
    // Puts `s` in effect at once, the engine's highlight colour with it, and tells every
    // listener. A new cell size is in use at once and is what every lease gives back. The
    // options dialog takes a snapshot first, sets each change as it is made, and sets the
    // snapshot back on Cancel.
    void setSettings(const settings::Settings& s);
    // `listener` is told of every change until the returned hold goes (a window keeps it
    // as long as it lives).
    [[nodiscard]] SettingsListening listenToSettings(SettingsListener listener);
    settings::Settings snapshotSettings() const { return settings_; }

    // --- the puzzle held and the state the windows share ---
    // Meaningful while hasPuzzle(). Editors change its clues in place: the engine holds the
    // addresses of its tables while a window has them registered.
    const files::Puzzle& puzzle() const { return puzzle_; }
    files::Puzzle& puzzle() { return puzzle_; }
    bool hasPuzzle() const { return hasPuzzle_; }
    // `p` is the puzzle held from now on.
    void setPuzzle(files::Puzzle p) {
        puzzle_ = std::move(p);
        hasPuzzle_ = true;
    }
    // While a puzzle group is open.
    const std::optional<files::PuzzleGroup>& group() const { return group_; }
    void setGroup(std::optional<files::PuzzleGroup> g) { group_ = std::move(g); }
    // The member the open group is on; only while a group is open.
    void setGroupNumber(std::int32_t number) {
        if (group_) group_->currentNumber = number;
    }
    const std::string& currentPath() const { return currentPath_; }
    void setCurrentPath(std::string path) { currentPath_ = std::move(path); }
    bool cluesSaved() const { return cluesSaved_; }
    void setCluesSaved(bool saved) { cluesSaved_ = saved; }
    // Black cells of the puzzle being solved.
    long long blackTotal() const { return blackTotal_; }
    void setBlackTotal(long long total) { blackTotal_ = total; }
    // The creation window is open.
    bool creationOpen() const { return creationOpen_; }
    void setCreationOpen(bool open) { creationOpen_ = open; }
    // The creation window's uniqueness test is running.
    bool testRunning() const { return testRunning_; }
    void setTestRunning(bool running) { testRunning_ = running; }

    // Pixels per cell in use: the stored size, until a window holding a PitchLease changes it.
    int cellPitch() const { return cellPitch_; }

    // Drops the puzzle held.
    void discardPuzzle();

    // --- give up ---
    // Play by hand gives up: the window that solves by computer is asked to start a run on
    // the puzzle held. The request stays until that window takes it.
    void requestGiveUp();
    bool giveUpRequested() const { return giveUp_; }
    // True once per request: the window starting the run takes it.
    bool takeGiveUp();
    // The window that solves by computer: called on each request.
    void setGiveUpHandler(std::function<void()> handler) { onGiveUp_ = std::move(handler); }

    // --- the engine ---
    bool engineStarted() const { return engineStarted_; }
    // The end of the program, once: the engine is released and the current folder is
    // written as "Path" for the next start.
    void end();

private:
    StartOptions options_;
    std::string helpFile_;
    std::filesystem::path puzzles_;
    settings::Settings settings_;
    files::Puzzle puzzle_;
    bool hasPuzzle_ = false;
    std::optional<files::PuzzleGroup> group_;
    std::string currentPath_;
    bool cluesSaved_ = false;
    long long blackTotal_ = 0;
    bool creationOpen_ = false;
    bool testRunning_ = false;
    bool giveUp_ = false;
    std::function<void()> onGiveUp_;
    bool engineStarted_ = false;
    int cellPitch_ = 20;
    void forgetLease(const PitchLease& lease);
    std::vector<PitchLease*> leases_;  // held, so that a new cell size is what they give back
    std::vector<std::pair<int, SettingsListener>> listeners_;
    std::vector<SettingsListening*> listenings_;  // so that one outliving the program is let go
    int nextListener_ = 1;
    friend class PitchLease;
    friend class SettingsListening;
};

}  // namespace kvor::program

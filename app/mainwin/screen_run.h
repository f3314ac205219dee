// The computer run on the start window's screen: the board drawn as the run decides its
// cells, the time in the status bar, the stop and its please-wait window, the report, the
// result kept on screen and "解の検証(&T)..." on an unsolvable result.
//
// The run is a loop inside the command that starts it and pumps window messages at the
// points the run names, so commands (the stop among them) run nested inside it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <QWidget>

#include "app/program/program.h"
#include "app/render/fitting.h"
#include "app/solve/solve_run.h"
#include "platform/qt/qt_platform.h"

namespace kvor::truth {
class TruthCheck;
}

namespace kvor::mainwin {

enum class RunState {
    Idle,      // the editor is shown
    Active,    // the board is shown and the run goes on
    Finished,  // the board is shown with the result of the run
};

// What the window showing a run lends it.
class RunHost {
public:
    virtual program::Program& program() const = 0;
    // The board the run draws on.
    virtual platform::SurfaceWidget* board() const = 0;
    virtual int statusBarHeight() const = 0;
    // The time label's text, painted at once when asked.
    virtual void showTime(const std::string& text, bool paintNow) = 0;
    // The editor makes way: the entry box emptied.
    virtual void leaveEditor() = 0;
    // The board of `surfaceWidth` x `surfaceHeight` with the status bar, centred and shown
    // under the puzzle's caption.
    virtual void showBoard(int surfaceWidth, int surfaceHeight) = 0;
    // The run's board has been drawn for the first time.
    virtual void boardDrawn() = 0;
    // "新規解読(&N)" on or off.
    virtual void setNewEnabled(bool on) = 0;
    // "解の検証(&T)..." joins the result's pop-up or leaves it.
    virtual void offerTruth(bool on) = 0;
    // "印刷(&P)..." on or off: on while a finished run's board is shown.
    virtual void offerPrint(bool on) = 0;
    // The board could not be shown: back to the idle editor.
    virtual void runNotShown() = 0;
    // The run or its result is over: back to the editor, and the puzzle dropped on the
    // result solved next when `solveNext`.
    virtual void runOver(bool solveNext) = 0;
    // The exit asked for during the run, now that the run has returned.
    virtual void endProgram() = 0;

protected:
    ~RunHost() = default;
};

class ScreenRun {
public:
    // Registers the engine's idle flags for the run's lifetime.
    ScreenRun(RunHost& host, QWidget& window);
    ~ScreenRun();
    ScreenRun(const ScreenRun&) = delete;
    ScreenRun& operator=(const ScreenRun&) = delete;

    // Solves the program's puzzle on screen; returns when the run is stopped or has ended
    // (its result stays on screen).
    void start();
    // "新規解読(&N)" during the run (the stop) or on its result (leaves it). False when
    // idle: the command is the window's own then.
    bool newSolve();
    // The exit during an active run: the run stops first and ends the program when it
    // has returned. False when no run is active.
    bool quitWhenStopped();
    // A puzzle dropped on the result: the result goes and the puzzle is solved next.
    void solveNextAfterResult();
    // The program ends: a pending exit is done and the please-wait window goes.
    void closeForExit();
    // The window is back to the editor.
    void forgetBoard() { boardShown_ = false; }
    // "解の検証(&T)...", offered on the board of a run that ended unsolvable.
    void truthCommand();

    RunState state() const { return state_; }
    // The run stops at its next pumping point.
    bool stopping() const { return state_ == RunState::Active && stopRequested_; }
    bool boardShown() const { return boardShown_; }
    const solve::SolveRun* solve() const { return solve_.get(); }
    QWidget* waitWindow() const;
    int waitWindowShowings() const { return waitShowings_; }
    const truth::TruthCheck* truthCheck() const { return truth_.get(); }
    // The cell size given back when the run ends: the one in use when no run holds one.
    int pitchBefore() const {
        return pitch_.held() ? pitch_.before() : host_.program().cellPitch();
    }

private:
    // The board's fit input at the program's pitch, with the clue area as the run shows it.
    render::FitInput fitInput() const;
    void drawBoard();
    void redrawBoard();
    void passDrawn(std::uint32_t seconds);
    void showReport(bool accepted);
    void enterResultDisplay();
    void leaveResult();
    void endOfRun();
    void showWaitWindow();
    void closeWaitWindow();
    void settingsChanged(const settings::Settings& before);

    RunHost& host_;
    QWidget& window_;
    RunState state_ = RunState::Idle;
    std::unique_ptr<solve::SolveRun> solve_;
    bool withClues_ = true;        // the board is drawn with its clues ("Number")
    bool stopRequested_ = false;   // "新規解読(&N)" or the exit asked the active run to stop
    bool quitPending_ = false;     // the exit waits until the active run has returned
    bool boardShown_ = false;      // the active run's board has been drawn
    bool nextQueued_ = false;      // a puzzle dropped on the result is solved next
    std::string shownTime_;        // the time label's text
    std::uint32_t lastFlush_ = 0;  // when what the run drew was last painted
    std::int32_t crossFlag_ = 0;
    // Registered before any run, so that the engine never sees a stale address.
    std::array<std::int32_t, 3> idleFlags_{};
    QWidget* wait_ = nullptr;
    int waitShowings_ = 0;
    std::unique_ptr<truth::TruthCheck> truth_;
    program::PitchLease pitch_;  // while a run has fitted the board to the screen
    program::SettingsListening settingsNotice_;
};

}  // namespace kvor::mainwin

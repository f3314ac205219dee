// The computer run without its window: registration, the seeded cell, the line loop and
// the contradiction search. The main window wraps it with fitting, drawing and messages
// through RunHooks; kvorsolve runs it bare.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/common/clue_set.h"
#include "app/solve/report.h"
#include "app/solve/search.h"

namespace kvor::solve {

// The clue set the run takes: a puzzle is one (files::Puzzle), as is a test's picture.
using ClueSet = kvor::ClueSet;

struct RunOptions {
    bool strict = true;    // "Double"
    int withClueArea = 1;  // "Number": the board is drawn with its clues
    int cellPitch = 20;
    std::int32_t* crossFlag = nullptr;  // "Cross", registered as the fourth flag
    // Counters the caller keeps from run to run (the uniqueness test): the run then sets
    // only the white scan order to 1 at its start. Null: counters of the run's own, fresh
    // at its start.
    SearchCounters* counters = nullptr;
    bool countHairi = true;     // count the cells proved by contradiction
    bool seedKnownCell = true;  // the one known puzzle's given white cell
};

struct RunHooks {
    std::function<void()> pump;                         // pending window messages
    std::function<bool()> stopRequested;                // checked after each pass and by the search
    std::function<void()> stopSeen;                     // the search returned on a stop
    std::function<void()> boardShown;                   // the empty board can be drawn now
    std::function<void(std::uint32_t)> elapsedSeconds;  // once per pass, for the time label
    std::function<void(int, int, std::int16_t, bool)> onTrial;  // see SearchSettings
};

enum class RunEnd {
    Solved,      // every line settled: the report's first variant
    Accepted,    // a trial completed the grid ("Double" off): the second variant
    Unsolvable,  // "残念ながら、この問題は不成立です。"
    Stopped,     // "新規解読(&N)" during the run: no message
};

// The board holds the run's arrays and takes them back from the engine when the run goes.
class SolveRun {
public:
    SolveRun(const ClueSet& clues, RunOptions options, RunHooks hooks);
    SolveRun(const SolveRun&) = delete;
    SolveRun& operator=(const SolveRun&) = delete;

    // Steps through the whole run, once, and returns how it ended; the grid and the
    // counters stay for the report and the result display.
    RunEnd run();

    const SolveArrays& arrays() const { return a_; }
    SolveArrays& arrays() { return a_; }
    // The search's counters: cells proved by contradiction and the scan orders.
    const SearchCounters& search() const { return counters_; }
    long long blackTotal() const { return blackTotal_; }
    std::uint32_t solveStartTick() const { return solveStartTick_; }
    long long passes() const { return passes_; }

    // Registers this run's arrays with the engine again (after another window registered
    // its own).
    void registerWithEngine();

    // The report's input for a run that ended Solved or Accepted, `elapsedMs` after the
    // solve started, titled by the puzzle's completion comment. The window and kvorsolve
    // both report from it.
    ReportInput reportInput(RunEnd end, std::uint32_t elapsedMs,
                            const std::string& completionComment) const;

private:
    RunHooks hooks_;
    SolveArrays a_;
    SearchCounters ownCounters_;
    SearchCounters& counters_;  // ownCounters_ or the caller's
    bool sharedCounters_, seedKnownCell_;
    ContradictionSearch search_;
    long long blackTotal_ = 0;
    std::uint32_t solveStartTick_ = 0;
    long long passes_ = 0;
};

}  // namespace kvor::solve

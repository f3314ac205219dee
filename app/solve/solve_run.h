// The computer run without its window: registration, the seeded cell, the line loop and
// the contradiction search. The main window wraps it with fitting, drawing and messages
// through RunHooks; kvorsolve runs it bare.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/solve/search.h"

namespace kvor::solve {

// A clue set in the engine's layout: row r slot s at r + s * height, column c slot s at
// c + s * width.
struct ClueSet {
    int width = 0, height = 0;
    int yokoSlots = 1, tateSlots = 1;
    std::vector<std::int16_t> yokoYouso, tateYouso;

    long long rowSum() const;
    long long columnSum() const;
};

struct RunOptions {
    bool strict = true;        // "Double"
    int withClueArea = 1;      // "Number": the board is drawn with its clues
    int cellPitch = 20;
    std::int32_t* crossFlag = nullptr;  // "Cross", registered as the fourth flag
};

struct RunHooks {
    std::function<void()> pump;                       // pending window messages
    std::function<bool()> stopRequested;              // checked after each pass and by the search
    std::function<void()> stopSeen;                   // the search returned on a stop
    std::function<void()> boardShown;                 // the empty board can be drawn now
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

private:
    RunHooks hooks_;
    SolveArrays a_;
    SearchCounters counters_;
    ContradictionSearch search_;
    long long blackTotal_ = 0;
    std::uint32_t solveStartTick_ = 0;
    long long passes_ = 0;
};

}  // namespace kvor::solve

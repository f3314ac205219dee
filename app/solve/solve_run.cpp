/*
 * Solves a puzzle by alternating two stages on one set of arrays: technique passes for as long as
 * they change something, then one call of the contradiction search when a pass changes nothing.
 * The constructor sizes the arrays and loads the clues, run() registers them and loops to an end,
 * and reportInput() reads what the loop left. The engine calls here take no board argument, so
 * registration must come before any of them.
 */
#include "solve_run.h"

#include <numeric>

#include "engine/kvordll.h"
#include "platform/services.h"

namespace kvor::solve {

// hooks_ is declared before search_ and so is filled first; the settings copy from it because the
// parameter has already been moved from.
SolveRun::SolveRun(const ClueSet& clues, RunOptions options, RunHooks hooks)
    : hooks_(std::move(hooks)),
      counters_(options.counters ? *options.counters : ownCounters_),
      sharedCounters_(options.counters != nullptr),
      seedKnownCell_(options.seedKnownCell),
      search_(a_, counters_,
              SearchSettings{.strict = options.strict,
                             .countHairi = options.countHairi,
                             .markerClueArea = options.withClueArea,
                             .stopped = hooks_.stopRequested,
                             .stopSeen = hooks_.stopSeen,
                             .pump = hooks_.pump,
                             .onTrial = hooks_.onTrial}) {
    a_.reshape({.width = clues.width,
                .height = clues.height,
                .yokoSlots = clues.yokoSlots,
                .tateSlots = clues.tateSlots,
                .cellPitch = options.cellPitch,
                .withClueArea = options.withClueArea});
    a_.setClues(clues.yokoYouso, clues.tateYouso);
    a_.crossFlag = options.crossFlag;
}

void SolveRun::registerWithEngine() { a_.registerWithEngine(); }

// blackTotal_ stays 0 until run() has summed the clues, so this belongs after the run.
ReportInput SolveRun::reportInput(RunEnd end, std::uint32_t elapsedMs,
                                  const std::string& completionComment) const {
    ReportInput in;
    in.elapsedMs = elapsedMs;
    in.hairiCount = counters_.hairiCount;
    in.blackTotal = blackTotal_;
    in.boardWidth = a_.width();
    in.boardHeight = a_.height();
    in.completionComment = completionComment;
    in.accepted = end == RunEnd::Accepted;
    return in;
}

RunEnd SolveRun::run() {
    const int w = a_.width(), h = a_.height();
    blackTotal_ = std::accumulate(a_.yokoYouso.begin(), a_.yokoYouso.end(), 0LL);
    // The search steps the black order before using it: fresh counters hold 1, so the first sweep
    // is 1 % 7 + 1 = 2, while shared ones holding 0 begin with order 1.
    if (sharedCounters_)
        counters_.whiteScanOrder = 1;
    else
        counters_ = SearchCounters{};
    registerWithEngine();
    if (hooks_.boardShown) hooks_.boardShown();

    // One known puzzle starts with a given white cell, where the board has that cell.
    if (seedKnownCell_ && w == 45 && blackTotal_ == 783 && a_.tateYouso[1] == 9 && h > 20)
        PutBlock(38, 20, 1);
    ZeroInit();
    solveStartTick_ = platform::tickMs();

    for (;;) {
        a_.quietFlag = a_.contradictionFlag = a_.changedFlag = 0;
        if (hooks_.elapsedSeconds)
            hooks_.elapsedSeconds((platform::tickMs() - solveStartTick_) / 1000);
        engine::techniquePass();
        ++passes_;
        if (hooks_.stopRequested && hooks_.stopRequested()) return RunEnd::Stopped;
        // No trial is active here, so a contradiction means the clues themselves cannot
        // be satisfied; going on would repeat the same pass for ever.
        if (a_.contradictionFlag) return RunEnd::Unsolvable;
        if (a_.complete()) return RunEnd::Solved;
        // Tested after complete(), so the pass that settles the last line ends the run instead of
        // asking for another.
        if (a_.changedFlag) continue;
        switch (search_.run()) {
            // One more cell is now fixed, which can give the techniques new work; this continues
            // the for loop.
            case SearchEnd::CellDecided:
                continue;
            case SearchEnd::Accepted:
                return RunEnd::Accepted;
            case SearchEnd::Unsolvable:
                return RunEnd::Unsolvable;
            case SearchEnd::Stopped:
                return RunEnd::Stopped;
        }
    }
}

}  // namespace kvor::solve

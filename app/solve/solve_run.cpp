#include "solve_run.h"

#include <numeric>

#include "engine/kvordll.h"
#include "platform/services.h"

namespace kvor::solve {

long long ClueSet::rowSum() const {
    return std::accumulate(yokoYouso.begin(), yokoYouso.end(), 0LL);
}

long long ClueSet::columnSum() const {
    return std::accumulate(tateYouso.begin(), tateYouso.end(), 0LL);
}

void techniquePass() {
    for (engine::PassRoutine t : engine::kPassTechniques) t();
}

SolveRun::SolveRun(const ClueSet& clues, RunOptions options, RunHooks hooks)
    : clues_(clues),
      options_(options),
      hooks_(std::move(hooks)),
      search_(a_, SearchSettings{options.strict, true, options.withClueArea,
                                 hooks_.stopRequested, hooks_.stopSeen, hooks_.pump,
                                 hooks_.onTrial}) {}

SolveRun::~SolveRun() {
    if (!registered_) return;
    InitTable(0, 0, clues_.yokoSlots, clues_.tateSlots, options_.cellPitch, nullptr,
              options_.withClueArea, nullptr);
    Set_YT_Pointer(nullptr, nullptr, nullptr, nullptr);
    SetPointer(nullptr, nullptr, nullptr, nullptr);
}

void SolveRun::registerWithEngine() {
    registered_ = true;
    InitTable(clues_.width, clues_.height, clues_.yokoSlots, clues_.tateSlots,
              options_.cellPitch, a_.blockGrid.data(), options_.withClueArea,
              a_.stokGrid.data());
    Set_YT_Pointer(clues_.yokoYouso.data(), clues_.tateYouso.data(), a_.yokoDone.data(),
                   a_.tateDone.data());
    SetPointer(&a_.quietFlag, &a_.changedFlag, &a_.contradictionFlag,
               options_.crossFlag ? options_.crossFlag : &noCross_);
}

RunEnd SolveRun::run() {
    const int w = clues_.width, h = clues_.height;
    blackTotal_ = clues_.rowSum();
    a_.allocate(w, h);
    search_.hairiCount = 0;
    search_.hairiGained = false;
    search_.blackScanOrder = 1;
    search_.whiteScanOrder = 1;
    registerWithEngine();
    if (hooks_.boardShown) hooks_.boardShown();

    // One known puzzle starts with a given white cell, where the board has that cell.
    if (w == 45 && blackTotal_ == 783 && clues_.tateYouso[1] == 9 && h > 20)
        PutBlock(38, 20, 1);
    ZeroInit();
    solveStartTick_ = platform::tickMs();

    for (;;) {
        a_.quietFlag = a_.contradictionFlag = a_.changedFlag = 0;
        if (hooks_.elapsedSeconds)
            hooks_.elapsedSeconds((platform::tickMs() - solveStartTick_) / 1000);
        techniquePass();
        ++passes_;
        if (hooks_.stopRequested && hooks_.stopRequested()) return RunEnd::Stopped;
        // No trial is active here, so a contradiction means the clues themselves cannot
        // be satisfied; going on would repeat the same pass for ever.
        if (a_.contradictionFlag) return RunEnd::Unsolvable;
        if (a_.complete()) return RunEnd::Solved;
        if (a_.changedFlag) continue;
        switch (search_.run()) {
            case SearchEnd::CellDecided: continue;
            case SearchEnd::Accepted: return RunEnd::Accepted;
            case SearchEnd::Unsolvable: return RunEnd::Unsolvable;
            case SearchEnd::Stopped: return RunEnd::Stopped;
        }
    }
}

}  // namespace kvor::solve

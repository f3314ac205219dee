// The contradiction search: tries undecided cells black or white, propagates each trial
// quietly with the line techniques, and commits the opposite value when a trial
// contradicts. One implementation serves the computer run and the uniqueness test; what
// differs between them is in SearchSettings.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kvor::solve {

// The arrays and flags of one solve, registered with the engine by their owner.
struct SolveArrays {
    int width = 0, height = 0;
    std::vector<std::int16_t> blockGrid, stokGrid, hairiMark, harmlessBlack;
    std::vector<std::int16_t> yokoDone, yokoDoneSaved, tateDone, tateDoneSaved;
    std::int32_t quietFlag = 0, changedFlag = 0, contradictionFlag = 0;

    void allocate(int w, int h);  // all zero
    bool complete() const;        // every row and column settled
};

struct SearchSettings {
    bool strict = true;        // a trial that completes the grid is not taken as the solution
    bool countHairi = true;    // count the cells proved by contradiction
    int markerClueArea = 0;    // with-clue-area argument of the trial cell's marker
    std::function<bool()> stopped;  // the run was stopped (checked between sweeps)
    std::function<void()> stopSeen;  // called once when a stop made the search return
    std::function<void()> pump;      // pending window messages, once per propagation pass
    // Told of every trial when it has been undone: cell, colour tried, whether it
    // contradicted (for measurements and for comparing two forms of the solver).
    std::function<void(int x, int y, std::int16_t colour, bool contradiction)> onTrial;
};

enum class SearchEnd {
    CellDecided,  // one cell proved; the line loop goes on
    Accepted,     // a trial completed the grid and was taken as the solution (not strict)
    Unsolvable,   // every candidate exhausted after the last reset of the marks
    Stopped,      // a stop request was seen
};

class ContradictionSearch {
public:
    ContradictionSearch(SolveArrays& arrays, SearchSettings settings);

    // One call, as the line loop makes it when the techniques are stuck. The engine must
    // have the arrays registered.
    SearchEnd run();

    // State kept from call to call within one run.
    int hairiCount = 0;
    bool hairiGained = false;
    int blackScanOrder = 1;
    int whiteScanOrder = 1;
    // Trials made so far (for measurements).
    long long trials = 0;

private:
    enum class Trial { NoContradiction, Contradiction, Accepted };
    Trial propagate(int x, int y, std::int16_t colour, bool firstPhase);
    Trial trial(int x, int y, std::int16_t colour, bool firstPhase);
    bool stopped();

    SolveArrays& a_;
    SearchSettings settings_;
};

}  // namespace kvor::solve

// The contradiction search: tries undecided cells black or white, propagates each trial
// quietly with the line techniques, and commits the opposite value when a trial
// contradicts. One implementation serves the computer run and the uniqueness test; what
// differs between them is in SearchSettings.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/registered_board.h"

namespace kvor::solve {

// The arrays and flags of one solve: a registered board with the search's own marks and
// saved settled flags beside it.
struct SolveArrays : engine::RegisteredBoard {
    std::vector<std::int16_t> hairiMark, harmlessBlack;  // per cell, as the grid
    std::vector<std::int16_t> yokoDoneSaved, tateDoneSaved;

    // The board's reshape, with the search's arrays sized and zeroed too.
    void reshape(const engine::BoardGeometry& g);
};

// What the search keeps from call to call, owned by its caller: a run starts from fresh
// counters, while a caller that solves many times may keep some across its solves (the
// black scan order for the whole program, say) and reset others.
struct SearchCounters {
    int hairiCount = 0;        // cells proved by contradiction
    bool hairiGained = false;  // a cell was proved since the marks were last cleared
    int blackScanOrder = 1;    // the black hypotheses' order last used, 1 to 7
    int whiteScanOrder = 1;    // the white hypotheses' order to use next, 1 to 4
    long long trials = 0;      // trials made (for measurements)
};

struct SearchSettings {
    bool strict = true;      // a trial that completes the grid is not taken as the solution
    bool countHairi = true;  // count the cells proved by contradiction
    int markerClueArea = 0;  // with-clue-area argument of the trial cell's marker
    std::function<bool()> stopped{};   // the run was stopped (checked between sweeps)
    std::function<void()> stopSeen{};  // called once when a stop made the search return
    std::function<void()> pump{};      // pending window messages, once per propagation pass
    // Told of every trial when it has been undone: cell, colour tried, whether it
    // contradicted (for measurements and for comparing two forms of the solver).
    std::function<void(int x, int y, std::int16_t colour, bool contradiction)> onTrial{};
};

enum class SearchEnd {
    CellDecided,  // one cell proved; the line loop goes on
    Accepted,     // a trial completed the grid and was taken as the solution (not strict)
    Unsolvable,   // every candidate exhausted after the last reset of the marks
    Stopped,      // a stop request was seen
};

class ContradictionSearch {
public:
    ContradictionSearch(SolveArrays& arrays, SearchCounters& counters, SearchSettings settings);

    // One call, as the line loop makes it when the techniques are stuck. The engine must
    // have the arrays registered.
    SearchEnd run();

    const SearchCounters& counters() const { return c_; }

private:
    enum class Trial { NoContradiction, Contradiction, Accepted };
    Trial propagate(int x, int y, std::int16_t colour, bool firstPhase);
    Trial trial(int x, int y, std::int16_t colour, bool firstPhase);
    bool stopped();

    SolveArrays& a_;
    SearchCounters& c_;
    SearchSettings settings_;
};

}  // namespace kvor::solve

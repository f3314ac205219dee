#include "search.h"

#include <algorithm>
#include <array>

#include "engine/kvordll.h"

namespace kvor::solve {

namespace {

// One sweep: which lines in which order, and from which end a line's candidate is taken.
struct Sweep {
    bool rows;       // rows, else columns
    bool forward;    // rows top to bottom / columns left to right
    bool fromStart;  // candidate from the left / top end
    int flag;        // sweep-exhausted flag: 0 A, 1 B, 2 C, 3 D
};

enum { A = 0, B = 1, C = 2, D = 3 };

// Black hypotheses, orders 1 to 7.
constexpr std::array<Sweep, 7> kBlackOrders = {{
    {true, true, true, A},     // 1 rows top-bottom, from the left
    {true, false, false, D},   // 2 rows bottom-top, from the right
    {false, true, false, C},   // 3 columns left-right, from the bottom
    {true, true, false, A},    // 4 rows top-bottom, from the right
    {true, false, true, D},    // 5 rows bottom-top, from the left
    {false, true, true, C},    // 6 columns left-right, from the top
    {false, false, false, B},  // 7 columns right-left, from the bottom
}};

// White hypotheses, orders 1 to 4, each followed by the next.
constexpr std::array<Sweep, 4> kWhiteOrders = {{
    {true, true, true, A},    // 1 rows top-bottom, from the left
    {false, true, false, D},  // 2 columns left-right, from the bottom
    {true, true, false, B},   // 3 rows top-bottom, from the right
    {false, true, true, C},   // 4 columns left-right, from the top
}};

// The four sweeps of the last two phases.
constexpr std::array<Sweep, 4> kFinalSweeps = {{
    {true, true, true, A},
    {true, true, false, A},
    {false, true, true, A},
    {false, true, false, A},
}};

struct Flags {
    std::array<bool, 4> set{};
    bool all() const { return set[A] && set[B] && set[C] && set[D]; }
};

}  // namespace

void SolveArrays::reshape(const engine::BoardGeometry& g) {
    engine::RegisteredBoard::reshape(g);
    for (auto* v : {&hairiMark, &harmlessBlack}) v->assign(blockGrid.size(), 0);
    yokoDoneSaved.assign(yokoDone.size(), 0);
    tateDoneSaved.assign(tateDone.size(), 0);
}

ContradictionSearch::ContradictionSearch(SolveArrays& arrays, SearchCounters& counters,
                                         SearchSettings settings)
    : a_(arrays), c_(counters), settings_(std::move(settings)) {}

bool ContradictionSearch::stopped() {
    if (!settings_.stopped || !settings_.stopped()) return false;
    if (settings_.stopSeen) settings_.stopSeen();
    return true;
}

ContradictionSearch::Trial ContradictionSearch::propagate(int x, int y, std::int16_t colour,
                                                          bool firstPhase) {
    PutBlock(x, y, colour);
    cHairi(x, y, settings_.markerClueArea, -1);
    if (firstPhase) S_Hashi(x, y);
    a_.contradictionFlag = 0;
    for (;;) {
        a_.changedFlag = 0;
        if (settings_.pump) settings_.pump();
        for (engine::PassRoutine t : engine::kPassTechniques) {
            t();
            // The mark stays on screen: the commit that follows paints over it.
            if (a_.contradictionFlag) return Trial::Contradiction;
        }
        if (a_.complete()) {
            if (settings_.strict) break;
            // Taken as the solution: the snapshot becomes the solved grid, so the undo
            // that follows keeps it.
            a_.quietFlag = 0;
            a_.stokGrid = a_.blockGrid;
            a_.yokoDoneSaved = a_.yokoDone;
            a_.tateDoneSaved = a_.tateDone;
            return Trial::Accepted;
        }
        if (a_.changedFlag) continue;
        cShoukyoCheckReturn();
        if (a_.contradictionFlag) return Trial::Contradiction;
        if (!a_.changedFlag) break;
    }
    cHairi(x, y, settings_.markerClueArea, 0);
    return Trial::NoContradiction;
}

ContradictionSearch::Trial ContradictionSearch::trial(int x, int y, std::int16_t colour,
                                                      bool firstPhase) {
    ++c_.trials;
    const Trial result = propagate(x, y, colour, firstPhase);
    MotoMoto(a_.harmlessBlack.data(), a_.yokoDone.data(), a_.yokoDoneSaved.data(),
             a_.tateDone.data(), a_.tateDoneSaved.data());
    if (settings_.onTrial) settings_.onTrial(x, y, colour, result == Trial::Contradiction);
    if (result == Trial::Contradiction) {
        c_.hairiGained = true;
        if (settings_.countHairi) ++c_.hairiCount;
        a_.quietFlag = 0;
        a_.contradictionFlag = 0;
        PutBlock(x, y, static_cast<std::int16_t>(-colour));
        return result;
    }
    if (result == Trial::NoContradiction)
        a_.hairiMark[x + y * a_.width()] = colour == engine::Black ? -1 : 1;
    return result;
}

SearchEnd ContradictionSearch::run() {
    const int w = a_.width(), h = a_.height();
    auto cellAt = [&](const Sweep& s, int line, int i) {
        return s.rows ? line * w + i : line + i * w;
    };
    // The first cell of the line, from the sweep's end, that `take` accepts; -1 if none.
    auto candidate = [&](const Sweep& s, int line, auto take) {
        const int n = s.rows ? w : h;
        for (int k = 0; k < n; ++k) {
            const int cell = cellAt(s, line, s.fromStart ? k : n - 1 - k);
            if (take(cell)) return cell;
        }
        return -1;
    };
    auto undecided = [&](int cell) { return a_.blockGrid[cell] == 0; };
    // Visits the open lines of a sweep in order; `visit` returns false to end the sweep.
    auto forOpenLines = [&](const Sweep& s, auto visit) {
        const int lines = s.rows ? h : w;
        for (int k = 0; k < lines; ++k) {
            const int line = s.forward ? k : lines - 1 - k;
            const std::int16_t done = s.rows ? a_.yokoDone[line] : a_.tateDone[line];
            if (done == 0 && !visit(line)) return;
        }
    };
    auto ended = [](Trial t) {
        return t == Trial::Contradiction ? SearchEnd::CellDecided : SearchEnd::Accepted;
    };

    a_.quietFlag = -1;
    StokStok(a_.yokoDone.data(), a_.yokoDoneSaved.data(), a_.tateDone.data(),
             a_.tateDoneSaved.data());

    for (;;) {
        // Phase 1: black hypotheses, one trial per order before rotating.
        Flags flags;
        while (!flags.all()) {
            if (stopped()) return SearchEnd::Stopped;
            c_.blackScanOrder = c_.blackScanOrder % 7 + 1;
            const Sweep& s = kBlackOrders[c_.blackScanOrder - 1];
            if (flags.set[s.flag]) continue;
            bool tried = false;
            Trial outcome = Trial::NoContradiction;
            forOpenLines(s, [&](int line) {
                const int cell = candidate(s, line, undecided);
                if (cell < 0 || a_.harmlessBlack[cell] != 0 || a_.hairiMark[cell] != 0) return true;
                tried = true;
                outcome = trial(cell % w, cell / w, engine::Black, true);
                return false;
            });
            if (outcome != Trial::NoContradiction) return ended(outcome);
            if (!tried) flags.set[s.flag] = true;
        }

        // Phase 2: white hypotheses, one full sweep per order.
        flags = Flags{};
        while (!flags.all()) {
            if (stopped()) return SearchEnd::Stopped;
            const Sweep& s = kWhiteOrders[c_.whiteScanOrder - 1];
            const int next = c_.whiteScanOrder % 4 + 1;
            if (!flags.set[s.flag]) {
                Trial outcome = Trial::NoContradiction;
                forOpenLines(s, [&](int line) {
                    const int cell = candidate(s, line, undecided);
                    if (cell < 0 || a_.hairiMark[cell] == 1) return true;
                    outcome = trial(cell % w, cell / w, engine::White, false);
                    return outcome == Trial::NoContradiction;
                });
                if (outcome != Trial::NoContradiction) {
                    c_.whiteScanOrder = next;
                    return ended(outcome);
                }
                flags.set[s.flag] = true;
            }
            c_.whiteScanOrder = next;
        }

        // Phases 3 and 4: the remaining black hypotheses, then white counter-hypotheses
        // on the cells that survived a black one.
        for (const std::int16_t colour : {engine::Black, engine::White}) {
            const std::int16_t wantedMark = colour == engine::Black ? 0 : -1;
            auto take = [&](int cell) {
                return a_.blockGrid[cell] == 0 && a_.hairiMark[cell] == wantedMark;
            };
            bool trialMade = true;
            while (trialMade) {
                if (stopped()) return SearchEnd::Stopped;
                trialMade = false;
                for (const Sweep& s : kFinalSweeps) {
                    Trial outcome = Trial::NoContradiction;
                    forOpenLines(s, [&](int line) {
                        const int cell = candidate(s, line, take);
                        if (cell < 0) return true;
                        trialMade = true;
                        outcome = trial(cell % w, cell / w, colour, false);
                        return outcome == Trial::NoContradiction;
                    });
                    if (outcome != Trial::NoContradiction) return ended(outcome);
                }
            }
        }

        // End of the phases: start once more with fresh marks if anything was proved
        // since they were last cleared, else there is nothing left to prove.
        if (!c_.hairiGained) return SearchEnd::Unsolvable;
        std::fill(a_.hairiMark.begin(), a_.hairiMark.end(), 0);
        std::fill(a_.harmlessBlack.begin(), a_.harmlessBlack.end(), 0);
        c_.hairiGained = false;
    }
}

}  // namespace kvor::solve

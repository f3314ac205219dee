// The whole truth about a clue set: a complete solver that tells whether the clues have
// exactly one solution, several (and gives two of them), none, or that it could not decide
// within its budget.
//
// It shares no code with the line techniques. Those work on the one board registered with
// the engine, in an order of work that must stay exactly as it is; this solver keeps all of
// its state inside the call, so it can run on any thread (several at once), and allocates
// in proportion to the board: its grid, an undo trail and a choice stack of one entry a
// cell at most, and a cache of solved lines that doubles while a long search keeps
// refilling it, up to a fixed cap.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/board_types.h"
#include "engine/kvordll.h"

namespace kvor::engine::truth {

enum class Verdict {
    Unique,     // exactly one solution
    Multiple,   // at least two; `first` and `second` are two of them
    None,       // no grid satisfies every clue
    Undecided,  // the budget ran out first (`first` may hold a solution found by then)
};

// A clue set in the engine's layout: row r slot s at r + s * height, column c slot s at
// c + s * width. Slots holding 0 (or less) are no clue.
struct Clues {
    int width = 0, height = 0;
    int yokoSlots = 0, tateSlots = 0;
    const std::int16_t* yokoYouso = nullptr;
    const std::int16_t* tateYouso = nullptr;
};

// Where the search gives up. 0 is no limit; `stop`, when given, is polled and ends the
// search as undecided once it reads true (another thread sets it).
struct Budget {
    std::uint64_t nodes = 0;  // trial assignments: probes and branches
    std::uint32_t ms = 0;
    const std::atomic<bool>* stop = nullptr;
};

struct Result {
    Verdict verdict = Verdict::Undecided;
    // Grids of Black and White, column x, row y at x + y * width; empty when not found.
    std::vector<BlockState> first, second;
    std::uint64_t nodes = 0;  // trial assignments made
};

KVOR_EXPORT Result findSolutions(const Clues& clues, const Budget& budget = {});

// The cells where two grids of equal size differ.
inline int differingCells(const std::vector<BlockState>& a, const std::vector<BlockState>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace kvor::engine::truth

// The uniqueness test of a drawn picture: its clues solved by the line techniques and the
// strict contradiction search, the same search the computer run uses, on arrays of its own
// and with counters its caller keeps from test to test. The creation window wraps it with
// its menu, caption and messages; kvorsolve --unique runs it bare.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/common/clue_set.h"
#include "app/solve/search.h"

namespace kvor::solve {

enum class UniqueEnd {
    Unique,  // every line settled: "ユニークな解が得られました"
    NotValid,  // the search found no cell it could prove: "残念ながら、この問題は不成立です。"
    Stopped,  // "問題テスト停止(&Q)": no message
};

struct UniquenessHooks {
    std::function<void()> pump;           // pending window messages, before each trial pass
    std::function<bool()> stopRequested;  // checked after each pass and by the search
    std::function<void()> boardShown;     // registered and empty: the window draws the grid
    // Told of every trial when it has been undone: cell, colour tried, whether it
    // contradicted (for measurements).
    std::function<void(int x, int y, std::int16_t colour, bool contradiction)> onTrial{};
};

// The counters a caller keeps across tests: the black scan order starts at 0 (so the first
// black hypothesis uses order 1) and carries on from test to test; the test sets the white
// one to 1 at its start; hairiGained is cleared only by the search's own end rule.
inline SearchCounters freshUniquenessCounters() {
    SearchCounters c;
    c.blackScanOrder = 0;
    return c;
}

class UniquenessTest {
public:
    // `clues` are copied into the test's arrays (no clue area, `cellPitch` for the drawing of
    // decided cells, `crossFlag` the "Cross" option's flag or null); `counters` must outlive
    // the test.
    UniquenessTest(const ClueSet& clues, int cellPitch, std::int32_t* crossFlag,
                   SearchCounters& counters, UniquenessHooks hooks);
    ~UniquenessTest();
    UniquenessTest(const UniquenessTest&) = delete;
    UniquenessTest& operator=(const UniquenessTest&) = delete;

    // Registers the arrays, settles the empty lines and runs to the end, once.
    UniqueEnd run();

    // The test grid (rows `width` apart), as far as the test got.
    const SolveArrays& arrays() const;
    // Registers the test's arrays with the engine again (after another window registered).
    void registerWithEngine();

private:
    struct Impl;
    // Defined in the implementation, which reuses the computer run's loop and search.
    std::unique_ptr<Impl> impl_;
};

}  // namespace kvor::solve

// How a puzzle rates: whether its clues have exactly one solution (the complete solver),
// whether the computer run's rules reach it (with "Double" on, so nothing is guessed), and
// the level its report gives.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/files/puzzle.h"

namespace kvor::gen {

struct Grade {
    bool unique = false;  // the complete solver finds one solution and proves there is no other
    bool solved = false;  // the run ends Solved
    int levelTenths = 0;  // the report's level as it prints it, in tenths (Level 2.3: 23)
    std::string levelText;
    int proved = 0;        // the report's cells proved by contradiction
    bool stopped = false;  // a stop ended the grading: nothing above holds
};

// What a caller that must stay responsive hands the grading: `stop` is read after every pass
// of the rules, inside their contradiction search and by the complete solver; `pump` runs
// the caller's pending events from inside the search.
struct GradeHooks {
    const std::atomic<bool>* stop = nullptr;
    std::function<void()> pump;
};

// The complete solver's budget of trials for a puzzle the rules do not reach (one they reach
// needs no budget); past it the puzzle counts as not unique.
inline constexpr std::uint64_t kTrialBudget = 200000;

// Without `truthWhenUnsolved`, a puzzle the rules do not reach is not given to the complete
// solver (unique stays false).
Grade grade(const files::Puzzle& puzzle, bool truthWhenUnsolved = false,
            const GradeHooks& hooks = {});

// Levels in tenths from "A..B" (each a decimal with at most one decimal: "1", "2.5", ".8").
struct LevelRange {
    int lo = 0, hi = 100;
    bool contains(int tenths) const { return lo <= tenths && tenths <= hi; }
};
bool parseLevelRange(std::string_view text, LevelRange& out);
// The level "2.5" or ".8" in tenths; -1 when it is not one.
int parseLevel(std::string_view text);

}  // namespace kvor::gen

// Random puzzles for kvorgen and the creation window: pictures of blobs from a seed, kept
// when their clues have one solution that the rules reach (grading.h) at a level and with a
// count of cells proved by contradiction inside the ranges asked for. The same seed gives the
// same puzzles on every machine.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/files/puzzle.h"
#include "app/generate/grading.h"

namespace kvor::gen {

using Picture = std::vector<bool>;  // x + y * width

// Joins runs (fills the gap after a run) until every line has at most 30 runs.
void thin(Picture& pic, int width, int height);
// A random picture of blobs rather than noise, which a player can take in: cells black at a
// density of 45 to 70 %, then up to two rounds in which a cell takes the colour of most of
// its 3 x 3 neighbourhood; thinned.
Picture blobs(int width, int height, std::uint32_t seed);
// The puzzle of a picture's clues.
files::Puzzle puzzleOf(int width, int height, const Picture& pic);

// Cells proved by contradiction, as the report counts them.
struct ProvedRange {
    int lo = 0, hi = INT_MAX;
    bool contains(int n) const { return lo <= n && n <= hi; }
};

inline constexpr int kAttempts = 20000;

struct Request {
    int width = 10, height = 10;
    LevelRange levels;
    ProvedRange proved;
    std::uint32_t seed = 1;
    int attempts = kAttempts;  // candidates tried at most
};

struct Generated {
    Picture picture;
    files::Puzzle puzzle;
    Grade grade;
    int attempt = 0;  // the candidate's number, from 0
};

enum class GenerateEnd {
    Done,       // `keep` asked for no more
    Exhausted,  // the attempts ran out
    Stopped,    // the stop was read
};

struct GenerateHooks {
    GradeHooks grade;                        // the stop and the pump, also inside each grading
    std::function<void(int attempt)> tried;  // after each candidate
};

// Candidates from the seeds seed * 7919 + 0, 1, 2, ...: each one that qualifies, none twice,
// goes to `keep`, which returns whether to go on.
GenerateEnd generate(const Request& request, const std::function<bool(Generated&&)>& keep,
                     const GenerateHooks& hooks = {});
// The first that qualifies; none when the attempts ran out or the stop was read (`end` says
// which).
std::optional<Generated> generateOne(const Request& request, const GenerateHooks& hooks = {},
                                     GenerateEnd* end = nullptr);

// --- the difficulties the creation window offers ---

enum class Difficulty { Easy, Medium, Hard };
inline constexpr Difficulty kDifficulties[] = {Difficulty::Easy, Difficulty::Medium,
                                               Difficulty::Hard};

// The cells the report counts as proved by contradiction, which the difficulty is.
ProvedRange provedRange(Difficulty d);
// The levels the report can print for a puzzle of that size with such a count: the size and
// the share of white cells fix the rest of the level.
LevelRange levelRange(Difficulty d, int width, int height);
Request difficultyRequest(Difficulty d, int width, int height, std::uint32_t seed);

}  // namespace kvor::gen

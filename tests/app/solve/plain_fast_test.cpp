// The fast line solver (which skips lines it has already examined with the same cells)
// and the plain one make the same run: the same end, grid, count of proved cells and
// passes, and the same trials in the same order with the same outcomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/solve/solve_run.h"
#include "engine/solver/plain.h"
#include "engine/state.h"
#include "platform/testing/scripted_platform.h"
#include "tests/app/solve/pictures.h"

namespace kvor::solve {
namespace {

constexpr std::size_t kTrialLimit = 300;

struct Outcome {
    RunEnd end{};
    std::vector<std::string> grid;
    int hairi = 0;
    long long passes = 0;
    std::vector<std::string> trials;  // "x,y,colour,contradiction" of each trial
    std::size_t boxes = 0;
};

Outcome solveWith(bool plain, const ClueSet& clues, bool strict) {
    platform::ScriptedPlatform platform;
    engine::resetState();
    engine::setPlainSolver(plain);
    Outcome o;
    RunHooks hooks;
    hooks.onTrial = [&](int x, int y, std::int16_t colour, bool contradiction) {
        o.trials.push_back(std::to_string(x) + ',' + std::to_string(y) + ',' +
                           std::to_string(colour) + ',' + std::to_string(contradiction));
    };
    // Long searches are cut short, at the same point in both forms if they agree.
    hooks.stopRequested = [&] { return o.trials.size() >= kTrialLimit; };
    SolveRun run(clues, RunOptions{strict, 1, 20, nullptr}, hooks);
    o.end = run.run();
    o.grid = gridOf(run.arrays());
    o.hairi = run.search().hairiCount;
    o.passes = run.passes();
    o.boxes = platform.shownBoxes().size();
    engine::setPlainSolver(false);
    return o;
}

struct Size {
    int side, count;
};

struct Sample {
    int puzzles = 0, searched = 0, stopped = 0;
    long long trials = 0;
};

// Solves `count` random pictures of each size with both forms and both settings of the
// strict rule, and requires the same run from both.
Sample compareOn(std::initializer_list<Size> sizes, unsigned seed) {
    const double densities[] = {0.3, 0.45, 0.5, 0.55, 0.65};
    std::mt19937 rng(seed);
    Sample sample;
    for (const Size& size : sizes) {
        for (int k = 0; k < size.count; ++k) {
            // Mostly square, some not.
            const int w = size.side, h = k % 3 == 2 ? size.side - size.side / 5 : size.side;
            const double density = densities[(k + size.side) % 5];
            const ClueSet clues = cluesOf(randomPicture(rng, w, h, density));
            for (const bool strict : {true, false}) {
                const Outcome plain = solveWith(true, clues, strict);
                const Outcome fast = solveWith(false, clues, strict);
                const std::string what = std::to_string(w) + "x" + std::to_string(h) +
                                         " density " + std::to_string(density) + " case " +
                                         std::to_string(k) + (strict ? " strict" : " lax");
                EXPECT_EQ(fast.end, plain.end) << what;
                EXPECT_EQ(fast.grid, plain.grid) << what;
                EXPECT_EQ(fast.hairi, plain.hairi) << what;
                EXPECT_EQ(fast.passes, plain.passes) << what;
                EXPECT_EQ(fast.trials.size(), plain.trials.size()) << what;
                const auto [p, f] = std::mismatch(plain.trials.begin(), plain.trials.end(),
                                                  fast.trials.begin(), fast.trials.end());
                if (p != plain.trials.end() || f != fast.trials.end()) {
                    ADD_FAILURE() << what << ": trial " << (p - plain.trials.begin())
                                  << " plain " << (p != plain.trials.end() ? *p : "none")
                                  << ", fast " << (f != fast.trials.end() ? *f : "none");
                }
                EXPECT_EQ(fast.boxes, plain.boxes) << what;
                if (::testing::Test::HasFailure()) return sample;
                ++sample.puzzles;
                sample.trials += static_cast<long long>(plain.trials.size());
                sample.searched += !plain.trials.empty();
                sample.stopped += plain.end == RunEnd::Stopped;
            }
        }
    }
    return sample;
}

// Three groups, so that they can run side by side.
TEST(PlainAndFastSolver, SameRunOnSmallPictures) {
    const Sample s = compareOn({{5, 60}, {8, 50}, {10, 40}, {12, 30}}, 2024);
    EXPECT_GT(s.searched, s.puzzles / 4) << "the sample must reach the search often";
    EXPECT_GT(s.trials, 5000);
}

TEST(PlainAndFastSolver, SameRunOnMediumPictures) {
    const Sample s = compareOn({{15, 24}, {20, 16}, {25, 10}}, 2025);
    EXPECT_GT(s.searched, s.puzzles / 4);
    EXPECT_GT(s.stopped, 0) << "some runs must go on long enough to be cut short";
}

TEST(PlainAndFastSolver, SameRunOnLargePictures) {
    const Sample s = compareOn({{30, 8}, {35, 4}, {40, 4}}, 2026);
    EXPECT_GT(s.searched, s.puzzles / 4);
    EXPECT_GT(s.stopped, 0);
}

}  // namespace
}  // namespace kvor::solve

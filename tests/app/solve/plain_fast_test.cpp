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

constexpr std::size_t kTrialLimit = 200;

struct Outcome {
    RunEnd end{};
    std::vector<std::string> grid;
    int hairi = 0;
    long long passes = 0;
    std::vector<std::string> trials;  // "x,y,colour,contradiction" of each trial
    std::size_t boxes = 0;
};

Outcome solveWith(bool plain, const ClueSet& clues, bool strict, std::size_t cacheSets) {
    platform::ScriptedPlatform platform;
    engine::resetState();
    engine::setPlainSolver(plain);
    engine::setLineCacheSets(cacheSets);
    Outcome o;
    RunHooks hooks;
    hooks.onTrial = [&](int x, int y, std::int16_t colour, bool contradiction) {
        o.trials.push_back(std::to_string(x) + ',' + std::to_string(y) + ',' +
                           std::to_string(colour) + ',' + std::to_string(contradiction));
    };
    // Long searches are cut short, at the same point in both forms if they agree.
    hooks.stopRequested = [&] { return o.trials.size() >= kTrialLimit; };
    SolveRun run(clues, RunOptions{.strict = strict, .withClueArea = 1, .cellPitch = 20}, hooks);
    o.end = run.run();
    o.grid = gridOf(run.arrays());
    o.hairi = run.search().hairiCount;
    o.passes = run.passes();
    o.boxes = platform.shownBoxes().size();
    engine::setPlainSolver(false);
    return o;
}

struct Sample {
    int puzzles = 0, searched = 0;
    long long trials = 0;
};

// Solves `count` random pictures of the given side with both forms and both settings of
// the strict rule, and requires the same run from both.
Sample compareOn(int side, int count, unsigned seed, std::size_t cacheSets = 0) {
    const double densities[] = {0.3, 0.45, 0.5, 0.55, 0.65};
    std::mt19937 rng(seed);
    Sample sample;
    for (int k = 0; k < count; ++k) {
        // Mostly square, some not.
        const int w = side, h = k % 3 == 2 ? side - side / 5 : side;
        const double density = densities[(k + side) % 5];
        const ClueSet clues = cluesOf(randomPicture(rng, w, h, density));
        for (const bool strict : {true, false}) {
            const Outcome plain = solveWith(true, clues, strict, 0);
            const Outcome fast = solveWith(false, clues, strict, cacheSets);
            const std::string what = std::to_string(w) + "x" + std::to_string(h) + " density " +
                                     std::to_string(density) + " case " + std::to_string(k) +
                                     (strict ? " strict" : " lax");
            EXPECT_EQ(fast.end, plain.end) << what;
            EXPECT_EQ(fast.grid, plain.grid) << what;
            EXPECT_EQ(fast.hairi, plain.hairi) << what;
            EXPECT_EQ(fast.passes, plain.passes) << what;
            EXPECT_EQ(fast.trials.size(), plain.trials.size()) << what;
            const auto [p, f] = std::mismatch(plain.trials.begin(), plain.trials.end(),
                                              fast.trials.begin(), fast.trials.end());
            if (p != plain.trials.end() || f != fast.trials.end()) {
                ADD_FAILURE() << what << ": trial " << (p - plain.trials.begin()) << " plain "
                              << (p != plain.trials.end() ? *p : "none") << ", fast "
                              << (f != fast.trials.end() ? *f : "none");
            }
            EXPECT_EQ(fast.boxes, plain.boxes) << what;
            if (::testing::Test::HasFailure()) return sample;
            ++sample.puzzles;
            sample.trials += static_cast<long long>(plain.trials.size());
            sample.searched += !plain.trials.empty();
        }
    }
    return sample;
}

struct Group {
    int side, count;
    unsigned seed;
    std::size_t cacheSets = 0;  // the line cache's size, 0 as the board has it
};

void PrintTo(const Group& g, std::ostream* os) {
    *os << g.count << " pictures of side " << g.side << ", seed " << g.seed << ", cache sets "
        << g.cacheSets;
}

// One group per test, so that they can run side by side.
class PlainAndFastSolver : public ::testing::TestWithParam<Group> {};

TEST_P(PlainAndFastSolver, SameRunOnRandomPictures) {
    const Group g = GetParam();
    const Sample s = compareOn(g.side, g.count, g.seed, g.cacheSets);
    // Each group reaches the search many times, or it would prove little about the cache.
    EXPECT_GE(s.searched, s.puzzles / 4);
    EXPECT_GT(s.trials, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PlainAndFastSolver,
    ::testing::Values(Group{5, 60, 1}, Group{8, 50, 2}, Group{10, 40, 3}, Group{12, 30, 4},
                      Group{15, 24, 5}, Group{20, 16, 6}, Group{25, 10, 7}, Group{30, 4, 8},
                      Group{30, 4, 9}, Group{35, 4, 10}, Group{40, 2, 11}, Group{40, 2, 12},
                      // Caches of a few sets: their entries change owners
                      // all the time, while lines still name them.
                      Group{10, 40, 13, 1}, Group{20, 16, 14, 1}, Group{30, 4, 15, 4},
                      // Tables that double several times during a search, then stay full.
                      Group{25, 10, 16, 64}, Group{40, 2, 17, 256}),
    [](const ::testing::TestParamInfo<Group>& info) {
        return "Side" + std::to_string(info.param.side) + "Seed" + std::to_string(info.param.seed) +
               (info.param.cacheSets ? "Sets" + std::to_string(info.param.cacheSets) : "");
    });

// The cache's table starts small, doubles only while a search fills it, and stops at its
// cap; a board the line techniques solve alone keeps a small one.
TEST(LineCacheTable, GrowsWithTheSearchUpToItsCap) {
    std::mt19937 rng(21);
    struct Case {
        int side;
        double density;
        std::size_t cap;
        bool searched;  // the run must reach the search
    };
    for (const Case c : {Case{150, 0.7, 0, false}, Case{30, 0.5, 64, true}}) {
        const ClueSet clues = cluesOf(randomPicture(rng, c.side, c.side, c.density));
        const Outcome o = solveWith(false, clues, true, c.cap);
        const std::size_t sets = engine::lineCacheSets();
        const std::string what = "side " + std::to_string(c.side);
        EXPECT_EQ(!o.trials.empty(), c.searched) << what;
        if (c.searched) {
            EXPECT_EQ(sets, c.cap) << what;
        } else {
            EXPECT_GE(sets, 16u) << what;
            EXPECT_LE(sets, 64u) << what;
        }
    }
}

}  // namespace
}  // namespace kvor::solve

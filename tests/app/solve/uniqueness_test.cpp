#include "app/solve/uniqueness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kvordll.h"
#include "engine/state.h"
#include "tests/app/solve/pictures.h"
#include "tests/support/scripted.h"

namespace kvor::solve {
namespace {

using Picture = std::vector<std::string>;

// Two solutions: the black pair on either diagonal of the top-left 2 x 2 block.
const Picture kCornerPair = {"#....", ".#...", ".....", ".....", "....."};

// Found among random 8 x 8 pictures. With "Double" off the run ends Accepted after five
// proved cells, while the strict search runs out of cells it can prove.
const Picture kAcceptedWhenLoose = {
    ".#...#..", "....#.##", ".#.#..##", "...#....", "#....###", "##...#..", "..#.#..#", "##..####",
};

// One solution, proved by three trials, the search left at black order 3.
const Picture kThreeTrials = {"##...", "#..#.", "..##.", "..#..", ".##.."};

// One solution, but the rules need many trials to reach it.
const Picture kProvedByTrials = {
    ".##.##..", "..#.#.##", "##.##..#", "..#.....", "....####", "...#..#.", "..#.....", "##.#...#",
};

struct Trial {
    int x, y;
    std::int16_t colour;
    bool operator==(const Trial&) const = default;
};

class Uniqueness : public ::testing::Test {
protected:
    void SetUp() override { engine::resetState(); }

    UniqueEnd test(const Picture& pic, UniquenessHooks hooks = {}) {
        trials.clear();
        shownAt = -1;
        hooks.onTrial = [this](int x, int y, std::int16_t c, bool) { trials.push_back({x, y, c}); };
        hooks.boardShown = [this] {
            // Registered, nothing settled yet: the empty lines are settled after the drawing.
            const engine::EngineState& s = engine::state();
            EXPECT_EQ(s.blockGrid, t->arrays().blockGrid.data());
            EXPECT_EQ(s.withClueArea, 0);
            shownAt = static_cast<int>(
                std::count(t->arrays().yokoDone.begin(), t->arrays().yokoDone.end(), 0));
        };
        t = std::make_unique<UniquenessTest>(cluesOf(pic), 12, nullptr, counters, hooks);
        return t->run();
    }

    testing::Scripted platform;
    SearchCounters counters = freshUniquenessCounters();
    std::unique_ptr<UniquenessTest> t;
    std::vector<Trial> trials;
    int shownAt = -1;  // open rows when the board was shown
};

TEST_F(Uniqueness, EndsAsTheStrictSearchDecides) {
    const struct {
        const char* what;
        Picture picture;
        UniqueEnd end;
        bool searched;
    } cases[] = {
        {"all black: the first pass settles every line", Picture(5, "#####"), UniqueEnd::Unique,
         false},
        {"all white: only empty lines", Picture(5, "....."), UniqueEnd::Unique, false},
        {"a pair on a diagonal in a corner", kCornerPair, UniqueEnd::NotValid, true},
        {"completed by a trial when not strict", kAcceptedWhenLoose, UniqueEnd::NotValid, true},
        {"one solution, cells proved by trials", kProvedByTrials, UniqueEnd::Unique, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::resetState();
        EXPECT_EQ(test(c.picture), c.end);
        EXPECT_EQ(!trials.empty(), c.searched);
        EXPECT_EQ(shownAt, static_cast<int>(c.picture.size()));
        EXPECT_EQ(counters.hairiCount, 0);  // the test keeps no count
        if (c.end == UniqueEnd::Unique) {
            EXPECT_EQ(gridOf(t->arrays()), c.picture);
        }
    }
}

// The fixture is what it claims: the computer run with "Double" off takes a trial's grid.
TEST_F(Uniqueness, TheLooseRunAcceptsTheFixture) {
    SolveRun run(cluesOf(kAcceptedWhenLoose), {.strict = false, .withClueArea = 0}, {});
    EXPECT_EQ(run.run(), RunEnd::Accepted);
    EXPECT_GT(run.search().hairiCount, 0);
}

// Not valid: the four cells of the corner stay open, everything else is proved.
TEST_F(Uniqueness, NotValidLeavesTheAmbiguousCellsOpen) {
    ASSERT_EQ(test(kCornerPair), UniqueEnd::NotValid);
    const Picture expected = {"??...", "??...", ".....", ".....", "....."};
    EXPECT_EQ(gridOf(t->arrays()), expected);
}

TEST_F(Uniqueness, AStopEndsTheTest) {
    // Asked for during the first trial, seen at the search's next check.
    bool stop = false;
    UniquenessHooks hooks;
    hooks.pump = [&] { stop = true; };
    hooks.stopRequested = [&] { return stop; };
    EXPECT_EQ(test(kProvedByTrials, hooks), UniqueEnd::Stopped);
    EXPECT_EQ(trials.size(), 1u);
    // Asked for before the test: the first pass ends it.
    hooks = {};
    hooks.stopRequested = [] { return true; };
    EXPECT_EQ(test(kProvedByTrials, hooks), UniqueEnd::Stopped);
    EXPECT_TRUE(trials.empty());
}

// The black scan order goes on from test to test in the caller's counters; the white one
// starts at 1 in each test.
TEST_F(Uniqueness, TheBlackOrderCarriesOverAndTheWhiteOneRestarts) {
    ASSERT_EQ(test(kThreeTrials), UniqueEnd::Unique);
    const int reached = counters.blackScanOrder;
    ASSERT_EQ(reached, 3);
    counters.whiteScanOrder = 3;  // whatever the last test left
    ASSERT_EQ(test(kAcceptedWhenLoose), UniqueEnd::NotValid);
    const std::vector<Trial> carried = trials;

    // The same as a test that starts from the order the first one reached, white at 1.
    counters = freshUniquenessCounters();
    counters.blackScanOrder = reached;
    ASSERT_EQ(test(kAcceptedWhenLoose), UniqueEnd::NotValid);
    EXPECT_EQ(trials, carried);

    // A first test uses order 1 first, as one after order 7 does; the carried order made
    // the other test try other cells.
    counters = freshUniquenessCounters();
    test(kAcceptedWhenLoose);
    const std::vector<Trial> fresh = trials;
    EXPECT_NE(fresh, carried);
    counters = freshUniquenessCounters();
    counters.blackScanOrder = 7;
    test(kAcceptedWhenLoose);
    EXPECT_EQ(trials, fresh);
}

}  // namespace
}  // namespace kvor::solve

#include "app/solve/solve_run.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/kvordll.h"
#include "engine/state.h"
#include "platform/testing/scripted_platform.h"
#include "tests/app/solve/pictures.h"

namespace kvor::solve {
namespace {

struct Trial {
    int x, y;
    std::int16_t colour;
    bool contradiction;
};

class Run : public ::testing::Test {
protected:
    void SetUp() override { engine::resetState(); }

    RunEnd solve(const ClueSet& clues, bool strict) {
        RunHooks hooks;
        hooks.onTrial = [this](int x, int y, std::int16_t c, bool k) {
            trials.push_back({x, y, c, k});
        };
        run = std::make_unique<SolveRun>(
            clues, RunOptions{.strict = strict, .withClueArea = 1, .cellPitch = 20}, hooks);
        return run->run();
    }

    void TearDown() override {
        if (allowConflictBoxes) {
            // Drawing is on in the line loop: a commit after the contradiction shows "矛盾"
            // instead of writing; a few may come before the pass ends, never a stream.
            EXPECT_LE(platform.shownBoxes().size(), 8u);
            for (const auto& box : platform.shownBoxes()) {
                EXPECT_EQ(box.text, "矛盾");
                EXPECT_EQ(box.title, "ERROR");
            }
        } else {
            for (const std::string& f : failures) ADD_FAILURE() << f;
        }
    }

    std::vector<std::string> failures;
    platform::ScriptedPlatform platform{[this](const std::string& f) { failures.push_back(f); }};
    bool allowConflictBoxes = false;
    std::unique_ptr<SolveRun> run;
    std::vector<Trial> trials;
};

TEST_F(Run, LineSolvablePuzzleNeverSearches) {
    const std::vector<std::string> pic = {
        "..#..", ".###.", "#####", ".###.", "..#..",
    };
    EXPECT_EQ(solve(cluesOf(pic), true), RunEnd::Solved);
    EXPECT_EQ(gridOf(run->arrays()), pic);
    EXPECT_TRUE(trials.empty());
    EXPECT_EQ(run->search().hairiCount, 0);
    EXPECT_EQ(run->blackTotal(), 13);
}

TEST_F(Run, AFinishedRunLeavesTheEngineNoAddressOfItsArrays) {
    solve(cluesOf({"#.", "##"}), true);
    EXPECT_EQ(engine::state().blockGrid, run->arrays().blockGrid.data());
    run.reset();
    const engine::EngineState& s = engine::state();
    EXPECT_EQ(s.blockGrid, nullptr);
    EXPECT_EQ(s.stokGrid, nullptr);
    EXPECT_EQ(s.yokoYouso, nullptr);
    EXPECT_EQ(s.yokoDone, nullptr);
    EXPECT_EQ(s.contradictionFlag, &s.spareFlags[2]);
    PutBlock(0, 0, -1);  // writes nowhere: the board is empty
    EXPECT_EQ(s.spareFlags[2], -1);
}

TEST_F(Run, AllEmptyCluesAreSolvedAtOnce) {
    EXPECT_EQ(solve(cluesOf({"...", "..."}), true), RunEnd::Solved);
    EXPECT_EQ(gridOf(run->arrays()), (std::vector<std::string>{"...", "..."}));
}

TEST_F(Run, TwoSolutionsInA2x2Block) {
    // Alone: the first black trial is order 2 (rows from the bottom, the first undecided
    // cell from the right), which completes the grid.
    EXPECT_EQ(solve(cluesOf({"#.", ".#"}), false), RunEnd::Accepted);
    ASSERT_FALSE(trials.empty());
    EXPECT_EQ(trials[0].x, 1);
    EXPECT_EQ(trials[0].y, 1);
    EXPECT_EQ(trials[0].colour, -1);
    EXPECT_EQ(gridOf(run->arrays()), (std::vector<std::string>{"#.", ".#"}));

    // In a corner of a larger picture: strict leaves exactly the block open.
    const std::vector<std::string> pic = {
        "#.....", ".#....", "......", "..####", "..#..#", "..####",
    };
    for (const bool strict : {true, false}) {
        engine::resetState();
        trials.clear();
        const RunEnd end = solve(cluesOf(pic), strict);
        const auto grid = gridOf(run->arrays());
        if (strict) {
            EXPECT_EQ(end, RunEnd::Unsolvable);
            EXPECT_EQ(grid[0].substr(0, 2), "??");
            EXPECT_EQ(grid[1].substr(0, 2), "??");
            for (int r = 0; r < 6; ++r)
                for (int x = 0; x < 6; ++x)
                    if (r > 1 || x > 1) {
                        EXPECT_EQ(grid[r][x], pic[r][x]) << x << "," << r;
                    }
        } else {
            EXPECT_EQ(end, RunEnd::Accepted);
            EXPECT_EQ(cluesOf(grid).yokoYouso, cluesOf(pic).yokoYouso);
            EXPECT_EQ(cluesOf(grid).tateYouso, cluesOf(pic).tateYouso);
        }
    }
}

TEST_F(Run, CluesThatCannotBeSatisfiedEndUnsolvable) {
    allowConflictBoxes = true;
    struct Case {
        const char* what;
        int w, h, ys, ts;
        std::vector<std::int16_t> yoko, tate;
    } cases[] = {
        // Row 0 wants 2 and 2 in four cells; the sums agree.
        {"runs longer than the line", 4, 2, 2, 1, {2, 0, 2, 0}, {1, 1, 1, 1}},
        // Row 0 wants a run of 2, but column 1 is empty and columns 0 and 2 need row 0.
        {"rows and columns disagree", 3, 3, 1, 1, {2, 0, 0}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        engine::resetState();
        ClueSet clues{c.w, c.h, c.ys, c.ts, c.yoko, c.tate};
        ASSERT_EQ(clues.rowSum(), clues.columnSum()) << c.what;
        EXPECT_EQ(solve(clues, true), RunEnd::Unsolvable) << c.what;
        EXPECT_LT(run->passes(), 20) << c.what;
    }
}

TEST_F(Run, SeededCellOnlyForTheKnownPuzzleAndOnlyWhereTheBoardHasIt) {
    // Width 45, black total 783, the first clue of column 1 is 9. `tail` holds the rows
    // after the first sixteen (row 9 misses column 1).
    auto make = [](int height, int at38, int at26) {
        std::vector<std::string> pic(height, std::string(45, '.'));
        for (int r = 0; r < 16; ++r) pic[r] = std::string(45, '#');
        pic[9][1] = '.';
        pic[at38] = std::string(38, '#') + std::string(7, '.');
        pic[at26] = std::string(26, '#') + std::string(19, '.');
        return cluesOf(pic);
    };
    // What preparation left, seen as the first pass starts.
    std::vector<std::int16_t> atFirstPass;
    RunHooks hooks;
    hooks.elapsedSeconds = [&](std::uint32_t) {
        if (atFirstPass.empty()) atFirstPass = run->arrays().blockGrid;
    };
    hooks.stopRequested = [] { return true; };

    const ClueSet known = make(25, 20, 21);
    ASSERT_EQ(known.rowSum(), 783);
    ASSERT_EQ(known.tateYouso[1], 9);
    run = std::make_unique<SolveRun>(
        known, RunOptions{.strict = true, .withClueArea = 1, .cellPitch = 20}, hooks);
    run->run();
    ASSERT_FALSE(atFirstPass.empty());
    EXPECT_EQ(atFirstPass[38 + 20 * 45], 1) << "row 20 and column 38 have clues";

    // 20 rows: (38, 20) is off the board, so nothing is seeded and no contradiction
    // disturbs the settling of the empty rows (no "矛盾" box, rows 18 and 19 white).
    engine::resetState();
    atFirstPass.clear();
    const ClueSet shortBoard = make(20, 16, 17);
    ASSERT_EQ(shortBoard.rowSum(), 783);
    run = std::make_unique<SolveRun>(
        shortBoard, RunOptions{.strict = true, .withClueArea = 1, .cellPitch = 20}, hooks);
    run->run();
    ASSERT_FALSE(atFirstPass.empty());
    for (int x = 0; x < 45; ++x) EXPECT_EQ(atFirstPass[x + 19 * 45], 1) << x;
    EXPECT_TRUE(platform.shownBoxes().empty());
}

// Random pictures. Only proved cells are committed until a trial is accepted, and the
// picture is a solution, so a run that accepts nothing never decides a cell against the
// picture; an accepted grid (only without the strict rule) satisfies every clue. A
// satisfiable puzzle may still end unsolvable: a trial is propagated by the techniques
// alone and may stall without completing the grid.
TEST_F(Run, RandomPicturesNeverDecideACellAgainstThePicture) {
    std::mt19937 rng(7);
    int searched = 0, accepted = 0;
    for (int k = 0; k < 60; ++k) {
        const int w = 4 + static_cast<int>(rng() % 12), h = 4 + static_cast<int>(rng() % 12);
        const double density = 0.3 + 0.1 * (rng() % 5);
        const std::vector<std::string> pic = randomPicture(rng, w, h, density);
        const ClueSet clues = cluesOf(pic);
        for (const bool strict : {true, false}) {
            engine::resetState();
            trials.clear();
            const RunEnd end = solve(clues, strict);
            searched += !trials.empty();
            const auto grid = gridOf(run->arrays());
            if (end == RunEnd::Accepted) {
                ASSERT_FALSE(strict);
                ++accepted;
                EXPECT_EQ(cluesOf(grid).yokoYouso, clues.yokoYouso) << k;
                EXPECT_EQ(cluesOf(grid).tateYouso, clues.tateYouso) << k;
                continue;
            }
            for (int r = 0; r < h; ++r)
                for (int x = 0; x < w; ++x)
                    if (grid[r][x] != '?') {
                        ASSERT_EQ(grid[r][x], pic[r][x])
                            << "case " << k << " cell " << x << "," << r << "\n"
                            << ::testing::PrintToString(pic) << "\n"
                            << ::testing::PrintToString(grid);
                    }
            if (end == RunEnd::Solved) {
                EXPECT_EQ(grid, pic);
            }
        }
    }
    EXPECT_GT(searched, 5) << "the sample should exercise the search";
    EXPECT_GT(accepted, 0) << "and the acceptance of a completed trial";
}

}  // namespace
}  // namespace kvor::solve

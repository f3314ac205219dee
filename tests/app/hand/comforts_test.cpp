#include "app/hand/comforts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pictures.h"
#include "tests/support/puzzle_of.h"

namespace kvor::hand {
namespace {

using engine::Black;
using engine::BlockState;
using engine::CellPos;
using engine::Undecided;
using kvor::testing::Picture;

TEST(AutoTicks, ALineMeetsItsCluesWhenItsBlackRunsAreTheCluesExactly) {
    struct Case {
        const char* cells;
        std::vector<std::int16_t> clues;  // slots, 0 for none
        bool met;
    } cases[] = {
        {"##?#.", {2, 1, 0}, true},    // undecided cells part runs as white ones do
        {"##.#.", {2, 1, 0}, true},    //
        {"#?##?", {2, 1, 0}, false},   // the right lengths in the wrong order
        {"##???", {2, 1, 0}, false},   // a run missing
        {"###.#", {2, 1, 0}, false},   // a run too long
        {"##.#.#", {2, 1, 0}, false},  // a run too many
        {"?????", {0, 0, 0}, true},    // no clues, no black cell
        {".....", {0, 0, 0}, true},    //
        {"..#..", {0, 0, 0}, false},   //
        {"#####", {5}, true},          // every slot a clue
    };
    for (const Case& c : cases) {
        const std::vector<BlockState> cells = testing::gridOfPicture({c.cells});
        EXPECT_EQ(lineMeetsClues(cells.data(), static_cast<int>(cells.size()), 1, c.clues.data(), 1,
                                 static_cast<int>(c.clues.size())),
                  c.met)
            << c.cells;
    }
}

TEST(AutoTicks, AChangedCellUpdatesItsRowAndColumnAndSaysWhichChanged) {
    const files::Puzzle p = kvor::testing::puzzleOf({"##.", "..#", "#.#"});
    std::vector<BlockState> grid(9, Undecided);
    AutoTicks t;
    t.recompute(p, grid);
    EXPECT_EQ(t.rows(), (std::vector<std::uint8_t>{0, 0, 0}));
    grid[0] = Black;
    grid[1] = Black;
    AutoTicks::Changed c = t.update(p, grid, 1, 0);
    EXPECT_TRUE(c.row) << "row 0 is '2' now";
    EXPECT_TRUE(c.column) << "column 1's one black cell is its '1'";
    EXPECT_EQ(t.rows(), (std::vector<std::uint8_t>{1, 0, 0}));
    grid[2] = Black;
    c = t.update(p, grid, 2, 0);
    EXPECT_TRUE(c.row) << "met no more";
    EXPECT_EQ(t.rows()[0], 0);
}

TEST(Check, TheWrongCellsAreTheMarkedOnesThatDisagreeWithEverySolutionFound) {
    // Two solutions: the diagonal and the other diagonal.
    const files::Puzzle p = kvor::testing::puzzleOf({"#.", ".#"});
    const engine::truth::Result r = solutionsOf(p, {});
    ASSERT_EQ(r.verdict, engine::truth::Verdict::Multiple);
    // Any single marked cell agrees with one of them: nothing is wrong.
    EXPECT_TRUE(wrongCells(testing::gridOfPicture({"#.??"}), 2, r).empty());
    EXPECT_TRUE(wrongCells(testing::gridOfPicture({".#??"}), 2, r).empty());

    const files::Puzzle one = kvor::testing::puzzleOf({"##.", "..#", "#.#"});
    const engine::truth::Result u = solutionsOf(one, {});
    ASSERT_EQ(u.verdict, engine::truth::Verdict::Unique);
    EXPECT_TRUE(u.second.empty());
    // A wrong black, a wrong white, an undecided cell never wrong.
    EXPECT_EQ(wrongCells(testing::gridOfPicture({"#.???#??#"}), 3, u),
              (std::vector<CellPos>{{1, 0}}));
    EXPECT_EQ(wrongCells(testing::gridOfPicture({"##.#.??#?"}), 3, u),
              (std::vector<CellPos>{{0, 1}, {1, 2}}));
    // No solution: nothing to judge by.
    files::Puzzle none = one;
    none.rowClue(0, 0) = 3;
    EXPECT_TRUE(solutionsOf(none, {}).first.empty());
}

}  // namespace
}  // namespace kvor::hand

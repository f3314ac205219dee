// Whole puzzles solved by repeated passes of the eight techniques.
#include <gtest/gtest.h>

#include "engine/kvordll.h"
#include "engine/state.h"
#include "tests/engine/solver/board.h"

namespace kvor::testing {
namespace {

// The picture supplies only the clues. The board starts undecided and must be worked back to the
// same picture without a guess, so a picture used here needs clues that the passes alone can
// resolve.
void expectSolvedAs(const std::vector<std::string>& rows) {
    engine::resetState();
    Board b = Board::fromPicture(rows);
    b.registerAll();
    // Lines without clues are whitened and settled before the passes start.
    ZeroInit();
    solveByPasses(b);
    EXPECT_EQ(b.contradictionFlag, 0);
    EXPECT_TRUE(b.solved());
    const Picture got = pictureOfGrid(b.blockGrid, b.width(), b.height());
    for (int r = 0; r < b.height(); ++r) EXPECT_EQ(got[r], rows[r]) << "row " << r;
}

TEST(WholeGrid, FiveByFive) {
    expectSolvedAs({
        "#####",
        "#...#",
        "#.#.#",
        "#...#",
        "#####",
    });
}

TEST(WholeGrid, TenByTenWithAnEmptyRow) {
    expectSolvedAs({
        "....##....",
        "...####...",
        "..######..",
        ".########.",
        "##########",
        ".#......#.",
        ".#.##.###.",
        ".#.##.###.",
        "..........",
        "##########",
    });
}

TEST(WholeGrid, SecondPassIsNeededAndFindsNothingWrong) {
    engine::resetState();
    Board b = Board::fromPicture({"#.#.#", ".###.", "##.##", ".###.", "#.#.#"});
    b.registerAll();
    ZeroInit();
    // More than one pass means that the first one decided something.
    EXPECT_GT(solveByPasses(b), 1);
    EXPECT_EQ(b.contradictionFlag, 0);
    b.contradictionFlag = 0;
    // On the finished grid, the runs compared from both ends must agree with the clues.
    cShoukyoCheckReturn();
    EXPECT_EQ(b.contradictionFlag, 0);
}

}  // namespace
}  // namespace kvor::testing

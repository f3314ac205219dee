// Random pictures: the techniques never decide a cell against the picture and never find a
// contradiction in the clues of a real picture; from grids with wrong cells planted, a line
// they mark settled is complete and its runs are its clues.
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/kvordll.h"
#include "engine/state.h"
#include "tests/engine/solver/board.h"
#include "tests/support/pictures.h"

namespace kvor::testing {
namespace {

// Generates random pictures, derives clues from them and runs solver passes until one changes
// nothing, checking the board after each pass. The techniques take no arguments, so a board has to
// be registered before a pass can work on it. The first test starts from the clues alone and
// compares decided cells with the picture; the second plants cells, some of them wrong, and checks
// settled lines only. The checking helpers return false at the first mismatch and describe it
// through their string argument.
std::string describe(const Picture& p) {
    std::ostringstream os;
    for (const std::string& row : p) os << row << '\n';
    return os.str();
}

// Every decided cell agrees with the picture.
bool agrees(const Board& b, const Picture& p, std::string& where) {
    for (int r = 0; r < b.height(); ++r) {
        for (int c = 0; c < b.width(); ++c) {
            // The grid is stored row by row: with width 5, column 2 of row 1 is index 7. The
            // picture is indexed row first.
            const BlockState v = b.blockGrid[c + r * b.width()];
            if (v == engine::Undecided) continue;
            // Any decided value other than Black counts as a claim that the cell is not '#'.
            if ((v == engine::Black) != (p[r][c] == '#')) {
                where = "cell " + std::to_string(c) + "," + std::to_string(r);
                return false;
            }
        }
    }
    return true;
}

// Every settled line is complete and its runs are its clues.
bool settledLinesHold(const Board& b, std::string& where) {
    // Completeness is tested before the runs, so a line with an open cell fails even if its black
    // runs already match the clues.
    auto holds = [](const std::vector<BlockState>& cells, const std::vector<int>& clues) {
        for (BlockState v : cells)
            if (v != engine::Black && v != engine::White) return false;
        return runsOf(cells) == clues;
    };
    for (int r = 0; r < b.height(); ++r) {
        if (b.yokoDone[r] && !holds(b.row(r), b.rowClues(r))) {
            where = "row " + std::to_string(r) + ": " + lineText(b.row(r));
            return false;
        }
    }
    for (int c = 0; c < b.width(); ++c) {
        if (b.tateDone[c] && !holds(b.column(c), b.columnClues(c))) {
            where = "column " + std::to_string(c) + ": " + lineText(b.column(c));
            return false;
        }
    }
    return true;
}

struct Shape {
    int width, height, count;
};

// Each count applies per density: 410 pictures times three densities gives 1230 boards per test.
const Shape kShapes[] = {{5, 5, 150},  {10, 10, 100}, {15, 8, 60}, {20, 20, 30},
                         {30, 25, 10}, {1, 7, 30},    {9, 1, 30}};
const double kDensities[] = {0.3, 0.5, 0.7};

class RandomPictures : public ::testing::Test {
protected:
    // Engine state outlives a test, so each one starts from a reset.
    void SetUp() override { engine::resetState(); }
};

TEST_F(RandomPictures, PassesNeverContradictAPicture) {
    std::mt19937 rng(20240611);
    for (const Shape& shape : kShapes) {
        for (double density : kDensities) {
            for (int n = 0; n < shape.count; ++n) {
                const Picture picture = randomPicture(rng, shape.width, shape.height, density);
                Board b = Board::fromPicture(picture);
                b.registerAll();
                ZeroInit();
                std::string where;
                // The cap keeps the test finite; reaching it is not a failure in itself.
                for (int pass = 0; pass < 500; ++pass) {
                    // Cleared before each pass, or a change from an earlier pass would keep the
                    // loop from seeing that nothing moved.
                    b.changedFlag = 0;
                    engine::techniquePass();
                    ASSERT_EQ(b.contradictionFlag, 0) << "pass " << pass << "\n"
                                                      << describe(picture);
                    ASSERT_TRUE(agrees(b, picture, where))
                        << where << " after pass " << pass << "\n"
                        << describe(picture);
                    ASSERT_TRUE(settledLinesHold(b, where)) << where << "\n" << describe(picture);
                    if (!b.changedFlag) break;
                }
                // The flag was still 0 after the last pass, so a contradiction here comes from
                // this call.
                cShoukyoCheckReturn();
                ASSERT_EQ(b.contradictionFlag, 0) << describe(picture);
            }
        }
    }
}

TEST_F(RandomPictures, SettledLinesHoldWithWrongCellsPlanted) {
    std::mt19937 rng(7771);
    std::bernoulli_distribution reveal(0.3), flip(0.05);
    for (const Shape& shape : kShapes) {
        for (double density : kDensities) {
            for (int n = 0; n < shape.count; ++n) {
                const Picture picture = randomPicture(rng, shape.width, shape.height, density);
                Board b = Board::fromPicture(picture);
                b.registerAll();
                ZeroInit();
                for (int r = 0; r < b.height(); ++r) {
                    for (int c = 0; c < b.width(); ++c) {
                        // Cells already decided are kept, and no random number is drawn for them.
                        if (b.at(c, r) != engine::Undecided || !reveal(rng)) continue;
                        // A true flip inverts the colour: '#' becomes White. About 0.3 * 0.05 =
                        // 1.5% of the open cells end up wrong.
                        const bool black = (picture[r][c] == '#') != flip(rng);
                        b.at(c, r) = black ? engine::Black : engine::White;
                    }
                }
                std::string where;
                for (int pass = 0; pass < 500; ++pass) {
                    b.changedFlag = 0;
                    engine::techniquePass();
                    // Agreement and contradictions are not checked here, because a planted wrong
                    // cell can rightly lead to either.
                    ASSERT_TRUE(settledLinesHold(b, where)) << where << "\n" << describe(picture);
                    if (!b.changedFlag) break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kvor::testing

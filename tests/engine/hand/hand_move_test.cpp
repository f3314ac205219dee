#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/kvordll.h"
#include "engine/registered_board.h"
#include "engine/state.h"

namespace kvor::engine {
namespace {

constexpr Rgb kCellBlack = rgb(10, 20, 30);
constexpr Rgb kCellWhite = rgb(200, 210, 220);
constexpr Rgb kGround = rgb(1, 2, 3);
constexpr int kPitch = 8;

// A 3 x 2 hand board with two row-clue and one column-clue positions, drawn on a surface
// of its own that starts in a colour no cell is painted in.
class HandMove : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        DllInit();
        board_.registerWithEngine();
        dc_.clear(kGround);
        Set_hDC(&dc_);
        SelObj(kCellBlack, kCellWhite, kPitch);
    }
    void TearDown() override {
        board_.release();
        DllRelease();
    }

    // Pixels that differ from the ground, counted outside the interior of surface cell
    // (cx, cy); the interior must be `inside` throughout.
    int paintedElsewhere(int cx, int cy, Rgb inside) const {
        int other = 0;
        for (int y = 0; y < dc_.height(); ++y)
            for (int x = 0; x < dc_.width(); ++x) {
                const bool in = x > cx * kPitch && x < (cx + 1) * kPitch && y > cy * kPitch &&
                                y < (cy + 1) * kPitch;
                if (in)
                    EXPECT_EQ(dc_.pixel(x, y), inside) << x << "," << y;
                else if (dc_.pixel(x, y) != kGround)
                    ++other;
            }
        return other;
    }

    RegisteredBoard board_{{.width = 3,
                            .height = 2,
                            .yokoSlots = 2,
                            .tateSlots = 1,
                            .cellPitch = kPitch,
                            .withClueArea = 1,
                            .checkTables = true}};
    Surface dc_{(2 + 3) * kPitch + 1, (1 + 2) * kPitch + 1};
};

TEST_F(HandMove, EachActionChangesTheCellAsTheTableSaysAndPaintsOnlyThatCell) {
    struct Case {
        int action;
        BlockState from, to;
    };
    const Case cases[] = {
        {1, Undecided, Black},     {1, Black, Black},     {1, White, Black},
        {2, Undecided, White},     {2, Black, White},     {2, White, White},
        {3, Undecided, Undecided}, {3, Black, Undecided}, {3, White, Undecided},
        {0, Black, Black},         {4, White, White},     {-1, Undecided, Undecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "action " << c.action << " on " << c.from);
        dc_.clear(kGround);
        board_.at(1, 1) = c.from;
        HandMouseMove(c.action, 2 + 1, 1 + 1);
        EXPECT_EQ(board_.at(1, 1), c.to);
        const bool changed = c.to != c.from;
        // A black cell takes the black brush, a white one the white brush, and a cell made
        // undecided is pure white whatever the white brush is.
        const Rgb inside = !changed        ? kGround
                           : c.to == Black ? kCellBlack
                           : c.to == White ? kCellWhite
                                           : kWhite;
        EXPECT_EQ(paintedElsewhere(3, 2, inside), 0);
        EXPECT_EQ(std::count(board_.blockGrid.begin(), board_.blockGrid.end(), Undecided),
                  c.to == Undecided ? 6 : 5);
    }
}

TEST_F(HandMove, CellsOutsideTheBoardAreIgnored) {
    // Clue areas, the corner and beyond either edge.
    for (auto [cx, cy] : {std::pair{0, 1}, {1, 2}, {2, 0}, {0, 0}, {5, 1}, {2, 3}, {-1, -1}}) {
        HandMouseMove(1, cx, cy);
        EXPECT_EQ(paintedElsewhere(-1, -1, kGround), 0) << cx << "," << cy;
    }
    EXPECT_EQ(std::count(board_.blockGrid.begin(), board_.blockGrid.end(), Undecided), 6);
    // The first and last board cells are inside.
    HandMouseMove(1, 2, 1);
    HandMouseMove(2, 4, 2);
    EXPECT_EQ(board_.at(0, 0), Black);
    EXPECT_EQ(board_.at(2, 1), White);
}

TEST_F(HandMove, WithoutARegisteredGridNothingHappens) {
    board_.release();
    HandMouseMove(1, 3, 2);
    EXPECT_EQ(paintedElsewhere(-1, -1, kGround), 0);
}

}  // namespace
}  // namespace kvor::engine

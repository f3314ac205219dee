#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/kvordll.h"
#include "engine/registered_board.h"
#include "engine/state.h"

namespace kvor::engine {
namespace {

constexpr Rgb kCellBlack = rgb(10, 20, 30);
constexpr Rgb kCellWhite = rgb(200, 210, 220);
constexpr Rgb kGround = rgb(1, 2, 3);
constexpr int kYokoSlots = 2, kTateSlots = 1;

// A hand board of the given size with two row-clue and one column-clue positions, drawn on
// a surface of its own that starts in a colour no cell is painted in. 5 x 5 unless a test
// reshapes it.
class HandHistory : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        DllInit();
        board_.registerWithEngine();
        Set_hDC(&dc_);
        SelObj(kCellBlack, kCellWhite, pitch_);
        HandInit();
    }
    void TearDown() override {
        board_.release();
        DllRelease();
    }

    void reshape(int side, int pitch) {
        pitch_ = pitch;
        board_.reshape(geometry(side, pitch));
        dc_ = Surface((kYokoSlots + side) * pitch + 1, (kTateSlots + side) * pitch + 1);
        Set_hDC(&dc_);
        SelObj(kCellBlack, kCellWhite, pitch_);
    }

    static BoardGeometry geometry(int side, int pitch) {
        return {.width = side,
                .height = side,
                .yokoSlots = kYokoSlots,
                .tateSlots = kTateSlots,
                .cellPitch = pitch,
                .withClueArea = 1,
                .checkTables = true};
    }

    // An action on board cell (column, row).
    static void act(int action, int column, int row) {
        HandMouseMove(action, kYokoSlots + column, kTateSlots + row);
    }

    // Pixels that differ from the ground outside the interior of board cell (column, row);
    // the interior must be `inside` throughout.
    int paintedElsewhere(int column, int row, Rgb inside) const {
        const int cx = kYokoSlots + column, cy = kTateSlots + row;
        int other = 0;
        for (int y = 0; y < dc_.height(); ++y)
            for (int x = 0; x < dc_.width(); ++x) {
                const bool in = x > cx * pitch_ && x < (cx + 1) * pitch_ && y > cy * pitch_ &&
                                y < (cy + 1) * pitch_;
                if (in) {
                    if (dc_.pixel(x, y) != inside) ++other;
                } else if (dc_.pixel(x, y) != kGround) {
                    ++other;
                }
            }
        return other;
    }

    static Rgb painted(BlockState b) {
        return b == Black ? kCellBlack : b == White ? kCellWhite : kWhite;
    }
    static int stateCode(BlockState b) {
        return b == Undecided ? dll::kStepUndecided
               : b == White   ? dll::kStepWhite
                              : dll::kStepBlack;
    }

    int pitch_ = 8;
    RegisteredBoard board_{geometry(5, 8)};
    Surface dc_{(kYokoSlots + 5) * 8 + 1, (kTateSlots + 5) * 8 + 1};
};

TEST_F(HandHistory, UndoAndRedoOfEachKindSetAndPaintOnlyThatCell) {
    struct Case {
        int action;
        BlockState from, to;  // the recorded change: kinds 0 .. 5 in order
    };
    const Case cases[] = {
        {1, Undecided, Black}, {1, White, Black},     {2, Undecided, White},
        {2, Black, White},     {3, Black, Undecided}, {3, White, Undecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "action " << c.action << " on " << c.from);
        HandInit();
        board_.at(3, 2) = c.from;
        act(c.action, 3, 2);
        ASSERT_EQ(board_.at(3, 2), c.to);

        dc_.clear(kGround);
        EXPECT_EQ(HandUnDo(), stateCode(c.from));
        EXPECT_EQ(board_.at(3, 2), c.from);
        EXPECT_EQ(paintedElsewhere(3, 2, painted(c.from)), 0);
        dc_.clear(kGround);
        EXPECT_EQ(HandUnDo(), -1);
        EXPECT_EQ(board_.at(3, 2), c.from);
        EXPECT_EQ(paintedElsewhere(-1, -1, kGround), 0);

        EXPECT_EQ(HandToTo(), stateCode(c.to));
        EXPECT_EQ(board_.at(3, 2), c.to);
        EXPECT_EQ(paintedElsewhere(3, 2, painted(c.to)), 0);
        dc_.clear(kGround);
        EXPECT_EQ(HandToTo(), -1);
        EXPECT_EQ(board_.at(3, 2), c.to);
        EXPECT_EQ(paintedElsewhere(-1, -1, kGround), 0);
        board_.at(3, 2) = Undecided;
    }
}

TEST_F(HandHistory, UnchangedCellsAndCellsOffTheBoardRecordNothing) {
    board_.at(0, 0) = Black;
    act(1, 0, 0);            // black stays black
    act(3, 1, 1);            // undecided stays undecided
    act(1, -1, 0);           // row-clue area
    HandMouseMove(1, 0, 0);  // corner
    EXPECT_EQ(HandUnDo(), -1);
}

TEST_F(HandHistory, ANewChangeAfterUndosEndsTheRedoRangeAtItself) {
    act(1, 0, 0);
    act(1, 1, 0);
    act(2, 2, 0);
    ASSERT_EQ(HandUnDo(), 1);
    ASSERT_EQ(HandUnDo(), 1);
    act(2, 4, 4);
    // The two undone changes do not follow from this board: redo must not bring them back.
    EXPECT_EQ(HandToTo(), -1);
    EXPECT_EQ(board_.at(1, 0), Undecided);
    EXPECT_EQ(board_.at(2, 0), Undecided);
    // The new change and the one before it still step back and forth.
    EXPECT_EQ(HandUnDo(), 1);
    EXPECT_EQ(HandUnDo(), 1);
    EXPECT_EQ(board_.at(0, 0), Undecided);
    EXPECT_EQ(HandUnDo(), -1);
    EXPECT_EQ(HandToTo(), 3);
    EXPECT_EQ(HandToTo(), 2);
    EXPECT_EQ(board_.at(4, 4), White);
    EXPECT_EQ(HandToTo(), -1);
}

// Change i toggles cell i mod 25 between black and white (undecided at first), so every
// call records one entry and the grid tells which entries are still in the history.
class HandHistoryOverflow : public HandHistory {
protected:
    void change(int i) { act(board_.at(i % 5, i / 5 % 5) == Black ? 2 : 1, i % 5, i / 5 % 5); }
};

TEST_F(HandHistoryOverflow, TheEightHundredAndFirstChangeDropsTheOldestThreeHundred) {
    std::vector<BlockState> after300;
    for (int i = 0; i < 800; ++i) {
        if (i == 300) after300 = board_.blockGrid;
        change(i);
    }
    change(800);
    EXPECT_EQ(HandToTo(), -1);
    for (int i = 0; i < 501; ++i) ASSERT_NE(HandUnDo(), -1) << i;
    EXPECT_EQ(HandUnDo(), -1);
    EXPECT_EQ(board_.blockGrid, after300);
}

TEST_F(HandHistoryOverflow, AFullHistoryDropsEvenForAnActionThatChangesNothing) {
    for (int i = 0; i < 800; ++i) change(i);
    board_.at(0, 0) = Black;
    act(1, 0, 0);  // full: black stays black, yet the oldest 300 go
    EXPECT_EQ(HandToTo(), -1);
    for (int i = 0; i < 500; ++i) ASSERT_NE(HandUnDo(), -1) << i;
    EXPECT_EQ(HandUnDo(), -1);
}

TEST_F(HandHistory, EveryCellOfTheLargestBoardIsUndoneAndRedoneExactly) {
    reshape(kMaxSide, 2);
    struct Case {
        int column, row;
    };
    // Cells past a 7-bit column or a 6-bit row (the last cell among them), and a low one.
    for (const Case& c : {Case{179, 179}, Case{150, 170}, Case{127, 64}, Case{0, 63}}) {
        SCOPED_TRACE(::testing::Message() << c.column << "," << c.row);
        HandInit();
        act(1, c.column, c.row);
        act(2, c.column, c.row);
        dc_.clear(kGround);
        EXPECT_EQ(HandUnDo(), 3);
        EXPECT_EQ(paintedElsewhere(c.column, c.row, kCellBlack), 0);
        EXPECT_EQ(HandUnDo(), 1);
        EXPECT_EQ(paintedElsewhere(c.column, c.row, kWhite), 0);
        EXPECT_EQ(std::count(board_.blockGrid.begin(), board_.blockGrid.end(), Undecided),
                  kMaxSide * kMaxSide);
        EXPECT_EQ(HandToTo(), 3);
        EXPECT_EQ(HandToTo(), 2);
        EXPECT_EQ(board_.at(c.column, c.row), White);
        EXPECT_EQ(std::count(board_.blockGrid.begin(), board_.blockGrid.end(), Undecided),
                  kMaxSide * kMaxSide - 1);
        board_.at(c.column, c.row) = Undecided;
    }
}

TEST_F(HandHistory, HandInitEmptiesTheHistoryAndLeavesTheGrid) {
    act(1, 0, 0);
    act(2, 1, 0);
    ASSERT_EQ(HandUnDo(), 1);
    HandInit();
    EXPECT_EQ(HandUnDo(), -1);
    EXPECT_EQ(HandToTo(), -1);
    EXPECT_EQ(board_.at(0, 0), Black);
    EXPECT_EQ(board_.at(1, 0), Undecided);
    // Recording starts again from nothing.
    act(2, 2, 0);
    EXPECT_EQ(HandUnDo(), 1);
    EXPECT_EQ(HandUnDo(), -1);
}

}  // namespace
}  // namespace kvor::engine

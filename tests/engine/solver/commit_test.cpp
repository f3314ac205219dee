// The cell commit, ZeroInit, the grid copies and the hypothesis save and restore.
#include <gtest/gtest.h>

#include "engine/kvordll.h"
#include "engine/state.h"
#include "tests/engine/solver/board.h"
#include "tests/support/scripted.h"

namespace kvor::testing {
namespace {

using engine::Black;
using engine::Undecided;
using engine::White;

class Commit : public ::testing::Test {
protected:
    // The reset comes first, since registering is what points the fresh state at this board.
    void SetUp() override {
        engine::resetState();
        b.registerAll();
    }
    // Width and height differ, so a mix-up of x and y shows in the outcome.
    Board b{5, 4, 1, 1};
};

TEST_F(Commit, DecidesAnUndecidedCell) {
    PutBlock(2, 3, Black);
    EXPECT_EQ(b.at(2, 3), Black);
    EXPECT_EQ(b.changedFlag, -1);
    EXPECT_EQ(b.contradictionFlag, 0);
}

// A repeated commit must not count as a change, or passes that run until nothing changes would not
// end.
TEST_F(Commit, SameValueChangesNothing) {
    b.at(1, 1) = White;
    PutBlock(1, 1, White);
    EXPECT_EQ(b.changedFlag, 0);
    EXPECT_EQ(b.contradictionFlag, 0);
}

TEST_F(Commit, OtherValueIsAContradictionAndKeepsTheCell) {
    b.at(1, 1) = White;
    PutBlock(1, 1, Black);
    EXPECT_EQ(b.at(1, 1), White);
    EXPECT_EQ(b.contradictionFlag, -1);
    EXPECT_EQ(b.changedFlag, 0);
}

TEST_F(Commit, OutsideTheBoardIsAContradictionAndWritesNothing) {
    const auto before = b.blockGrid;
    for (auto [x, y] : {std::pair{5, 0}, {-1, 0}, {0, 4}, {0, -1}}) {
        // Cleared for each position, so that each one must raise the flag itself.
        b.contradictionFlag = 0;
        PutBlock(x, y, Black);
        EXPECT_EQ(b.contradictionFlag, -1) << x << "," << y;
    }
    EXPECT_EQ(b.blockGrid, before);
    EXPECT_EQ(b.changedFlag, 0);
}

TEST_F(Commit, QuietCommitsStillWriteAfterAContradiction) {
    b.contradictionFlag = -1;
    PutBlock(0, 0, Black);
    EXPECT_EQ(b.at(0, 0), Black);
}

// With drawing on, a contradiction already raised stops the commit: the scripted box is answered
// with Ok and the cell stays open, yet the changed flag is set. A quiet commit in the same state
// writes its cell.
TEST_F(Commit, DrawingCommitAfterAContradictionShowsTheBoxAndWritesNothing) {
    Scripted platform;
    platform.expectBox({.text = "矛盾",
                        .title = "ERROR",
                        .icon = platform::Icon::None,
                        .buttons = platform::Buttons::Ok,
                        .answer = platform::Answer::Ok});
    b.quietFlag = 0;
    b.contradictionFlag = -1;
    PutBlock(0, 0, Black);
    EXPECT_EQ(b.at(0, 0), Undecided);
    EXPECT_EQ(b.changedFlag, -1);
}

TEST_F(Commit, DrawsTheCellInteriorWithTheClueAreaOffset) {
    Surface dc(120, 80);
    const Pen dotted = dottedPen(kBlack);
    dc.selectPen(dotted);
    SelObj(rgb(10, 20, 30), rgb(200, 210, 220), 10);
    Set_hDC(&dc);
    // Registers the same grid again with two row slots, one column slot and the clue area on.
    // Board cells therefore move two cells right and one down on the surface: cell (1, 0) is drawn
    // at (3, 1).
    InitTable(5, 4, 2, 1, 10, b.blockGrid.data(), 1, b.stokGrid.data());
    b.quietFlag = 0;

    PutBlock(1, 0, Black);  // surface cell (3, 1): interior 31..39 x 11..19
    EXPECT_EQ(b.at(1, 0), Black);
    EXPECT_EQ(dc.pixel(31, 11), rgb(10, 20, 30));
    EXPECT_EQ(dc.pixel(39, 19), rgb(10, 20, 30));
    // These four pixels lie on the grid lines just left, right, above and below the interior,
    // which the fill must not touch.
    for (auto [x, y] : {std::pair{30, 11}, {40, 11}, {31, 10}, {31, 20}})
        EXPECT_EQ(dc.pixel(x, y), kWhite) << x << "," << y;
    // The pen selected before the commit must still be selected after it.
    EXPECT_EQ(dc.pen(), dotted);

    PutBlock(0, 3, White);  // surface cell (2, 4)
    EXPECT_EQ(dc.pixel(21, 41), rgb(200, 210, 220));
    EXPECT_EQ(dc.pixel(29, 49), rgb(200, 210, 220));
}

TEST_F(Commit, DrawingWithoutASurfaceStillWrites) {
    b.quietFlag = 0;
    PutBlock(4, 3, White);
    EXPECT_EQ(b.at(4, 3), White);
}

// Row 2 and column 4 have no clue and the other lines have a 1. The cell where the two cross is
// white for both, which must not raise a contradiction.
TEST(ZeroInit, WhitesAndSettlesLinesWithoutClues) {
    engine::resetState();
    Board b(5, 5, 1, 1);
    for (int i = 0; i < 5; ++i) {
        b.setRowClues(i, {i == 2 ? 0 : 1});
        b.setColumnClues(i, {i == 4 ? 0 : 1});
    }
    b.registerAll();
    ZeroInit();
    EXPECT_EQ(lineText(b.row(2)), "W W W W W");
    EXPECT_EQ(lineText(b.column(4)), "W W W W W");
    EXPECT_EQ(b.yokoDone, (std::vector<std::int16_t>{0, 0, -1, 0, 0}));
    EXPECT_EQ(b.tateDone, (std::vector<std::int16_t>{0, 0, 0, 0, -1}));
    EXPECT_EQ(b.changedFlag, -1);
    EXPECT_EQ(b.contradictionFlag, 0);
    EXPECT_EQ(b.at(1, 1), Undecided);
}

TEST(GridCopies, StokCheAndCheMotoCopyTheWholeGrid) {
    engine::resetState();
    Board b(3, 2, 1, 1);
    b.registerAll();
    b.blockGrid = {-1, 1, 0, 0, 1, -1};
    // The 7s are no cell value, so a cell that was not copied would show.
    std::vector<std::int16_t> buffer(6, 7);
    StokChe(buffer.data());
    EXPECT_EQ(buffer, b.blockGrid);
    const auto saved = b.blockGrid;
    b.blockGrid.assign(6, 0);
    b.registerAll();
    CheMoto(buffer.data());
    EXPECT_EQ(b.blockGrid, saved);
    // Putting a grid back is not a decision, so the changed flag stays down.
    EXPECT_EQ(b.changedFlag, 0);
}

class Hypothesis : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetState();
        b.blockGrid = {-1, 0, 1, 0, 0, 0};
        b.yokoDone = {-1, 0};
        b.tateDone = {0, -1, 0};
        b.registerAll();
        // Only the done tables are passed here, but the grid is saved by the same call: restore()
        // must bring it back as well.
        StokStok(b.yokoDone.data(), yokoSaved.data(), b.tateDone.data(), tateSaved.data());
        // The trial decides cells and settles lines.
        b.blockGrid = {-1, -1, 1, 1, -1, 0};
        // The new lists are as long as the old ones, so the vectors keep their storage and the
        // registered pointers stay valid.
        b.yokoDone = {-1, -1};
        b.tateDone = {-1, -1, -1};
    }
    void restore() {
        MotoMoto(harmless.data(), b.yokoDone.data(), yokoSaved.data(), b.tateDone.data(),
                 tateSaved.data());
    }
    Board b{3, 2, 1, 1};
    std::vector<std::int16_t> yokoSaved = std::vector<std::int16_t>(2, 5);
    std::vector<std::int16_t> tateSaved = std::vector<std::int16_t>(3, 5);
    // The last cell is marked beforehand, to show whether a restore adds to the marks or replaces
    // them.
    std::vector<std::int16_t> harmless = {0, 0, 0, 0, 0, 1};
};

TEST_F(Hypothesis, TrialWithoutContradictionMarksItsBlackCells) {
    restore();
    EXPECT_EQ(b.blockGrid, (std::vector<std::int16_t>{-1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(b.yokoDone, (std::vector<std::int16_t>{-1, 0}));
    EXPECT_EQ(b.tateDone, (std::vector<std::int16_t>{0, -1, 0}));
    // Cells 0, 1 and 4 were black at the end of the trial and get a mark. Cell 5 was undecided and
    // keeps its earlier one, so marks gather over several trials.
    EXPECT_EQ(harmless, (std::vector<std::int16_t>{1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(b.contradictionFlag, 0);
    EXPECT_EQ(b.changedFlag, 0);
}

// The grid and the done tables come back as before, but a contradicted trial adds no marks. The
// flag stays raised, so the caller has to clear it before going on.
TEST_F(Hypothesis, ContradictedTrialLeavesTheMarks) {
    b.contradictionFlag = -1;
    restore();
    EXPECT_EQ(b.blockGrid, (std::vector<std::int16_t>{-1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(b.yokoDone, (std::vector<std::int16_t>{-1, 0}));
    EXPECT_EQ(b.tateDone, (std::vector<std::int16_t>{0, -1, 0}));
    EXPECT_EQ(harmless, (std::vector<std::int16_t>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(b.contradictionFlag, -1);
}

}  // namespace
}  // namespace kvor::testing

#include "app/hand/marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/kvordll.h"
#include "engine/state.h"

namespace kvor::hand {
namespace {

using engine::Black;
using engine::BlockState;
using engine::CellPos;
using engine::Undecided;
using engine::White;
using namespace button;

constexpr int P = 20;
// What the white of a highlighted clue turns into; black pixels stay black.
constexpr Rgb kTint = rgb(0, 255, 0);

// A 6 x 6 board with three row-clue and two column-clue positions, registered and drawn on
// a surface of its own, and the marking over it. Row 0 has the clues 1 2, row 1 none;
// column 0 has 3, column 1 none.
class MarkingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetState();
        DllInit();
        // In the clue tables the positions of one row lie a board height apart, so row 0 has its
        // clues at 0 and 6. The tick tables are laid out differently, as rowTick and columnTick
        // show.
        board_.yokoYouso[0 + 0 * 6] = 1;
        board_.yokoYouso[0 + 1 * 6] = 2;
        board_.tateYouso[0] = 3;
        board_.registerWithEngine();
        // The surface, the colours and the pitch are set before cPutNumber3() draws the clues on
        // the white ground.
        Set_hDC(&dc_);
        SelObj(kBlack, kWhite, P);
        SetBitmap(P);
        dc_.clear(kWhite);
        cPutNumber3(board_.yokoCheck.data(), board_.tateCheck.data());
        m_.reset();
        m_.onCellChanged = [this](CellPos c, BlockState v) { changes_.push_back({c, v}); };
    }
    void TearDown() override {
        // The board leaves the engine before the engine is shut down, the reverse of SetUp().
        board_.release();
        DllRelease();
    }

    // The middle of board cell (column, row), and of any surface cell.
    static int bx(int column) { return (3 + column) * P + P / 2; }
    // Three clue columns and two clue rows come before the board, so cell (0, 0) has its middle at
    // x 70, y 50. sx() counts from the surface's edge instead and serves for x and y alike.
    static int by(int row) { return (2 + row) * P + P / 2; }
    static int sx(int cx) { return cx * P + P / 2; }

    BlockState& cell(int column, int row) { return board_.at(column, row); }
    // A row's ticks lie side by side, a column's a board width apart: row 1, position 2 is entry
    // 5, and column 1, position 1 is entry 7. A tick is -1, no tick is 0.
    std::int16_t& rowTick(int r, int p) { return board_.yokoCheck[p + r * 3]; }
    std::int16_t& columnTick(int c, int p) { return board_.tateCheck[c + p * 6]; }
    // One pixel in from the corner is past the grid line and, in the clue cells tested, clear of
    // the digit's strokes.
    Rgb pixelIn(int cx, int cy) const { return dc_.pixel(cx * P + 1, cy * P + 1); }
    // A blank clue position is white, or the tint when highlighted.
    bool tinted(int cx, int cy) const { return pixelIn(cx, cy) == kTint; }

    struct Change {
        CellPos cell;
        BlockState value;
        friend bool operator==(const Change&, const Change&) = default;
    };

    // Declared before m_, which is built from it and writes to its cells and ticks.
    engine::RegisteredBoard board_{{.width = 6,
                                    .height = 6,
                                    .yokoSlots = 3,
                                    .tateSlots = 2,
                                    .cellPitch = P,
                                    .withClueArea = 1,
                                    .checkTables = true}};
    // Nine by eight cells and one pixel more, 181 x 161.
    Surface dc_{(3 + 6) * P + 1, (2 + 6) * P + 1};
    Marking m_{board_};
    std::vector<Change> changes_;
};

TEST_F(MarkingTest, ClicksAndBothButtonsOnEachCellState) {
    enum Gesture { Left, Right, Middle, LeftDouble, RightDouble, BothDrag };
    struct Case {
        Gesture gesture;
        BlockState from, to;
        int changes;
    };
    // A press sets its colour whatever the cell held, but reports a change only when the value
    // differs, so left on black counts 0. A double click follows its own first press: on a white
    // cell the left button goes white, black, undecided, 2 changes, while on a black one only the
    // clearing counts.
    const Case cases[] = {
        {Left, Undecided, Black, 1},
        {Left, Black, Black, 0},
        {Left, White, Black, 1},
        {Right, Undecided, White, 1},
        {Right, Black, White, 1},
        {Right, White, White, 0},
        {Middle, Undecided, White, 1},
        {Middle, Black, White, 1},
        {LeftDouble, Undecided, Undecided, 2},  // black first, then cleared
        {LeftDouble, Black, Undecided, 1},
        {LeftDouble, White, Undecided, 2},
        {RightDouble, Undecided, Undecided, 2},
        {RightDouble, Black, Undecided, 2},
        {RightDouble, White, Undecided, 1},
        {BothDrag, Undecided, Undecided, 0},
        {BothDrag, Black, Undecided, 1},
        {BothDrag, White, Undecided, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gesture " << c.gesture << " on " << c.from);
        m_.reset();
        changes_.clear();
        // Written past the marking, so this is not among the reported changes.
        cell(2, 3) = c.from;
        switch (c.gesture) {
            case Left:
            case Right:
            case Middle: {
                const int b = c.gesture == Left ? kLeft : c.gesture == Right ? kRight : kMiddle;
                m_.press(b, bx(2), by(3));
                m_.release(b);
                break;
            }
            case LeftDouble:
            case RightDouble: {
                const int b = c.gesture == LeftDouble ? kLeft : kRight;
                m_.press(b, bx(2), by(3));
                m_.release(b);
                // doubleClick() is given neither button nor position; it clears the cell the press
                // before it went to.
                m_.doubleClick();
                m_.release(b);
                break;
            }
            case BothDrag:
                // The pointer first rests on the neighbouring cell with no button held, so the
                // next move enters the cell with both down. No press is sent, and the clearing
                // comes from the move alone.
                m_.move(0, false, bx(1), by(3));
                m_.move(kLeft | kRight, false, bx(2), by(3));
                break;
        }
        EXPECT_EQ(cell(2, 3), c.to);
        EXPECT_EQ(static_cast<int>(changes_.size()), c.changes);
        if (!changes_.empty()) {
            EXPECT_EQ(changes_.back(), (Change{{2, 3}, c.to}));
        }
        // The cell's interior shows it.
        EXPECT_EQ(pixelIn(3 + 2, 2 + 3), c.to == Black ? kBlack : kWhite);
    }
}

TEST_F(MarkingTest, ALeftDragMarksEveryCellPassedOnceAndTheMiddleButtonDragsNothing) {
    cell(1, 0) = White;
    cell(2, 0) = Black;
    m_.press(kLeft, bx(0), by(0));
    for (int c : {1, 2, 3, 2, 1, 0, 1}) m_.move(kLeft, false, bx(c), by(0));
    // The press marks cell 0 and the drag cells 1 and 3. Cell 2 was black already, and on the way
    // back every cell is black, so neither adds a change.
    EXPECT_EQ(changes_, (std::vector<Change>{{{0, 0}, Black}, {{1, 0}, Black}, {{3, 0}, Black}}));
    for (int c = 0; c < 4; ++c) EXPECT_EQ(cell(c, 0), Black);

    changes_.clear();
    m_.release(kLeft);
    // The row, 1 + buttons % 3, is between 1 and 3, where the cells are still undecided and any
    // mark would be reported.
    for (int buttons : {kMiddle, kLeft | kMiddle, kRight | kMiddle})
        for (int c = 0; c < 6; ++c) m_.move(buttons, false, bx(c), by(1 + buttons % 3));
    EXPECT_TRUE(changes_.empty());
}

// A fast pointer's moves come merged: one event may lie many cells past the last.
TEST_F(MarkingTest, AMoveFarFromTheLastMarksEveryCellBetweenAsMovesOfTheirOwnWould) {
    cell(2, 0) = White;
    cell(3, 0) = Black;
    m_.press(kLeft, bx(0), by(0));
    m_.move(kLeft, false, bx(5), by(0));
    EXPECT_EQ(
        changes_,
        (std::vector<Change>{
            {{0, 0}, Black}, {{1, 0}, Black}, {{2, 0}, Black}, {{4, 0}, Black}, {{5, 0}, Black}}));
    EXPECT_EQ(m_.label(), " 6 - 1");
    // One step back for each change, the last cell first.
    for (int c : {5, 4, 2, 1, 0}) {
        HandUnDo();
        EXPECT_EQ(cell(c, 0), c == 2 ? White : Undecided) << c;
    }
    EXPECT_EQ(HandUnDo(), -1);
    EXPECT_EQ(cell(3, 0), Black);
    m_.release(kLeft);

    // Backwards up a column with the right button, out over the column clues: the clues
    // crossed are unticked.
    columnTick(4, 1) = -1;
    changes_.clear();
    m_.press(kRight, bx(4), by(5));
    m_.move(kRight, false, bx(4), 5);
    EXPECT_EQ(changes_.size(), 6u);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(cell(4, r), White) << r;
    EXPECT_EQ(columnTick(4, 1), 0);
    m_.release(kRight);

    // Out over the row clues with the left button: each number crossed is ticked.
    m_.press(kLeft, bx(2), by(0));
    m_.move(kLeft, false, sx(0), by(0));
    EXPECT_EQ(rowTick(0, 1), -1);
    EXPECT_EQ(rowTick(0, 2), -1);
    EXPECT_EQ(cell(1, 0), Black);
    m_.release(kLeft);
}

TEST_F(MarkingTest, AFarDiagonalMoveMarksTheCellsOnItsWayOrWithShiftOnlyItsFirstLine) {
    // Right and a little down: the row line is crossed once, between columns 2 and 3.
    m_.press(kLeft, bx(0), by(1));
    m_.move(kLeft, false, bx(5), by(2));
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(cell(c, r), (r == 1 && c <= 2) || (r == 2 && c >= 2) ? Black : Undecided)
                << c << "," << r;
    m_.release(kLeft);
    m_.keyReleased();

    // The same way with Shift held stays on the row it first moved along.
    board_.blockGrid.assign(board_.blockGrid.size(), Undecided);
    m_.move(0, false, bx(0), by(3));
    m_.press(kLeft, bx(0), by(3));
    m_.move(kLeft, true, bx(5), by(5));
    EXPECT_EQ(m_.lineLock(), LineLock::Row);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(cell(c, r), r == 3 ? Black : Undecided) << c << "," << r;
    EXPECT_EQ(m_.label(), " 6 - 4");
    m_.release(kLeft);
}

TEST_F(MarkingTest, AShiftDragStaysOnTheLineItFirstMovedAlong) {
    m_.move(0, false, bx(1), by(2));
    m_.press(kLeft, bx(1), by(2));
    m_.move(kLeft, true, bx(2), by(2));  // sideways first: the row is held
    EXPECT_EQ(m_.lineLock(), LineLock::Row);
    // With row 2 held, only the pointer's column counts: (3, 3) and (3, 5) both mean cell (3, 2),
    // and (4, 0) means (4, 2).
    m_.move(kLeft, true, bx(3), by(3));
    m_.move(kLeft, true, bx(3), by(5));
    m_.move(kLeft, false, bx(4), by(0));  // Shift is up, but no key came up yet
    EXPECT_EQ(m_.label(), " 5 - 3");
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(cell(c, 2), Black) << c;
    // Counted over the whole grid, so a mark in any row the pointer really crossed would show.
    EXPECT_EQ(std::count(board_.blockGrid.begin(), board_.blockGrid.end(), Black), 4);
    // The cursor cell is counted on the surface, clue area included, and it is the held cell, not
    // the one under the pointer.
    EXPECT_EQ(m_.cursorCell(), (CellPos{3 + 4, 2 + 2}));

    // A button coming up ends the lock for good: Shift holds nothing until a key comes up.
    m_.release(kLeft);
    EXPECT_EQ(m_.lineLock(), LineLock::Released);
    m_.move(0, true, bx(4), by(4));
    EXPECT_EQ(m_.lineLock(), LineLock::Released);
    EXPECT_EQ(m_.label(), " 5 - 5");
    // Released differs from Free in that a move with Shift down starts no new lock; the key coming
    // up changes one into the other.
    m_.keyReleased();
    EXPECT_EQ(m_.lineLock(), LineLock::Free);

    // Down first: the column is held.
    m_.press(kRight, bx(4), by(4));
    m_.move(kRight, true, bx(4), by(5));
    EXPECT_EQ(m_.lineLock(), LineLock::Column);
    m_.move(kRight, true, bx(0), by(3));
    EXPECT_EQ(cell(4, 3), White);
    EXPECT_EQ(cell(0, 3), Undecided);
    EXPECT_EQ(m_.label(), " 5 - 4");
}

TEST_F(MarkingTest, TheLockIsFreedWhenThePointerComesBackOntoTheBoard) {
    m_.move(0, false, bx(0), by(0));
    m_.move(0, true, bx(1), by(0));
    EXPECT_EQ(m_.lineLock(), LineLock::Row);
    m_.move(0, true, sx(0), by(0));  // out over the row clues
    m_.move(0, true, sx(0), by(4));
    m_.move(0, true, bx(0), by(4));
    EXPECT_EQ(m_.lineLock(), LineLock::Free);
    EXPECT_EQ(m_.label(), " 1 - 5");
}

TEST_F(MarkingTest, ClicksTickOnlyPositionsThatShowANumber) {
    // Row 0 shows "1 2" in positions 1 and 2; row 1 shows its "0" in position 2.
    m_.press(kLeft, sx(1), by(0));
    EXPECT_EQ(rowTick(0, 1), -1);
    m_.press(kLeft, sx(0), by(0));
    EXPECT_EQ(rowTick(0, 0), 0) << "a blank position";
    m_.press(kLeft, sx(2), by(1));
    EXPECT_EQ(rowTick(1, 2), -1) << "the 0 of a line without clues";
    m_.press(kLeft, sx(1), by(1));
    EXPECT_EQ(rowTick(1, 1), 0);
    m_.press(kMiddle, sx(1), by(0));
    EXPECT_EQ(rowTick(0, 1), 0) << "any other button unticks";
    // Column 0 shows "3" in position 1, column 1 its "0" there.
    m_.press(kLeft, bx(0), 1 * P + 5);
    // y 25 lies in the second clue row, position 1; y 5 lies in the first, position 0.
    m_.press(kLeft, bx(1), 1 * P + 5);
    m_.press(kLeft, bx(0), 5);
    EXPECT_EQ(columnTick(0, 1), -1);
    EXPECT_EQ(columnTick(1, 1), -1);
    EXPECT_EQ(columnTick(0, 0), 0);
    // The corner and beyond the board take nothing.
    m_.press(kLeft, sx(0), 5);
    // Surface cell 9 starts at x 180, past the last board column.
    m_.press(kLeft, sx(9), by(0));
    EXPECT_TRUE(changes_.empty());

    // A ticked digit is drawn inverted, then tinted: the tint never touches its black ground.
    m_.press(kLeft, sx(2), by(0));
    EXPECT_EQ(rowTick(0, 2), -1);
    int black = 0, tint = 0;
    // Covers the 19 x 19 pixels inside the grid lines. Each must have one of the two colours, so
    // no white may be left.
    for (int y = 1; y < P; ++y)
        for (int x = 1; x < P; ++x) {
            const Rgb c = dc_.pixel(2 * P + x, 2 * P + y);
            black += c == kBlack;
            tint += c == kTint;
            EXPECT_TRUE(c == kBlack || c == kTint) << x << "," << y;
        }
    EXPECT_GT(black, tint) << "mostly black ground";
    EXPECT_GT(tint, 0) << "white strokes tinted";
}

TEST_F(MarkingTest, DraggingOverCluesTicksWithTheLeftButtonAndUnticksWithTheRight) {
    // No press comes first: entering a clue with the button held is enough to tick it.
    m_.move(kLeft, false, sx(1), by(0));
    m_.move(kLeft, false, sx(2), by(0));
    m_.move(kLeft, false, sx(0), by(0));  // blank: nothing
    EXPECT_EQ(rowTick(0, 1), -1);
    EXPECT_EQ(rowTick(0, 2), -1);
    EXPECT_EQ(rowTick(0, 0), 0);
    m_.move(kRight, false, sx(1), by(0));
    EXPECT_EQ(rowTick(0, 1), 0);
    m_.move(kLeft | kRight, false, sx(2), by(0));
    EXPECT_EQ(rowTick(0, 2), -1) << "both buttons leave it";
    // sx(1) serves as y here: 30, in the second clue row, where column 1 shows its 0.
    m_.move(kLeft, false, bx(1), sx(1));
    EXPECT_EQ(columnTick(1, 1), -1);
}

TEST_F(MarkingTest, TheLineUnderThePointerIsTintedAndThePositionShown) {
    std::vector<std::string> labels;
    m_.onLabel = [&](const std::string& s) { labels.push_back(s); };
    // Row 0's blank position 0 and column 1's blank position 0 show the tint.
    m_.move(0, false, bx(1), by(0));
    EXPECT_EQ(m_.label(), " 2 - 1");
    EXPECT_TRUE(tinted(0, 2));
    EXPECT_TRUE(tinted(3 + 1, 0));
    EXPECT_FALSE(tinted(0, 3)) << "row 1 is not";
    EXPECT_FALSE(tinted(3 + 2, 0)) << "column 2 is not";
    EXPECT_EQ(pixelIn(3 + 1, 2), kWhite) << "the board cell is not";

    m_.move(0, false, bx(2), by(1));
    EXPECT_EQ(m_.label(), " 3 - 2");
    EXPECT_FALSE(tinted(0, 2));
    EXPECT_FALSE(tinted(3 + 1, 0));
    EXPECT_TRUE(tinted(0, 3));
    EXPECT_TRUE(tinted(3 + 2, 0));

    // Along row 1 off the board onto its "0": the clue's value. The row goes plain, but the
    // clue under the pointer stays tinted.
    m_.move(0, false, sx(2), by(1));
    EXPECT_EQ(m_.label(), " 0");
    EXPECT_FALSE(tinted(0, 3)) << "the board's row highlight is gone";
    EXPECT_EQ(m_.cursorCell(), std::nullopt);
    EXPECT_TRUE(tinted(2, 3)) << "the clue under the pointer";
    m_.move(0, false, sx(2), by(0));
    EXPECT_EQ(m_.label(), " 2");
    m_.move(0, false, sx(0), by(0));
    EXPECT_EQ(m_.label(), "") << "a blank position";
    m_.move(0, false, sx(0), 5);
    EXPECT_EQ(m_.label(), "") << "the corner";
    m_.move(0, false, bx(0), 5);
    m_.move(0, false, bx(0), 25);
    EXPECT_EQ(m_.label(), " 3");
    // Onto the board and down its diagonal, through the corners of the cells.
    m_.move(0, false, bx(0), by(0));
    m_.move(0, false, bx(5), by(5));
    m_.move(0, false, bx(5) + P, by(5));
    EXPECT_EQ(m_.label(), "") << "beyond the board";
    EXPECT_FALSE(tinted(0, 2 + 5));
    EXPECT_EQ(labels, (std::vector<std::string>{" 2 - 1", " 3 - 2", " 2 - 2", " 1 - 2", " 0", " 2",
                                                " 1", "", " 3", " 1 - 1", " 2 - 2", " 3 - 3",
                                                " 4 - 4", " 5 - 5", " 6 - 6", ""}));
}

TEST_F(MarkingTest, OnceFinishedNothingChangesButTheHighlightAndTheRightButtonOpensTheMenu) {
    m_.setFinished(true);
    m_.move(0, false, bx(0), by(0));
    m_.press(kLeft, bx(0), by(0));
    // release() tells the caller whether to open the menu: with the board finished, the right
    // button does and the left does not.
    EXPECT_FALSE(m_.release(kLeft));
    m_.press(kRight, bx(0), by(0));
    EXPECT_TRUE(m_.release(kRight));
    m_.doubleClick();
    m_.move(kLeft, false, bx(1), by(0));
    m_.press(kLeft, sx(1), by(0));
    m_.move(kLeft, false, sx(2), by(0));
    EXPECT_EQ(m_.key(PlayKey::Black, false), std::nullopt);
    EXPECT_TRUE(changes_.empty());
    // All 36 cells, so neither the double click nor the drag left a mark.
    EXPECT_EQ(std::count(board_.blockGrid.begin(), board_.blockGrid.end(), Undecided), 36);
    EXPECT_EQ(rowTick(0, 1), 0);
    EXPECT_EQ(rowTick(0, 2), 0);
    m_.move(0, false, bx(3), by(4));
    EXPECT_EQ(m_.label(), " 4 - 5");
    EXPECT_TRUE(tinted(0, 2 + 4));
}

TEST_F(MarkingTest, KeysActAtThePointerAndArrowsStopAtTheEdges) {
    EXPECT_EQ(m_.key(PlayKey::Right, false), std::nullopt) << "nothing under the pointer";
    m_.move(0, false, bx(0), by(0));
    for (PlayKey k : {PlayKey::Left, PlayKey::Up}) EXPECT_EQ(m_.key(k, false), std::nullopt);
    // An arrow returns the pixel in the middle of the next cell, where the pointer is to go. The
    // marking has already moved there itself, so no move() is needed for the label to follow.
    EXPECT_EQ(m_.key(PlayKey::Right, false), (Pixel{bx(1), by(0)}));
    EXPECT_EQ(m_.label(), " 2 - 1") << "the move is handled";
    EXPECT_EQ(m_.key(PlayKey::Down, false), (Pixel{bx(1), by(1)}));

    cell(1, 1) = White;
    m_.key(PlayKey::Clear, false);  // white, black, undecided: two changes
    // Clear goes through the same steps as a left double click on a white cell.
    EXPECT_EQ(changes_, (std::vector<Change>{{{1, 1}, Black}, {{1, 1}, Undecided}}));
    m_.key(PlayKey::White, false);
    EXPECT_EQ(cell(1, 1), White);
    m_.key(PlayKey::Black, false);
    EXPECT_EQ(cell(1, 1), Black);

    // A held button follows the keys; so does a lock.
    m_.press(kRight, bx(1), by(1));
    m_.key(PlayKey::Right, true);
    // Right with Shift has locked row 1, so Down leaves the pointer's cell at (2, 1) and (2, 2)
    // gets no mark.
    m_.key(PlayKey::Down, true);
    EXPECT_EQ(m_.lineLock(), LineLock::Row);
    EXPECT_EQ(cell(1, 1), White);
    EXPECT_EQ(cell(2, 1), White);
    EXPECT_EQ(cell(2, 2), Undecided);
    EXPECT_EQ(m_.label(), " 3 - 2");

    // Ends the drag and then frees the lock, so that the next move reaches the far corner instead
    // of staying in row 1.
    m_.release(kRight);
    m_.keyReleased();
    m_.move(0, false, bx(5), by(5));
    EXPECT_EQ(m_.key(PlayKey::Right, false), std::nullopt);
    EXPECT_EQ(m_.key(PlayKey::Down, false), std::nullopt);
}

}  // namespace
}  // namespace kvor::hand

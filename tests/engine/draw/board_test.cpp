#include <gtest/gtest.h>

#include <vector>

#include "engine/kvordll.h"
#include "engine/registered_board.h"
#include "engine/resources.h"
#include "engine/state.h"

namespace kvor::engine {
namespace {

constexpr Rgb kGreen = rgb(0, 255, 0);
constexpr Rgb kCellBlack = rgb(10, 20, 30);
constexpr Rgb kCellWhite = rgb(200, 210, 220);

// A registered board of w x h cells with `ys` row-clue and `ts` column-clue positions,
// drawn with its clue areas and tick tables on a surface of its own.
struct Board : RegisteredBoard {
    int P;
    std::int32_t cross = 0;
    Surface dc;

    Board(int w, int h, int ys, int ts, int pitch)
        : RegisteredBoard({.width = w,
                           .height = h,
                           .yokoSlots = ys,
                           .tateSlots = ts,
                           .cellPitch = pitch,
                           .withClueArea = 1,
                           .checkTables = true}),
          P(pitch),
          dc((ys + w) * pitch + 1, (ts + h) * pitch + 1) {
        crossFlag = &cross;
        registerWithEngine();
        Set_hDC(&dc);
        SelObj(kCellBlack, kCellWhite, P);
        SetBitmap(P);
    }
    void rowClues(int r, std::initializer_list<int> clues) {
        int s = 0;
        for (int v : clues) yokoYouso[r + s++ * height()] = static_cast<std::int16_t>(v);
    }
    void columnClues(int c, std::initializer_list<int> clues) {
        int s = 0;
        for (int v : clues) tateYouso[c + s++ * width()] = static_cast<std::int16_t>(v);
    }
    // Display positions of a row's ticks: row r, position p.
    std::int16_t& rowTick(int r, int p) { return yokoCheck[p + r * yokoSlots()]; }
};

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        DllInit();
    }
    void TearDown() override { DllRelease(); }

    // The interior of surface cell (cx, cy) shows tile n of the current sheet, cropped
    // to `side` pixels, plain or inverted, and the rest of the interior is `rest`.
    static void expectTile(const Board& b, int cx, int cy, int n, bool inverted, Rgb rest,
                           const char* what) {
        const EngineState& s = state();
        const int tile = s.digitTileSize;
        const int side = std::min(tile, b.P) - 1;
        const Surface& sheet = *s.digitDC;
        int wrong = 0;
        for (int y = 0; y < b.P - 1; ++y)
            for (int x = 0; x < b.P - 1; ++x) {
                Rgb want = rest;
                if (x < side && y < side) {
                    want = sheet.pixel((n / 10) * (tile - 1) + x, (n % 10) * (tile - 1) + y);
                    if (inverted) want = ~want & 0xFFFFFF;
                }
                if (b.dc.pixel(cx * b.P + 1 + x, cy * b.P + 1 + y) != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << what << " at surface cell " << cx << "," << cy;
    }

    static bool interiorIs(const Board& b, int cx, int cy, Rgb c) {
        for (int y = 1; y < b.P; ++y)
            for (int x = 1; x < b.P; ++x)
                if (b.dc.pixel(cx * b.P + x, cy * b.P + y) != c) return false;
        return true;
    }
};

TEST_F(Drawing, CellsAreFilledWithTheirBrushAndUndecidedCellsAreLeftAlone) {
    Board b(3, 2, 1, 1, 8);
    b.dc.clear(rgb(1, 2, 3));  // not cleared to white: undecided cells keep this
    b.blockGrid = {Black, White, Undecided, Undecided, Black, White};
    cPutNumber2();
    EXPECT_TRUE(interiorIs(b, 1, 1, kCellBlack));
    EXPECT_TRUE(interiorIs(b, 2, 1, kCellWhite));
    EXPECT_TRUE(interiorIs(b, 3, 1, rgb(1, 2, 3)));
    EXPECT_TRUE(interiorIs(b, 2, 2, kCellBlack));
    // The grid pixel between two filled cells is not painted (and no grid line is there).
    EXPECT_EQ(b.dc.pixel(2 * 8, 1 * 8 + 3), rgb(1, 2, 3));
}

TEST_F(Drawing, WhileQuietIsMinusOneTheSnapshotIsShown) {
    Board b(2, 1, 1, 1, 6);
    b.blockGrid = {Black, Black};
    b.stokGrid = {White, Undecided};
    b.quietFlag = -1;
    cPutNumber2();
    EXPECT_TRUE(interiorIs(b, 1, 1, kCellWhite));
    EXPECT_TRUE(interiorIs(b, 2, 1, kWhite));
    b.quietFlag = 1;  // only exactly -1 switches grids
    NormalReDraw();
    EXPECT_TRUE(interiorIs(b, 0, 0, kCellBlack));
}

TEST_F(Drawing, TileCopyCropsToTheSmallerOfTileAndInterior) {
    // Pitch 20: the whole 19 x 19 tile; 17: a 15 x 15 copy of tile 16 and the interior's
    // last row and column untouched; 9: an 8 x 8 crop of tile 10; 15: tile 16 cropped to 14.
    for (int pitch : {20, 17, 15, 12, 10, 9}) {
        Board b(1, 1, 1, 1, pitch);
        b.dc.clear(rgb(5, 5, 5));
        for (int n : {0, 9, 37, 90, 99}) {
            mmPutOne(0, 1, n, 0);
            expectTile(b, 0, 1, n, false, rgb(5, 5, 5), "plain");
            mmPutOne(0, 1, n, -1);
            expectTile(b, 0, 1, n, true, rgb(5, 5, 5), "inverted");
        }
        cLoadBitmap(1, 0, 42);
        expectTile(b, 1, 0, 42, false, rgb(5, 5, 5), "cLoadBitmap");
    }
}

TEST_F(Drawing, RowClueListEndsNextToTheBoardAndBlanksTheRest) {
    Board b(2, 2, 4, 3, 12);
    b.dc.clear(kBlack);
    b.rowClues(0, {3, 12});
    b.columnClues(1, {5});
    cPutNumber3(b.yokoCheck.data(), b.tateCheck.data());
    expectTile(b, 2, 3, 3, false, kBlack, "first clue");
    expectTile(b, 3, 3, 12, false, kBlack, "second clue next to the board");
    EXPECT_TRUE(interiorIs(b, 0, 3, kWhite));
    EXPECT_TRUE(interiorIs(b, 1, 3, kWhite));
    expectTile(b, 5, 2, 5, false, kBlack, "column clue next to the board");
    EXPECT_TRUE(interiorIs(b, 5, 0, kWhite));
}

TEST_F(Drawing, LineWithoutCluesShowsOneZero) {
    Board b(2, 2, 3, 3, 12);
    b.dc.clear(kBlack);
    b.rowClues(0, {1});
    cPutNumber3(b.yokoCheck.data(), b.tateCheck.data());
    // Row 1 has no clue: "0" next to the board, the positions before it blanked.
    expectTile(b, 2, 4, 0, false, kBlack, "row zero");
    EXPECT_TRUE(interiorIs(b, 0, 4, kWhite));
    EXPECT_TRUE(interiorIs(b, 1, 4, kWhite));
    expectTile(b, 3, 2, 0, false, kBlack, "column zero");

    // Without ticks, such a line draws only its "0".
    b.dc.clear(kBlack);
    cPutNumber2();
    expectTile(b, 2, 4, 0, false, kBlack, "row zero");
    EXPECT_TRUE(interiorIs(b, 0, 4, kBlack));
    EXPECT_TRUE(interiorIs(b, 1, 4, kBlack));
    EXPECT_TRUE(interiorIs(b, 0, 3, kWhite)) << "a row with clues still blanks its gaps";
}

TEST_F(Drawing, TickedClueIsInvertedAndTintingColoursItsStrokes) {
    Board b(1, 1, 3, 1, 20);
    b.dc.clear();
    b.rowClues(0, {4, 7});
    b.rowTick(0, 2) = 1;  // the 7, next to the board
    cPutNumber3(b.yokoCheck.data(), b.tateCheck.data());
    expectTile(b, 1, 1, 4, false, kWhite, "unticked");
    expectTile(b, 2, 1, 7, true, kWhite, "ticked");
    cPutNumber2();
    expectTile(b, 2, 1, 7, false, kWhite, "cPutNumber2 ignores ticks");

    cPutNumber3(b.yokoCheck.data(), b.tateCheck.data());
    mmGreen(0, 0);
    // Ticked: black ground stays black, white strokes take the colour. Unticked: white
    // ground takes the colour, black strokes stay.
    const Surface& sheet = *state().digitDC;
    for (int y = 0; y < 19; ++y)
        for (int x = 0; x < 19; ++x) {
            const bool ink7 = sheet.pixel(19 * 0 + x, 19 * 7 + y) == kBlack;
            ASSERT_EQ(b.dc.pixel(2 * 20 + 1 + x, 20 + 1 + y), ink7 ? kGreen : kBlack);
            const bool ink4 = sheet.pixel(x, 19 * 4 + y) == kBlack;
            ASSERT_EQ(b.dc.pixel(1 * 20 + 1 + x, 20 + 1 + y), ink4 ? kBlack : kGreen);
        }
    EXPECT_TRUE(interiorIs(b, 0, 1, kGreen)) << "blank position tinted";
    EXPECT_EQ(b.dc.pixel(3 * 20 + 1, 1), kGreen) << "the column's \"0\" is tinted too";
    EXPECT_TRUE(interiorIs(b, 3, 1, kWhite)) << "the board cell itself is not";

    mmPut(0, 0);  // removes the tint
    expectTile(b, 2, 1, 7, true, kWhite, "after mmPut");
    expectTile(b, 1, 1, 4, false, kWhite, "after mmPut");
    EXPECT_TRUE(interiorIs(b, 0, 1, kWhite));
}

TEST_F(Drawing, HighlightPiecesTintOnlyTheirCells) {
    Board b(2, 2, 2, 2, 10);
    b.dc.clear();
    SetXorColor(rgb(255, 0, 255));
    mmGreenOneSide(1, 0);  // column 1's clue positions
    EXPECT_TRUE(interiorIs(b, 3, 0, rgb(255, 0, 255)));
    EXPECT_TRUE(interiorIs(b, 3, 1, rgb(255, 0, 255)));
    EXPECT_TRUE(interiorIs(b, 2, 0, kWhite));
    mmGreenOneSide(0, 1);  // row 0's
    EXPECT_TRUE(interiorIs(b, 0, 2, rgb(255, 0, 255)));
    EXPECT_TRUE(interiorIs(b, 1, 3, kWhite));
    mmGreenOne(3, 3);
    EXPECT_TRUE(interiorIs(b, 3, 3, rgb(255, 0, 255)));
    EXPECT_EQ(b.dc.pixel(3 * 10, 3 * 10 + 4), kWhite) << "grid pixels are never tinted";
}

// Which x have a pixel of `c` in pixel row y, as a string of 'x' and '.'.
std::string rowPixels(const Surface& s, int y, Rgb c) {
    std::string out;
    for (int x = 0; x < s.width(); ++x) out += s.pixel(x, y) == c ? 'x' : '.';
    return out;
}

TEST_F(Drawing, SolidLinesEveryFifthCellOnA12WideBoard) {
    Board b(12, 5, 1, 1, 3);
    b.dc.clear();
    cPutNumber2();
    // Vertical solid lines at board columns 0, 5, 10 (x = 3, 18, 33), not at the right
    // edge (x = 39), running through the column-clue area; the board is not 5k wide.
    const int yInClues = 1;
    std::string want(b.dc.width(), '.');
    for (int x : {3, 18, 33}) want[x] = 'x';
    // Digit pixels could also be black; the column clue "0" lies between these lines.
    std::string got = rowPixels(b.dc, yInClues, kBlack);
    for (int x : {3, 18, 33, 39}) EXPECT_EQ(got[x], want[x]) << x;
    // Horizontal solid lines at the board's top (y = 3) and bottom (y = 18, height 5),
    // through the row-clue area, up to but not including x = 39.
    for (int y : {3, 18}) {
        const std::string line = rowPixels(b.dc, y, kBlack);
        EXPECT_EQ(line.substr(0, 39), std::string(39, 'x')) << y;
        EXPECT_EQ(line[39], '.') << y;
    }
    // The vertical lines go one pixel past the bottom line: the corner pixel is drawn.
    EXPECT_EQ(b.dc.pixel(33, 18), kBlack);
    EXPECT_EQ(b.dc.pixel(3, 18), kBlack);
    EXPECT_EQ(b.dc.pixel(6, 10), kWhite) << "no line between ordinary cells";
}

TEST_F(Drawing, DottedLinesWithTheGridOption) {
    Board b(12, 2, 2, 1, 4);
    b.cross = -1;
    b.dc.clear();
    cPutNumber2();
    const int right = (2 + 12) * 4, bottom = (1 + 2) * 4;
    // The right edge of a 12-wide board: dotted, from y = 0 to bottom inclusive.
    EXPECT_EQ(b.dc.pixel(right, 0), kBlack);
    EXPECT_EQ(b.dc.pixel(right, 1), kWhite);
    EXPECT_EQ(b.dc.pixel(right, 2), kBlack);
    EXPECT_EQ(b.dc.pixel(right, bottom), kBlack);
    // Over the row-clue area vertical lines start at the board's top (y = 4), and the top
    // line (i = 0 < tateSlots) starts at the column-clue area (x = 8).
    EXPECT_EQ(b.dc.pixel(4, 0), kWhite);
    EXPECT_EQ(b.dc.pixel(4, 4), kBlack);
    EXPECT_EQ(b.dc.pixel(0, 0), kWhite);
    EXPECT_EQ(b.dc.pixel(10, 0), kBlack);
    // An ordinary row line inside the board is dotted from x = 0.
    EXPECT_EQ(b.dc.pixel(0, 8), kBlack);
    EXPECT_EQ(b.dc.pixel(1, 8), kWhite);
}

TEST_F(Drawing, CanvasRepaintUsesRowsOf104AndDotsEveryFifthLine) {
    std::vector<std::int16_t> canvas(104 * 6);
    canvas[2 + 104 * 1] = Black;
    canvas[3 + 104 * 1] = 5;  // anything but Black is white on the canvas
    Surface dc(7 * 4 + 1, 6 * 4 + 1);
    InitTable(7, 6, 1, 1, 4, canvas.data(), 0, canvas.data());
    Set_hDC(&dc);
    SelObj(kCellBlack, kCellWhite, 4);
    MouseReDraw();
    EXPECT_EQ(dc.pixel(2 * 4 + 1, 4 + 1), kCellBlack);
    EXPECT_EQ(dc.pixel(3 * 4 + 1, 4 + 1), kCellWhite);
    EXPECT_EQ(dc.pixel(0 * 4 + 1, 0 + 1), kCellWhite);
    EXPECT_EQ(rowPixels(dc, 0, kBlack), "x.x.x.x.x.x.x.x.x.x.x.x.x.x..");
    EXPECT_EQ(rowPixels(dc, 20, kBlack).substr(0, 4), "x.x.");
    EXPECT_EQ(dc.pixel(20, 2), kBlack) << "vertical line at x = 5P";
    EXPECT_EQ(dc.pixel(20, 3), kWhite);
    EXPECT_EQ(dc.pixel(4, 1), kWhite) << "no line at x = P";
}

TEST_F(Drawing, NormalRedrawLeavesUndecidedCells) {
    std::vector<std::int16_t> grid = {Black, White, Undecided, Black};
    Surface dc(2 * 6 + 1, 2 * 6 + 1, rgb(9, 9, 9));
    std::int32_t quiet = 0, f = 0;
    InitTable(2, 2, 1, 1, 6, grid.data(), 0, grid.data());
    SetPointer(&quiet, &f, &f, &f);
    Set_hDC(&dc);
    SelObj(kCellBlack, kCellWhite, 6);
    NormalReDraw();
    EXPECT_EQ(dc.pixel(1, 1), kCellBlack);
    EXPECT_EQ(dc.pixel(7, 1), kCellWhite);
    EXPECT_EQ(dc.pixel(1, 7), rgb(9, 9, 9));
}

TEST_F(Drawing, CellUnderTestIsXoredAndUnmarkedToWhite) {
    Board b(3, 3, 2, 2, 10);
    b.dc.clear();
    cHairi(1, 1, 1, -1);
    EXPECT_TRUE(interiorIs(b, 3, 3, ~kGreen & 0xFFFFFF));
    cHairi(1, 1, 1, -1);
    EXPECT_TRUE(interiorIs(b, 3, 3, kWhite)) << "a second mark undoes the first";
    b.dc.clear(kBlack);
    cHairi(0, 2, 0, 0);  // without clue-area offset: surface cell (0, 2)
    EXPECT_TRUE(interiorIs(b, 0, 2, kWhite));
    EXPECT_TRUE(interiorIs(b, 2, 4, kBlack));
    PutCheck(4, 0);
    EXPECT_TRUE(interiorIs(b, 4, 0, kWhite));
    EXPECT_EQ(b.dc.pixel(40, 5), kBlack) << "grid pixel untouched";
}

TEST_F(Drawing, PutBlock2FillsOneCellAndKeepsTheBrush) {
    Board b(3, 3, 1, 1, 5);
    b.dc.clear();
    PutBlock2(2, 1, -1);
    EXPECT_TRUE(interiorIs(b, 2, 1, kCellBlack));
    EXPECT_EQ(b.dc.brush(), solidBrush(kCellBlack));
    PutBlock2(2, 1, 0);
    EXPECT_TRUE(interiorIs(b, 2, 1, kCellWhite));
    EXPECT_EQ(b.dc.pixel(10, 6), kWhite);
}

TEST_F(Drawing, ClueWindowsUse20PixelTilesWhateverThePitch) {
    Board b(2, 2, 3, 3, 12);
    Surface rowWin(3 * 20, 20, kBlack), colWin(40, 3 * 20, kBlack);
    SetYousoPutValue(&rowWin, &colWin, 7);
    b.rowClues(1, {2, 31});
    b.yokoCheck[2 + 1 * 3] = 1;  // row 1, position 2 ticked
    YousoPutPut(0, 1);
    const Surface& sheet = state().sheets[kSheet20];
    auto tileAt = [&](const Surface& win, int x0, int y0, int n, bool inv) {
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 19; ++x) {
                Rgb want = sheet.pixel((n / 10) * 19 + x, (n % 10) * 19 + y);
                if (inv) want = ~want & 0xFFFFFF;
                if (win.pixel(x0 + x, y0 + y) != want) return false;
            }
        return true;
    };
    EXPECT_EQ(rowWin.pixel(5, 5), kWhite) << "first position blanked";
    EXPECT_EQ(rowWin.pixel(19, 5), kBlack) << "blank is 19 wide";
    EXPECT_TRUE(tileAt(rowWin, 20, 0, 2, false));
    EXPECT_TRUE(tileAt(rowWin, 40, 0, 31, true));
    // Column 0 has no clues: "0" at the last position, at x = tateYousoLeft.
    EXPECT_TRUE(tileAt(colWin, 7, 40, 0, false));
    EXPECT_EQ(colWin.pixel(7 + 3, 3), kWhite);
    EXPECT_EQ(state().digitDC, &state().sheets[kSheet12]) << "the board's sheet comes back";
}

// A clue window of several device pixels to a window pixel gets the sheet of that many
// times the 20-pixel tile, 19 times the ratio square at 20 times the ratio apart, and its
// column offset scaled too; the last of the 39-pixel device tile is its white margin.
TEST_F(Drawing, ClueWindowsAtAPixelRatioUseTheDeviceSheetAtTheScaledStep) {
    Board b(2, 2, 3, 3, 12);
    Surface rowWin(2 * 3 * 20, 2 * 19, kBlack), colWin(3 * 40, 3 * 3 * 20, kBlack);
    rowWin.setPixelRatio(2);
    colWin.setPixelRatio(3);
    SetYousoPutValue(&rowWin, &colWin, 7);
    b.rowClues(1, {2, 31});
    b.yokoCheck[2 + 1 * 3] = 1;  // row 1, position 2 ticked
    b.columnClues(1, {5});
    YousoPutPut(1, 1);
    auto wrongPixels = [](const Surface& win, int k, int x0, int y0, int n, bool inv) {
        const Surface sheet = loadDeviceSheet(20 * k);
        const int p = 20 * k - 1, side = 19 * k;
        int wrong = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                Rgb want = sheet.pixel((n / 10) * p + x, (n % 10) * p + y);
                if (inv) want = ~want & 0xFFFFFF;
                wrong += win.pixel(x0 + x, y0 + y) != want;
            }
        return wrong;
    };
    EXPECT_EQ(wrongPixels(rowWin, 2, 40, 0, 2, false), 0);
    EXPECT_EQ(wrongPixels(rowWin, 2, 80, 0, 31, true), 0);
    EXPECT_EQ(rowWin.pixel(37, 20), kWhite) << "first position blanked";
    EXPECT_EQ(rowWin.pixel(38, 20), kBlack) << "blank is 38 wide";
    EXPECT_EQ(wrongPixels(colWin, 3, 21, 120, 5, false), 0);
    EXPECT_EQ(colWin.pixel(20, 130), kBlack) << "the offset is 7 window pixels";
    EXPECT_EQ(colWin.pixel(21 + 57, 120 + 56), kBlack) << "the tile is 57 wide";
    // The device tile's last row and column, left out here, hold nothing of its glyph.
    for (int k : {2, 3, 4}) {
        const Surface sheet = loadDeviceSheet(20 * k);
        const int p = 20 * k - 1;
        int ink = 0;
        for (int n = 0; n < 100; ++n)
            for (int i = 0; i < p; ++i)
                ink += (sheet.pixel((n / 10) * p + p - 1, (n % 10) * p + i) != kWhite) +
                       (sheet.pixel((n / 10) * p + i, (n % 10) * p + p - 1) != kWhite);
        EXPECT_EQ(ink, 0) << k;
    }
}

TEST_F(Drawing, NumbersAbove99AreShownWithSmallFigures) {
    Board b(1, 1, 1, 1, 16);
    b.dc.clear(rgb(5, 5, 5));
    mmPutOne(0, 0, 128, 0);
    int black = 0, white = 0;
    for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 16; ++x) {
            black += b.dc.pixel(x, y) == kBlack;
            white += b.dc.pixel(x, y) == kWhite;
        }
    EXPECT_GT(black, 10);
    EXPECT_GT(white, black);
}

// A surface of several device pixels to a window pixel gets the same drawing at the pitch
// times the ratio: one-pixel grid lines, full interiors, the digit sheet of the device tile
// size (the ordinary 20 sheet where that is the size) and the highlight over the whole
// interior.
TEST_F(Drawing, AtAPixelRatioEveryRuleHoldsAtTheScaledPitch) {
    const struct {
        int pitch, ratio, tile;
    } cases[] = {{20, 2, 40}, {16, 3, 48}, {10, 2, 20}, {13, 4, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " ratio " << c.ratio);
        Board b(5, 2, 2, 1, c.pitch);
        const int D = c.pitch * c.ratio;  // the pitch in device pixels
        b.dc.resize(b.dc.width() * c.ratio, b.dc.height() * c.ratio);
        b.dc.setPixelRatio(c.ratio);
        b.cross = -1;
        b.blockGrid[0] = Black;
        b.blockGrid[1] = White;
        b.rowClues(0, {37, 7});
        b.rowTick(0, 1) = 1;  // the 7
        SetBitmap(c.pitch);
        cPutNumber3(b.yokoCheck.data(), b.tateCheck.data());

        // Board cell (0, 0) is surface cell (2, 1); (1, 0) is (3, 1).
        auto interior = [&](int cx, int cy, Rgb colour) {
            int wrong = 0;
            for (int y = 1; y < D; ++y)
                for (int x = 1; x < D; ++x) wrong += b.dc.pixel(cx * D + x, cy * D + y) != colour;
            return wrong;
        };
        EXPECT_EQ(interior(2, 1, kCellBlack), 0);
        EXPECT_EQ(interior(3, 1, kCellWhite), 0);
        // The solid line left of the board and the top one are one device pixel wide.
        EXPECT_EQ(b.dc.pixel(2 * D, D + 5), kBlack);
        EXPECT_EQ(b.dc.pixel(2 * D + 1, D + 5), kCellBlack);
        EXPECT_EQ(b.dc.pixel(4 * D + 5, D), kBlack);
        EXPECT_EQ(b.dc.pixel(4 * D + 5, D + 1), kWhite);

        const Surface sheet =
            c.tile == 20 ? loadResource(925) : kvor::engine::loadDeviceSheet(c.tile);
        ASSERT_FALSE(sheet.isNull());
        const int side = std::min(c.tile, D) - 1;
        int wrong = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int p = c.tile - 1;
                const Rgb n37 = sheet.pixel(3 * p + x, 7 * p + y);
                const Rgb n7 = ~sheet.pixel(x, 7 * p + y) & 0xFFFFFF;  // ticked: inverted
                wrong += b.dc.pixel(D + 1 + x, D + 1 + y) != n7;
                wrong += b.dc.pixel(1 + x, D + 1 + y) != n37;
            }
        EXPECT_EQ(wrong, 0) << "the digits";

        mmGreenOne(0, 0);
        EXPECT_EQ(b.dc.pixel(D - 1, D - 1), kGreen) << "the far corner of the interior";
        EXPECT_EQ(b.dc.pixel(D, D), kBlack) << "the grid line is not tinted";
    }
}

}  // namespace
}  // namespace kvor::engine
